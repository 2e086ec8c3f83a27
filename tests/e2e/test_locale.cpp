// The user's decimal separator in the real program's megabytes. Registered
// twice: under the Japanese locale, where it is ".", and under a German one
// (LC_ALL=de_DE.UTF-8, a Wine prefix of its own), where it is ",".
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwctype>
#include <string>

#include "ControlIds.h"
#include "driver.h"

using namespace e2e;

namespace {

// "%6.2fMB" with the separator sep: blanks up to a width of 6, digits, sep,
// two digits, "MB".
bool MegabytesWith(const std::wstring& t, wchar_t sep) {
    if (t.size() < 8 || t.compare(t.size() - 2, 2, L"MB") != 0) return false;
    const std::wstring num = t.substr(0, t.size() - 2);
    const std::size_t lead = num.find_first_not_of(L' ');
    if (lead == std::wstring::npos || (lead > 0 && num.size() != 6)) return false;
    const std::wstring figure = num.substr(lead);
    if (figure.size() < 4 || figure[figure.size() - 3] != sep) return false;
    for (std::size_t i = 0; i < figure.size(); ++i) {
        if (i != figure.size() - 3 && !std::iswdigit(figure[i])) return false;
    }
    return true;
}

}  // namespace

TEST(DecimalSeparator, BothPanelsShowTheUsersSeparatorInMegabytes) {
    const char* locale = std::getenv("LC_ALL");
    const std::string name = locale ? locale : "";
    wchar_t expected;
    if (name.rfind("de_DE", 0) == 0) {
        expected = L',';
    } else if (name.rfind("ja_JP", 0) == 0) {
        expected = L'.';
    } else {
        GTEST_SKIP() << "no expected separator for LC_ALL=" << name;
    }

    // Free memory, then memory in use: both modes' figures, both panels.
    for (const char* mode : {"1", "0"}) {
        SCOPED_TRACE(name + ", mode " + mode);
        Program p;
        p.WriteIni(std::string("[設定]\r\nモード=") + mode + "\r\n間隔=1\r\n表示=1\r\n");
        HWND meter = p.StartShowingFigures();
        ASSERT_NE(meter, nullptr) << "no meter window with figures";
        for (int id : {ControlId::pnlPhys, ControlId::pnlVirtual}) {
            const std::wstring text = TextOf(FindControl(meter, id));
            EXPECT_TRUE(MegabytesWith(text, expected))
                << "panel " << id << ": \"" << Utf8(text) << "\", expected the separator '"
                << static_cast<char>(expected) << "'";
        }
        PostMessageW(meter, WM_CLOSE, 0, 0);
        ASSERT_TRUE(p.WaitExit(10000));
        EXPECT_EQ(p.ExitCode(), 0u);
    }
}
