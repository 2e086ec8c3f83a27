#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Seams.h"
#include "StandIns.h"
#include "Usub.h"

namespace {

// Keeps slot and text of each write in order, so a test can check the sequence and also that a
// panel was not written at all.
class RecordingDisplay : public MeterDisplay {
public:
    std::vector<std::pair<MeterSlot, std::string>> writes;
    void SetMeterText(MeterSlot slot, const std::string& text) override {
        writes.emplace_back(slot, text);
    }
};

// Hands out the separator a test has set and logs both calls in one list, which is what makes
// their relative order visible.
class FixedLocale : public LocaleSource {
public:
    std::string separator;
    std::vector<std::string> order;
    void ResetThreadLocale() override { order.push_back("reset"); }
    std::string ReadDecimalSeparator() override {
        order.push_back("read");
        return separator;
    }
};

// The 64-bit type matters: 2048 * MiB is 2^31, which a 32-bit int cannot hold.
constexpr uint64_t MiB = 1 << 20;

TEST(Sampler, ModeRuleWithFixedCounts) {
    FixedMemory memory;
    // The order is total and free physical, then total and free virtual. Mode 0 gives total less
    // free, 512 - 128 = 384 and 2047 - 1900 = 147; mode 1 gives the free counts as they are.
    memory.counts = {512 * MiB, 128 * MiB, 2047 * MiB, 1900 * MiB};
    struct Case {
        int32_t mode;
        int64_t phys, virt;
    } cases[] = {
        // clang-format off
        {0, 384 * MiB, 147 * MiB},
        {1, 128 * MiB, 1900 * MiB},
        {2, 0, 0},
        {-1, 0, 0},
        {INT32_MIN, 0, 0},
        // clang-format on
    };
    const InstalledMemory installed(memory);
    for (const Case& c : cases) {
        // No row expects -7, so an output left unwritten is caught even for the modes that must
        // give zero.
        int64_t phys = -7, virt = -7;
        // The counter runs on across the rows, so each row compares it with its own starting
        // value.
        const int before = memory.queries;
        GetMemoryInfo(c.mode, phys, virt);
        EXPECT_EQ(memory.queries, before + 1) << "mode " << c.mode << " must still query";
        EXPECT_EQ(phys, c.phys) << "mode " << c.mode;
        EXPECT_EQ(virt, c.virt) << "mode " << c.mode;
    }
}

TEST(Sampler, FiguresAbove2GiBAreKept) {
    FixedMemory memory;
    // In use are 32 - 8 = 24 GiB physical and 3 GiB virtual. Cut to 32 bits, 24 GiB would read as
    // 0 and 3 GiB as a negative number.
    memory.counts = {32ull << 30, 8ull << 30, 128ull << 40, (128ull << 40) - (3ull << 30)};
    const InstalledMemory installed(memory);
    int64_t phys = 0, virt = 0;
    GetMemoryInfo(0, phys, virt);
    EXPECT_EQ(phys, int64_t{24} << 30);
    EXPECT_EQ(virt, int64_t{3} << 30);
    GetMemoryInfo(1, phys, virt);
    EXPECT_EQ(phys, int64_t{8} << 30);
    EXPECT_EQ(virt, (int64_t{128} << 40) - (int64_t{3} << 30));
}

// With no source of the test's, the sampler asks the system: a machine has
// memory in use and free, and the process's address space is partly used.
TEST(Sampler, WithoutATestSourceTheSystemIsAsked) {
    // Starting from zero makes an unwritten figure fail. Only the sign is checked, since the real
    // amounts differ from machine to machine.
    int64_t usedPhys = 0, usedVirt = 0, freePhys = 0, freeVirt = 0;
    GetMemoryInfo(0, usedPhys, usedVirt);
    GetMemoryInfo(1, freePhys, freeVirt);
    EXPECT_GT(usedPhys, 0);
    EXPECT_GT(freePhys, 0);
    EXPECT_GT(usedVirt, 0);
    EXPECT_GT(freeVirt, 0);
}

// figure, "%dbyte", "%6.2fMB" with '.'
struct Worked {
    int64_t figure;
    const char* bytes;
    const char* megabytes;
};

const Worked kWorked[] = {
    {0, "0byte", "  0.00MB"},
    {5242, "5242byte", "  0.00MB"},
    {5243, "5243byte", "  0.01MB"},
    {131072, "131072byte", "  0.13MB"},  // 0.125 exactly: half away from zero
    {393216, "393216byte", "  0.38MB"},  // 0.375 exactly
    {1048576, "1048576byte", "  1.00MB"},
    {5767168, "5767168byte", "  5.50MB"},
    {10485760, "10485760byte", " 10.00MB"},
    {123456789, "123456789byte", "117.74MB"},
    {1073741824, "1073741824byte", "1024.00MB"},
    {2147483647, "2147483647byte", "2048.00MB"},
    {2147483648, "2147483648byte", "2048.00MB"},
    {25769803776, "25769803776byte", "24576.00MB"},
    {1048575, "1048575byte", "  1.00MB"},  // rounds up into the next whole
    {-5242, "-5242byte", "  0.00MB"},      // rounds to zero: no sign
    {-5243, "-5243byte", " -0.01MB"},
    {-131072, "-131072byte", " -0.13MB"},
    {INT64_MAX, "9223372036854775807byte", "8796093022208.00MB"},
    {INT64_MIN, "-9223372036854775808byte", "-8796093022208.00MB"},
};

TEST(Readout, WorkedFormats) {
    for (const Worked& w : kWorked) {
        EXPECT_EQ(FormatBytes(w.figure), w.bytes);
        EXPECT_EQ(FormatMegabytes(w.figure, '.'), w.megabytes) << w.figure;
    }
    EXPECT_EQ(FormatMegabytes(5767168, ','), "  5,50MB");
    EXPECT_EQ(FormatMegabytes(123456789, ','), "117,74MB");
}

class ReadoutTest : public ::testing::Test {
protected:
    FixedMemory memory;
    RecordingDisplay display;
    FixedLocale locale;
    const InstalledMemory installedMemory{memory};
    const InstalledMeterDisplay installedDisplay{display};
    const InstalledLocale installedLocale{locale};

    void SetUp() override {
        // Chosen so that mode 0 gives 5767168 bytes (5.5 MB) and 131072 bytes (0.125 MB), and mode
        // 1 gives 8 MB and 2147352576 bytes (2047.875 MB).
        memory.counts = {8 * MiB + 5767168, 8 * MiB, 2048 * MiB, 2048 * MiB - 131072};
        locale.separator = ".";
        // Puts the point back before each test, since a comma read by an earlier test would
        // otherwise still be in use. It also leaves one "read" in the locale's log.
        ReadDecimalSeparator();
    }
    using Writes = std::vector<std::pair<MeterSlot, std::string>>;
};

// Mode picks the figures and the caption, type picks bytes or megabytes, and the two are
// independent: an unknown type drops the panels but not the caption.
TEST_F(ReadoutTest, WritesPhysVirtualCaptionInOrder) {
    const struct {
        int32_t mode, type;
        Writes expected;
    } cases[] = {
        // clang-format off
        {0, 0, {{MeterSlot::pnlPhys, "5767168byte"}, {MeterSlot::pnlVirtual, "131072byte"}, {MeterSlot::Caption, "使用"}}},
        {0, 1, {{MeterSlot::pnlPhys, "  5.50MB"}, {MeterSlot::pnlVirtual, "  0.13MB"}, {MeterSlot::Caption, "使用"}}},
        {1, 0, {{MeterSlot::pnlPhys, "8388608byte"}, {MeterSlot::pnlVirtual, "2147352576byte"}, {MeterSlot::Caption, "空き"}}},
        {1, 1, {{MeterSlot::pnlPhys, "  8.00MB"}, {MeterSlot::pnlVirtual, "2047.88MB"}, {MeterSlot::Caption, "空き"}}},
        // Other modes: zero figures and the empty caption.
        {5, 0, {{MeterSlot::pnlPhys, "0byte"}, {MeterSlot::pnlVirtual, "0byte"}, {MeterSlot::Caption, ""}}},
        {5, 1, {{MeterSlot::pnlPhys, "  0.00MB"}, {MeterSlot::pnlVirtual, "  0.00MB"}, {MeterSlot::Caption, ""}}},
        {-1, 1, {{MeterSlot::pnlPhys, "  0.00MB"}, {MeterSlot::pnlVirtual, "  0.00MB"}, {MeterSlot::Caption, ""}}},
        // Other types: panels untouched, the caption still written, the sampler still asked.
        {0, 2, {{MeterSlot::Caption, "使用"}}},
        {1, -1, {{MeterSlot::Caption, "空き"}}},
        {7, 9, {{MeterSlot::Caption, ""}}},
        // clang-format on
    };
    for (const auto& c : cases) {
        // The display lives through all the rows, so writes of the previous row must go before the
        // lists are compared.
        display.writes.clear();
        const int before = memory.queries;
        ShowMemoryInfo(c.mode, c.type);
        EXPECT_EQ(memory.queries, before + 1);
        EXPECT_EQ(display.writes, c.expected) << "mode " << c.mode << " type " << c.type;
    }
}

// Type 2 leaves the panels alone, so the caption is the last write. Spelling the bytes as escapes
// keeps this check independent of how the compiler encodes the literals used above.
TEST_F(ReadoutTest, CaptionBytesAreShiftJis) {
    ShowMemoryInfo(0, 2);
    EXPECT_EQ(display.writes.back().second, "\x8E\x67\x97\x70");  // 使用
    ShowMemoryInfo(1, 2);
    EXPECT_EQ(display.writes.back().second, "\x8B\xF3\x82\xAB");  // 空き
}

// A separator of exactly one byte is taken as it is, even a lone 81; an empty or longer text gives
// the point.
TEST_F(ReadoutTest, SeparatorRule) {
    const struct {
        const char* read;
        char used;
    } cases[] = {{",", ','}, {".", '.'}, {"", '.'}, {"::", '.'}, {"\x81", '\x81'}};
    for (const auto& c : cases) {
        locale.separator = c.read;
        ReadDecimalSeparator();
        EXPECT_EQ(DecimalSeparator(), c.used) << '"' << c.read << '"';
    }
    // Follows the comma through to the panel: the first write is the physical figure, 5767168 /
    // 1048576 = 5.5.
    locale.separator = ",";
    ReadDecimalSeparator();
    ShowMemoryInfo(0, 1);
    EXPECT_EQ(display.writes[0].second, "  5,50MB");
}

TEST_F(ReadoutTest, SettingsChangeResetsTheLocaleThenReadsAgain) {
    // SetUp has already logged a read, which would otherwise stand before the expected pair.
    locale.order.clear();
    locale.separator = ",";
    ReadDecimalSeparatorAgain();
    EXPECT_EQ(locale.order, (std::vector<std::string>{"reset", "read"}));
    ShowMemoryInfo(0, 1);
    EXPECT_EQ(display.writes[0].second, "  5,50MB");
}

}  // namespace
