// SettingTextToInt against a plain model of the rule: the same verdict and
// value for every input, and the message names the whole text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/Exception.h"
#include "settings.h"

namespace {

// Each fuzz input becomes one string that goes first through Model and then through
// SettingTextToInt. Model returns nullopt for a text that must be refused, which has to coincide
// with a thrown EConvertError; a disagreement aborts, so the fuzzer keeps the input as a crash.
// AllOf is false for an empty string, so a bare sign or prefix is refused too.
bool AllOf(const std::string& s, const char* set) {
    return !s.empty() && s.find_first_not_of(set) == std::string::npos;
}

// Written from the rule, not from the code: strings, not arithmetic, decide
// the ranges.
std::optional<int32_t> Model(const std::string& text) {
    // For a text of spaces only the search gives npos, and min keeps substr from throwing.
    std::string s = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    std::string hex;
    if (s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0) {
        hex = s.substr(2);
    } else if (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X')) {
        hex = s.substr(1);
    }
    // The prefix is tested again because a lone "$" or "0x" leaves hex empty and must not fall
    // through to the decimal branch.
    if (!hex.empty() || s.rfind("0x", 0) == 0 || s.rfind("0X", 0) == 0 ||
        (!s.empty() && (s[0] == '$' || s[0] == 'x' || s[0] == 'X'))) {
        if (!AllOf(hex, "0123456789abcdefABCDEF")) return std::nullopt;
        const std::string significant =
            hex.substr(std::min(hex.find_first_not_of('0'), hex.size()));
        if (significant.size() > 8) return std::nullopt;
        // Eight digits fill all 32 bits, so "$FFFFFFFF" gives -1; the added "0" covers a value of
        // only zeros.
        return static_cast<int32_t>(std::strtoul(("0" + significant).c_str(), nullptr, 16));
    }
    bool negative = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
        negative = s[0] == '-';
        s.erase(0, 1);
    }
    if (!AllOf(s, "0123456789")) return std::nullopt;
    std::string digits = s.substr(std::min(s.find_first_not_of('0'), s.size()));
    if (digits.empty()) digits = "0";
    const std::string limit = negative ? "2147483648" : "2147483647";
    // With leading zeros gone, strings of equal length compare as their numbers do: "2147483648"
    // passes only after a minus.
    if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit)) {
        return std::nullopt;
    }
    const long long magnitude = std::strtoll(digits.c_str(), nullptr, 10);
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<int32_t> expected = Model(text);
    try {
        const int32_t value = SettingTextToInt(text);
        if (!expected || *expected != value) std::abort();
    } catch (const EConvertError& e) {
        if (expected) std::abort();
        // The 2 counts the quotes around the text.
        if (e.Message().compare(0, text.size() + 2, "'" + text + "'") != 0) std::abort();
    }
    return 0;
}
