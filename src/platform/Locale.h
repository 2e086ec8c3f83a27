// The user's decimal separator, behind an interface so that a change of
// settings can be tested in-process.
#pragma once

#include <string>

class LocaleSource {
public:
    virtual ~LocaleSource() = default;
    // Resets the thread's locale to the user's default.
    virtual void ResetThreadLocale() = 0;
    // The thread locale's decimal separator, read with room for one byte and
    // its terminator: the byte read, or the empty text if it could not be
    // read (a longer separator does not fit and fails too).
    virtual std::string ReadDecimalSeparator() = 0;
};

LocaleSource& SystemLocale();
