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

TfrmMain::TfrmMain(TFormHost& application)
    : TForm(application, kfrmMain),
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
