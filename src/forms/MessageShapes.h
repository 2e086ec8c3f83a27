// What each message carries, from the documentation of Windows and of the
// controls we host: which parameter points where, of what size and with
// what access the receiver needs. The rule on a message's origin
// (Origin.h) reads it; this table knows nothing of senders.
#pragma once

#include <windows.h>

// The access a receiver needs to a pointer's bytes.
enum : unsigned char { kRead = 1, kWrite = 2, kReadWrite = 3 };

enum class TKind : unsigned char {
    Plain,     // no pointer
    SentOnly,  // no pointer, but only the system sends it
    Changes,   // no pointer; changes what a control shows
    Pointers,  // pointers as described, of a fixed size each
    Deep,      // a structure that holds a further pointer, followed message by message
    Life,      // creation and destruction
    Dpi,       // the form judges the rectangle itself
    Unknown,   // a control message we do not know
};

// A message's pointer in wParam or lParam: the bytes it must reach.
struct TPointer {
    ULONG_PTR at = 0;
    SIZE_T size = 0;
    unsigned char access = 0;  // 0: none
    bool optional = false;     // 0 asks for nothing
};

// What a message carries: its kind and, for Pointers, the bytes of each
// parameter.
struct TShape {
    TKind kind = TKind::Plain;
    TPointer p[2];          // wParam's, lParam's
    bool optional = false;  // Deep: lParam may be 0
};

// A count of elements from a stranger, as a size that cannot overflow.
inline SIZE_T Elements(WPARAM count, SIZE_T size) {
    return count > 0x10000 ? ~SIZE_T{0} : static_cast<SIZE_T>(count) * size;
}

// What msg, with these parameters, carries.
TShape Describe(UINT msg, WPARAM w, LPARAM l) noexcept;

// The message takes its texts in wide characters (else in the ANSI ones).
bool Wide(UINT msg) noexcept;
