// A stand-in for a library that someone put beside the program: loaded, it
// leaves a marker file in its own folder and offers nothing.
#include <windows.h>

#include "access_paths.h"

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
    if (reason != DLL_PROCESS_ATTACH) return TRUE;
    wchar_t path[MAX_PATH + 64];
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return TRUE;
    wchar_t* end = path + length;
    while (end > path && end[-1] != L'\\' && end[-1] != L'/') --end;
    lstrcpyW(end, kPlantedMarker);
    HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return TRUE;
}
