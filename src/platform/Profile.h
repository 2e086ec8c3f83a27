// The settings-file engine on files: reading and writing one value of a
// profile (INI) file. Sections, keys and values are Shift_JIS bytes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/PathText.h"

// Longest value a read hands back (a 256-byte area with its terminator).
constexpr std::size_t kProfileValueCapacity = 255;

// What the settings store needs from the system: the executable's path and
// one value read or written.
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

// The real one: the module's own path and this engine on the files.
SettingsPlatform& SystemSettingsPlatform();
