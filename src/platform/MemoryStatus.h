// The memory status query, behind an interface so that tests can hand the
// sampler fixed counts.
#pragma once

#include <cstdint>

struct MemoryCounts {
    uint64_t totalPhys = 0;     // physical memory of the machine
    uint64_t availPhys = 0;     // physical memory available now
    uint64_t totalVirtual = 0;  // user-mode address space of this process
    uint64_t availVirtual = 0;  // the part of it neither reserved nor committed
};

class MemoryStatusSource {
public:
    virtual ~MemoryStatusSource() = default;
    // All four counts, taken together at one moment.
    virtual MemoryCounts Query() = 0;
};

// The running system's memory status.
MemoryStatusSource& SystemMemoryStatus();
