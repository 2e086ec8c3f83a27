#include "forms/AccessibleObject.h"

#include <servprov.h>

#include <cwchar>
#include <utility>

#include "forms/AccessibleAction.h"
#include "forms/AccessibleWindow.h"
#include "forms/OleRuntime.h"

namespace {

// The import library's IID_IAccIdentity would be a thunk's address.
constexpr IID kIidAccIdentity = {
    0x7852b78d, 0x1cfd, 0x41c1, {0xa6, 0x15, 0x9c, 0x0c, 0x85, 0x96, 0x0b, 0x5f}};

std::size_t alive = 0;

bool IsSelf(const VARIANT& child) { return child.vt == VT_I4 && child.lVal == CHILDID_SELF; }

}  // namespace

// The standard object of the window's client area, with what it lacks (our
// name, role and value) answered from the window itself at each call, so it
// stays true as long as a screen reader keeps it, and until its window goes.
// The standard object's tree (its children, their enumeration, services and
// identity) is passed on as this object's own interfaces, so that every
// interface of it leads back to this one object.
class TAccessibleObject final : public IAccessible,
                                public IOleWindow,
                                public IEnumVARIANT,
                                public IServiceProvider,
                                public IAccIdentity {
public:
    TAccessibleObject(HWND hwnd, IAccessible* standard, TAccessibility&& accessibility) noexcept
        : hwnd_(hwnd), standard_(standard), accessibility_(std::move(accessibility)) {
        ++alive;
    }

    void Disconnect() noexcept {
        if (!hwnd_) return;
        hwnd_ = nullptr;
        std::exchange(standard_, nullptr)->Release();
        Ole().coDisconnectObject(static_cast<IAccessible*>(this), 0);
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (iid == __uuidof(IUnknown) || iid == __uuidof(IDispatch) ||
            iid == __uuidof(IAccessible)) {
            *object = static_cast<IAccessible*>(this);
        } else if (iid == __uuidof(IOleWindow)) {
            *object = static_cast<IOleWindow*>(this);
        } else if (!StandardHas(iid)) {
            return E_NOINTERFACE;
        } else if (iid == __uuidof(IEnumVARIANT)) {
            *object = static_cast<IEnumVARIANT*>(this);
        } else if (iid == __uuidof(IServiceProvider)) {
            *object = static_cast<IServiceProvider*>(this);
        } else if (iid == kIidAccIdentity) {
            *object = static_cast<IAccIdentity*>(this);
        } else {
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
        return Connected([&] { return count ? (*count = 0, S_OK) : E_POINTER; });
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return NotImplemented(); }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        return NotImplemented();
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        return NotImplemented();
    }

    // IOleWindow: the window this object stands for.
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        return Connected([&] { return hwnd ? (*hwnd = hwnd_, S_OK) : E_POINTER; });
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return NotImplemented(); }

    // IAccessible: ours for the window itself, the standard object's else.
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        return Connected([&] {
            if (!IsSelf(child)) return standard_->get_accName(child, name);
            if (!name) return E_POINTER;
            *name = NameOf(hwnd_, accessibility_);
            return *name ? S_OK : S_FALSE;
        });
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        return Connected([&] {
            if (!IsSelf(child)) return standard_->get_accRole(child, role);
            if (!role) return E_POINTER;
            role->vt = VT_I4;
            role->lVal = accessibility_.role;
            return S_OK;
        });
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        return Connected([&] {
            if (!IsSelf(child) || accessibility_.value == TAccValue::None) {
                return standard_->get_accValue(child, value);
            }
            if (!value) return E_POINTER;
            *value = ValueOf(hwnd_, accessibility_);
            return *value ? S_OK : S_FALSE;
        });
    }
    STDMETHODIMP get_accState(VARIANT child, VARIANT* state) override {
        return Connected([&] {
            const HRESULT hr = standard_->get_accState(child, state);
            if (IsSelf(child) && SUCCEEDED(hr) && state->vt == VT_I4) {
                state->lVal = StateOf(hwnd_, accessibility_, state->lVal);
            }
            return hr;
        });
    }
    STDMETHODIMP accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        return Connected([&] {
            const HRESULT hr = standard_->accNavigate(direction, start, end);
            if (hr != E_NOTIMPL || !IsSelf(start) || !end) return hr;
            return NavigateWindows(hwnd_, direction, end);
        });
    }

    // A button is pressed and a radio button checked, as Windows' standard
    // objects do (Wine's have no action); a disabled one has none, and
    // answers as a control without one does.
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* text) override {
        return Connected([&] {
            const wchar_t* action = IsSelf(child) ? DefaultActionOf(accessibility_.role) : nullptr;
            if (!action) return standard_->get_accDefaultAction(child, text);
            if (!text) return E_POINTER;
            *text = nullptr;
            if (!IsWindowEnabled(hwnd_)) return S_FALSE;
            *text = NewString(action, std::wcslen(action));
            return *text ? S_OK : E_OUTOFMEMORY;
        });
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        return Connected([&] {
            if (!IsSelf(child) || !DefaultActionOf(accessibility_.role)) {
                return standard_->accDoDefaultAction(child);
            }
            if (!IsWindowEnabled(hwnd_)) return DISP_E_MEMBERNOTFOUND;
            return ClickSoon(hwnd_);
        });
    }

    // The rest as the standard object answers.
    STDMETHODIMP get_accParent(IDispatch** parent) override {
        return Connected([&] { return standard_->get_accParent(parent); });
    }
    STDMETHODIMP get_accChildCount(LONG* count) override {
        return Connected([&] { return standard_->get_accChildCount(count); });
    }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) override {
        return Connected([&] { return standard_->get_accChild(child, object); });
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        return Connected([&] { return standard_->get_accDescription(child, text); });
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* text) override {
        return Connected([&] { return standard_->get_accHelp(child, text); });
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        return Connected([&] { return standard_->get_accHelpTopic(file, child, topic); });
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        return Connected([&] { return standard_->get_accKeyboardShortcut(child, text); });
    }
    STDMETHODIMP get_accFocus(VARIANT* child) override {
        return Connected([&] { return standard_->get_accFocus(child); });
    }
    STDMETHODIMP get_accSelection(VARIANT* children) override {
        return Connected([&] { return standard_->get_accSelection(children); });
    }
    STDMETHODIMP accSelect(LONG flags, VARIANT child) override {
        return Connected([&] { return standard_->accSelect(flags, child); });
    }
    STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                             VARIANT child) override {
        return Connected([&] { return standard_->accLocation(left, top, width, height, child); });
    }
    STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override {
        return Connected([&] { return standard_->accHitTest(x, y, child); });
    }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override {
        return Connected([&] { return standard_->put_accName(child, name); });
    }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
        return Connected([&] { return standard_->put_accValue(child, value); });
    }

    // IEnumVARIANT: the standard object's children, each an object of its
    // own where it is a window.
    STDMETHODIMP Next(ULONG count, VARIANT* items, ULONG* fetched) override {
        return Through<IEnumVARIANT>(
            [&](IEnumVARIANT* e) { return e->Next(count, items, fetched); });
    }
    STDMETHODIMP Skip(ULONG count) override {
        return Through<IEnumVARIANT>([&](IEnumVARIANT* e) { return e->Skip(count); });
    }
    STDMETHODIMP Reset() override {
        return Through<IEnumVARIANT>([&](IEnumVARIANT* e) { return e->Reset(); });
    }
    STDMETHODIMP Clone(IEnumVARIANT** copy) override {
        return Through<IEnumVARIANT>([&](IEnumVARIANT* e) { return e->Clone(copy); });
    }

    // IServiceProvider and IAccIdentity, as the standard object has them.
    STDMETHODIMP QueryService(REFGUID service, REFIID iid, void** object) override {
        return Through<IServiceProvider>(
            [&](IServiceProvider* p) { return p->QueryService(service, iid, object); });
    }
    STDMETHODIMP GetIdentityString(DWORD child, BYTE** identity, DWORD* length) override {
        return Through<IAccIdentity>(
            [&](IAccIdentity* i) { return i->GetIdentityString(child, identity, length); },
            kIidAccIdentity);
    }

private:
    ~TAccessibleObject() {
        if (standard_) standard_->Release();
        --alive;
    }

    // The one answer of every method for a window that is gone.
    template <class F>
    HRESULT Connected(F call) {
        return hwnd_ ? call() : CO_E_OBJNOTCONNECTED;
    }
    HRESULT NotImplemented() {
        return Connected([] { return E_NOTIMPL; });
    }
    bool StandardHas(REFIID iid) {
        IUnknown* inner = nullptr;
        if (!standard_ ||
            FAILED(standard_->QueryInterface(iid, reinterpret_cast<void**>(&inner)))) {
            return false;
        }
        inner->Release();
        return true;
    }
    // Calls the standard object through another interface of it.
    template <class I, class F>
    HRESULT Through(F call, REFIID iid = __uuidof(I)) {
        return Connected([&] {
            I* inner = nullptr;
            if (FAILED(standard_->QueryInterface(iid, reinterpret_cast<void**>(&inner)))) {
                return E_NOINTERFACE;
            }
            const HRESULT hr = call(inner);
            inner->Release();
            return hr;
        });
    }

    LONG refs_ = 1;
    HWND hwnd_;
    IAccessible* standard_;
    TAccessibility accessibility_;
};

TAccessibleObject* NewAccessibleObject(HWND hwnd, const TAccessibility& accessibility) noexcept {
    IAccessible* standard = nullptr;
    if (FAILED(Ole().createStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                               reinterpret_cast<void**>(&standard)))) {
        return nullptr;
    }
    try {
        return new TAccessibleObject(hwnd, standard, TAccessibility(accessibility));
    } catch (...) {
        standard->Release();
        return nullptr;
    }
}

LRESULT HandOut(TAccessibleObject& object, WPARAM wParam) noexcept {
    const LRESULT result =
        Ole().lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(&object));
    return result > 0 ? result : 0;
}

void DisconnectAndRelease(TAccessibleObject* object) noexcept {
    object->Disconnect();
    object->Release();
}

std::size_t AccessibleObjectsAlive() noexcept { return alive; }
