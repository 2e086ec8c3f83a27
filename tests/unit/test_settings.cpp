/*
 * Checks how settings are loaded from and saved to an INI file named after the executable, and how
 * setting texts become integers and back. The load and save functions reach a recording platform,
 * so the tests compare whole call logs, with order, defaults and path. Settings travel as plain
 * text; turning them into numbers is a separate step, in which SettingTextToInt throws
 * EConvertError for a text it cannot take. The file name and conversion tests call their functions
 * directly and need no platform.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "KeyBytes.h"
#include "Seams.h"
#include "platform/Exception.h"
#include "settings.h"

namespace {

// Records every call and answers reads from a map, so the order of the
// platform calls and the exact arguments can be checked (FakeSettings logs
// only the key names).
class RecordingPlatform : public SettingsPlatform {
public:
    // Tests may change this between two operations to see which path the next one uses.
    PathText exePath = L"D:\\Tools\\Komorebi.exe";
    std::map<std::string, std::string> values;  // "section/key" -> value
    std::vector<std::string> calls;

    PathText ExecutablePath() override { return exePath; }
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def, const PathText& path) override {
        // Logged before the lookup and with the default included, so a read shows up whether or
        // not the map has a value.
        calls.push_back("read " + section + "/" + key + " " + def + " " + Narrow(path));
        const auto it = values.find(section + "/" + key);
        // A missing entry gives the caller's default, so an empty map brings out the defaults of
        // the code under test. The path plays no part in the lookup.
        return it == values.end() ? def : it->second;
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value,
                     const PathText& path) override {
        calls.push_back("write " + section + "/" + key + " " + value + " " + Narrow(path));
        // Goes into the map that ReadString searches, so a later read of the same section and key
        // would return it.
        values[section + "/" + key] = value;
    }
    // Cuts each wide character down to one char, which is exact for ASCII only. The paths compared
    // in the call logs are ASCII; other paths pass through here just for failure messages.
    static std::string Narrow(const PathText& p) { return std::string(p.begin(), p.end()); }
};

class StoreTest : public ::testing::Test {
protected:
    RecordingPlatform platform;
    const InstalledSettings installed{platform};
};

// Must match the default exePath above with its extension replaced, since the expected logs are
// built from it.
const std::string kIni = "D:\\Tools\\Komorebi.INI";

TEST_F(StoreTest, LoadMeterSettingsReadsFiveKeysInOrderWithDefaults) {
    const MeterSettings s = LoadMeterSettings();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{
                                  "read " + kPos + "/X 0 " + kIni,
                                  "read " + kPos + "/Y 0 " + kIni,
                                  "read " + kSet + "/" + kMode + " 0 " + kIni,
                                  "read " + kSet + "/" + kInterval + " 1 " + kIni,
                                  "read " + kSet + "/" + kType + " 1 " + kIni,
                              }));
    // The map is empty here, so each field holds the default that was passed to its read.
    EXPECT_EQ(std::vector<std::string>({s.x, s.y, s.mode, s.interval, s.type}),
              std::vector<std::string>({"0", "0", "0", "1", "1"}));
}

TEST_F(StoreTest, LoadSetupSettingsReadsThreeKeysInOrderWithDefaults) {
    // The leading zeros must survive loading, which shows that the text is handed on and not
    // converted and rewritten. The other two keys have no entry and give their defaults.
    platform.values[kSet + "/" + kInterval] = "007";
    const SetupSettings s = LoadSetupSettings();
    EXPECT_EQ(platform.calls, (std::vector<std::string>{
                                  "read " + kSet + "/" + kMode + " 0 " + kIni,
                                  "read " + kSet + "/" + kInterval + " 1 " + kIni,
                                  "read " + kSet + "/" + kType + " 1 " + kIni,
                              }));
    EXPECT_EQ(std::vector<std::string>({s.mode, s.interval, s.type}),
              std::vector<std::string>({"0", "007", "1"}));
}

// The position is given as numbers and written in decimal, sign included, up to the largest 32-bit
// value. The setup values are given as text and must reach the file unchanged, so 05 keeps its
// zero.
TEST_F(StoreTest, SavesWriteTheirKeysInOrder) {
    SaveFormPosition(-12, 2147483647);
    SaveSetupSettings("1", "05", "-1");
    EXPECT_EQ(platform.calls, (std::vector<std::string>{
                                  "write " + kPos + "/X -12 " + kIni,
                                  "write " + kPos + "/Y 2147483647 " + kIni,
                                  "write " + kSet + "/" + kMode + " 1 " + kIni,
                                  "write " + kSet + "/" + kInterval + " 05 " + kIni,
                                  "write " + kSet + "/" + kType + " -1 " + kIni,
                              }));
}

TEST_F(StoreTest, PathIsComputedAnewForEveryOperation) {
    // This first operation uses the old path. If the path were remembered from it, the save below
    // would still go to D:\Tools.
    LoadSetupSettings();
    platform.exePath = L"E:\\Other\\K.exe";
    SaveFormPosition(1, 2);
    EXPECT_EQ(platform.calls.back(), "write " + kPos + "/Y 2 E:\\Other\\K.INI");
}

// The name is cut at its last dot, if that dot comes after the last separator, and .INI is added.
// So Komorebi.old.exe becomes Komorebi.old.INI, while the dot in My.Tools is left alone and the
// name there just gains the ending.
TEST(IniFileName, PathRule) {
    const struct {
        const wchar_t* exe;
        const wchar_t* ini;
    } cases[] = {
        {L"D:\\Tools\\Komorebi.exe", L"D:\\Tools\\Komorebi.INI"},
        {L"D:\\Tools\\KOMOREBI.EXE", L"D:\\Tools\\KOMOREBI.INI"},
        {L"D:\\Tools\\Komorebi.old.exe", L"D:\\Tools\\Komorebi.old.INI"},
        {L"D:\\Tools\\Komorebi", L"D:\\Tools\\Komorebi.INI"},
        {L"D:\\My.Tools\\Komorebi", L"D:\\My.Tools\\Komorebi.INI"},
        {L"D:\\Tools\\Komorebi.", L"D:\\Tools\\Komorebi.INI"},
        {L"D:\\Tools\\.exe", L"D:\\Tools\\.INI"},  // the rule, not a library's idea of a stem
        {L"C:Komorebi", L"C:Komorebi.INI"},
        {L"Komorebi", L"Komorebi.INI"},
        {L"", L".INI"},
        // 表 is 95 5C in Shift_JIS: its second byte is no separator.
        {L"D:\\表\\Komorebi.exe", L"D:\\表\\Komorebi.INI"},
        {L"D:\\My.Tools\\表", L"D:\\My.Tools\\表.INI"},
        {L"D:\\表.exe", L"D:\\表.INI"},
        // A scan of the Shift_JIS bytes would see a separator after the dot.
        {L"D:\\Tools\\Komorebi.表", L"D:\\Tools\\Komorebi.INI"},
        // Names Shift_JIS cannot spell.
        {L"D:\\한글\\Komorebi.exe", L"D:\\한글\\Komorebi.INI"},
        {L"D:\\Tools\\\U0001F600.exe", L"D:\\Tools\\\U0001F600.INI"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetIniFileName(c.exe), c.ini) << RecordingPlatform::Narrow(c.exe);
    }
}

// The folder name alone has 300 characters, more than the 260 of the classic Windows MAX_PATH, so
// a buffer of that size would cut the path short.
TEST(IniFileName, LongPathIsTakenWhole) {
    const PathText dir = L"C:\\" + std::wstring(300, L'd') + L"\\";
    EXPECT_EQ(GetIniFileName(dir + L"Komorebi.exe"), dir + L"Komorebi.INI");
}

// Leading blanks may come before an optional sign and decimal digits, or before unsigned hex
// digits after $, x or 0x. Hex is taken as a 32-bit pattern, so $FFFFFFFF gives -1. Leading zeros
// do not count towards the size, which lets $000000001 through.
TEST(Conversion, TextsThatConvert) {
    const struct {
        const char* text;
        int32_t value;
    } cases[] = {
        {" 42", 42},
        {"+7", 7},
        {"-0", 0},
        {"007", 7},
        {"$1F", 31},
        {"x1F", 31},
        {"0x1f", 31},
        {"0X1F", 31},
        {"X1f", 31},
        {"$FFFFFFFF", -1},
        {"$000000001", 1},
        {"$80000000", INT32_MIN},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"   -5", -5},
        {"0", 0},
        {"00000000002147483647", INT32_MAX},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SettingTextToInt(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(Conversion, TextsThatFailNameTheWholeText) {
    // Among these are a trailing blank, a tab, a sign before a hex prefix, nine significant hex
    // digits and values one past either 32-bit limit. The text with a zero byte is split into two
    // literals, as \02 would be read as a single octal escape, and its length of 3 is given to
    // keep the zero.
    const std::string texts[] = {
        "42 ",
        "\t42",
        "- 1",
        "$",
        "0x",
        "x",
        "$123456789",
        "-$1",
        "-0x1",
        "+$1",
        "2147483648",
        "-2147483649",
        "99999999999",
        "1.5",
        "\x82\x50",
        "",
        "   ",
        "-",
        "+",
        "abc",
        "$G",
        "0x1g",
        "4 2",
        std::string("4\0"
                    "2",
                    3),
        "1e3",
    };
    for (const std::string& text : texts) {
        try {
            SettingTextToInt(text);
            // Reached only when nothing was thrown. It records the failure without leaving the
            // loop, so the remaining texts are still tried.
            ADD_FAILURE() << '"' << text << "\" converted";
        } catch (const EConvertError& e) {
            // The message quotes the text untrimmed, with its blanks and even the zero byte, since
            // std::string compares by length.
            EXPECT_EQ(e.Message(), "'" + text +
                                       "' "
                                       "\x82\xCD\x90\xAE\x90\x94\x82\xC5\x82\xCD\x82\xA0\x82\xE8"
                                       "\x82\xDC\x82\xB9\x82\xF1");
        }
    }
}

// The smallest value is worth its own check because its positive counterpart, 2147483648, does not
// fit in 32 signed bits.
TEST(Conversion, IntToSettingText) {
    EXPECT_EQ(IntToSettingText(0), "0");
    EXPECT_EQ(IntToSettingText(-12), "-12");
    EXPECT_EQ(IntToSettingText(161), "161");
    EXPECT_EQ(IntToSettingText(INT32_MIN), "-2147483648");
    EXPECT_EQ(IntToSettingText(INT32_MAX), "2147483647");
}

}  // namespace
