#include <windows.h>

#include "platform/MemoryStatus.h"

namespace {

class WinMemoryStatus final : public MemoryStatusSource {
public:
    MemoryCounts Query() override {
        MEMORYSTATUSEX status{};
        status.dwLength = sizeof status;
        GlobalMemoryStatusEx(&status);
        return {status.ullTotalPhys, status.ullAvailPhys, status.ullTotalVirtual,
                status.ullAvailVirtual};
    }
};

}  // namespace

MemoryStatusSource& SystemMemoryStatus() {
    static WinMemoryStatus source;
    return source;
}
