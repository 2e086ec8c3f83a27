// Helper of the two-copies test: one copy of the program saving its settings
// in a tight loop for a given time. Arguments: the settings file, the copy's
// number (1 or 2), the milliseconds to run, and a file for the result, which
// is "<saves> <failed writes> <first failure's message>".
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

#include "platform/Exception.h"
#include "platform/Profile.h"
#include "two_copies.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 5) return 2;
    const PathText path = argv[1];
    const long copy = std::wcstol(argv[2], nullptr, 10);
    const ULONGLONG end = GetTickCount64() + std::wcstoul(argv[3], nullptr, 10);
    long saves = 0, failures = 0;
    std::string firstFailure;
    while (GetTickCount64() < end) {
        const std::string value = std::to_string(copy * two_copies::kCopyBase + saves);
        for (const auto& name : two_copies::Keys()) {
            try {
                SystemSettingsPlatform().WriteString(name.section, name.key, value, path);
            } catch (const Exception& e) {
                if (failures++ == 0) firstFailure = e.Message();
            }
        }
        ++saves;
    }
    FILE* out = _wfopen(argv[4], L"wb");
    if (!out) return 3;
    std::fprintf(out, "%ld %ld %s", saves, failures, firstFailure.c_str());
    std::fclose(out);
    return 0;
}
