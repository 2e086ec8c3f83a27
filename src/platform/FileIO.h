// The few file services the settings-file engine needs from the system.
#pragma once

#include <string>

#include "platform/PathText.h"

namespace fileio {

enum class Read { Ok, Absent, Failed };

// The file's bytes. Absent: no such file or folder; Failed: it exists but
// cannot be read (a folder, locked, too large for a settings file).
Read ReadAll(const PathText& path, std::string& content);

// Writes content to a sibling temporary file, flushes it and puts it in
// place of path in one step. False, with the old file untouched, on failure.
bool ReplaceAll(const PathText& path, const std::string& content);

// The running executable's full path.
PathText ModulePath();

// The path as Shift_JIS text for a message.
std::string ForMessage(const PathText& path);

// Larger files are not settings files of ours; reading one whole could
// exhaust a 32-bit address space.
constexpr long long kMaxFileSize = 16 << 20;

}  // namespace fileio
