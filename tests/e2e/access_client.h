// A screen reader's questions, asked from this process of the program's
// windows: the object of a window's client area (Microsoft Active
// Accessibility across processes, marshalled by COM), and what it tells of
// the window itself.
#pragma once

#include <windows.h>
#include <ole2.h>
#include <oleacc.h>

#include <string>
#include <vector>

namespace e2e {

// COM for the calling thread, as every client needs it, for the scope.
class ScreenReaderThread {
public:
    ScreenReaderThread();
    ~ScreenReaderThread();
    ScreenReaderThread(const ScreenReaderThread&) = delete;
    ScreenReaderThread& operator=(const ScreenReaderThread&) = delete;
    bool Ready() const { return SUCCEEDED(hr_); }

private:
    HRESULT hr_;
};

// An object held as a screen reader holds it; released with the holder.
class HeldObject {
public:
    HeldObject() = default;
    explicit HeldObject(IAccessible* object) : object_(object) {}
    ~HeldObject();
    HeldObject(HeldObject&& other) noexcept;
    HeldObject& operator=(HeldObject&& other) noexcept;
    HeldObject(const HeldObject&) = delete;
    HeldObject& operator=(const HeldObject&) = delete;
    IAccessible* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    IAccessible* object_ = nullptr;
};

// AccessibleObjectFromWindow with __uuidof(IAccessible) (the import
// library's IID_IAccessible is a thunk's address, and asking with it gives
// E_NOINTERFACE); hr is its answer.
HeldObject ObjectFromWindow(HWND hwnd, LONG objectId, HRESULT* hr = nullptr);

// What the object tells of its window itself (CHILDID_SELF).
struct AccRead {
    HRESULT hr = E_FAIL;  // of the object's retrieval
    std::wstring name;    // L"(none)" when it has none
    long role = 0;
    std::wstring value;  // L"(none)" when it has none
    long state = 0;
    std::wstring action;        // the default action; L"(none)" when it has none
    HRESULT actionHr = E_FAIL;  // get_accDefaultAction's answer
};
AccRead Read(IAccessible* object);
AccRead ReadClientObject(HWND hwnd);

// One element as a screen reader is handed it by a container
// (AccessibleChildren, accNavigate): an object of its own (VT_DISPATCH) or
// a child id of the container's (VT_I4).
struct Reached {
    VARTYPE vt = VT_EMPTY;
    LONG childId = 0;       // VT_I4
    HeldObject object;      // VT_DISPATCH
    HWND window = nullptr;  // the window the object stands for
};
std::string Describe(const Reached& r);
// Takes over what the VARIANT holds (and clears it).
Reached TakeReached(VARIANT& v);
// AccessibleChildren of the container; hr is its answer.
std::vector<Reached> ChildrenOf(IAccessible* container, HRESULT* hr);

// accDoDefaultAction on the object itself, as a screen reader presses.
HRESULT DoDefaultAction(IAccessible* object);

// What a UI Automation client (Narrator's way: CUIAutomation, ElementFromHandle)
// hears as the window's name; hr is the first failing step's answer, S_OK
// when the name was read.
std::wstring UiaNameOf(HWND hwnd, HRESULT* hr);

// For the printed table.
std::string RoleName(long role);
std::string StateNames(long state);

}  // namespace e2e
