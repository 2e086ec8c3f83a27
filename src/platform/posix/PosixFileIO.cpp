// Settings files on POSIX systems, for the native build and its tests.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Decimal.h"
#include "platform/FileIO.h"

namespace fileio {
namespace {

std::string ToUtf8(const PathText& text) {
    std::string out;
    for (wchar_t wc : text) {
        const auto c = static_cast<uint32_t>(wc);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | c >> 6);
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | c >> 12);
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | c >> 18);
            out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

PathText FromUtf8(const std::string& text) {
    PathText out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0xC0 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
        uint32_t value = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra && i + k < text.size(); ++k) {
            value = value << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        out += static_cast<wchar_t>(value);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool WriteNew(const std::string& path, const std::string& content) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    for (std::size_t done = 0; ok && done < content.size();) {
        const ssize_t put = write(fd, content.data() + done, content.size() - done);
        if (put < 0 && errno == EINTR) continue;
        ok = put > 0;
        if (ok) done += static_cast<std::size_t>(put);
    }
    ok = ok && fsync(fd) == 0;
    return close(fd) == 0 && ok;
}

// One temporary file per writer, named by its process id, so that two
// copies saving at once never meet on one name.
std::string TempPath(const std::string& file, pid_t pid) {
    return file + "." + DecimalText(pid) + ".tmp";
}

// Leftovers of writers killed before their rename: removed once the writer
// is gone; a running writer's file is its work in progress.
void RemoveLeftovers(const std::string& file) {
    const std::size_t slash = file.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    DIR* dir = opendir(folder.c_str());
    if (!dir) return;
    const std::string suffix = ".tmp";
    while (const dirent* e = readdir(dir)) {
        const std::string entry = e->d_name;
        if (entry.size() <= name.size() + 1 + suffix.size() ||
            entry.compare(0, name.size(), name) || entry[name.size()] != '.' ||
            entry.compare(entry.size() - suffix.size(), suffix.size(), suffix)) {
            continue;
        }
        const std::string digits =
            entry.substr(name.size() + 1, entry.size() - name.size() - 1 - suffix.size());
        if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const pid_t pid = static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
        if (pid == getpid() || kill(pid, 0) == 0 || errno != ESRCH) continue;
        unlink((slash == std::string::npos ? entry : folder + entry).c_str());
    }
    closedir(dir);
}

}  // namespace

Read ReadAll(const PathText& path, std::string& content) {
    const int fd = open(ToUtf8(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Read::Absent : Read::Failed;
    struct stat st {};
    Read result = Read::Ok;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxFileSize) {
        result = Read::Failed;
    } else {
        content.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < content.size()) {
            const ssize_t got = read(fd, &content[done], content.size() - done);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) result = Read::Failed;
            if (got <= 0) break;
            done += static_cast<std::size_t>(got);
        }
        content.resize(done);
    }
    close(fd);
    return result;
}

bool ReplaceAll(const PathText& path, const std::string& content) {
    const std::string file = ToUtf8(path);
    // First, so that a writer killed at any point leaves at most its own.
    RemoveLeftovers(file);
    const std::string temp = TempPath(file, getpid());
    if (WriteNew(temp, content) && std::rename(temp.c_str(), file.c_str()) == 0) return true;
    unlink(temp.c_str());
    return false;
}

PathText ModulePath() {
    std::string path(4096, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", &path[0], path.size());
        if (n < 0) return {};
        if (static_cast<std::size_t>(n) < path.size()) {
            path.resize(static_cast<std::size_t>(n));
            return FromUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}

std::string ForMessage(const PathText& path) {
    // Messages are Shift_JIS; a name beyond ASCII shows as '?' here.
    std::string name;
    for (wchar_t c : path) name += c < 0x80 ? static_cast<char>(c) : '?';
    return name;
}

}  // namespace fileio
