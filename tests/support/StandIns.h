// The stand-ins that tests of every layer share, for the settings platform
// and the memory status. A test with a stand-in of its own says why it
// differs.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "Usub.h"
#include "platform/Exception.h"
#include "settings.h"

// Settings by key name (the keys of both sections differ); every call is
// logged as "read KEY" or "write KEY=VALUE". A write of the key failWrite
// (of every key, for "*") raises, as the engine does when the file cannot be
// written.
class FakeSettings : public SettingsPlatform {
public:
    std::map<std::string, std::string> values;
    std::vector<std::string> log;
    std::string failWrite;
    static constexpr const char* kWriteError =
        "設定ファイル C:\\meter\\Komorebi.INI に書き込めません";

    PathText ExecutablePath() override { return L"C:\\meter\\Komorebi.exe"; }
    std::string ReadString(const std::string&, const std::string& key, const std::string& def,
                           const PathText&) override {
        log.push_back("read " + key);
        auto it = values.find(key);
        return it == values.end() ? def : it->second;
    }
    void WriteString(const std::string&, const std::string& key, const std::string& value,
                     const PathText&) override {
        log.push_back("write " + key + "=" + value);
        if (key == failWrite || failWrite == "*") throw Exception(kWriteError);
        values[key] = value;
    }
};

// The memory status at the counts set; every query is counted.
class FixedMemory : public MemoryStatusSource {
public:
    FixedMemory() = default;
    explicit FixedMemory(const MemoryCounts& initial) : counts(initial) {}

    MemoryCounts counts{};
    int queries = 0;
    MemoryCounts Query() override {
        ++queries;
        return counts;
    }
};
