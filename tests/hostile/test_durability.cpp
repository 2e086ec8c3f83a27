// Durability: a process killed in the middle of its settings writes leaves
// the old file or the new one, whole. The writer (settings_writer.exe) sets
// 200 keys to generation after generation through the engine, one key per
// call; each kill, at a different moment, must leave a file that is exactly
// the rendering of a state the writer passed through: every key present,
// the keys before some point at generation g and the rest at g - 1.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "driver.h"
#include "durability.h"
#include "hostile_paths.h"  // generated: where the build put the writer
#include "platform/Profile.h"

using namespace durability;

namespace {

std::wstring TempFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring dir =
        std::wstring(temp) + L"komorebi-durability-" + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(dir.c_str(), nullptr);
    return dir;
}

FILETIME WriteTime(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

// The temporary files beside the settings file, with their folder.
std::vector<std::wstring> Temporaries(const std::wstring& path) {
    std::vector<std::wstring> found;
    const std::wstring folder = path.substr(0, path.find_last_of(L'\\') + 1);
    WIN32_FIND_DATAW fd;
    HANDLE h = FindFirstFileW((path + L".*tmp").c_str(), &fd);
    if (h == INVALID_HANDLE_VALUE) return found;
    do {
        found.push_back(folder + fd.cFileName);
    } while (FindNextFileW(h, &fd));
    FindClose(h);
    return found;
}

}  // namespace

TEST(Durability, AKilledWriterLeavesTheOldFileOrTheNewOneWhole) {
    const std::wstring dir = TempFolder();
    const std::wstring path = dir + L"\\Komorebi.INI";
    e2e::WriteFileBytes(path, Render(std::vector<long>(kKeys, 0)));

    long generation = 0;  // the generation of the file's first key
    long lastWritten = 0;
    int midGeneration = 0, tempLeft = 0;
    constexpr int kKills = 24;
    for (int round = 0; round < kKills; ++round) {
        const FILETIME startTime = WriteTime(path);
        std::wstring cmd =
            L"\"" + e2e::Backslashed(HOSTILE_WRITER_EXE) + L"\" \"" + path + L"\" " +
            std::to_wstring(generation);  // resumes: keys already there are not rewritten
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                                   nullptr, &si, &pi));
        // Killed only once the writer was seen at work, the file replaced
        // since the start, so a slow start cannot leave nothing to check; then
        // after a different wait each round, to fall at different points of a
        // generation. The file's time is read without opening it, which could
        // get in the way of the writes.
        const ULONGLONG deadline = GetTickCount64() + 60000;
        bool begun = false, exited = false;
        while (!begun && !exited && GetTickCount64() < deadline) {
            const FILETIME now = WriteTime(path);
            begun = CompareFileTime(&startTime, &now) != 0;
            exited = WaitForSingleObject(pi.hProcess, begun ? 0 : 2) == WAIT_OBJECT_0;
        }
        if (begun) Sleep((round * 97) % 400);
        TerminateProcess(pi.hProcess, 9);
        WaitForSingleObject(pi.hProcess, 10000);
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);

        const std::string bytes = e2e::ReadFileBytes(path).value_or("");
        std::vector<long> values(kKeys, -1);
        for (int k = 0; k < kKeys; ++k) {
            const std::string v = SystemSettingsPlatform().ReadString(Section(k), Key(k), "", path);
            values[k] = v.empty() ? -1 : std::stol(v);
        }
        SCOPED_TRACE("kill " + std::to_string(round) + ", file of " + std::to_string(bytes.size()) +
                     " bytes");
        ASSERT_FALSE(exited) << "the writer ended by itself, exit code " << code;
        ASSERT_TRUE(begun) << "the writer began no generation within 60 s";
        ASSERT_EQ(bytes, Render(values)) << "the file is not one the writer wrote whole";
        const long g = values[0];
        int at = 0;  // keys before at hold g, the rest g - 1
        while (at < kKeys && values[at] == g) ++at;
        for (int k = at; k < kKeys; ++k) ASSERT_EQ(values[k], g - 1) << "key " << k;
        // Keys written since generation 0: the file was seen replaced, so
        // at least one more than after the last kill.
        const long written = (g - 1) * kKeys + at;
        ASSERT_GT(written, lastWritten) << "the file went back or lost the write seen";
        lastWritten = written;
        generation = g;
        midGeneration += at < kKeys;
        // The engine's temporary files are named by their writer's process id;
        // each write first removes those of writers that are gone, so only the
        // one just killed may have left one.
        const int temps = static_cast<int>(Temporaries(path).size());
        ASSERT_LE(temps, 1) << "temporary files of killed writers pile up";
        tempLeft += temps;
    }
    std::printf("%d kills: generation %ld reached, %d in the middle of a generation, %d left %s\n",
                kKills, generation, midGeneration, tempLeft, "a temporary file behind");
    // Otherwise no kill fell in the middle of a generation.
    EXPECT_GT(midGeneration, 0);

    for (const std::wstring& temp : Temporaries(path)) DeleteFileW(temp.c_str());
    DeleteFileW(path.c_str());
    RemoveDirectoryW(dir.c_str());
}
