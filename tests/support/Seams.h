// Scoped installers for the program's test seams. While one lives, its seam
// answers with the stand-in it was given; when it goes, the seam answers
// with what it names to come after (the system's own unless told), so no
// test can leave its stand-in behind, not even one that failed half-way.
#pragma once

#include "Usub.h"
#include "settings.h"

template <class Interface, void (*Install)(Interface*)>
class [[nodiscard]] Installed {
public:
    // nullptr for either: the system's own.
    explicit Installed(Interface* standIn, Interface* after = nullptr) : after_(after) {
        Install(standIn);
    }
    explicit Installed(Interface& standIn) : Installed(&standIn) {}
    ~Installed() { Install(after_); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    Interface* after_;
};

using InstalledSettings = Installed<SettingsPlatform, SetSettingsPlatform>;
using InstalledMemory = Installed<MemoryStatusSource, SetMemoryStatusSource>;
using InstalledLocale = Installed<LocaleSource, SetLocaleSource>;
using InstalledMeterDisplay = Installed<MeterDisplay, SetMeterDisplay>;
