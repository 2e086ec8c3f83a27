// The program's operator new and delete, counting. The aligned forms are
// left to the library: nothing of ours over-aligns.
#include "CountedAllocations.h"

#include <malloc.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long> made{0};
std::atomic<long> live{0};

// The blocks held back while freed memory is trapped.
constexpr int kHeldMost = 4096;
void* held[kHeldMost];
int heldCount = 0;
bool trapping = false;
std::atomic<long> trapped{0};

void CalledThroughFreedMemory() { ++trapped; }

// Filled whole with the trap's address, pointer by pointer, wherever a
// pointer may lie in it; false when there is no room left to hold it.
bool HoldTrapped(void* p) {
    if (heldCount == kHeldMost) return false;
    const auto trap = reinterpret_cast<std::uintptr_t>(&CalledThroughFreedMemory);
    auto* slot = static_cast<std::uintptr_t*>(p);
    for (std::size_t n = _msize(p) / sizeof trap; n > 0; --n) *slot++ = trap;
    held[heldCount++] = p;
    return true;
}

void* Allocate(std::size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++made;
    ++live;
    return p;
}

void Free(void* p) noexcept {
    if (!p) return;
    --live;
    if (trapping && HoldTrapped(p)) return;
    std::free(p);
}

}  // namespace

long AllocationsMade() { return made; }
long AllocationsLive() { return live; }

FreedMemoryTrapped::FreedMemoryTrapped() {
    trapped = 0;
    trapping = true;
}

FreedMemoryTrapped::~FreedMemoryTrapped() {
    trapping = false;
    while (heldCount > 0) std::free(held[--heldCount]);
}

long CallsThroughFreedMemory() { return trapped; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, std::size_t) noexcept { Free(p); }
void operator delete[](void* p, std::size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
