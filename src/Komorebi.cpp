// こもれび: the entry point.
#include <windows.h>

#include "UMain.h"
#include "USetup.h"
#include "Usub.h"
#include "forms/Application.h"
#include "forms/Guard.h"
#include "resource.h"

#if defined(__GLIBCXX__)
#include <cstdlib>
// libstdc++'s default terminate handler prints the exception's demangled
// name to a console this program does not have, and the demangler alone is
// a sixth of the executable. Nothing escapes our guards, so this never runs.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx
#endif

namespace {

// Every library loaded at run time (ours, and those the system's libraries
// load for us) from the system folder only, never from the program's own:
// a portable program is often run from a downloads folder, where any file
// can sit beside it. Looked up, since a Windows 7 without its update lacks
// it (our own loads then name the system folder themselves). What loads
// before WinMain the load configuration covers (LoadConfig.c).
void LoadLibrariesFromTheSystemFolderOnly() {
    using Setter = BOOL(WINAPI*)(DWORD);
    if (HMODULE kernel = GetModuleHandleW(L"kernel32.dll")) {
        if (auto set = reinterpret_cast<Setter>(
                reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")))) {
            set(LOAD_LIBRARY_SEARCH_SYSTEM32);
            // Wine's own libraries load these once the meter is up (imm32
            // ole32, the controls msimg32) by the process's search path,
            // beside the program first, whatever the default directories
            // say. Loaded here from the system folder, with what they
            // import, they are found already loaded then.
            for (const wchar_t* name : {L"ole32.dll", L"msimg32.dll"}) {
                LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
            }
        }
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    LoadLibrariesFromTheSystemFolderOnly();
    // The program's one application; every form is handed it.
    static TApplication Application;
    Guard([] {
        Application.Initialize("こもれび", IDI_KOMOREBI);
        ReadDecimalSeparator();
        Application.OnSettingChange = [] { ReadDecimalSeparatorAgain(); };
        Application.CreateForm(frmMain);  // the first form: the main one
        SetMeterDisplay(frmMain);
        Application.CreateForm(frmSetup);  // hidden until the system button
        Application.ShowMainForm();
        Application.Run();
    });
    // Also after a start-up error: the meter saves its place if it was shown.
    Application.Shutdown();
    SetMeterDisplay(nullptr);
    return 0;
}
