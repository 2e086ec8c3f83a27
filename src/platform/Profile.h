// The settings-file engine on files: reading and writing one value of a
// profile (INI) file. Sections, keys and values are Shift_JIS bytes.
#pragma once

#include <cstddef>
#include <string>

#include "platform/PathText.h"

// Longest value a read hands back (a 256-byte area with its terminator).
constexpr std::size_t kProfileValueCapacity = 255;

// Used by the settings store and the contract test.
std::string ReadSettingsValue(const std::string& section, const std::string& key,
                              const std::string& def, const PathText& path);
void WriteSettingsValue(const std::string& section, const std::string& key,
                        const std::string& value, const PathText& path);
