// Settings-file services: the executable's path and reading and writing one
// value of a profile (INI) file. Paths are UTF-16 text on Windows (wide
// text elsewhere); sections, keys and values are Shift_JIS bytes.
#pragma once

#include <string>

using PathText = std::wstring;

// Longest value a read hands back (a 256-byte area with its terminator).
constexpr std::size_t kProfileValueCapacity = 255;

class SettingsPlatform {
public:
    virtual ~SettingsPlatform() = default;
    // The running executable's full path, however long.
    virtual PathText ExecutablePath() = 0;
    // The value of key in section, cut to kProfileValueCapacity bytes, or
    // def (cut the same way) when the file, section or key is absent.
    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& def, const PathText& path) = 0;
    // Makes value the key's value, creating file, section and key as needed and
    // keeping every other line. Throws Exception when the file is not written.
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value, const PathText& path) = 0;
};

// The real one: the module's own path and our settings-file engine.
SettingsPlatform& SystemSettingsPlatform();

// The engine on files, used by SystemSettingsPlatform and the contract test.
std::string ReadSettingsValue(const std::string& section, const std::string& key,
                              const std::string& def, const PathText& path);
void WriteSettingsValue(const std::string& section, const std::string& key,
                        const std::string& value, const PathText& path);
