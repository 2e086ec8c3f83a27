#include "counters.h"

#include <psapi.h>

// mingw's NtCurrentTeb reads the segment register through a zero-length
// array, which gcc takes for an out-of-bounds read.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Warray-bounds"
#endif

#include <cstdint>

namespace hostile {
namespace {

// One entry of Wine's GDI handle table (the PEB's GdiSharedHandleTable);
// Wine lays it out with 64-bit fields in 32-bit and 64-bit processes alike.
struct WineGdiEntry {
    uint64_t object;
    uint32_t owner;
    uint16_t unique;
    uint8_t type;  // 0: free
    uint8_t flags;
    uint64_t user;
};
constexpr unsigned kGdiTableSize = 0x10000;

const WineGdiEntry* WineGdiTable() {
    // The PEB's GdiSharedHandleTable, at its place in either bitness.
    const char* teb = reinterpret_cast<const char*>(NtCurrentTeb());
#if defined(_WIN64)
    const char* peb = *reinterpret_cast<const char* const*>(teb + 0x60);
    return *reinterpret_cast<const WineGdiEntry* const*>(peb + 0xF8);
#else
    const char* peb = *reinterpret_cast<const char* const*>(teb + 0x30);
    return *reinterpret_cast<const WineGdiEntry* const*>(peb + 0x94);
#endif
}

BOOL CALLBACK CountOne(HWND, LPARAM p) {
    ++*reinterpret_cast<unsigned*>(p);
    return TRUE;
}

BOOL CALLBACK CountWithChildren(HWND w, LPARAM p) {
    ++*reinterpret_cast<unsigned*>(p);
    EnumChildWindows(w, CountOne, p);
    return TRUE;
}

}  // namespace

bool UnderWine() {
    static const bool wine = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version");
    return wine;
}

unsigned GdiObjects() {
    if (!UnderWine()) return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const WineGdiEntry* table = WineGdiTable();
    unsigned n = 0;
    for (unsigned i = 0; table && i < kGdiTableSize; ++i) n += table[i].type != 0;
    return n;
}

unsigned UserObjects() {
    if (!UnderWine()) return GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    unsigned n = 0;
    EnumThreadWindows(GetCurrentThreadId(), CountWithChildren, reinterpret_cast<LPARAM>(&n));
    // Message-only windows (our timers) are not among the thread's windows.
    for (HWND w = nullptr; (w = FindWindowExW(HWND_MESSAGE, w, nullptr, nullptr));) {
        if (GetWindowThreadProcessId(w, nullptr) == GetCurrentThreadId()) ++n;
    }
    return n;
}

std::size_t PrivateBytes() {
    PROCESS_MEMORY_COUNTERS_EX pm{};
    pm.cb = sizeof pm;
    if (GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&pm),
                             sizeof pm) &&
        pm.PrivateUsage) {
        return pm.PrivateUsage;
    }
    std::size_t total = 0;
    MEMORY_BASIC_INFORMATION mbi;
    for (const char* a = nullptr; VirtualQuery(a, &mbi, sizeof mbi) == sizeof mbi;
         a = static_cast<const char*>(mbi.BaseAddress) + mbi.RegionSize) {
        if (mbi.State == MEM_COMMIT && mbi.Type == MEM_PRIVATE) total += mbi.RegionSize;
    }
    return total;
}

}  // namespace hostile
