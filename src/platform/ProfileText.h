// The settings-file engine on bytes: what a read finds in a file's content and
// what the content becomes after a write. No I/O here, so it is fuzzable.
#pragma once

#include <string>
#include <string_view>

#include "platform/Profile.h"

namespace profile {

// The value of key in the first section named section, blanks around it
// removed and one pair of surrounding quotes taken off; def when absent.
// Names compare case-insensitively for ASCII letters only, and the second
// byte of a double-byte character is never folded. Not cut to any capacity.
std::string Find(std::string_view content, std::string_view section, std::string_view key,
                 std::string_view def);

// What a read hands back: Find, cut to kProfileValueCapacity bytes (as is a
// default that is used).
std::string Read(std::string_view content, std::string_view section, std::string_view key,
                 std::string_view def);

// content with key's value in section set to value: the first matching key
// line is replaced, or a line is added at the end of the section, or the
// section is added at the end of the file. Every other line stays byte for
// byte; new lines end in CRLF.
std::string Replace(std::string_view content, std::string_view section, std::string_view key,
                    std::string_view value);

}  // namespace profile
