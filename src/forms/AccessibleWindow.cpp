#include "forms/AccessibleWindow.h"

#include <commctrl.h>

#include <cstddef>
#include <cwchar>

#include "forms/OleRuntime.h"
#include "platform/Decimal.h"

namespace {

// A copy of the window text, exactly what GetWindowTextW gives (the length
// the window reports is only an upper bound).
BSTR WindowTextString(HWND hwnd) noexcept {
    const int room = GetWindowTextLengthW(hwnd);
    if (room <= 0) return nullptr;
    BSTR text = NewString(nullptr, static_cast<std::size_t>(room));
    if (!text) return nullptr;
    const int length = GetWindowTextW(hwnd, text, room + 1);
    if (length == room) return text;
    BSTR exact = length > 0 ? NewString(text, static_cast<std::size_t>(length)) : nullptr;
    Ole().sysFreeString(text);
    return exact;
}

BSTR PositionString(HWND hwnd) noexcept {
    wchar_t number[kDecimalDigits];
    const wchar_t* end =
        WriteDecimal(number, static_cast<int>(SendMessageW(hwnd, UDM_GETPOS32, 0, 0)));
    return NewString(number, static_cast<std::size_t>(end - number));
}

}  // namespace

BSTR NameOf(HWND hwnd, const TAccessibility& accessibility) noexcept {
    const std::wstring& own = accessibility.name;
    if (own.empty()) return WindowTextString(hwnd);
    if (accessibility.value != TAccValue::Text) return NewString(own.data(), own.size());
    // A figure is named with what it is: UI Automation clients read a text's
    // name, never its MSAA value, and would hear no figure.
    BSTR figure = WindowTextString(hwnd);
    if (!figure) return NewString(own.data(), own.size());
    const std::size_t length = std::wcslen(figure);  // window text: no NUL inside
    BSTR name = NewString(nullptr, own.size() + 1 + length);
    if (name) {
        std::wmemcpy(name, own.data(), own.size());
        name[own.size()] = L' ';
        std::wmemcpy(name + own.size() + 1, figure, length);
    }
    Ole().sysFreeString(figure);
    return name;
}

BSTR ValueOf(HWND hwnd, const TAccessibility& accessibility) noexcept {
    return accessibility.value == TAccValue::Text ? WindowTextString(hwnd) : PositionString(hwnd);
}

LONG StateOf(HWND hwnd, const TAccessibility& accessibility, LONG state) noexcept {
    // The check of a radio button, and a disabled window's greying.
    if (accessibility.role == ROLE_SYSTEM_RADIOBUTTON) {
        state &= ~STATE_SYSTEM_CHECKED;
        if (SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED) state |= STATE_SYSTEM_CHECKED;
    }
    if (!IsWindowEnabled(hwnd)) state |= STATE_SYSTEM_UNAVAILABLE;
    // Text that we paint never takes the focus (no Tab stops there), so a
    // screen reader must not offer to move it there.
    if (accessibility.role == ROLE_SYSTEM_STATICTEXT) state &= ~STATE_SYSTEM_FOCUSABLE;
    return state;
}

// Wine's standard object has no navigation (E_NOTIMPL): the windows are the
// tree, and each window's own object is its element.
HRESULT NavigateWindows(HWND hwnd, LONG direction, VARIANT* end) noexcept {
    HWND to = nullptr;
    const bool child = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) != 0;
    switch (direction) {
        case NAVDIR_FIRSTCHILD: to = GetWindow(hwnd, GW_CHILD); break;
        case NAVDIR_LASTCHILD:
            to = GetWindow(hwnd, GW_CHILD);
            if (to) to = GetWindow(to, GW_HWNDLAST);
            break;
        // A top-level window's siblings are other programs' windows.
        case NAVDIR_NEXT: to = child ? GetWindow(hwnd, GW_HWNDNEXT) : nullptr; break;
        case NAVDIR_PREVIOUS: to = child ? GetWindow(hwnd, GW_HWNDPREV) : nullptr; break;
        default: return E_NOTIMPL;
    }
    end->vt = VT_EMPTY;
    if (!to) return S_FALSE;
    IDispatch* object = nullptr;
    const HRESULT hr =
        Ole().accessibleObjectFromWindow(to, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IDispatch),
                                         reinterpret_cast<void**>(&object));
    if (FAILED(hr)) return hr;
    end->vt = VT_DISPATCH;
    end->pdispVal = object;
    return S_OK;
}
