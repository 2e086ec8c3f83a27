// The settings file the durability test writes: four sections of 50 keys,
// every value a generation number. Shared by the test and its writer.
#pragma once

#include <string>
#include <vector>

namespace durability {

constexpr int kSections = 4;
constexpr int kKeysPerSection = 50;
constexpr int kKeys = kSections * kKeysPerSection;

inline std::string Section(int key) { return "区画" + std::to_string(key / kKeysPerSection); }
inline std::string Key(int key) { return "キー" + std::to_string(key % kKeysPerSection); }

// The file's exact bytes when key k holds values[k]: the layout the engine
// keeps, since it only ever replaces a value in place.
inline std::string Render(const std::vector<long>& values) {
    std::string out;
    for (int k = 0; k < kKeys; ++k) {
        if (k % kKeysPerSection == 0) out += "[" + Section(k) + "]\r\n";
        out += Key(k) + "=" + std::to_string(values[k]) + "\r\n";
    }
    return out;
}

}  // namespace durability
