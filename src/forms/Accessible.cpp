#include "forms/Accessible.h"

#include <commctrl.h>

#include <cstddef>
#include <memory>
#include <utility>

#include "forms/Window.h"

namespace {

struct TOleFunctions {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
    bool Loaded() const {
        return createStdAccessibleObject && lresultFromObject && sysAllocStringLen;
    }
};

// Loaded at the first question: most runs meet no screen reader, and
// importing the libraries would cost every start its time and memory.
const TOleFunctions& Ole() noexcept {
    static const TOleFunctions functions = [] {
        TOleFunctions f;
        auto find = [](const wchar_t* dll, const char* name) {
            HMODULE module = LoadLibraryW(dll);
            return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
        };
        f.createStdAccessibleObject = reinterpret_cast<decltype(f.createStdAccessibleObject)>(
            find(L"oleacc.dll", "CreateStdAccessibleObject"));
        f.lresultFromObject = reinterpret_cast<decltype(f.lresultFromObject)>(
            find(L"oleacc.dll", "LresultFromObject"));
        f.sysAllocStringLen = reinterpret_cast<decltype(f.sysAllocStringLen)>(
            find(L"oleaut32.dll", "SysAllocStringLen"));
        return f;
    }();
    return functions;
}

BSTR NewString(const wchar_t* text, std::size_t length) noexcept {
    return Ole().sysAllocStringLen(text, static_cast<UINT>(length));
}

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

// A copy of the window text, or nullptr when there is none or no memory.
BSTR WindowTextString(HWND hwnd) noexcept {
    const int length = GetWindowTextLengthW(hwnd);
    if (length <= 0) return nullptr;
    BSTR text = NewString(nullptr, static_cast<std::size_t>(length));
    if (text) GetWindowTextW(hwnd, text, length + 1);
    return text;
}

// The standard object of the window's client area, with what it lacks (our
// name, role and value) answered from the window itself at each call, so it
// stays true as long as a screen reader keeps it.
class TAccessibleObject final : public IAccessible, public IOleWindow {
public:
    TAccessibleObject(HWND hwnd, IAccessible* standard, TAccessibility&& accessibility) noexcept
        : hwnd_(hwnd), standard_(standard), accessibility_(std::move(accessibility)) {}

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override {
        return static_cast<ULONG>(InterlockedIncrement(&refs_));
    }
    STDMETHODIMP_(ULONG) Release() override {
        const LONG refs = InterlockedDecrement(&refs_);
        if (refs == 0) delete this;
        return static_cast<ULONG>(refs);
    }

    // IDispatch: not offered; clients call IAccessible directly.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return E_NOTIMPL;
    }

    // IOleWindow: the window this object stands for.
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        if (!hwnd) return E_POINTER;
        *hwnd = hwnd_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IAccessible: ours for the window itself, the standard object's else.
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        if (!IsSelf(child)) return standard_->get_accName(child, name);
        if (!name) return E_POINTER;
        *name = accessibility_.name.empty()
                    ? WindowTextString(hwnd_)
                    : NewString(accessibility_.name.data(), accessibility_.name.size());
        return *name ? S_OK : S_FALSE;
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        if (!IsSelf(child)) return standard_->get_accRole(child, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = accessibility_.role;
        return S_OK;
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        if (!IsSelf(child) || accessibility_.value == TAccValue::None) {
            return standard_->get_accValue(child, value);
        }
        if (!value) return E_POINTER;
        if (accessibility_.value == TAccValue::Text) {
            *value = WindowTextString(hwnd_);
        } else {
            wchar_t number[16];
            const int length =
                wsprintfW(number, L"%d", static_cast<int>(SendMessageW(hwnd_, UDM_GETPOS32, 0, 0)));
            *value = NewString(number, static_cast<std::size_t>(length));
        }
        return *value ? S_OK : S_FALSE;
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        const HRESULT hr = standard_->get_accState(child, state);
        if (!IsSelf(child) || FAILED(hr) || state->vt != VT_I4) return hr;
        // The check of a radio button, and a disabled window's greying, as
        // the window has them now.
        if (accessibility_.role == ROLE_SYSTEM_RADIOBUTTON) {
            state->lVal &= ~STATE_SYSTEM_CHECKED;
            if (SendMessageW(hwnd_, BM_GETCHECK, 0, 0) == BST_CHECKED) {
                state->lVal |= STATE_SYSTEM_CHECKED;
            }
        }
        if (!IsWindowEnabled(hwnd_)) state->lVal |= STATE_SYSTEM_UNAVAILABLE;
        return hr;
    }

    STDMETHODIMP get_accParent(IDispatch** parent) override {
        return standard_->get_accParent(parent);
    }
    STDMETHODIMP get_accChildCount(LONG* count) override {
        return standard_->get_accChildCount(count);
    }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) override {
        return standard_->get_accChild(child, object);
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        return standard_->get_accDescription(child, text);
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* text) override {
        return standard_->get_accHelp(child, text);
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return standard_->get_accHelpTopic(file, child, topic);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return standard_->get_accKeyboardShortcut(child, text);
    }
    STDMETHODIMP get_accFocus(VARIANT* child) override { return standard_->get_accFocus(child); }
    STDMETHODIMP get_accSelection(VARIANT* children) override {
        return standard_->get_accSelection(children);
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* text) override {
        return standard_->get_accDefaultAction(child, text);
    }
    STDMETHODIMP accSelect(LONG flags, VARIANT child) override {
        return standard_->accSelect(flags, child);
    }
    STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                             VARIANT child) override {
        return standard_->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return standard_->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override {
        return standard_->accHitTest(x, y, child);
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        return standard_->accDoDefaultAction(child);
    }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override {
        return standard_->put_accName(child, name);
    }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
        return standard_->put_accValue(child, value);
    }

private:
    ~TAccessibleObject() { standard_->Release(); }

    LONG refs_ = 1;
    HWND hwnd_;
    IAccessible* standard_;
    TAccessibility accessibility_;
};

// WM_GETOBJECT for the client area; 0 where no object could be made, and
// the window's own handling then answers.
LRESULT ClientObject(HWND hwnd, WPARAM wParam, const TAccessibility& accessibility) noexcept {
    const TOleFunctions& ole = Ole();
    IAccessible* standard = nullptr;
    if (!ole.Loaded() ||
        FAILED(ole.createStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&standard)))) {
        return 0;
    }
    TAccessibleObject* object = nullptr;
    try {
        object = new TAccessibleObject(hwnd, standard, TAccessibility(accessibility));
    } catch (...) {
        standard->Release();
        return 0;
    }
    const LRESULT result =
        ole.lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
    object->Release();  // the result holds its own reference
    return result > 0 ? result : 0;
}

LRESULT CALLBACK AccessibleProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                DWORD_PTR data) noexcept {
    auto* accessibility = reinterpret_cast<TAccessibility*>(data);
    if (LacksItsPointer(msg, lParam)) return 0;
    switch (msg) {
        case WM_GETOBJECT:
            if (const LRESULT result = AccessibleObject(hwnd, wParam, lParam, *accessibility)) {
                return result;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(hwnd, AccessibleProc, id);
            delete accessibility;  // handed over by MakeAccessible
            break;
        default: break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT AccessibleObject(HWND hwnd, WPARAM wParam, LPARAM lParam,
                         const TAccessibility& accessibility) noexcept {
    // lParam is a 32-bit object id, sign-extended or not.
    if (static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) return 0;
    return ClientObject(hwnd, wParam, accessibility);
}

void MakeAccessible(HWND hwnd, const TAccessibility& accessibility) {
    auto copy = std::make_unique<TAccessibility>(accessibility);
    // The subclass owns it from here and lets it go at WM_NCDESTROY; refused,
    // the window still works, unnamed.
    if (SetWindowSubclass(hwnd, AccessibleProc, 0, reinterpret_cast<DWORD_PTR>(copy.get()))) {
        copy.release();
    }
}
