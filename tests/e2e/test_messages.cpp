// A DPI change to a DPI no screen has, sent by another program as any
// program can, to both forms and every control: the program must keep its
// size, go on refreshing and save at exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ControlIds.h"
#include "driver.h"

using namespace e2e;

namespace {

struct Malformed {
    const char* name;
    UINT msg;
    WPARAM wParam;
};

void PrintTo(const Malformed& m, std::ostream* os) { *os << m.name; }

// Under Wine 8 only these arrive from another process: a message with a null
// pointer is not delivered across processes at all, so the form tests send
// those in-process.
const Malformed kMalformed[] = {
    {"WM_DPICHANGED_0", WM_DPICHANGED, 0},
    {"WM_DPICHANGED_65535", WM_DPICHANGED, MAKEWPARAM(0xFFFF, 0xFFFF)},
};

class MalformedMessage : public ::testing::TestWithParam<Malformed> {};

// Every panel shows a figure again after it was overwritten: only a tick
// writes one.
bool Refreshes(HWND meter) {
    const HWND panels[] = {FindControl(meter, ControlId::pnlPhys),
                           FindControl(meter, ControlId::pnlVirtual)};
    for (HWND panel : panels) {
        DWORD_PTR ignored = 0;
        if (!SendMessageTimeoutW(panel, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"-"),
                                 SMTO_ABORTIFHUNG, 5000, &ignored))
            return false;
    }
    return WaitUntil(
        [&] {
            for (HWND panel : panels) {
                const std::wstring t = TextOf(panel);
                if (t.size() <= 2 || t.compare(t.size() - 2, 2, L"MB") != 0) return false;
            }
            return true;
        },
        3000);
}

TEST_P(MalformedMessage, IsIgnoredByBothFormsAndEveryControl) {
    const Malformed& m = GetParam();
    Program p;
    p.WriteIni("[フォーム位置]\r\nX=10\r\nY=20\r\n[設定]\r\nモード=0\r\n間隔=1\r\n表示=1\r\n");
    p.Start();
    HWND meter = p.WaitTop(kMeterClass, 10000, true);
    ASSERT_NE(meter, nullptr) << "no visible meter window";
    HWND setup = p.FindTop(kSetupClass);
    ASSERT_NE(setup, nullptr);
    // The dialog's controls are made at its first showing.
    ASSERT_TRUE(Click(FindControl(meter, ControlId::bbtnSystem)));
    ASSERT_TRUE(IsWindowVisible(setup));

    std::vector<HWND> targets{meter, setup};
    for (HWND form : {meter, setup}) {
        for (HWND control : Descendants(form)) targets.push_back(control);
    }
    ASSERT_GE(targets.size(), 2u + 3u + 11u);  // the forms, 3 and 11 controls
    for (HWND target : targets) ASSERT_TRUE(p.SendForeign(target, m.msg, m.wParam, 0, m.name));

    const SIZE meterClient = ClientSizeOf(meter), setupClient = ClientSizeOf(setup);
    EXPECT_EQ(meterClient.cx, 104);
    EXPECT_EQ(meterClient.cy, 37);
    EXPECT_EQ(setupClient.cx, 232);
    EXPECT_EQ(setupClient.cy, 101);
    EXPECT_TRUE(Refreshes(meter)) << "the meter no longer refreshes";

    ASSERT_TRUE(
        SetWindowPos(meter, nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE));
    PostMessageW(meter, WM_CLOSE, 0, 0);
    ASSERT_TRUE(p.WaitExit(10000)) << "the program did not end";
    EXPECT_EQ(p.ExitCode(), 0u);
    const auto ini = p.ReadIni();
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->substr(0, ini->find("[設定]")), "[フォーム位置]\r\nX=30\r\nY=40\r\n");
}

INSTANTIATE_TEST_SUITE_P(Messages, MalformedMessage, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
