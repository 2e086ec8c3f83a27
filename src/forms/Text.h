// Shift_JIS <-> UTF-16 at the edge of the Win32 API. Always code page 932,
// never the system's, so the Japanese texts show right on any Windows.
#pragma once

#include <string>
#include <string_view>

std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);
