#include "Usub.h"

#include <limits>

#include "platform/Decimal.h"

namespace {

MeterDisplay* g_display = nullptr;
MemoryStatusSource* g_memory = nullptr;
LocaleSource* g_locale = nullptr;
char g_separator = '.';

MemoryStatusSource& Memory() { return g_memory ? *g_memory : SystemMemoryStatus(); }
LocaleSource& Locale() { return g_locale ? *g_locale : SystemLocale(); }

constexpr int64_t kMegabyte = 1 << 20;

int64_t ToFigure(uint64_t count) {
    constexpr uint64_t kMax = std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(count < kMax ? count : kMax);
}

// Caption words by mode; a mode outside the table gets the empty caption.
const char* CaptionFor(int32_t mode) {
    switch (mode) {
        case kModeInUse: return "使用";
        case kModeFree: return "空き";
        default: return "";
    }
}

}  // namespace

void GetMemoryInfo(int32_t mode, int64_t& phys, int64_t& virt) {
    const MemoryCounts m = Memory().Query();
    int64_t p = 0, v = 0;
    if (mode == kModeInUse) {
        p = ToFigure(m.totalPhys) - ToFigure(m.availPhys);
        v = ToFigure(m.totalVirtual) - ToFigure(m.availVirtual);
    } else if (mode == kModeFree) {
        p = ToFigure(m.availPhys);
        v = ToFigure(m.availVirtual);
    }
    phys = p;
    virt = v;
}

std::string FormatBytes(int64_t figure) { return DecimalText(figure) + "byte"; }

// "%6.2f" of figure / 2^20, with halves rounded away from zero. Computed from
// the integer so that every C runtime gives the same text.
std::string FormatMegabytes(int64_t figure, char separator) {
    const bool negative = figure < 0;
    // Magnitude without overflow for INT64_MIN.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(figure) : figure;
    uint64_t whole = magnitude >> 20;
    const uint64_t rest = magnitude & (kMegabyte - 1);  // below 2^20, so rest*100 fits
    uint64_t hundredths = rest * 100 >> 20;
    if ((rest * 100 & (kMegabyte - 1)) * 2 >= static_cast<uint64_t>(kMegabyte)) ++hundredths;
    if (hundredths == 100) {
        hundredths = 0;
        ++whole;
    }

    std::string text;
    if (negative && (whole != 0 || hundredths != 0)) text += '-';
    text += DecimalText(whole);
    text += separator;
    text += static_cast<char>('0' + hundredths / 10);
    text += static_cast<char>('0' + hundredths % 10);
    if (text.size() < 6) text.insert(0, 6 - text.size(), ' ');
    return text + "MB";
}

void ShowMemoryInfo(int32_t mode, int32_t type) {
    int64_t phys = 0, virt = 0;
    GetMemoryInfo(mode, phys, virt);
    if (type == kTypeBytes) {
        g_display->SetMeterText(MeterSlot::pnlPhys, FormatBytes(phys));
        g_display->SetMeterText(MeterSlot::pnlVirtual, FormatBytes(virt));
    } else if (type == kTypeMegabytes) {
        g_display->SetMeterText(MeterSlot::pnlPhys, FormatMegabytes(phys, g_separator));
        g_display->SetMeterText(MeterSlot::pnlVirtual, FormatMegabytes(virt, g_separator));
    }
    g_display->SetMeterText(MeterSlot::Caption, CaptionFor(mode));
}

void SetMeterDisplay(MeterDisplay* display) { g_display = display; }

void ReadDecimalSeparator() {
    const std::string text = Locale().ReadDecimalSeparator();
    g_separator = text.size() == 1 ? text[0] : '.';
}

void ReadDecimalSeparatorAgain() {
    Locale().ResetThreadLocale();
    ReadDecimalSeparator();
}

void SetMemoryStatusSource(MemoryStatusSource* source) { g_memory = source; }
void SetLocaleSource(LocaleSource* locale) { g_locale = locale; }

char DecimalSeparator() { return g_separator; }

uint32_t MeterTimerInterval(int32_t seconds) {
    // Seconds times 1000 in 32-bit arithmetic, as an unsigned count of
    // milliseconds: a negative or very large number of seconds wraps around
    // (-1 s gives 4294966296 ms). Our rule on top of that: 0 stops the
    // refresh, as documented; any other product below one second, which only
    // wrapping can give (4294968 s gives 704 ms), is raised to one second, so
    // no setting refreshes faster than once a second. Products beyond the
    // system's longest timer (about 24.8 days) are armed as that longest one
    // by TTimer: the meter refreshes seldom but the program works as always.
    const uint32_t product = static_cast<uint32_t>(seconds) * 1000u;
    if (product != 0 && product < 1000u) return 1000u;
    return product;
}
