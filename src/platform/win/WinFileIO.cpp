// Settings files on Windows, opened by their UTF-16 paths.
#include <windows.h>

#include <cwchar>
#include <string>

#include "platform/Decimal.h"
#include "platform/FileIO.h"
#include "platform/ShiftJis.h"
#include "platform/win/Handles.h"

namespace fileio {
namespace {

bool WriteNew(const PathText& path, const std::string& content) {
    UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    for (std::size_t done = 0; done < content.size();) {
        DWORD put = 0;
        if (!WriteFile(file.get(), content.data() + done, static_cast<DWORD>(content.size() - done),
                       &put, nullptr) ||
            put == 0) {
            return false;
        }
        done += put;
    }
    // A failed close can be the write the system deferred.
    return FlushFileBuffers(file.get()) && file.Close();
}

// Each writer has a temporary file of its own, named by its process id: two
// copies of the program saving at the same moment (at logoff, say) never
// meet on one name. Our saves run on one thread, so one name per process is
// enough.
PathText TempPath(const PathText& path, DWORD pid) {
    return path + L"." + DecimalText<wchar_t>(pid) + L".tmp";
}

bool ProcessRunning(DWORD pid) {
    const UniqueProcess process(OpenProcess(SYNCHRONIZE, FALSE, pid));
    // Refused: it exists, under someone else's rights.
    if (!process) return GetLastError() == ERROR_ACCESS_DENIED;
    return WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT;
}

// A writer killed between writing its temporary file and putting it in place
// leaves the file behind. Removed here once its writer is gone; one of a
// writer that still runs is its work in progress and is left alone. Ours, a
// leftover of an earlier process with our id, is simply overwritten.
void RemoveLeftovers(const PathText& path) {
    const std::size_t slash = path.find_last_of(L"\\/:");
    const PathText folder = slash == PathText::npos ? PathText() : path.substr(0, slash + 1);
    const PathText name = path.substr(folder.size());
    WIN32_FIND_DATAW found{};
    const UniqueFind search(FindFirstFileW((path + L".*.tmp").c_str(), &found));
    if (!search) return;
    do {
        // Exactly name.<digits>.tmp; the pattern also matches others.
        const PathText entry = found.cFileName;
        const PathText suffix = L".tmp";
        if (entry.size() <= name.size() + 1 + suffix.size() ||
            CompareStringOrdinal(entry.c_str(), static_cast<int>(name.size()), name.c_str(),
                                 static_cast<int>(name.size()), TRUE) != CSTR_EQUAL ||
            entry[name.size()] != L'.' ||
            entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) != 0) {
            continue;
        }
        const PathText digits =
            entry.substr(name.size() + 1, entry.size() - name.size() - 1 - suffix.size());
        if (digits.size() > 10 || digits.find_first_not_of(L"0123456789") != PathText::npos) {
            continue;
        }
        unsigned long long pid = 0;  // at most ten digits: no overflow
        for (const wchar_t digit : digits) pid = pid * 10 + static_cast<unsigned>(digit - L'0');
        if (pid > 0xFFFFFFFFull || pid == GetCurrentProcessId() ||
            ProcessRunning(static_cast<DWORD>(pid))) {
            continue;
        }
        DeleteFileW((folder + entry).c_str());
    } while (FindNextFileW(search.get(), &found));
}

// A file marked read-only, or a folder in its place, is refused for good:
// no wait makes it replaceable. Checked ourselves too, since Wine replaces a
// read-only file where Windows refuses to.
bool NeverReplaceable(const PathText& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0;
}

// Another copy of the program, or any reader, may have the settings file open
// for a moment just as we replace it; the system (and Wine for any open at
// all) then refuses the replace. Such a refusal passes within milliseconds,
// so it is tried again for a short while; a file held for longer is reported.
bool PutInPlace(const PathText& temp, const PathText& path) {
    constexpr ULONGLONG kPatienceMs = 500;
    const ULONGLONG start = GetTickCount64();
    for (DWORD pause = 1;; pause = pause < 32 ? pause * 2 : pause) {
        if (MoveFileExW(temp.c_str(), path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            return true;
        }
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            NeverReplaceable(path) || GetTickCount64() - start >= kPatienceMs) {
            return false;
        }
        Sleep(pause);
    }
}

}  // namespace

Read ReadAll(const PathText& path, std::string& content) {
    const UniqueFile file(CreateFileW(path.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Read::Absent
                                                                              : Read::Failed;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxFileSize) return Read::Failed;
    content.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        if (!ReadFile(file.get(), &content[done], static_cast<DWORD>(content.size() - done), &got,
                      nullptr)) {
            return Read::Failed;
        }
        if (got == 0) break;
        done += got;
    }
    content.resize(done);
    return Read::Ok;
}

bool ReplaceAll(const PathText& path, const std::string& content) {
    // First, so that a writer killed at any point leaves at most its own.
    RemoveLeftovers(path);
    if (NeverReplaceable(path)) return false;
    const PathText temp = TempPath(path, GetCurrentProcessId());
    if (WriteNew(temp, content) && PutInPlace(temp, path)) return true;
    DeleteFileW(temp.c_str());
    return false;
}

PathText ModulePath() {
    // Taken whole however long it is: a cut path would name another file.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, &path[0], static_cast<DWORD>(path.size()));
        if (n == 0) return {};
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

std::string ForMessage(const PathText& path) { return Narrow(path); }

}  // namespace fileio
