// Two copies of the program share one settings file and may save at the same
// moment (at logoff, say). Two writer processes save all five keys in a tight
// loop while this test reads the file over and over: no save may fail, every
// read finds the file whole with each key holding a value one of the copies
// wrote, and no temporary file stays behind, not even one that a killed
// writer left before the run.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver.h"
#include "hostile_paths.h"  // generated: where the build put the writer
#include "platform/ProfileText.h"
#include "two_copies.h"

using namespace two_copies;

namespace {

std::vector<std::wstring> Entries(const std::wstring& dir) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((dir + L"\\*").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring n = fd.cFileName;
        if (n != L"." && n != L"..") names.push_back(n);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    std::sort(names.begin(), names.end());
    return names;
}

struct Writer {
    PROCESS_INFORMATION pi{};
    std::wstring result;
};

Writer StartWriter(const std::wstring& ini, int copy, int ms, const std::wstring& result) {
    Writer w;
    w.result = result;
    std::wstring cmd = L"\"" + e2e::Backslashed(HOSTILE_SAVING_COPY_EXE) + L"\" \"" + ini + L"\" " +
                       std::to_wstring(copy) + L" " + std::to_wstring(ms) + L" \"" + result + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Suspended, so both copies begin together.
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                        nullptr, &si, &w.pi)) {
        w.pi = {};
    }
    return w;
}

// Each key's value, when bytes are exactly a file the writers could leave:
// every key present, laid out as the engine keeps it, each holding the
// starting 0 or a value one copy wrote.
bool Whole(const std::string& bytes, std::vector<long>& values) {
    values.clear();
    for (const auto& name : Keys()) {
        const std::string v = profile::Read(bytes, name.section, name.key, "");
        if (v.empty() || v.size() > 9 || v.find_first_not_of("0123456789") != std::string::npos)
            return false;
        const long n = std::stol(v);
        const long copy = n / kCopyBase;
        if (n != 0 && copy != 1 && copy != 2) return false;
        values.push_back(n);
    }
    return bytes == Render(values);
}

}  // namespace

TEST(TwoCopies, SavingAtTheSameMomentNeitherFailsNorBreaksTheFileNorLeavesTemporaryFiles) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring dir =
        std::wstring(temp) + L"komorebi-two-copies-" + std::to_wstring(GetCurrentProcessId());
    const std::wstring results = dir + L"-results";
    CreateDirectoryW(dir.c_str(), nullptr);
    CreateDirectoryW(results.c_str(), nullptr);
    const std::wstring ini = dir + L"\\Komorebi.INI";
    e2e::WriteFileBytes(ini, Render(std::vector<long>(Keys().size(), 0)));

    // What a writer killed before its rename leaves: a temporary file named
    // by a process that no longer runs.
    Writer gone = StartWriter(ini, 1, 0, results + L"\\gone.txt");
    ASSERT_NE(gone.pi.hProcess, nullptr) << "the writer did not start";
    ResumeThread(gone.pi.hThread);
    ASSERT_EQ(WaitForSingleObject(gone.pi.hProcess, 30000), WAIT_OBJECT_0);
    const std::wstring leftover = ini + L"." + std::to_wstring(gone.pi.dwProcessId) + L".tmp";
    CloseHandle(gone.pi.hThread);
    CloseHandle(gone.pi.hProcess);
    e2e::WriteFileBytes(leftover, "[フォーム位置]\r\nX=");

    constexpr int kRunMs = 3000;
    Writer copies[2] = {StartWriter(ini, 1, kRunMs, results + L"\\1.txt"),
                        StartWriter(ini, 2, kRunMs, results + L"\\2.txt")};
    for (const Writer& w : copies) ASSERT_NE(w.pi.hProcess, nullptr) << "a writer did not start";
    for (const Writer& w : copies) ResumeThread(w.pi.hThread);

    // Read while they save.
    int reads = 0, unreadable = 0, broken = 0;
    std::string firstBroken;
    std::vector<long> values;
    HANDLE processes[2] = {copies[0].pi.hProcess, copies[1].pi.hProcess};
    while (WaitForMultipleObjects(2, processes, TRUE, 0) == WAIT_TIMEOUT) {
        const std::optional<std::string> bytes = e2e::ReadFileBytes(ini);
        if (!bytes) {
            ++unreadable;
        } else if (!Whole(*bytes, values)) {
            if (broken++ == 0) firstBroken = *bytes;
        }
        ++reads;
        Sleep(3);
    }
    ASSERT_EQ(WaitForMultipleObjects(2, processes, TRUE, 60000), WAIT_OBJECT_0);

    long saves[2] = {}, failures[2] = {};
    for (int c = 0; c < 2; ++c) {
        CloseHandle(copies[c].pi.hThread);
        CloseHandle(copies[c].pi.hProcess);
        const std::optional<std::string> read = e2e::ReadFileBytes(copies[c].result);
        ASSERT_TRUE(read) << "copy " << c + 1 << " left no result";
        const std::string& result = *read;
        char text[512] = "";
        ASSERT_GE(std::sscanf(result.c_str(), "%ld %ld %511[^\n]", &saves[c], &failures[c], text),
                  2);
        // The writers' messages are Shift_JIS, like all the program's texts.
        const std::string message = e2e::Utf8(e2e::FromCp932(text));
        std::printf("copy %d: %ld saves of five keys, %ld failed writes%s%s\n", c + 1, saves[c],
                    failures[c], failures[c] ? ", the first: " : "", message.c_str());
        EXPECT_EQ(failures[c], 0) << "copy " << c + 1 << ": " << message;
        EXPECT_GT(saves[c], 0) << "copy " << c + 1 << " never saved";
    }
    const std::vector<std::wstring> entries = Entries(dir);
    std::printf("%d reads while they saved: %d could not open the file, %d found it broken\n",
                reads, unreadable, broken);
    std::printf("left in the folder:");
    for (const std::wstring& e : entries) std::printf(" %s", e2e::Utf8(e).c_str());
    std::printf("\n");

    EXPECT_EQ(unreadable, 0);
    EXPECT_EQ(broken, 0) << "first broken read: " << firstBroken;
    const std::optional<std::string> bytes = e2e::ReadFileBytes(ini);
    ASSERT_TRUE(bytes);
    ASSERT_TRUE(Whole(*bytes, values)) << *bytes;
    for (std::size_t k = 0; k < values.size(); ++k) {
        const long copy = values[k] / kCopyBase, save = values[k] % kCopyBase;
        ASSERT_TRUE(copy == 1 || copy == 2) << "key " << k << " = " << values[k];
        EXPECT_LT(save, saves[copy - 1]) << "key " << k << " = " << values[k];
    }
    // The killed writer's leftover was removed; the copies left nothing.
    EXPECT_EQ(entries, std::vector<std::wstring>{L"Komorebi.INI"});

    for (const std::wstring& e : entries) DeleteFileW((dir + L"\\" + e).c_str());
    for (const std::wstring& e : Entries(results)) DeleteFileW((results + L"\\" + e).c_str());
    RemoveDirectoryW(dir.c_str());
    RemoveDirectoryW(results.c_str());
}
