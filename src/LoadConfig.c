/* The executable's load configuration. Its DependentLoadFlags tell the
 * loader where to find the libraries the program imports, and those they
 * import, before any code of ours runs: from the system folder only. A
 * portable program is often started from a downloads folder, and Windows
 * takes version.dll, uxtheme.dll or msimg32.dll (no KnownDLLs) from beside
 * the program first. SetDefaultDllDirectories in WinMain comes too late
 * for those.
 *
 * GNU ld fills the load configuration's data directory from this symbol,
 * taking its size from the first field. The structure ends after
 * SEHandlerCount, as the linkers of Windows XP's time wrote it: every field
 * the loader reads up to there is 0 (no lock prefixes, no cookie, no safe
 * exception handler table), and fields beyond Size it does not read. The
 * headers of our mingw-w64 call DependentLoadFlags Reserved1, so the layout
 * is spelt out here and checked. */
#if defined(__MINGW32__)
#include <stddef.h>
#include <stdint.h>

#ifndef LOAD_LIBRARY_SEARCH_SYSTEM32
#define LOAD_LIBRARY_SEARCH_SYSTEM32 0x00000800
#endif

#if defined(_WIN64)
typedef uint64_t Address;
#else
typedef uint32_t Address;
#endif

typedef struct {
    uint32_t Size;
    uint32_t TimeDateStamp;
    uint16_t MajorVersion;
    uint16_t MinorVersion;
    uint32_t GlobalFlagsClear;
    uint32_t GlobalFlagsSet;
    uint32_t CriticalSectionDefaultTimeout;
    Address DeCommitFreeBlockThreshold;
    Address DeCommitTotalFreeThreshold;
    Address LockPrefixTable;
    Address MaximumAllocationSize;
    Address VirtualMemoryThreshold;
#if defined(_WIN64)
    Address ProcessAffinityMask;
    uint32_t ProcessHeapFlags;
#else
    uint32_t ProcessHeapFlags;
    Address ProcessAffinityMask;
#endif
    uint16_t CSDVersion;
    uint16_t DependentLoadFlags;
    Address EditList;
    Address SecurityCookie;
    Address SEHandlerTable;
    Address SEHandlerCount;
} LoadConfiguration;

/* IMAGE_LOAD_CONFIG_DIRECTORY32 and 64, up to SEHandlerCount. */
#if defined(_WIN64)
_Static_assert(offsetof(LoadConfiguration, DependentLoadFlags) == 0x4E, "PE32+ layout");
_Static_assert(sizeof(LoadConfiguration) == 0x70, "PE32+ size");
#else
_Static_assert(offsetof(LoadConfiguration, DependentLoadFlags) == 0x36, "PE32 layout");
_Static_assert(sizeof(LoadConfiguration) == 0x48, "PE32 size");
#endif

/* Kept by the link (--require-defined): nothing of ours refers to it. */
__attribute__((used)) const LoadConfiguration _load_config_used = {
    .Size = sizeof(LoadConfiguration),
    .DependentLoadFlags = LOAD_LIBRARY_SEARCH_SYSTEM32,
};
#endif
