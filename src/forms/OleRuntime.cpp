#include "forms/OleRuntime.h"

#include <cwchar>

namespace {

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

template <class F>
void Find(F& function, const wchar_t* dll, const char* name) noexcept {
    HMODULE module = LoadSystemLibrary(dll);
    function = module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)))
                      : nullptr;
}

// Whatever else may have put the thread in an apartment, the program holds
// its own.
enum class TApartment { NotJoined, Ours, Other };
TApartment apartment = TApartment::NotJoined;

}  // namespace

bool TOleFunctions::Loaded() const {
    return createStdAccessibleObject && lresultFromObject && accessibleObjectFromWindow &&
           sysAllocStringLen && sysFreeString && coInitializeEx && coUninitialize &&
           coDisconnectObject;
}

const TOleFunctions& Ole() noexcept {
    static const TOleFunctions functions = [] {
        TOleFunctions f;
        Find(f.createStdAccessibleObject, L"oleacc.dll", "CreateStdAccessibleObject");
        Find(f.lresultFromObject, L"oleacc.dll", "LresultFromObject");
        Find(f.accessibleObjectFromWindow, L"oleacc.dll", "AccessibleObjectFromWindow");
        Find(f.sysAllocStringLen, L"oleaut32.dll", "SysAllocStringLen");
        Find(f.sysFreeString, L"oleaut32.dll", "SysFreeString");
        Find(f.coInitializeEx, L"ole32.dll", "CoInitializeEx");
        Find(f.coUninitialize, L"ole32.dll", "CoUninitialize");
        Find(f.coDisconnectObject, L"ole32.dll", "CoDisconnectObject");
        return f;
    }();
    return functions;
}

void JoinApartment() noexcept {
    if (apartment != TApartment::NotJoined) return;
    const HRESULT hr =
        Ole().coInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // RPC_E_CHANGED_MODE: the thread is in the multithreaded apartment,
    // where marshalling works too, but that one is not ours to leave. Any
    // other refusal is tried again at the next question.
    if (SUCCEEDED(hr)) {
        apartment = TApartment::Ours;
    } else if (hr == RPC_E_CHANGED_MODE) {
        apartment = TApartment::Other;
    }
}

void LeaveApartment() noexcept {
    if (apartment == TApartment::Ours) Ole().coUninitialize();
    apartment = TApartment::NotJoined;
}

BSTR NewString(const wchar_t* text, std::size_t length) noexcept {
    return Ole().sysAllocStringLen(text, static_cast<UINT>(length));
}
