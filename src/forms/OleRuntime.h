// The system's COM and accessibility libraries, loaded at the first question
// of a screen reader, and the UI thread's apartment: most runs meet no screen
// reader, and importing the libraries would cost every start its time and
// memory.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <cstddef>

struct TOleFunctions {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&AccessibleObjectFromWindow) accessibleObjectFromWindow = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&SysFreeString) sysFreeString = nullptr;
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&CoUninitialize) coUninitialize = nullptr;
    decltype(&CoDisconnectObject) coDisconnectObject = nullptr;
    bool Loaded() const;
};

// Loaded once, from the system folder only; a function that could not be
// found is nullptr.
const TOleFunctions& Ole() noexcept;

// The UI thread joins a single-threaded apartment (a window's objects are
// called on its thread) unless it is in one already, and leaves it at the
// end if it was this program that joined.
void JoinApartment() noexcept;
void LeaveApartment() noexcept;

// A BSTR copy of length characters, or nullptr when there is no memory.
BSTR NewString(const wchar_t* text, std::size_t length) noexcept;
