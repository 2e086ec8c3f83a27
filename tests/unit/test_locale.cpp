// The decimal separator as the meter reads it from Windows, in the locale the
// test runs under (registered once per locale; Wine takes it from LC_ALL).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>

#include "Seams.h"
#include "StandIns.h"
#include "Usub.h"

namespace {

class Recorder : public MeterDisplay {
public:
    std::string phys;
    void SetMeterText(MeterSlot slot, const std::string& text) override {
        if (slot == MeterSlot::pnlPhys) phys = text;
    }
};

TEST(Locale, SeparatorOfTheUsersLocale) {
    const char* locale = std::getenv("LC_ALL");
    ASSERT_NE(locale, nullptr);
    const std::string name = locale;
    ASSERT_TRUE(name.rfind("ja_JP", 0) == 0 || name.rfind("de_DE", 0) == 0) << name;
    const bool german = name.rfind("de_DE", 0) == 0;
    const std::string expected = german ? "," : ".";
    EXPECT_EQ(SystemLocale().ReadDecimalSeparator(), expected);

    FixedMemory memory({5767168 * 2, 5767168, 0, 0});
    Recorder display;
    const InstalledMemory installedMemory(memory);
    const InstalledMeterDisplay installedDisplay(display);

    // The thread first runs under the other locale, whose separator is the
    // other one: "." alone would also be what a failed read falls back to,
    // so each run sees both a "," and a "." come from Windows.
    const LCID other =
        german ? MAKELCID(MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN), SORT_DEFAULT)
               : MAKELCID(MAKELANGID(LANG_GERMAN, SUBLANG_GERMAN), SORT_DEFAULT);
    const std::string otherSeparator = german ? "." : ",";
    ASSERT_TRUE(SetThreadLocale(other));
    EXPECT_EQ(SystemLocale().ReadDecimalSeparator(), otherSeparator);
    ReadDecimalSeparator();
    ShowMemoryInfo(0, 1);
    EXPECT_EQ(display.phys, "  5" + otherSeparator + "50MB");

    // A change of settings goes back to the user's locale and reads it again.
    ReadDecimalSeparatorAgain();
    EXPECT_EQ(GetThreadLocale(), GetUserDefaultLCID());
    ShowMemoryInfo(0, 1);
    EXPECT_EQ(display.phys, "  5" + expected + "50MB");
}

}  // namespace
