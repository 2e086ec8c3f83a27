// Memory sampler and meter readout.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Locale.h"
#include "platform/MemoryStatus.h"

// The display modes and types, as DispMode, DispType and the settings file
// carry them: plain integers, so any other value passes through as it is (a
// mode outside these gives zero figures and an empty caption, a type outside
// these leaves the figures as they were).
constexpr int32_t kModeInUse = 0;
constexpr int32_t kModeFree = 1;
constexpr int32_t kTypeBytes = 0;
constexpr int32_t kTypeMegabytes = 1;

// The three text slots the readout writes, named after what shows them.
enum class MeterSlot { pnlPhys, pnlVirtual, Caption };

class MeterDisplay {
public:
    virtual ~MeterDisplay() = default;
    virtual void SetMeterText(MeterSlot slot, const std::string& text) = 0;
};

// Figures are 64-bit signed byte counts: machines have far more than 2 GiB.
void GetMemoryInfo(int32_t mode, int64_t& phys, int64_t& virt);

// One refresh: sample, write pnlPhys, pnlVirtual, then Caption.
void ShowMemoryInfo(int32_t mode, int32_t type);

// Where ShowMemoryInfo writes; set up before the first refresh.
void SetMeterDisplay(MeterDisplay* display);

// The separator every refresh uses. Read at start-up; on a change of the
// system's settings the thread locale is reset first, then read again.
void ReadDecimalSeparator();
void ReadDecimalSeparatorAgain();
char DecimalSeparator();

// Tests hand the sampler fixed counts and the readout a locale of their
// own; nullptr brings back the system's.
void SetMemoryStatusSource(MemoryStatusSource* source);
void SetLocaleSource(LocaleSource* locale);

// The two figure formats, "%dbyte" and "%6.2fMB".
std::string FormatBytes(int64_t figure);
std::string FormatMegabytes(int64_t figure, char separator);

// The timer interval, in milliseconds, for a refresh interval in seconds.
uint32_t MeterTimerInterval(int32_t seconds);
