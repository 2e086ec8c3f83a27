#include "counters.h"

#include <psapi.h>

#include <cstdint>

namespace hostile {
namespace {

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
    // Wine keeps a process's GDI objects in one table of 65536 entries and
    // takes a handle whose upper word is 0 for whatever lives at that index.
    // Asking the type of each index counts the live objects through gdi32
    // itself, in 32-bit and 64-bit processes alike: the table's address in
    // the PEB is not filled in by every Wine (Debian's 32-bit 8.0 leaves it
    // NULL).
    unsigned n = 0;
    for (std::uintptr_t i = 1; i < 0x10000; ++i)
        n += GetObjectType(reinterpret_cast<HGDIOBJ>(i)) != 0;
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
