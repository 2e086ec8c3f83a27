// The release as a user meets it: unpacked (by smoke.sh) into a folder whose
// name holds Japanese and a space, started from elsewhere, showing figures,
// and keeping its settings file beside itself at exit.
#include <gtest/gtest.h>

#include <string>

#include "ControlIds.h"
#include "driver.h"

using namespace e2e;

namespace {

std::wstring g_exe;  // the unpacked Komorebi.exe, from the command line

bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HWND VisibleTop(DWORD pid, const wchar_t* cls) {
    struct Find {
        DWORD pid;
        const wchar_t* cls;
        HWND found;
    } find{pid, cls, nullptr};
    EnumWindows(
        [](HWND w, LPARAM p) -> BOOL CALLBACK {
            auto* f = reinterpret_cast<Find*>(p);
            DWORD owner = 0;
            GetWindowThreadProcessId(w, &owner);
            if (owner == f->pid && IsWindowVisible(w) && ClassOf(w) == f->cls) f->found = w;
            return !f->found;
        },
        reinterpret_cast<LPARAM>(&find));
    return find.found;
}

// "5550byte" or "  5.50MB": digits, then the unit.
bool IsFigure(const std::wstring& t) {
    const bool bytes = t.size() > 4 && t.compare(t.size() - 4, 4, L"byte") == 0;
    const bool megabytes = t.size() > 2 && t.compare(t.size() - 2, 2, L"MB") == 0;
    return (bytes || megabytes) && t.find_first_of(L"0123456789") != std::wstring::npos;
}

}  // namespace

TEST(Release, StartsFromItsFolderShowsFiguresAndKeepsItsSettingsBesideItself) {
    ASSERT_FALSE(g_exe.empty()) << "usage: release_smoke <unpacked Komorebi.exe>";
    ASSERT_TRUE(Exists(g_exe)) << Utf8(g_exe);
    const std::wstring folder = g_exe.substr(0, g_exe.rfind(L'\\'));
    const std::wstring ini = folder + L"\\Komorebi.INI";
    ASSERT_FALSE(Exists(ini)) << "the release must not ship a settings file";

    // Started with another current folder, as a shortcut or Explorer may.
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring command = L"\"" + g_exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(g_exe.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               temp, &si, &pi))
        << "cannot start " << Utf8(g_exe) << ": error " << GetLastError();
    CloseHandle(pi.hThread);

    HWND meter = nullptr;
    EXPECT_TRUE(WaitUntil([&] { return (meter = VisibleTop(pi.dwProcessId, kMeterClass)); }))
        << "no meter window";
    if (meter) {
        HWND phys = FindControl(meter, ControlId::pnlPhys),
             virt = FindControl(meter, ControlId::pnlVirtual);
        EXPECT_TRUE(WaitUntil([&] { return IsFigure(TextOf(phys)) && IsFigure(TextOf(virt)); }))
            << "pnlPhys \"" << Utf8(TextOf(phys)) << "\", pnlVirtual \"" << Utf8(TextOf(virt))
            << '"';
        PostMessageW(meter, WM_CLOSE, 0, 0);
    }
    const bool ended = WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(pi.hProcess, 1);
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    ASSERT_TRUE(ended) << "the program did not end";
    EXPECT_EQ(code, 0u);

    // The position is saved at exit, in Shift_JIS, beside the program.
    HANDLE f =
        CreateFileW(ini.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE) << "no " << Utf8(ini);
    char buf[4096];
    DWORD n = 0;
    ReadFile(f, buf, sizeof buf, &n, nullptr);
    CloseHandle(f);
    const std::string bytes(buf, n);
    EXPECT_NE(bytes.find(Cp932(L"[フォーム位置]\r\n")), std::string::npos) << bytes;
    EXPECT_FALSE(Exists(std::wstring(temp) + L"Komorebi.INI")) << "written to the current folder";
}

int wmain(int argc, wchar_t** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) g_exe = argv[1];
    return RUN_ALL_TESTS();
}
