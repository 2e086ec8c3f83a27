// The settings store on real files, through the system's settings platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "Seams.h"
#include "platform/Exception.h"
#include "platform/Profile.h"
#include "settings.h"

namespace fs = std::filesystem;

namespace {

// The system platform, but with the executable in a folder of the test's own:
// these tests check the real file, which no stand-in writes.
class FolderPlatform : public SettingsPlatform {
public:
    explicit FolderPlatform(PathText exe) : exe_(std::move(exe)) {}
    PathText ExecutablePath() override { return exe_; }
    std::string ReadString(const std::string& s, const std::string& k, const std::string& d,
                           const PathText& p) override {
        return SystemSettingsPlatform().ReadString(s, k, d, p);
    }
    void WriteString(const std::string& s, const std::string& k, const std::string& v,
                     const PathText& p) override {
        SystemSettingsPlatform().WriteString(s, k, v, p);
    }

private:
    PathText exe_;
};

class FileStoreTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path ini;
    std::unique_ptr<FolderPlatform> platform;
    std::optional<InstalledSettings> installed;

    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() / (std::string("komorebi-") + info->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ini = dir / "Komorebi.INI";
        platform = std::make_unique<FolderPlatform>((dir / "Komorebi.exe").wstring());
        installed.emplace(*platform);
    }
    void TearDown() override {
        installed.reset();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string Bytes(const fs::path& p) const {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Put(const std::string& bytes) const { std::ofstream(ini, std::ios::binary) << bytes; }
    // The engine's temporary file in this process: one name per writer.
    fs::path OwnTemp() const {
#ifdef _WIN32
        const unsigned long pid = GetCurrentProcessId();
#else
        const long pid = getpid();
#endif
        return ini.string() + "." + std::to_string(pid) + ".tmp";
    }
    // The folder's names, sorted: a temporary file left behind shows here.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

const std::string kBoth =
    "[\x83\x74\x83\x48\x81\x5B\x83\x80\x88\xCA\x92\x75]\r\nX=161\r\nY=125\r\n"
    "[\x90\xDD\x92\xE8]\r\n\x83\x82\x81\x5B\x83\x68=0\r\n\x8A\xD4\x8A\x75=1\r\n\x95\x5C\x8E\xA6="
    "1\r\n";

TEST_F(FileStoreTest, NoFileGivesDefaultsAndCreatesNothing) {
    const MeterSettings m = LoadMeterSettings();
    EXPECT_EQ(std::vector<std::string>({m.x, m.y, m.mode, m.interval, m.type}),
              std::vector<std::string>({"0", "0", "0", "1", "1"}));
    const SetupSettings s = LoadSetupSettings();
    EXPECT_EQ(std::vector<std::string>({s.mode, s.interval, s.type}),
              std::vector<std::string>({"0", "1", "1"}));
    EXPECT_FALSE(fs::exists(ini));
}

TEST_F(FileStoreTest, ExactBytesOnDisk) {
    SaveFormPosition(161, 125);
    EXPECT_EQ(Bytes(ini),
              "[\x83\x74\x83\x48\x81\x5B\x83\x80\x88\xCA\x92\x75]\r\nX=161\r\nY=125\r\n");
    const SetupSettings s = LoadSetupSettings();
    EXPECT_EQ(s.mode + s.interval + s.type, "011");  // the position alone leaves them default
    SaveSetupSettings("0", "1", "1");
    EXPECT_EQ(Bytes(ini), kBoth);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Komorebi.INI"});
}

// A writer of ours killed before its rename left its temporary file; the next
// save in a process of that id writes over it and puts it in place.
TEST_F(FileStoreTest, ALeftoverOfOurOwnNameIsReused) {
    Put(kBoth);
    std::ofstream(OwnTemp(), std::ios::binary) << "[half";
    SaveFormPosition(5, 6);
    EXPECT_EQ(LoadMeterSettings().x, "5");
    EXPECT_EQ(Entries(), std::vector<std::string>{"Komorebi.INI"});
}

TEST_F(FileStoreTest, EachSaveKeepsTheOtherSection) {
    Put(kBoth);
    SaveFormPosition(-12, 40);
    std::string expected = kBoth;
    expected.replace(expected.find("X=161"), 5, "X=-12");
    expected.replace(expected.find("Y=125"), 5, "Y=40");
    EXPECT_EQ(Bytes(ini), expected);

    SaveSetupSettings("1", "05", "0");
    const MeterSettings m = LoadMeterSettings();
    EXPECT_EQ(std::vector<std::string>({m.x, m.y, m.mode, m.interval, m.type}),
              std::vector<std::string>({"-12", "40", "1", "05", "0"}));
}

TEST_F(FileStoreTest, ValuesAreReturnedRawAndCutTo255Bytes) {
    Put("[\x90\xDD\x92\xE8]\r\n\x83\x82\x81\x5B\x83\x68=7\r\n\x8A\xD4\x8A\x75=" +
        std::string(300, '9') + "\r\n\x95\x5C\x8E\xA6=\r\n");
    const SetupSettings s = LoadSetupSettings();
    EXPECT_EQ(s.mode, "7");
    EXPECT_EQ(s.interval, std::string(255, '9'));
    EXPECT_EQ(s.type, "");
}

TEST_F(FileStoreTest, FailedWriteRaisesWithTheFileNameAndKeepsTheOldFile) {
    Put(kBoth);
    fs::create_directory(OwnTemp());  // the temporary file cannot be made
    try {
        SaveFormPosition(1, 2);
        ADD_FAILURE() << "the write reported success";
    } catch (const Exception& e) {
        EXPECT_NE(e.Message().find("Komorebi.INI"), std::string::npos) << e.Message();
        EXPECT_EQ(e.Message().substr(0, 12), "\x90\xDD\x92\xE8\x83\x74\x83\x40\x83\x43\x83\x8B");
    }
    EXPECT_EQ(Bytes(ini), kBoth);
}

TEST_F(FileStoreTest, UnreadableFileIsNotReplaced) {
    fs::create_directory(ini);  // a folder where the file should be
    EXPECT_EQ(LoadMeterSettings().x, "0");
    EXPECT_THROW(SaveFormPosition(1, 2), Exception);
    EXPECT_TRUE(fs::is_directory(ini));
}

TEST_F(FileStoreTest, LineBreakInAValueIsRefused) {
    Put(kBoth);
    EXPECT_THROW(SaveSetupSettings("1\r\n[X]", "1", "1"), Exception);
    EXPECT_EQ(Bytes(ini), kBoth);
}

}  // namespace

#ifdef _WIN32
namespace {

// Another program holds the file open and does not let it be replaced: the
// new copy is written in full, the swap fails, and the old file stays whole.
TEST_F(FileStoreTest, ReplaceRefusedHalfWayKeepsTheOldFile) {
    Put(kBoth);
    HANDLE h = CreateFileW(ini.wstring().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_THROW(SaveFormPosition(1, 2), Exception);
    CloseHandle(h);
    EXPECT_EQ(Bytes(ini), kBoth);
    EXPECT_EQ(Entries(), std::vector<std::string>{"Komorebi.INI"});
}

TEST_F(FileStoreTest, FileHeldWithoutSharingReadsDefaultsAndRefusesWrites) {
    Put(kBoth);
    HANDLE h =
        CreateFileW(ini.wstring().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(LoadMeterSettings().x, "0");
    EXPECT_THROW(SaveSetupSettings("1", "1", "1"), Exception);
    CloseHandle(h);
    EXPECT_EQ(Bytes(ini), kBoth);
}

TEST_F(FileStoreTest, PathsShiftJisCannotSpell) {
    const fs::path sub = dir / L"\uD55C\uAE00 \u8868";  // 한글 表
    fs::create_directories(sub);
    FolderPlatform there((sub / "Komorebi.exe").wstring());
    const InstalledSettings installedThere(&there, platform.get());
    SaveFormPosition(3, 4);
    EXPECT_EQ(LoadMeterSettings().y, "4");
    EXPECT_TRUE(fs::exists(sub / "Komorebi.INI"));
}

}  // namespace
#endif
