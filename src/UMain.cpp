#include "UMain.h"

#include "USetup.h"
#include "resource.h"
#include "settings.h"

// ---- The meter window as designed, in 96-dpi pixels.

namespace {

// clang-format off
const TFormSpec kfrmMain = {
    L"TfrmMain",
    161, 125,                          // Left, Top
    104, 37,                           // ClientWidth, ClientHeight
    WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,  // single fixed border, no maximise
    clBtnFace,                         // Color
    {"ＭＳ Ｐゴシック", 12, false},    // Font
    IDI_KOMOREBI,                      // Icon
};

// Tab order is creation order: bbtnSystem, pnlPhys, pnlVirtual.
const TBitBtnSpec kbbtnSystem = {
    1,                                 // control id
    {2, 4, 30, 30},                    // Left, Top, Width, Height
    IDB_SYSTEM, IDB_SYSTEM_GRAY,       // Glyph and its greyed copy
    "システム",                        // Hint
};

const TPanelSpec kpnlPhys = {
    2,                                 // control id
    {35, 0, 65, 17},                   // Left, Top, Width, Height
    "",                                // Caption
    TAlignment::taRightJustify,        // Alignment
    true,                              // BevelOuter lowered, no inner bevel
    clWhite,                           // Color
    clNavy,                            // Font.Color
    {"ＭＳ ゴシック", 11, false},      // Font
    "物理メモリ",                      // Hint
};

const TPanelSpec kpnlVirtual = {
    3,
    {35, 18, 65, 17},
    "",
    TAlignment::taRightJustify,
    true,
    clWhite,
    clNavy,
    {"ＭＳ ゴシック", 11, false},
    "仮想メモリ",
};

// clang-format on

constexpr uint32_t kDesignedInterval = 1000;  // Timer.Interval, ms

}  // namespace

// ----

TfrmMain* frmMain = nullptr;
int32_t DispMode = 0;
int32_t DispType = 0;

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

TfrmMain::TfrmMain()
    : TForm(kfrmMain),
      bbtnSystem(*this, kbbtnSystem),
      pnlPhys(*this, kpnlPhys),
      Timer(kDesignedInterval),
      pnlVirtual(*this, kpnlVirtual) {
    OnShow = [this](TObject* sender) { FormShow(sender); };
    OnHide = [this](TObject* sender) { FormHide(sender); };
    bbtnSystem.OnClick = [this](TObject* sender) { bbtnSystemClick(sender); };
    Timer.OnTimer = [this](TObject* sender) { TimerTimer(sender); };
}

void TfrmMain::FormShow(TObject*) {
    // Everything is read before anything is applied; a text that is no
    // integer ends the handler at its step, leaving the rest as it was.
    const MeterSettings settings = LoadMeterSettings();
    SetLeft(SettingTextToInt(settings.x));
    SetTop(SettingTextToInt(settings.y));
    DispMode = SettingTextToInt(settings.mode);
    Timer.SetInterval(MeterTimerInterval(SettingTextToInt(settings.interval)));
    DispType = SettingTextToInt(settings.type);
    ShowMemoryInfo(DispMode, DispType);
}

void TfrmMain::FormHide(TObject*) { SaveFormPosition(Left(), Top()); }

void TfrmMain::bbtnSystemClick(TObject*) {
    // Modeless: both windows go on taking input. Shown already, the dialog
    // only comes to the front and keeps what the user has not set yet. The
    // dialog lives from start-up to exit; a meter without one ignores this.
    if (frmSetup) frmSetup->Show();
}

void TfrmMain::TimerTimer(TObject*) { ShowMemoryInfo(DispMode, DispType); }

void TfrmMain::SetMeterText(MeterSlot slot, const std::string& text) {
    switch (slot) {
        case MeterSlot::pnlPhys: pnlPhys.SetCaption(text); break;
        case MeterSlot::pnlVirtual: pnlVirtual.SetCaption(text); break;
        case MeterSlot::Caption: SetCaption(text); break;
    }
}
