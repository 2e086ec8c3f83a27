#include <windows.h>

#include "platform/Locale.h"

namespace {

class WinLocale final : public LocaleSource {
public:
    void ResetThreadLocale() override { SetThreadLocale(LOCALE_USER_DEFAULT); }

    std::string ReadDecimalSeparator() override {
        // Room for one byte and its terminator: a longer separator fails.
        char text[2] = {};
        if (GetLocaleInfoA(GetThreadLocale(), LOCALE_SDECIMAL, text, sizeof text) != 2) return {};
        return std::string(1, text[0]);
    }
};

}  // namespace

LocaleSource& SystemLocale() {
    static WinLocale locale;
    return locale;
}
