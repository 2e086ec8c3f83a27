// One table of settings-file cases, run against our engine and against
// Windows' own profile functions, under the Japanese code page and under a
// Western one. Each case names what each side gives; where the two differ, it
// says why. A change on either side shows up here.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "KeyBytes.h"
#include "platform/Profile.h"

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

// What each side gives for a case. windows is nullptr where Windows gives
// what we give; where it differs, why says why.
struct ReadCase {
    const char* name;
    std::string content, section, key;
    std::string ours;
    const char* windows = nullptr;
    const char* why = nullptr;
    const char* windows1252 = nullptr;  // under code page 1252 only
};

struct WriteCase {
    const char* name;
    std::string content, section, key, value;
    std::string ours;  // the file afterwards
    const char* windows = nullptr;
    const char* why = nullptr;
};

const ReadCase kReads[] = {
    {"absent file", "", "S", "K", "def"},
    {"plain", "[S]\r\nK=1\r\n", "S", "K", "1"},
    {"lf lines", "[S]\nK=1\n", "S", "K", "1"},
    {"no final break", "[S]\r\nK=1", "S", "K", "1"},
    {"letter case", "[s]\r\nk=1\r\n", "S", "K", "1"},
    {"blanks", "  [S]\r\n  K  =  v w  \r\n", "S", "K", "v w"},
    {"double quotes", "[S]\r\nK=\"q \"\r\n", "S", "K", "q "},
    {"single quotes", "[S]\r\nK='q'\r\n", "S", "K", "q"},
    {"one quote", "[S]\r\nK=\"q\r\n", "S", "K", "\"q"},
    {"empty value", "[S]\r\nK=\r\n", "S", "K", ""},
    {"key without equals", "[S]\r\nK\r\n", "S", "K", "", "def",
     "Wine keeps a line without '=' as a key with no value and hands back the default for it; "
     "we read it as the key with an empty value"},
    {"duplicate key", "[S]\r\nK=1\r\nK=2\r\n", "S", "K", "1"},
    {"first section wins", "[S]\r\nK=1\r\n[S]\r\nK=2\r\n", "S", "K", "1"},
    {"only the first section counts", "[S]\r\nA=1\r\n[S]\r\nK=2\r\n", "S", "K", "def"},
    {"missing key", "[S]\r\nA=1\r\n", "S", "K", "def"},
    {"longer key", "[S]\r\nKK=1\r\n", "S", "K", "def"},
    {"missing section", "[T]\r\nK=1\r\n", "S", "K", "def"},
    {"before any section", "K=1\r\n[S]\r\n", "S", "K", "def"},
    {"unclosed bracket", "[S\r\nK=1\r\n", "S", "K", "def"},
    {"semicolon line", "[S]\r\n;K=1\r\n", "S", "K", "def"},
    {"equals in value", "[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
    {"long value", "[S]\r\nK=" + std::string(300, '7') + "\r\n", "S", "K", std::string(255, '7')},
    {"sjis section", "[" + kPos + "]\r\nX=-12\r\n", kPos, "X", "-12"},
    {"sjis key 5C", "[" + kSet + "]\r\n" + kType + "=0\r\n", kSet, kType, "0"},
    {"second byte case", "[S]\r\n\x83\x61=1\r\n", "S", "\x83\x41", "def", nullptr,
     "without a Japanese code page Windows sees two single-byte characters and folds 61 to 41, "
     "so 83 61 and 83 41 name the same key; our names are Shift_JIS on every system",
     "1"},
    {"binary junk", "\x01\x02\xff\x00[S]\r\nK=1\r\n"s, "S", "K", "def"},
};

const WriteCase kWrites[] = {
    {"new file", "", "S", "K", "1", "[S]\r\nK=1\r\n"},
    {"replace value", "[S]\r\nK=1\r\n", "S", "K", "22", "[S]\r\nK=22\r\n"},
    {"add key", "[S]\r\nA=1\r\n", "S", "K", "2", "[S]\r\nA=1\r\nK=2\r\n"},
    {"add section", "[T]\r\nA=1\r\n", "S", "K", "2", "[T]\r\nA=1\r\n[S]\r\nK=2\r\n"},
    {"sjis names", "[" + kPos + "]\r\nX=1\r\n", kSet, kType, "1",
     "[" + kPos + "]\r\nX=1\r\n[" + kSet + "]\r\n" + kType + "=1\r\n"},
    {"comment kept", "; note\r\n[S]\r\nA=1\r\nK=1\r\n[T]\r\nB=2\r\n", "S", "K", "3",
     "; note\r\n[S]\r\nA=1\r\nK=3\r\n[T]\r\nB=2\r\n"},
    {"other lines kept", "; note\r\n[S]\r\nA = 1\r\nK=1\r\n\r\n[T]\r\nB=2\r\n", "S", "K", "3",
     "; note\r\n[S]\r\nA = 1\r\nK=3\r\n\r\n[T]\r\nB=2\r\n",
     "; note\r\n[S]\r\nA=1\r\nK=3\r\n[T]\r\nB=2\r\n",
     "Wine writes the whole file anew from what it parsed, dropping blanks around '=' and blank "
     "lines; we keep every line we do not change byte for byte"},
    {"no final break", "[S]\r\nA=1", "S", "K", "2", "[S]\r\nA=1\r\nK=2\r\n"},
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

// Every case has files of its own: Wine caches a profile file and can answer
// a re-created file of the same name and time from the previous case.
TEST_F(Contract, Reads) {
    int n = 0;
    for (const ReadCase& c : kReads) {
        const std::string tag = "read" + std::to_string(++n);
        const fs::path ours = Put((tag + "-ours.ini").c_str(), c.content);
        const fs::path theirs = Put((tag + "-theirs.ini").c_str(), c.content);
        const std::string mine =
            SystemSettingsPlatform().ReadString(c.section, c.key, "def", ours.wstring());
        char buffer[256] = {};
        GetPrivateProfileStringA(c.section.c_str(), c.key.c_str(), "def", buffer, sizeof buffer,
                                 theirs.string().c_str());
        const std::string windows = buffer;
        const char* differs = c.windows ? c.windows : kJapanese ? nullptr : c.windows1252;
        EXPECT_EQ(mine, c.ours) << c.name << ": ours";
        EXPECT_EQ(windows, differs ? std::string(differs) : c.ours)
            << c.name << ": Windows" << (differs ? std::string(" (") + c.why + ")" : "");
    }
}

TEST_F(Contract, Writes) {
    int n = 0;
    for (const WriteCase& c : kWrites) {
        const std::string tag = "write" + std::to_string(++n);
        const fs::path ours = Put((tag + "-ours.ini").c_str(), c.content);
        const fs::path theirs = Put((tag + "-theirs.ini").c_str(), c.content);
        SystemSettingsPlatform().WriteString(c.section, c.key, c.value, ours.wstring());
        WritePrivateProfileStringA(c.section.c_str(), c.key.c_str(), c.value.c_str(),
                                   theirs.string().c_str());
        const std::string mine = Bytes(ours), windows = Bytes(theirs);
        EXPECT_EQ(mine, c.ours) << c.name << ": ours";
        EXPECT_EQ(windows, c.windows ? std::string(c.windows) : c.ours)
            << c.name << ": Windows" << (c.windows ? std::string(" (") + c.why + ")" : "");
        // Whatever the layout, each side reads back what it wrote.
        char buffer[256] = {};
        GetPrivateProfileStringA(c.section.c_str(), c.key.c_str(), "def", buffer, sizeof buffer,
                                 ours.string().c_str());
        EXPECT_EQ(std::string(buffer), c.value) << c.name << ": Windows reading our file";
        EXPECT_EQ(SystemSettingsPlatform().ReadString(c.section, c.key, "def", theirs.wstring()),
                  c.value)
            << c.name << ": we reading Windows' file";
    }
}

}  // namespace
