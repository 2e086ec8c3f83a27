/*
 * Runs tables of cases against a reader and a writer of INI text that work on strings in memory.
 * Find returns the value of a key or the given default, and Replace returns the whole text with
 * one value set. No state passes from one row to the next, so rows can be added or moved freely.
 * The last test feeds the output of Replace back into Find, which ties the two sets of rules
 * together.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/ProfileText.h"

namespace {

using profile::Find;
using profile::Replace;

// Quotes come off only as a matching pair: "quoted " loses both and keeps its inner blank, while a
// lone or mixed quote stays in the value. Blanks around names and values are dropped before that.
TEST(ProfileFind, ReadingRules) {
    const struct {
        const char* content;
        const char* section;
        const char* key;
        const char* expected;
    } cases[] = {
        {"", "S", "K", "def"},
        {"[S]\r\nK=1\r\n", "S", "K", "1"},
        {"[S]\nK=1", "S", "K", "1"},        // LF lines, no final break
        {"[s]\r\nk=1\r\n", "S", "K", "1"},  // ASCII letters without case
        {"  [S]  \r\n  K  =  two words  \r\n", "S", "K", "two words"},
        {"[S]\r\nK=\"quoted \"\r\n", "S", "K", "quoted "},
        {"[S]\r\nK='q'\r\n", "S", "K", "q"},
        {"[S]\r\nK=\"half\r\n", "S", "K", "\"half"},
        {"[S]\r\nK=\"a'\r\n", "S", "K", "\"a'"},
        {"[S]\r\nK=\r\n", "S", "K", ""},  // present but empty: not the default
        {"[S]\r\nK\r\n", "S", "K", ""},
        {"[S]\r\nK=1\r\nK=2\r\n", "S", "K", "1"},  // first match wins
        {"[S]\r\nK=1\r\n[S]\r\nK=2\r\n", "S", "K", "1"},
        {"[S]\r\nA=1\r\n[S]\r\nK=2\r\n", "S", "K", "def"},  // only the first section counts
        {"[T]\r\nK=1\r\n", "S", "K", "def"},
        {"K=1\r\n[S]\r\n", "S", "K", "def"},  // lines before any section
        {"[S]\r\nKK=1\r\n", "S", "K", "def"},
        {"[S]\r\nK=a=b\r\n", "S", "K", "a=b"},
        {"[S\r\nK=1\r\n", "S", "K", "def"},  // no closing bracket: no section
        {"[S]\r\n;K=1\r\n", "S", "K", "def"},
        // Double-byte names: 83 74 (フ) is not 83 54 (ト) though 74 and 54 are 't' and 'T'.
        {"[\x83\x54]\r\nK=1\r\n", "\x83\x74", "K", "def"},
        {"[\x83\x74]\r\nK=1\r\n", "\x83\x74", "K", "1"},
        {"[S]\r\n\x83\x61=1\r\n", "S", "\x83\x41", "def"},
        // 表 ends in 5C and ー in 5B: neither is an escape or a bracket.
        {"[\x90\xDD\x92\xE8]\r\n\x95\x5C\x8E\xA6=0\r\n", "\x90\xDD\x92\xE8", "\x95\x5C\x8E\xA6",
         "0"},
        {"[\x83\x74\x83\x48\x81\x5B\x83\x80\x88\xCA\x92\x75]\r\nX=-12\r\n",
         "\x83\x74\x83\x48\x81\x5B\x83\x80\x88\xCA\x92\x75", "x", "-12"},
    };
    // No row stores the text def, so getting it back means nothing matched, while an empty result
    // means the key was found without a value.
    for (const auto& c : cases) {
        EXPECT_EQ(Find(c.content, c.section, c.key, "def"), c.expected) << c.content;
    }
}

// A matching line is rewritten as key=value in the caller's spelling, so "k = 1 " becomes K=2. A
// new key goes after the last non-blank line of its section, ahead of the blank line before [T]. A
// new section goes at the end, after a line break if the text lacked one.
TEST(ProfileReplace, WritingRules) {
    const struct {
        const char* content;
        const char* section;
        const char* key;
        const char* value;
        const char* expected;
    } cases[] = {
        {"", "S", "K", "1", "[S]\r\nK=1\r\n"},
        {"[S]\r\nK=1\r\n", "S", "K", "22", "[S]\r\nK=22\r\n"},
        {"[S]\nK=1\nL=2\n", "S", "K", "3", "[S]\nK=3\nL=2\n"},  // other line ends kept
        {"[S]\r\nk = 1 \r\n", "S", "K", "2", "[S]\r\nK=2\r\n"},
        {"[S]\r\nA=1\r\n\r\n[T]\r\n", "S", "K", "2", "[S]\r\nA=1\r\nK=2\r\n\r\n[T]\r\n"},
        {"[S]\r\nA=1", "S", "K", "2", "[S]\r\nA=1\r\nK=2\r\n"},
        {"[T]\r\nA=1", "S", "K", "2", "[T]\r\nA=1\r\n[S]\r\nK=2\r\n"},
        {"; note\r\n[T]\r\nA=1\r\n", "S", "K", "", "; note\r\n[T]\r\nA=1\r\n[S]\r\nK=\r\n"},
        {"[S]\r\nK=1\r\nK=2\r\n", "S", "K", "3", "[S]\r\nK=3\r\nK=2\r\n"},
        {"[\x83\x54]\r\nK=1\r\n", "\x83\x74", "K", "2",
         "[\x83\x54]\r\nK=1\r\n[\x83\x74]\r\nK=2\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Replace(c.content, c.section, c.key, c.value), c.expected) << c.content;
    }
}

TEST(ProfileReplace, EveryOtherByteStays) {
    using namespace std::string_literals;
    // The s suffix keeps the literal's full length. Passed as a plain char pointer, the text would
    // end at the zero byte after junk\xff.
    const std::string content =
        "junk\xff\x00line\r\n[A]\r\nX=1\r\n  ; comment \r\n[B]\nY = 2\n"
        "[C]\r\nZ=3\r\n"s;
    // Section and key are given in the other case on purpose: [B] keeps its spelling, the key line
    // takes the caller's y, and its lone LF stays among CRLF lines.
    const std::string after = Replace(content, "b", "y", "9");
    EXPECT_EQ(after,
              "junk\xff\x00line\r\n[A]\r\nX=1\r\n  ; comment \r\n[B]\ny=9\n"
              "[C]\r\nZ=3\r\n"s);
    EXPECT_EQ(Find(after, "B", "Y", "def"), "9");
    EXPECT_EQ(Find(after, "A", "X", "def"), "1");
    EXPECT_EQ(Find(after, "C", "Z", "def"), "3");
}

}  // namespace
