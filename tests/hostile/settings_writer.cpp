// Helper of the durability test: writes generation after generation into
// the settings file given as its argument, one key per call of the engine,
// until it is killed. Generation g sets every key to g, in key order.
#include <cstdlib>
#include <cwchar>
#include <string>

#include "durability.h"
#include "platform/Profile.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) return 2;
    const PathText path = argv[1];
    for (long g = std::wcstol(argv[2], nullptr, 10);; ++g) {
        for (int k = 0; k < durability::kKeys; ++k) {
            SystemSettingsPlatform().WriteString(durability::Section(k), durability::Key(k),
                                                 std::to_string(g), path);
        }
    }
}
