// Settings files on Windows, opened by their UTF-16 paths.
#include <windows.h>

#include "../FileIO.h"

namespace fileio {
namespace {

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool Valid() const { return h_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return h_; }
    bool Close() {
        const bool ok = !Valid() || CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        return ok;
    }

private:
    HANDLE h_;
};

bool WriteNew(const PathText& path, const std::string& content) {
    Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.Valid()) return false;
    for (std::size_t done = 0; done < content.size();) {
        DWORD put = 0;
        if (!WriteFile(file.Get(), content.data() + done, static_cast<DWORD>(content.size() - done),
                       &put, nullptr) ||
            put == 0) {
            return false;
        }
        done += put;
    }
    return FlushFileBuffers(file.Get()) && file.Close();
}

}  // namespace

Read ReadAll(const PathText& path, std::string& content) {
    Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Read::Absent
                                                                              : Read::Failed;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxFileSize) return Read::Failed;
    content.resize(static_cast<std::size_t>(size.QuadPart));
    std::size_t done = 0;
    while (done < content.size()) {
        DWORD got = 0;
        if (!ReadFile(file.Get(), &content[done], static_cast<DWORD>(content.size() - done), &got,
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
    const PathText temp = path + L".tmp";
    if (WriteNew(temp, content) &&
        MoveFileExW(temp.c_str(), path.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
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

std::string ForMessage(const PathText& path) {
    const int size = static_cast<int>(path.size());
    const int n = WideCharToMultiByte(932, 0, path.c_str(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(932, 0, path.c_str(), size, &out[0], n, nullptr, nullptr);
    return out;
}

}  // namespace fileio
