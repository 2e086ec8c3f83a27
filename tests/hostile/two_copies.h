// Two copies of the program saving into one settings file at the same moment,
// as at logoff: shared by the test and its writer (saving_copy.exe). A save
// writes all five keys, one call of the engine each; copy c's save n gives
// every key the value c * 1000000 + n.
#pragma once

#include <string>
#include <vector>

namespace two_copies {

struct Name {
    const char* section;
    const char* key;
};
inline const std::vector<Name>& Keys() {
    static const std::vector<Name> keys = {{"フォーム位置", "X"},
                                           {"フォーム位置", "Y"},
                                           {"設定", "モード"},
                                           {"設定", "間隔"},
                                           {"設定", "表示"}};
    return keys;
}

constexpr long kCopyBase = 1000000;

// The file's exact bytes when the keys hold these values, in key order.
inline std::string Render(const std::vector<long>& values) {
    std::string out, section;
    for (std::size_t k = 0; k < Keys().size(); ++k) {
        if (Keys()[k].section != section) {
            section = Keys()[k].section;
            out += "[" + section + "]\r\n";
        }
        out += std::string(Keys()[k].key) + "=" + std::to_string(values[k]) + "\r\n";
    }
    return out;
}

}  // namespace two_copies
