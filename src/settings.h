// The settings store: five settings in the INI file beside the executable.
// Nothing is kept in memory; every operation finds the file anew and every
// key is one call that opens and closes it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/PathText.h"
#include "platform/Profile.h"

struct MeterSettings {
    std::string x, y, mode, interval, type;
};

struct SetupSettings {
    std::string mode, interval, type;
};

// The executable's path with its extension replaced by ".INI".
PathText GetIniFileName(const PathText& exePath);
PathText GetIniFileName();

MeterSettings LoadMeterSettings();
// The saves write every key, in order, even after one failed, and then
// raise the first failure: one error for the save, naming the file.
void SaveFormPosition(int32_t left, int32_t top);
SetupSettings LoadSetupSettings();
void SaveSetupSettings(const std::string& modeText, const std::string& intervalText,
                       const std::string& typeText);

// Throws EConvertError for a text that is no integer.
int32_t SettingTextToInt(const std::string& text);
std::string IntToSettingText(int32_t value);

// Tests hand the store a recording or in-memory platform; nullptr brings
// back the system's.
void SetSettingsPlatform(SettingsPlatform* platform);
