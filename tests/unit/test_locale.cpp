// The decimal separator as the meter reads it from Windows, in the locale the
// test runs under (registered once per locale; Wine takes it from LC_ALL).
#include <gtest/gtest.h>

#include <cstdlib>

#include "Usub.h"

namespace {

class FixedMemory : public MemoryStatusSource {
public:
    MemoryCounts Query() override { return {5767168 * 2, 5767168, 0, 0}; }
};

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
    const std::string expected = name.rfind("de_DE", 0) == 0 ? "," : ".";
    EXPECT_EQ(SystemLocale().ReadDecimalSeparator(), expected);

    FixedMemory memory;
    Recorder display;
    SetMemoryStatusSource(&memory);
    SetMeterDisplay(&display);
    ReadDecimalSeparatorAgain(SystemLocale());
    ShowMemoryInfo(0, 1);
    EXPECT_EQ(display.phys, std::string("  5") + expected + "50MB");
    SetMemoryStatusSource(nullptr);
    SetMeterDisplay(nullptr);
}

}  // namespace
