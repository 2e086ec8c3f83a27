// One owner for every handle we open: the handle and the function that
// closes it, so a handle is closed on every path by going out of scope, and
// the order of members decides what goes first. Also the two scope guards of
// drawing: a window's device context and an object selected into one.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <utility>

template <class Traits>
class UniqueHandle {
public:
    using Handle = typename Traits::Handle;

    UniqueHandle() noexcept = default;
    explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ~UniqueHandle() { reset(); }

    Handle get() const noexcept { return handle_; }
    explicit operator bool() const noexcept { return handle_ != Traits::Invalid(); }

    Handle release() noexcept { return std::exchange(handle_, Traits::Invalid()); }
    // The handle held is let go of before it is closed, so nothing reached
    // while it closes finds it here.
    void reset(Handle handle = Traits::Invalid()) noexcept { Close(handle); }
    // As reset, and whether the system closed the old one (true for none).
    bool Close(Handle next = Traits::Invalid()) noexcept {
        const Handle old = std::exchange(handle_, next);
        return old == Traits::Invalid() || Traits::Close(old);
    }

private:
    Handle handle_ = Traits::Invalid();
};

namespace handles {

template <class H, bool (*CloseFn)(H) noexcept>
struct NullIsNone {
    using Handle = H;
    static H Invalid() noexcept { return nullptr; }
    static bool Close(H handle) noexcept { return CloseFn(handle); }
};

template <class H, bool (*CloseFn)(H) noexcept>
struct InvalidValueIsNone {
    using Handle = H;
    static H Invalid() noexcept { return INVALID_HANDLE_VALUE; }
    static bool Close(H handle) noexcept { return CloseFn(handle); }
};

// The close functions: the only places that close what the owners hold.
template <class H>
inline bool DeleteGdiObject(H object) noexcept {
    return DeleteObject(object) != FALSE;
}
inline bool DestroyImageList(HIMAGELIST list) noexcept { return ImageList_Destroy(list) != FALSE; }
inline bool CloseKernelHandle(HANDLE handle) noexcept { return CloseHandle(handle) != FALSE; }
inline bool CloseFind(HANDLE search) noexcept { return FindClose(search) != FALSE; }
inline bool DestroyWindowHandle(HWND window) noexcept { return DestroyWindow(window) != FALSE; }
inline bool Unhook(HHOOK hook) noexcept { return UnhookWindowsHookEx(hook) != FALSE; }

}  // namespace handles

using UniqueFont = UniqueHandle<handles::NullIsNone<HFONT, handles::DeleteGdiObject<HFONT>>>;
using UniqueBitmap = UniqueHandle<handles::NullIsNone<HBITMAP, handles::DeleteGdiObject<HBITMAP>>>;
using UniqueBrush = UniqueHandle<handles::NullIsNone<HBRUSH, handles::DeleteGdiObject<HBRUSH>>>;
using UniqueImageList = UniqueHandle<handles::NullIsNone<HIMAGELIST, handles::DestroyImageList>>;
using UniqueWindow = UniqueHandle<handles::NullIsNone<HWND, handles::DestroyWindowHandle>>;
using UniqueHook = UniqueHandle<handles::NullIsNone<HHOOK, handles::Unhook>>;
// CreateFileW and FindFirstFileW answer INVALID_HANDLE_VALUE, OpenProcess
// answers null.
using UniqueFile = UniqueHandle<handles::InvalidValueIsNone<HANDLE, handles::CloseKernelHandle>>;
using UniqueFind = UniqueHandle<handles::InvalidValueIsNone<HANDLE, handles::CloseFind>>;
using UniqueProcess = UniqueHandle<handles::NullIsNone<HANDLE, handles::CloseKernelHandle>>;

// GetDC for a window (nullptr: the screen), released at the end of the scope.
class WindowDC {
public:
    explicit WindowDC(HWND window) noexcept : window_(window), dc_(GetDC(window)) {}
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    ~WindowDC() {
        if (dc_) ReleaseDC(window_, dc_);
    }
    HDC get() const noexcept { return dc_; }
    explicit operator bool() const noexcept { return dc_ != nullptr; }

private:
    HWND window_;
    HDC dc_;
};

// An object selected into a device context, the one it replaced put back at
// the end of the scope.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) noexcept : dc_(dc), old_(SelectObject(dc, object)) {}
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    ~SelectedObject() {
        if (old_ && old_ != HGDI_ERROR) SelectObject(dc_, old_);
    }

private:
    HDC dc_;
    HGDIOBJ old_;
};
