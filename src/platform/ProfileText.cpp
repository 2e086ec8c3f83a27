#include "platform/ProfileText.h"

#include <vector>

#include "platform/ShiftJis.h"

namespace profile {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\x1a';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

char FoldAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// ASCII letters compare without case; both bytes of a double-byte character
// compare exactly, so 83 74 never matches 83 54.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (IsShiftJisLeadByte(static_cast<unsigned char>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
        } else if (FoldAscii(a[i]) != FoldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

// Position of the last c in s that is not the second byte of a double-byte
// character, or npos.
std::size_t FindLastSingle(std::string_view s, char c) {
    std::size_t found = std::string_view::npos;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (IsShiftJisLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < s.size()) {
            ++i;
        } else if (s[i] == c) {
            found = i;
        }
    }
    return found;
}

struct Line {
    std::size_t begin;  // first byte
    std::size_t end;    // one past the last byte before the line break
    std::size_t next;   // start of the next line
    enum Kind { Other, Section, Key } kind;
    std::string_view name;   // section or key name
    std::string_view value;  // a key's value, trimmed
};

std::vector<Line> Parse(std::string_view content) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const std::size_t nl = content.find('\n', pos);
        Line line{pos,
                  nl == std::string_view::npos ? content.size() : nl,
                  nl == std::string_view::npos ? content.size() : nl + 1,
                  Line::Other,
                  {},
                  {}};
        if (nl != std::string_view::npos && line.end > line.begin &&
            content[line.end - 1] == '\r') {
            --line.end;  // CRLF: the break is both bytes
        }
        const std::string_view text = Trim(content.substr(line.begin, line.end - line.begin));
        if (!text.empty() && text.front() == '[') {
            const std::size_t close = FindLastSingle(text, ']');
            if (close != std::string_view::npos) {
                line.kind = Line::Section;
                line.name = text.substr(1, close - 1);
            }
        } else if (!text.empty()) {
            const std::size_t eq = text.find('=');
            line.kind = Line::Key;
            line.name = Trim(text.substr(0, eq));
            if (eq != std::string_view::npos) line.value = Trim(text.substr(eq + 1));
        }
        lines.push_back(line);
        pos = line.next;
    }
    return lines;
}

// The lines [first, last) of the first section named section; first is the
// header's index. Returns false when there is none.
bool FindSection(const std::vector<Line>& lines, std::string_view section, std::size_t& first,
                 std::size_t& last) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != Line::Section || !SameName(lines[i].name, section)) continue;
        first = i;
        last = i + 1;
        while (last < lines.size() && lines[last].kind != Line::Section) ++last;
        return true;
    }
    return false;
}

}  // namespace

std::string Find(std::string_view content, std::string_view section, std::string_view key,
                 std::string_view def) {
    const std::vector<Line> lines = Parse(content);
    std::size_t first = 0, last = 0;
    if (!FindSection(lines, section, first, last)) return std::string(def);
    for (std::size_t i = first + 1; i < last; ++i) {
        if (lines[i].kind != Line::Key || !SameName(lines[i].name, key)) continue;
        std::string_view value = lines[i].value;
        // One pair of surrounding quotes is taken off, as hand-edited files expect.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
            value.back() == value.front()) {
            value = value.substr(1, value.size() - 2);
        }
        return std::string(value);
    }
    return std::string(def);
}

std::string Read(std::string_view content, std::string_view section, std::string_view key,
                 std::string_view def) {
    std::string value = Find(content, section, key, def);
    if (value.size() > kProfileValueCapacity) value.resize(kProfileValueCapacity);
    return value;
}

std::string Replace(std::string_view content, std::string_view section, std::string_view key,
                    std::string_view value) {
    const std::string entry = std::string(key) + "=" + std::string(value);
    const std::vector<Line> lines = Parse(content);
    std::string out;
    out.reserve(content.size() + entry.size() + section.size() + 8);

    std::size_t first = 0, last = 0;
    if (!FindSection(lines, section, first, last)) {
        out.append(content);
        if (!out.empty() && out.back() != '\n') out += "\r\n";
        out += "[";
        out.append(section);
        out += "]\r\n" + entry + "\r\n";
        return out;
    }

    for (std::size_t i = first + 1; i < last; ++i) {
        if (lines[i].kind != Line::Key || !SameName(lines[i].name, key)) continue;
        out.append(content.substr(0, lines[i].begin));
        out += entry;
        out.append(content.substr(lines[i].end));
        return out;
    }

    // A new key goes after the section's last non-blank line.
    std::size_t after = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (lines[i].kind != Line::Other) after = i;
    }
    const Line& anchor = lines[after];
    out.append(content.substr(0, anchor.next));
    if (anchor.next == anchor.end) out += "\r\n";  // the anchor ended the file without a break
    out += entry + "\r\n";
    out.append(content.substr(anchor.next));
    return out;
}

}  // namespace profile
