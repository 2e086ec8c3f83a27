// The settings-file engine on arbitrary content: reads never crash and never
// hand back more than 255 bytes; a write followed by a read returns the value,
// and every line the write did not change is kept byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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

// The lines of s, each with its break ("\n" or "\r\n"), the last perhaps
// without one.
std::vector<std::string> Lines(const std::string& s) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < s.size()) {
        const std::size_t nl = s.find('\n', pos);
        const std::size_t next = nl == std::string::npos ? s.size() : nl + 1;
        lines.push_back(s.substr(pos, next - pos));
        pos = next;
    }
    return lines;
}

std::string BreakOf(const std::string& line) {
    if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0) return "\r\n";
    if (!line.empty() && line.back() == '\n') return "\n";
    return "";
}

// written is content with exactly one change: the key's line replaced by
// key=value (keeping its break) when the section held the key, else a
// key=value line added, with a "[section]" line before it when the section
// is new. A last line without a break may gain CRLF when something follows
// it. Everything else stays, byte for byte and in order.
bool OnlyTheKeysLineChanged(const std::string& content, const std::string& written,
                            const std::string& section, const std::string& key,
                            const std::string& value, bool keyExisted) {
    const std::vector<std::string> before = Lines(content), after = Lines(written);
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head]) ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail]) {
        ++tail;
    }
    const std::vector<std::string> removed(before.begin() + head, before.end() - tail);
    std::vector<std::string> added(after.begin() + head, after.end() - tail);
    const std::string entry = key + "=" + value;
    if (removed.empty() && added.empty()) {
        // Unchanged: the key's line already read key=value.
        if (!keyExisted) return false;
        for (const std::string& line : before) {
            if (line == entry + BreakOf(line)) return true;
        }
        return false;
    }
    if (keyExisted) {
        return removed.size() == 1 && added.size() == 1 && added[0] == entry + BreakOf(removed[0]);
    }
    if (removed.size() > 1) return false;
    if (removed.size() == 1) {
        // The file's last line, which had no break.
        if (tail != 0 || !BreakOf(removed[0]).empty() || added.empty() ||
            added[0] != removed[0] + "\r\n") {
            return false;
        }
        added.erase(added.begin());
    }
    const std::vector<std::string> newKey{entry + "\r\n"};
    const std::vector<std::string> newSection{"[" + section + "]\r\n", entry + "\r\n"};
    return added == newKey || added == newSection;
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
    // Two defaults, so that no value in the file can pass for "absent".
    const bool keyExisted = profile::Find(content, section, key, "\x01a") != "\x01a" ||
                            profile::Find(content, section, key, "\x01b") != "\x01b";
    if (!OnlyTheKeysLineChanged(content, written, section, key, value, keyExisted)) std::abort();
    return 0;
}
