// What each message carries, from the documentation of Windows and of the
// controls we host: which parameter points where, of what size and with
// what access the receiver needs, and how far the receiver follows it. One
// row per message (MessageRows.h); the rule on a message's origin
// (Origin.h) reads it. This unit knows nothing of senders: it tells what a
// message carries and whether memory holds it.
#pragma once

#include <windows.h>

// The access a receiver needs to a pointer's bytes.
enum : unsigned char { kRead = 1, kWrite = 2, kReadWrite = 3 };

enum class TKind : unsigned char {
    Plain,     // no pointer
    SentOnly,  // no pointer, but only the system sends it
    Changes,   // no pointer; changes what a control shows
    Pointers,  // pointers as described, of a size told by the parameters
    Deep,      // a string, or a structure that holds a further pointer
    Life,      // creation and destruction
    Dpi,       // the form judges the rectangle itself
    Unknown,   // a control message we do not know
};

// How many elements a pointer reaches.
enum class TCount : unsigned char {
    One,       // one element
    WParam,    // wParam elements
    String,    // characters of the row's set, up to and with a 0
    AtWParam,  // as many as the DWORD that wParam points at, which the
               // receiver reads and writes back (BCM_GETNOTE)
};

// A message's pointer in wParam or lParam: the bytes it must reach.
struct TPointerRule {
    unsigned char access = 0;    // 0: no pointer
    TCount count = TCount::One;  // of elements of `size` bytes
    unsigned short size = 0;
    unsigned short sizeIfW = 0;  // the element's bytes when wParam is nonzero, if others
    bool zeroOk = false;         // 0 asks for nothing

    constexpr TPointerRule ZeroOk() const {
        TPointerRule p = *this;
        p.zeroOk = true;
        return p;
    }
    constexpr TPointerRule PerW() const {
        TPointerRule p = *this;
        p.count = TCount::WParam;
        return p;
    }
    constexpr TPointerRule PerDwordAtW() const {
        TPointerRule p = *this;
        p.count = TCount::AtWParam;
        return p;
    }
    constexpr TPointerRule IfW(unsigned short bytes) const {
        TPointerRule p = *this;
        p.sizeIfW = bytes;
        return p;
    }
};

// The character set of the message's texts.
enum class TText : unsigned char { Wide, Ansi };

// How far the receiver follows lParam's structure.
enum class TFollow : unsigned char {
    Nothing,
    ToolText,       // a TOOLINFO's text: read as a string if the tool is read,
                    // else written, up to INFOTIPSIZE characters
    ToolTextUpToW,  // a TOOLINFO's text, written, up to wParam characters
                    // (INFOTIPSIZE when 0: TTM_GETTEXT)
    TitleBuffer,    // a TTGETTITLE's buffer, written, cch wide characters
    HitTestTool,    // a TTHITTESTINFO's tool's text, written
};

// One message: what it is and what it carries.
struct TMessageRow {
    UINT msg = 0;
    TKind kind = TKind::Plain;
    TPointerRule w, l;  // wParam's, lParam's
    TText text = TText::Wide;
    TFollow follow = TFollow::Nothing;
};

// The words of the rows (MessageRows.h).
namespace rows {
constexpr TPointerRule No() { return {}; }
constexpr TPointerRule In(SIZE_T bytes) {
    return {kRead, TCount::One, static_cast<unsigned short>(bytes)};
}
constexpr TPointerRule Out(SIZE_T bytes) {
    return {kWrite, TCount::One, static_cast<unsigned short>(bytes)};
}
constexpr TPointerRule InOut(SIZE_T bytes) {
    return {kReadWrite, TCount::One, static_cast<unsigned short>(bytes)};
}
constexpr TPointerRule String() { return {kRead, TCount::String}; }
}  // namespace rows

// What a message carries: its kind and, where the table knows the message,
// its row.
struct TShape {
    TKind kind = TKind::Plain;
    const TMessageRow* row = nullptr;
};

// A count of elements from a stranger, as a size that cannot overflow.
inline SIZE_T Elements(WPARAM count, SIZE_T size) {
    return count > 0x10000 ? ~SIZE_T{0} : static_cast<SIZE_T>(count) * size;
}

// What msg carries; its kind does not depend on the parameters.
TShape Describe(UINT msg) noexcept;

// A pointer that must be there and is not: the null that any program can
// send, and that no control of ours takes.
bool MissesAPointer(const TShape& shape, WPARAM w, LPARAM l) noexcept;

// Every pointer of the message is there where it must be and lies wholly in
// committed memory of ours with the access its receiver needs, followed as
// far as the receiver follows it: what a stranger's message must hold.
bool PointersHold(UINT msg, WPARAM w, LPARAM l) noexcept;

// The bytes lie wholly in committed memory of ours with the access asked:
// no guard page, every region the range spans.
bool Reachable(const void* at, SIZE_T size, unsigned char access) noexcept;
