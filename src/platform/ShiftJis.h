// Shift_JIS, the program's own text encoding (code page 932): the lead-byte
// test the byte-wise code needs, and the conversions at the edge of the
// Win32 API. Always code page 932, never the system's, so the Japanese texts
// and the settings file are the same on any Windows.
#pragma once

#include <string>
#include <string_view>

// A byte that opens a double-byte character; the byte after it is its
// second half, whatever its value.
constexpr bool IsShiftJisLeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

#ifdef _WIN32
// Shift_JIS to UTF-16 and back.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
#endif
