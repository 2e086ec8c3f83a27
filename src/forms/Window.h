// Windows owned by C++ objects: one window procedure for all our classes,
// which finds the object handed over at WM_NCCREATE and hands it every
// message under the error guard, as far as the message's origin allows
// (Origin.h).
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <type_traits>
#include <string>

#include "forms/Graphics.h"
#include "forms/Guard.h"
#include "platform/win/Handles.h"

class TObject {
public:
    virtual ~TObject() = default;
};

// Handlers take the sending object and ignore it.
using TNotifyEvent = std::function<void(TObject* Sender)>;

// Runs a handler, if one is set, under the error guard.
template <class Event, class... Args>
void Fire(const Event& event, Args... args) noexcept {
    if (event) Guard([&] { event(args...); });
}

class TWindow : public TObject {
public:
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    ~TWindow() override { DestroyHandle(); }

    HWND Handle() const { return window_.get(); }

protected:
    TWindow() = default;

    // Registers one of our window classes once per process, filled with
    // background (clNone: the window paints everything itself).
    static void RegisterWindowClass(const wchar_t* name, TColor background = clNone,
                                    int iconId = 0);

    // Creates the window. For our classes `this` reaches the window procedure
    // at WM_NCCREATE through a handover of this thread's, never through the
    // creation parameters that any sender of a WM_NCCREATE fills in; system
    // classes (buttons, tooltips) get no procedure of ours and report to
    // their parent instead.
    void CreateHandle(DWORD exStyle, const wchar_t* className, const std::wstring& text,
                      DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu);
    // Forgets the object, then destroys the window.
    void DestroyHandle() noexcept;

    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultProc(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    // Called by user32: nothing leaves it, the object's handling runs under
    // the guard.
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam,
                                          LPARAM lParam) noexcept;
    UniqueWindow window_;
    // The window's life as we lead it: only our own CreateWindowExW and
    // DestroyWindow make its creation and destruction messages count.
    enum class TLife { None, Creating, Alive } life_ = TLife::None;
};

// The module that holds our resources.
HINSTANCE ModuleInstance();
