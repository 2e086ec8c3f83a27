// Helper of tools/screenshot.sh, run in the same Wine session as the meter:
//   komorebi_shot meter   waits until the meter shows figures
//   komorebi_shot setup   presses the system button, waits for the dialog
// and prints the window's rectangle as "left top width height", for cropping.
#include <cstdio>
#include <cwchar>

#include "ControlIds.h"
#include "driver.h"

using namespace e2e;

namespace {

HWND FindVisible(const wchar_t* cls) {
    HWND found = nullptr;
    WaitUntil(
        [&] { return (found = FindWindowW(cls, nullptr)) != nullptr && IsWindowVisible(found); },
        30000, 50);
    return found && IsWindowVisible(found) ? found : nullptr;
}

int PrintRect(HWND w) {
    RECT r = WindowRectOf(w);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: komorebi_shot meter|setup\n");
        return 2;
    }
    HWND meter = FindVisible(kMeterClass);
    if (!meter) {
        std::fprintf(stderr, "komorebi_shot: no visible meter window\n");
        return 1;
    }
    HWND phys = FindControl(meter, ControlId::pnlPhys);
    if (!WaitUntil([&] { return !TextOf(meter).empty() && phys && !TextOf(phys).empty(); }, 10000,
                   50)) {
        std::fprintf(stderr, "komorebi_shot: the meter shows no figures\n");
        return 1;
    }
    if (std::wcscmp(argv[1], L"meter") == 0) return PrintRect(meter);
    if (std::wcscmp(argv[1], L"setup") == 0) {
        HWND button = FindControl(meter, ControlId::bbtnSystem);
        if (!button || !Click(button)) {
            std::fprintf(stderr, "komorebi_shot: cannot press the system button\n");
            return 1;
        }
        HWND setup = FindVisible(kSetupClass);
        if (!setup) {
            std::fprintf(stderr, "komorebi_shot: no settings dialog\n");
            return 1;
        }
        return PrintRect(setup);
    }
    std::fprintf(stderr, "komorebi_shot: unknown window %ls\n", argv[1]);
    return 2;
}
