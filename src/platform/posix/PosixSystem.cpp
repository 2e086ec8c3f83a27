// The memory status and the decimal separator of the system the portable
// core is built on natively (Linux), so that it links and runs there with
// the system's own as on Windows.
#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "platform/Locale.h"
#include "platform/MemoryStatus.h"

namespace {

// Bytes of address space this process has mapped (/proc/self/statm, pages).
uint64_t MappedBytes() {
    unsigned long long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%llu", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

class PosixMemoryStatus final : public MemoryStatusSource {
public:
    MemoryCounts Query() override {
        MemoryCounts m;
        struct sysinfo info {};
        if (sysinfo(&info) == 0) {
            m.totalPhys = static_cast<uint64_t>(info.totalram) * info.mem_unit;
            m.availPhys = static_cast<uint64_t>(info.freeram) * info.mem_unit;
        }
        // The address space: the process's limit, else the 47 bits a
        // 64-bit Linux process gets.
        rlimit limit{};
        m.totalVirtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                             ? limit.rlim_cur
                             : uint64_t{1} << 47;
        const uint64_t mapped = MappedBytes();
        m.availVirtual = m.totalVirtual > mapped ? m.totalVirtual - mapped : 0;
        return m;
    }
};

class PosixLocale final : public LocaleSource {
public:
    void ResetThreadLocale() override { std::setlocale(LC_NUMERIC, ""); }
    // One byte or nothing, as on Windows.
    std::string ReadDecimalSeparator() override {
        const char* point = std::localeconv()->decimal_point;
        return point && std::strlen(point) == 1 ? std::string(point) : std::string();
    }
};

}  // namespace

MemoryStatusSource& SystemMemoryStatus() {
    static PosixMemoryStatus source;
    return source;
}

LocaleSource& SystemLocale() {
    static PosixLocale locale;
    return locale;
}
