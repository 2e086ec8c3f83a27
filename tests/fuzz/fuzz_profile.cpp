// The settings-file engine on arbitrary content: reads never crash and never
// hand back more than 255 bytes; a write followed by a read returns the value,
// and leaves the other sections' values alone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/ProfileText.h"

namespace {

bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

// Whole Shift_JIS characters, no line break or NUL.
bool WellFormed(const std::string& s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\r' || c == '\n' || c == 0) return false;
        if (IsLead(c)) {
            if (i + 1 == s.size()) return false;
            const auto t = static_cast<unsigned char>(s[++i]);
            if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
        }
    }
    return true;
}

bool Trimmed(const std::string& s) {
    return s.empty() || (!IsBlank(s.front()) && !IsBlank(s.back()));
}

// The names and values that a file line can hold and give back unchanged.
bool Writable(const std::string& section, const std::string& key, const std::string& value) {
    if (!WellFormed(section) || !WellFormed(key) || !WellFormed(value)) return false;
    if (key.empty() || !Trimmed(key) || key.find('=') != std::string::npos || key[0] == '[')
        return false;
    if (!Trimmed(value)) return false;
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0])
        return false;
    return true;
}

// Pieces of the input, split at 0x00 0x00 so the fuzzer can find the seams.
std::string Take(std::string& rest) {
    const std::size_t cut = rest.find(std::string("\0\0", 2));
    std::string piece = rest.substr(0, cut);
    rest = cut == std::string::npos ? std::string() : rest.substr(cut + 2);
    return piece;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string rest(reinterpret_cast<const char*>(data), size);
    const std::string section = Take(rest), key = Take(rest), value = Take(rest), content = rest;

    const std::string read = profile::Read(content, section, key, "default");
    if (read.size() > 255) std::abort();

    if (!Writable(section, key, value)) return 0;
    const std::string written = profile::Replace(content, section, key, value);
    if (profile::Read(written, section, key, "default") != value.substr(0, 255)) std::abort();
    // Another key of the same section keeps its value.
    const std::string other = key + "x";
    if (profile::Find(written, section, other, "d") !=
        profile::Find(content, section, other, "d")) {
        std::abort();
    }
    return 0;
}
