#include "UMain.h"

#include "ControlIds.h"
#include "USetup.h"
#include "resource.h"
#include "settings.h"

// ---- The meter window as designed, in 96-dpi pixels.

namespace {

const TFormSpec kfrmMain = {
    .className = L"TfrmMain",
    .left = 161,
    .top = 125,
    .clientWidth = 104,
    .clientHeight = 37,
    // Single fixed border, no maximise.
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
    .color = clBtnFace,
    .font = {.face = "ＭＳ Ｐゴシック", .height = 12, .bold = false},
    .iconId = IDI_KOMOREBI,
};

// Tab order is creation order: bbtnSystem, pnlPhys, pnlVirtual.
const TBitBtnSpec kbbtnSystem = {
    .id = ControlId::bbtnSystem,
    .bounds = {.left = 2, .top = 4, .width = 30, .height = 30},
    .glyphId = IDB_SYSTEM,
    .grayGlyphId = IDB_SYSTEM_GRAY,
    .hint = "システム",
};

const TPanelSpec kpnlPhys = {
    .id = ControlId::pnlPhys,
    .bounds = {.left = 35, .top = 0, .width = 65, .height = 17},
    .caption = "",
    .alignment = TAlignment::taRightJustify,
    .bevelLowered = true,  // outer bevel only
    .color = clWhite,
    .fontColor = clNavy,
    .font = {.face = "ＭＳ ゴシック", .height = 11, .bold = false},
    .hint = "物理メモリ",
};

const TPanelSpec kpnlVirtual = {
    .id = ControlId::pnlVirtual,
    .bounds = {.left = 35, .top = 18, .width = 65, .height = 17},
    .caption = "",
    .alignment = TAlignment::taRightJustify,
    .bevelLowered = true,
    .color = clWhite,
    .fontColor = clNavy,
    .font = {.face = "ＭＳ ゴシック", .height = 11, .bold = false},
    .hint = "仮想メモリ",
};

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
