#include "access_client.h"

#include <cstddef>
#include <string>
#include <utility>

#include "ChildSelf.h"
#include "driver.h"

namespace e2e {

ScreenReaderThread::ScreenReaderThread() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}

ScreenReaderThread::~ScreenReaderThread() {
    if (SUCCEEDED(hr_)) CoUninitialize();
}

HeldObject::~HeldObject() {
    if (object_) object_->Release();
}

HeldObject::HeldObject(HeldObject&& other) noexcept
    : object_(std::exchange(other.object_, nullptr)) {}

HeldObject& HeldObject::operator=(HeldObject&& other) noexcept {
    if (this != &other) {
        if (object_) object_->Release();
        object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
}

HeldObject ObjectFromWindow(HWND hwnd, LONG objectId, HRESULT* hr) {
    IAccessible* object = nullptr;
    const HRESULT result =
        AccessibleObjectFromWindow(hwnd, static_cast<DWORD>(objectId), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    if (hr) *hr = result;
    if (FAILED(result)) object = nullptr;
    return HeldObject(object);
}

namespace {

std::wstring Take(HRESULT hr, BSTR s) {
    std::wstring text = hr == S_OK && s ? std::wstring(s, SysStringLen(s)) : L"(none)";
    SysFreeString(s);
    return text;
}

}  // namespace

AccRead Read(IAccessible* object) {
    AccRead r;
    if (!object) return r;
    r.hr = S_OK;
    const VARIANT self = ChildSelf();
    BSTR s = nullptr;
    HRESULT hr = object->get_accName(self, &s);
    r.name = Take(hr, s);
    s = nullptr;
    hr = object->get_accValue(self, &s);
    r.value = Take(hr, s);
    s = nullptr;
    r.actionHr = object->get_accDefaultAction(self, &s);
    r.action = Take(r.actionHr, s);
    VARIANT v;
    VariantInit(&v);
    if (SUCCEEDED(object->get_accRole(self, &v)) && v.vt == VT_I4) r.role = v.lVal;
    VariantClear(&v);
    if (SUCCEEDED(object->get_accState(self, &v)) && v.vt == VT_I4) r.state = v.lVal;
    VariantClear(&v);
    return r;
}

AccRead ReadClientObject(HWND hwnd) {
    HRESULT hr = E_FAIL;
    HeldObject object = ObjectFromWindow(hwnd, OBJID_CLIENT, &hr);
    AccRead r = Read(object.get());
    r.hr = object ? hr : (FAILED(hr) ? hr : E_FAIL);
    return r;
}

Reached TakeReached(VARIANT& v) {
    Reached r;
    r.vt = v.vt;
    if (v.vt == VT_I4) {
        r.childId = v.lVal;
    } else if (v.vt == VT_DISPATCH && v.pdispVal) {
        IAccessible* object = nullptr;
        if (SUCCEEDED(v.pdispVal->QueryInterface(__uuidof(IAccessible),
                                                 reinterpret_cast<void**>(&object)))) {
            r.object = HeldObject(object);
            if (FAILED(WindowFromAccessibleObject(object, &r.window))) r.window = nullptr;
        }
    }
    VariantClear(&v);
    return r;
}

std::vector<Reached> ChildrenOf(IAccessible* container, HRESULT* hr) {
    std::vector<Reached> children;
    LONG count = 0;
    *hr = container->get_accChildCount(&count);
    if (FAILED(*hr) || count <= 0) return children;
    std::vector<VARIANT> got(static_cast<std::size_t>(count));
    LONG obtained = 0;
    *hr = AccessibleChildren(container, 0, count, got.data(), &obtained);
    for (LONG i = 0; i < obtained; ++i)
        children.push_back(TakeReached(got[static_cast<std::size_t>(i)]));
    return children;
}

std::string Describe(const Reached& r) {
    if (r.vt == VT_I4) return "child id " + std::to_string(r.childId);
    if (r.vt == VT_DISPATCH) return r.window ? "object of a window" : "object of no window";
    return "vt " + std::to_string(r.vt);
}

HRESULT DoDefaultAction(IAccessible* object) { return object->accDoDefaultAction(ChildSelf()); }

// mingw-w64's headers declare no client interfaces of UI Automation: the
// two used here, up to the methods called (their order is the system's).
// Not in an unnamed namespace: there the compiler sees that no class of this
// file implements them, and takes a call through them for one never made.
constexpr CLSID kClsidCUIAutomation = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
constexpr IID kIidIUIAutomation = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

struct UiaElement : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE SetFocus() = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRuntimeId(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirst(int, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAll(int, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindFirstBuildCache(int, void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE FindAllBuildCache(int, void*, void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE BuildUpdatedCache(void*, void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(int, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValueEx(int, BOOL, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValue(int, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPropertyValueEx(int, BOOL, VARIANT*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPatternAs(int, REFIID, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPatternAs(int, REFIID, void**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(int, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedPattern(int, IUnknown**) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedParent(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetCachedChildren(void*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentProcessId(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentControlType(int*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentLocalizedControlType(BSTR*) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_CurrentName(BSTR*) = 0;
};

struct UiaAutomation : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE CompareElements(void*, void*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE CompareRuntimeIds(void*, void*, BOOL*) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetRootElement(UiaElement**) = 0;
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND, UiaElement**) = 0;
};

std::wstring UiaNameOf(HWND hwnd, HRESULT* hr) {
    UiaAutomation* automation = nullptr;
    *hr = CoCreateInstance(kClsidCUIAutomation, nullptr, CLSCTX_INPROC_SERVER, kIidIUIAutomation,
                           reinterpret_cast<void**>(&automation));
    if (FAILED(*hr) || !automation) return L"";
    UiaElement* element = nullptr;
    *hr = automation->ElementFromHandle(hwnd, &element);
    std::wstring name;
    if (SUCCEEDED(*hr) && element) {
        BSTR s = nullptr;
        *hr = element->get_CurrentName(&s);
        if (SUCCEEDED(*hr) && s) name.assign(s, SysStringLen(s));
        SysFreeString(s);
        element->Release();
    } else if (SUCCEEDED(*hr)) {
        *hr = E_FAIL;  // no element
    }
    automation->Release();
    return name;
}

std::string RoleName(long role) {
    wchar_t text[64] = {};
    GetRoleTextW(static_cast<DWORD>(role), text, 64);
    return Utf8(text);
}

std::string StateNames(long state) {
    static const struct {
        long bit;
        const char* name;
    } kStates[] = {
        {STATE_SYSTEM_UNAVAILABLE, "unavailable"}, {STATE_SYSTEM_CHECKED, "checked"},
        {STATE_SYSTEM_FOCUSED, "focused"},         {STATE_SYSTEM_FOCUSABLE, "focusable"},
        {STATE_SYSTEM_INVISIBLE, "invisible"},     {STATE_SYSTEM_DEFAULT, "default"},
        {STATE_SYSTEM_READONLY, "read-only"},
    };
    std::string names;
    for (const auto& s : kStates) {
        if (state & s.bit) names += (names.empty() ? "" : ",") + std::string(s.name);
    }
    return names.empty() ? "-" : names;
}

}  // namespace e2e
