#include "settings.h"

#include "platform/Decimal.h"
#include "platform/Exception.h"

namespace {

SettingsPlatform* g_platform = nullptr;

SettingsPlatform& Platform() { return g_platform ? *g_platform : SystemSettingsPlatform(); }

// Section and key names; the file holds these Shift_JIS bytes on every system.
const std::string kFormPosition = "フォーム位置";
const std::string kSetup = "設定";
const std::string kX = "X";
const std::string kY = "Y";
const std::string kMode = "モード";
const std::string kInterval = "間隔";
const std::string kType = "表示";

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

SetupSettings ReadSetup(SettingsPlatform& p, const PathText& path) {
    SetupSettings s;
    s.mode = p.ReadString(kSetup, kMode, "0", path);
    s.interval = p.ReadString(kSetup, kInterval, "1", path);
    s.type = p.ReadString(kSetup, kType, "1", path);
    return s;
}

[[noreturn]] void NotAnInteger(const std::string& text) {
    throw EConvertError("'" + text + "' は整数ではありません");
}

}  // namespace

void SetSettingsPlatform(SettingsPlatform* platform) { g_platform = platform; }

// The extension is whatever follows the last '.' after the last '\' or ':'.
// The path is UTF-16 text, so a double-byte character whose second byte is 5C
// is one character here and never a separator.
PathText GetIniFileName(const PathText& exePath) {
    const std::size_t stop = exePath.find_last_of(L".\\:");
    const bool dot = stop != PathText::npos && exePath[stop] == L'.';
    return (dot ? exePath.substr(0, stop) : exePath) + L".INI";
}

PathText GetIniFileName() { return GetIniFileName(Platform().ExecutablePath()); }

MeterSettings LoadMeterSettings() {
    const PathText path = GetIniFileName();
    SettingsPlatform& p = Platform();
    MeterSettings s;
    s.x = p.ReadString(kFormPosition, kX, "0", path);
    s.y = p.ReadString(kFormPosition, kY, "0", path);
    const SetupSettings setup = ReadSetup(p, path);
    s.mode = setup.mode;
    s.interval = setup.interval;
    s.type = setup.type;
    return s;
}

void SaveFormPosition(int32_t left, int32_t top) {
    const PathText path = GetIniFileName();
    SettingsPlatform& p = Platform();
    DeferredFailure failed;
    failed.Try([&] { p.WriteString(kFormPosition, kX, IntToSettingText(left), path); });
    failed.Try([&] { p.WriteString(kFormPosition, kY, IntToSettingText(top), path); });
    failed.Raise();
}

SetupSettings LoadSetupSettings() { return ReadSetup(Platform(), GetIniFileName()); }

void SaveSetupSettings(const std::string& modeText, const std::string& intervalText,
                       const std::string& typeText) {
    const PathText path = GetIniFileName();
    SettingsPlatform& p = Platform();
    DeferredFailure failed;
    failed.Try([&] { p.WriteString(kSetup, kMode, modeText, path); });
    failed.Try([&] { p.WriteString(kSetup, kInterval, intervalText, path); });
    failed.Try([&] { p.WriteString(kSetup, kType, typeText, path); });
    failed.Raise();
}

int32_t SettingTextToInt(const std::string& text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string::npos) NotAnInteger(text);

    // Hexadecimal: "$", "x", "X", "0x" or "0X", then 1+ digits, at most 8 significant.
    std::size_t digits = std::string::npos;
    if (text[i] == '$' || text[i] == 'x' || text[i] == 'X') {
        digits = i + 1;
    } else if (text[i] == '0' && i + 1 < text.size() &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        digits = i + 2;
    }
    if (digits != std::string::npos) {
        if (digits == text.size()) NotAnInteger(text);
        uint32_t value = 0;
        bool significant = false;
        int count = 0;
        for (std::size_t k = digits; k < text.size(); ++k) {
            const int d = HexDigit(text[k]);
            if (d < 0) NotAnInteger(text);
            significant = significant || d != 0;
            if (significant && ++count > 8) NotAnInteger(text);
            value = value << 4 | static_cast<uint32_t>(d);
        }
        return static_cast<int32_t>(value);
    }

    // Decimal: optional sign, then 1+ digits, within 32 bits.
    bool negative = false;
    if (text[i] == '+' || text[i] == '-') negative = text[i++] == '-';
    if (i == text.size()) NotAnInteger(text);
    const uint64_t limit = negative ? 2147483648u : 2147483647u;
    uint64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') NotAnInteger(text);
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > limit) NotAnInteger(text);
    }
    return static_cast<int32_t>(negative ? 0 - static_cast<uint32_t>(value)
                                         : static_cast<uint32_t>(value));
}

std::string IntToSettingText(int32_t value) { return DecimalText(value); }
