// Integers as decimal text. std::to_chars is plain code: std::to_string would
// bring the C runtime's whole printf machinery into the program for it.
#pragma once

#include <charconv>
#include <cstddef>
#include <string>

// Room for the sign and the 20 digits of any 64-bit integer.
constexpr std::size_t kDecimalDigits = 21;

// Writes value's digits at out, which has room for kDecimalDigits, and
// returns their end. Allocates nothing.
template <class Char, class Integer>
Char* WriteDecimal(Char* out, Integer value) noexcept {
    char digits[kDecimalDigits];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    for (const char* d = digits; d != end; ++d) *out++ = static_cast<Char>(*d);
    return out;
}

template <class Char = char, class Integer>
std::basic_string<Char> DecimalText(Integer value) {
    Char digits[kDecimalDigits];
    return std::basic_string<Char>(digits, WriteDecimal(digits, value));
}
