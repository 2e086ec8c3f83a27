// One table of settings-file cases, run against our engine and against
// Windows' own profile functions, under the Japanese code page and under a
// Western one. Where the two differ, the case says so and why, and the test
// checks that they still differ: a change on either side shows up here.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/Profile.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string kPos = "\x83\x74\x83\x48\x81\x5B\x83\x80\x88\xCA\x92\x75";  // フォーム位置
const std::string kSet = "\x90\xDD\x92\xE8";                                  // 設定
const std::string kType = "\x95\x5C\x8E\xA6";                                 // 表示

struct ReadCase {
    const char* name;
    std::string content, section, key;
    const char* differs;                  // why Windows gives something else, or nullptr
    const char* differsIn1252 = nullptr;  // the same, under code page 1252 only
};

struct WriteCase {
    const char* name;
    std::string content, section, key, value;
    const char* differs;
};

const ReadCase kReads[] = {
    {"absent file", "", "S", "K", nullptr},
    {"plain", "[S]\r\nK=1\r\n", "S", "K", nullptr},
    {"lf lines", "[S]\nK=1\n", "S", "K", nullptr},
    {"no final break", "[S]\r\nK=1", "S", "K", nullptr},
    {"letter case", "[s]\r\nk=1\r\n", "S", "K", nullptr},
    {"blanks", "  [S]\r\n  K  =  v w  \r\n", "S", "K", nullptr},
    {"double quotes", "[S]\r\nK=\"q \"\r\n", "S", "K", nullptr},
    {"single quotes", "[S]\r\nK='q'\r\n", "S", "K", nullptr},
    {"one quote", "[S]\r\nK=\"q\r\n", "S", "K", nullptr},
    {"empty value", "[S]\r\nK=\r\n", "S", "K", nullptr},
    {"duplicate key", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", nullptr},
    {"missing key", "[S]\r\nA=1\r\n", "S", "K", nullptr},
    {"missing section", "[T]\r\nK=1\r\n", "S", "K", nullptr},
    {"equals in value", "[S]\r\nK=a=b\r\n", "S", "K", nullptr},
    {"long value", "[S]\r\nK=" + std::string(300, '7') + "\r\n", "S", "K", nullptr},
    {"sjis section", "[" + kPos + "]\r\nX=-12\r\n", kPos, "X", nullptr},
    {"sjis key 5C", "[" + kSet + "]\r\n" + kType + "=0\r\n", kSet, kType, nullptr},
    {"second byte case", "[S]\r\n\x83\x61=1\r\n", "S", "\x83\x41", nullptr,
     "without a Japanese code page Windows sees two single-byte characters and folds 61 to 41, "
     "so 83 61 and 83 41 name the same key; our names are Shift_JIS on every system"},
    {"binary junk", "\x01\x02\xff\x00[S]\r\nK=1\r\n"s, "S", "K", nullptr},
};

const WriteCase kWrites[] = {
    {"new file", "", "S", "K", "1", nullptr},
    {"replace value", "[S]\r\nK=1\r\n", "S", "K", "22", nullptr},
    {"add key", "[S]\r\nA=1\r\n", "S", "K", "2", nullptr},
    {"add section", "[T]\r\nA=1\r\n", "S", "K", "2", nullptr},
    {"sjis names", "[" + kPos + "]\r\nX=1\r\n", kSet, kType, "1", nullptr},
    {"comment kept", "; note\r\n[S]\r\nA=1\r\nK=1\r\n[T]\r\nB=2\r\n", "S", "K", "3", nullptr},
    {"other lines kept", "; note\r\n[S]\r\nA = 1\r\nK=1\r\n\r\n[T]\r\nB=2\r\n", "S", "K", "3",
     "Wine writes the whole file anew from what it parsed, dropping blanks around '=' and blank "
     "lines; we keep every line we do not change byte for byte"},
    {"no final break", "[S]\r\nA=1", "S", "K", "2", nullptr},
};

class Contract : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("komorebi-contract-"s +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    fs::path Put(const char* name, const std::string& content) const {
        const fs::path p = dir / name;
        if (!content.empty()) std::ofstream(p, std::ios::binary) << content;
        return p;
    }
    static std::string Bytes(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
};

// Registered under LC_ALL=ja_JP (code page 932) and LC_ALL=de_DE (1252).
const bool kJapanese = GetACP() == 932;

TEST_F(Contract, CodePageFollowsTheLocale) {
    const char* locale = std::getenv("LC_ALL");
    ASSERT_NE(locale, nullptr);
    EXPECT_EQ(GetACP(), std::string(locale).rfind("ja_JP", 0) == 0 ? 932u : 1252u) << locale;
}

TEST_F(Contract, Reads) {
    for (const ReadCase& c : kReads) {
        const fs::path ours = Put("ours.ini", c.content);
        const fs::path theirs = Put("theirs.ini", c.content);
        const std::string mine = ReadSettingsValue(c.section, c.key, "def", ours.wstring());
        char buffer[256] = {};
        GetPrivateProfileStringA(c.section.c_str(), c.key.c_str(), "def", buffer, sizeof buffer,
                                 theirs.string().c_str());
        const std::string windows = buffer;
        const char* differs = c.differs ? c.differs : kJapanese ? nullptr : c.differsIn1252;
        if (differs) {
            EXPECT_NE(mine, windows) << c.name << ": expected to differ (" << differs << ")";
        } else {
            EXPECT_EQ(mine, windows) << c.name;
        }
        fs::remove(ours);
        fs::remove(theirs);
    }
}

TEST_F(Contract, Writes) {
    for (const WriteCase& c : kWrites) {
        const fs::path ours = Put("ours.ini", c.content);
        const fs::path theirs = Put("theirs.ini", c.content);
        WriteSettingsValue(c.section, c.key, c.value, ours.wstring());
        WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), c.value.c_str(),
                                   theirs.string().c_str());
        const std::string mine = Bytes(ours), windows = Bytes(theirs);
        if (c.differs) {
            EXPECT_NE(mine, windows) << c.name << ": expected to differ (" << c.differs << ")";
        } else {
            EXPECT_EQ(mine, windows) << c.name;
        }
        // Whatever the layout, each side reads back what it wrote.
        char buffer[256] = {};
        GetPrivateProfileStringA(c.section.c_str(), c.key.c_str(), "def", buffer, sizeof buffer,
                                 ours.string().c_str());
        EXPECT_EQ(std::string(buffer), c.value) << c.name << ": Windows reading our file";
        EXPECT_EQ(ReadSettingsValue(c.section, c.key, "def", theirs.wstring()), c.value)
            << c.name << ": we reading Windows' file";
        fs::remove(ours);
        fs::remove(theirs);
    }
}

}  // namespace
