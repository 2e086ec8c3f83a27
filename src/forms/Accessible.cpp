#include "forms/Accessible.h"

#include <commctrl.h>

#include <algorithm>
#include <cstddef>
#include <cwchar>
#include <memory>
#include <utility>
#include <vector>

#include "forms/PointerMessages.h"

namespace {

struct TOleFunctions {
    decltype(&CreateStdAccessibleObject) createStdAccessibleObject = nullptr;
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&SysAllocStringLen) sysAllocStringLen = nullptr;
    decltype(&CoInitializeEx) coInitializeEx = nullptr;
    decltype(&CoUninitialize) coUninitialize = nullptr;
    decltype(&CoDisconnectObject) coDisconnectObject = nullptr;
    bool Loaded() const {
        return createStdAccessibleObject && lresultFromObject && sysAllocStringLen &&
               coInitializeEx && coUninitialize && coDisconnectObject;
    }
};

// From the system folder only: a portable program is often run from a
// downloads folder, and a library of the same name sitting beside it must
// never be loaded (oleacc is not one that Windows always takes from the
// system folder).
HMODULE LoadSystemLibrary(const wchar_t* name) noexcept {
    if (HMODULE module = LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    if (GetLastError() != ERROR_INVALID_PARAMETER) return nullptr;
    // A Windows 7 without the update that knows the flag: the full path.
    wchar_t path[MAX_PATH];
    const UINT length = GetSystemDirectoryW(path, MAX_PATH);
    const std::size_t nameLength = wcslen(name);
    if (length == 0 || length + 1 + nameLength >= MAX_PATH) return nullptr;
    path[length] = L'\\';
    wmemcpy(path + length + 1, name, nameLength + 1);
    return LoadLibraryExW(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Loaded at the first question: most runs meet no screen reader, and
// importing the libraries would cost every start its time and memory.
const TOleFunctions& Ole() noexcept {
    static const TOleFunctions functions = [] {
        TOleFunctions f;
        auto find = [](const wchar_t* dll, const char* name) {
            HMODULE module = LoadSystemLibrary(dll);
            return module ? reinterpret_cast<void*>(GetProcAddress(module, name)) : nullptr;
        };
        f.createStdAccessibleObject = reinterpret_cast<decltype(f.createStdAccessibleObject)>(
            find(L"oleacc.dll", "CreateStdAccessibleObject"));
        f.lresultFromObject = reinterpret_cast<decltype(f.lresultFromObject)>(
            find(L"oleacc.dll", "LresultFromObject"));
        f.sysAllocStringLen = reinterpret_cast<decltype(f.sysAllocStringLen)>(
            find(L"oleaut32.dll", "SysAllocStringLen"));
        f.coInitializeEx =
            reinterpret_cast<decltype(f.coInitializeEx)>(find(L"ole32.dll", "CoInitializeEx"));
        f.coUninitialize =
            reinterpret_cast<decltype(f.coUninitialize)>(find(L"ole32.dll", "CoUninitialize"));
        f.coDisconnectObject = reinterpret_cast<decltype(f.coDisconnectObject)>(
            find(L"ole32.dll", "CoDisconnectObject"));
        return f;
    }();
    return functions;
}

// The UI thread's apartment, joined at the first question. An object is
// handed to another process through COM, which needs the thread in a
// single-threaded apartment (a window's objects are called on its thread);
// whatever else may have put the thread in one, the program holds its own.
enum class TApartment { NotJoined, Ours, Other };
TApartment apartment = TApartment::NotJoined;

void JoinApartment(const TOleFunctions& ole) noexcept {
    if (apartment != TApartment::NotJoined) return;
    const HRESULT hr =
        ole.coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment,
    // where marshalling works too, but that one is not ours to leave. Any
    // other refusal is tried again at the next question.
    if (SUCCEEDED(hr)) {
        apartment = TApartment::Ours;
    } else if (hr == RPC_E_CHANGED_MODE) {
        apartment = TApartment::Other;
    }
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

class TAccessibleObject;

// Every object handed out and not yet deleted, so that each can be cut off
// when its window goes and at the end. Only the UI thread makes, calls and
// deletes them (its apartment is single-threaded).
std::vector<TAccessibleObject*>& LiveObjects() noexcept {
    static std::vector<TAccessibleObject*> objects;
    return objects;
}

// The standard object of the window's client area, with what it lacks (our
// name, role and value) answered from the window itself at each call, so it
// stays true as long as a screen reader keeps it, and until its window goes.
class TAccessibleObject final : public IAccessible, public IOleWindow {
public:
    TAccessibleObject(HWND hwnd, IAccessible* standard, TAccessibility&& accessibility) noexcept
        : hwnd_(hwnd), standard_(standard), accessibility_(std::move(accessibility)) {}

    HWND Window() const { return hwnd_; }

    // The window is gone (its handle may soon be another program's): from
    // now on every call answers that the object is disconnected, none
    // reaches a window, and COM lets go of the clients' references.
    void Disconnect() noexcept {
        if (!hwnd_) return;
        hwnd_ = nullptr;
        std::exchange(standard_, nullptr)->Release();
        Ole().coDisconnectObject(static_cast<IAccessible*>(this), 0);
    }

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

    // Every method below first answers for a window that is gone.

    // IDispatch: not offered; clients call IAccessible directly.
    STDMETHODIMP GetTypeInfoCount(UINT* count) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        if (!count) return E_POINTER;
        *count = 0;
        return S_OK;
    }
    STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return E_NOTIMPL;
    }
    STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                        UINT*) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return E_NOTIMPL;
    }

    // IOleWindow: the window this object stands for.
    STDMETHODIMP GetWindow(HWND* hwnd) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        if (!hwnd) return E_POINTER;
        *hwnd = hwnd_;
        return S_OK;
    }
    STDMETHODIMP ContextSensitiveHelp(BOOL) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return E_NOTIMPL;
    }

    // IAccessible: ours for the window itself, the standard object's else.
    STDMETHODIMP get_accName(VARIANT child, BSTR* name) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        if (!IsSelf(child)) return standard_->get_accName(child, name);
        if (!name) return E_POINTER;
        *name = accessibility_.name.empty()
                    ? WindowTextString(hwnd_)
                    : NewString(accessibility_.name.data(), accessibility_.name.size());
        return *name ? S_OK : S_FALSE;
    }
    STDMETHODIMP get_accRole(VARIANT child, VARIANT* role) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        if (!IsSelf(child)) return standard_->get_accRole(child, role);
        if (!role) return E_POINTER;
        role->vt = VT_I4;
        role->lVal = accessibility_.role;
        return S_OK;
    }
    STDMETHODIMP get_accValue(VARIANT child, BSTR* value) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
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
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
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
        // Text that we paint never takes the focus (no Tab stops there), so
        // a screen reader must not offer to move it there.
        if (accessibility_.role == ROLE_SYSTEM_STATICTEXT) state->lVal &= ~STATE_SYSTEM_FOCUSABLE;
        return hr;
    }

    STDMETHODIMP get_accParent(IDispatch** parent) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accParent(parent);
    }
    STDMETHODIMP get_accChildCount(LONG* count) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accChildCount(count);
    }
    STDMETHODIMP get_accChild(VARIANT child, IDispatch** object) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accChild(child, object);
    }
    STDMETHODIMP get_accDescription(VARIANT child, BSTR* text) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accDescription(child, text);
    }
    STDMETHODIMP get_accHelp(VARIANT child, BSTR* text) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accHelp(child, text);
    }
    STDMETHODIMP get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accHelpTopic(file, child, topic);
    }
    STDMETHODIMP get_accKeyboardShortcut(VARIANT child, BSTR* text) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accKeyboardShortcut(child, text);
    }
    STDMETHODIMP get_accFocus(VARIANT* child) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accFocus(child);
    }
    STDMETHODIMP get_accSelection(VARIANT* children) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accSelection(children);
    }
    STDMETHODIMP get_accDefaultAction(VARIANT child, BSTR* text) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->get_accDefaultAction(child, text);
    }
    STDMETHODIMP accSelect(LONG flags, VARIANT child) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->accSelect(flags, child);
    }
    STDMETHODIMP accLocation(LONG* left, LONG* top, LONG* width, LONG* height,
                             VARIANT child) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->accLocation(left, top, width, height, child);
    }
    STDMETHODIMP accNavigate(LONG direction, VARIANT start, VARIANT* end) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->accNavigate(direction, start, end);
    }
    STDMETHODIMP accHitTest(LONG x, LONG y, VARIANT* child) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->accHitTest(x, y, child);
    }
    STDMETHODIMP accDoDefaultAction(VARIANT child) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->accDoDefaultAction(child);
    }
    STDMETHODIMP put_accName(VARIANT child, BSTR name) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->put_accName(child, name);
    }
    STDMETHODIMP put_accValue(VARIANT child, BSTR value) override {
        if (!hwnd_) return CO_E_OBJNOTCONNECTED;
        return standard_->put_accValue(child, value);
    }

private:
    ~TAccessibleObject() {
        auto& live = LiveObjects();
        live.erase(std::remove(live.begin(), live.end(), this), live.end());
        if (standard_) standard_->Release();
    }

    LONG refs_ = 1;
    HWND hwnd_;
    IAccessible* standard_;
    TAccessibility accessibility_;
};

// WM_GETOBJECT for the client area; 0 where no object could be made, and
// the window's own handling then answers.
LRESULT ClientObject(HWND hwnd, WPARAM wParam, const TAccessibility& accessibility) noexcept {
    const TOleFunctions& ole = Ole();
    if (!ole.Loaded()) return 0;
    JoinApartment(ole);
    IAccessible* standard = nullptr;
    if (FAILED(ole.createStdAccessibleObject(hwnd, OBJID_CLIENT, __uuidof(IAccessible),
                                             reinterpret_cast<void**>(&standard)))) {
        return 0;
    }
    TAccessibleObject* object = nullptr;
    try {
        LiveObjects().reserve(LiveObjects().size() + 1);
        object = new TAccessibleObject(hwnd, standard, TAccessibility(accessibility));
    } catch (...) {
        standard->Release();
        return 0;
    }
    LiveObjects().push_back(object);  // room reserved above
    const LRESULT result =
        ole.lresultFromObject(__uuidof(IAccessible), wParam, static_cast<IAccessible*>(object));
    object->Release();  // the result holds its own reference
    return result > 0 ? result : 0;
}

// Disconnects the objects of one window, or of every window (nullptr). A
// disconnect can delete an object, and so change the list: each is held
// while it is cut off, and the search starts again.
void DisconnectObjects(HWND hwnd) noexcept {
    for (;;) {
        auto& live = LiveObjects();
        const auto it = std::find_if(live.begin(), live.end(), [hwnd](TAccessibleObject* o) {
            return o->Window() && (!hwnd || o->Window() == hwnd);
        });
        if (it == live.end()) return;
        TAccessibleObject* object = *it;
        object->AddRef();
        object->Disconnect();
        object->Release();
    }
}

// The default-button frame promises that Enter presses the button. Enter
// presses only the focused, enabled push button, so the frame goes when the
// focus leaves or the button is disabled (also by another program, which
// leaves the focus where it was). Only the dialog manager's Tab gives it.
void KeepDefaultFrameTrue(HWND button) noexcept {
    const LONG_PTR style = GetWindowLongPtrW(button, GWL_STYLE);
    if ((style & BS_TYPEMASK) != BS_DEFPUSHBUTTON) return;
    if (GetFocus() == button && IsWindowEnabled(button)) return;
    SendMessageW(button, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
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
        case WM_KILLFOCUS:
        case WM_ENABLE:
            if (accessibility->role == ROLE_SYSTEM_PUSHBUTTON) {
                const LRESULT result = DefSubclassProc(hwnd, msg, wParam, lParam);
                KeepDefaultFrameTrue(hwnd);
                return result;
            }
            break;
        case WM_NCDESTROY:
            AccessibleWindowGone(hwnd);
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

void AccessibleWindowGone(HWND hwnd) noexcept {
    if (hwnd) DisconnectObjects(hwnd);
}

void EndAccessibility() noexcept {
    DisconnectObjects(nullptr);
    if (apartment == TApartment::Ours) Ole().coUninitialize();
    apartment = TApartment::NotJoined;
}

std::size_t AccessibleObjectsAlive() noexcept { return LiveObjects().size(); }
