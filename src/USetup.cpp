#include "USetup.h"

#include <cstdint>

#include "UMain.h"
#include "Usub.h"
#include "resource.h"
#include "settings.h"

// ---- The settings dialog as designed, in 96-dpi pixels.

namespace {

// clang-format off
const TFormSpec kfrmSetup = {
    L"TfrmSetup",
    0, 0,                              // Left, Top: replaced when first shown
    232, 101,                          // ClientWidth, ClientHeight
    WS_POPUP | WS_CAPTION | WS_SYSMENU,  // dialog frame, close box only
    clBtnFace,                         // Color
    {"ＭＳ Ｐゴシック", 12, false},    // Font
    0,                                 // no icon of its own
    WS_EX_DLGMODALFRAME,
    TPosition::poScreenCenter,         // Position
};

// Tab order is creation order: rgMode, udSec, (Label1), bbtnSet, bbtnReturn,
// pnlSec, rgType; only the radio items and the buttons are stops, and the
// disabled group takes no focus.
const char* const krgModeItems[] = {"使用メモリ", "空きメモリ"};
const TRadioGroupSpec krgMode = {
    10,                                // control id; the items are 11 and 12
    {8, 0, 177, 33},                   // Left, Top, Width, Height
    "表示データ",                      // Caption
    2,                                 // Columns
    krgModeItems, 2,                   // Items
    0,                                 // ItemIndex
    true,                              // Enabled
};

const TUpDownSpec kudSec = {
    30,
    {130, 72, 33, 25},
    1, 60,                             // Min, Max
    1,                                 // Position
};

const TLabelSpec kLabel1 = {
    31,
    {8, 80, 86, 13},                   // sized to its text
    "更新間隔（秒）",
    clBlack,
    {"ＭＳ Ｐゴシック", 13, true},
};

const TBitBtnSpec kbbtnSet = {
    33,
    {192, 8, 33, 25},
    IDB_SET, IDB_SET_GRAY,
    "設定",
};

const TBitBtnSpec kbbtnReturn = {
    34,
    {192, 40, 33, 25},
    IDB_RETURN, IDB_RETURN_GRAY,
    "フォームを閉じる",
};

const TPanelSpec kpnlSec = {
    32,
    {96, 72, 33, 24},
    "1",
    TAlignment::taCenter,
    true,                              // BevelOuter lowered
    clWhite,
    clWindowText,
    {"ＭＳ Ｐゴシック", 15, true},
    nullptr,                           // no hint
};

const char* const krgTypeItems[] = {"Ｂｙｔｅ", "ＭＢ"};
const TRadioGroupSpec krgType = {
    20,                                // the items are 21 and 22
    {8, 35, 177, 33},
    "表示タイプ",
    2,
    krgTypeItems, 2,
    1,
    false,                             // shown, not changeable
};

// clang-format on

}  // namespace

// ----

TfrmSetup* frmSetup = nullptr;

TfrmSetup::TfrmSetup()
    : TForm(kfrmSetup),
      rgMode(*this, krgMode),
      udSec(*this, kudSec),
      Label1(*this, kLabel1),
      bbtnSet(*this, kbbtnSet),
      bbtnReturn(*this, kbbtnReturn),
      pnlSec(*this, kpnlSec),
      rgType(*this, krgType) {
    SetCaption("設定");
    OnShow = [this](TObject* sender) { FormShow(sender); };
    udSec.OnClick = [this](TObject* sender, TUDBtnType button) { udSecClick(sender, button); };
    bbtnSet.OnClick = [this](TObject* sender) { bbtnSetClick(sender); };
    bbtnReturn.OnClick = [this](TObject* sender) { bbtnReturnClick(sender); };
}

void TfrmSetup::FormShow(TObject*) {
    // All three are read before anything is applied; a text that is no
    // integer ends the handler at its step and the later controls keep what
    // they held.
    const SetupSettings settings = LoadSetupSettings();
    rgMode.SetItemIndex(SettingTextToInt(settings.mode));
    // The low 16 bits as a signed number: 65537 is 1. No range check of our
    // own: the up-down takes a number outside 1..60 to the nearer end, as the
    // system's does, so 100 shows at 60 and 0 or -5 at 1, and a set applies
    // that. The panel keeps the text as saved, and a set stores that text.
    udSec.SetPosition(static_cast<int16_t>(SettingTextToInt(settings.interval)));
    pnlSec.SetCaption(settings.interval);
    rgType.SetItemIndex(SettingTextToInt(settings.type));
}

void TfrmSetup::udSecClick(TObject*, TUDBtnType) {
    pnlSec.SetCaption(IntToSettingText(udSec.Position()));
}

void TfrmSetup::bbtnSetClick(TObject*) {
    // A failed write raises and ends the handler here: nothing is applied.
    SaveSetupSettings(IntToSettingText(rgMode.ItemIndex()), pnlSec.Caption(),
                      IntToSettingText(rgType.ItemIndex()));
    // The meter's own rule for seconds, so a set and a start agree; with the
    // up-down held to 1..60 it gives 1 to 60 s. The same interval keeps the
    // running schedule, a new one restarts it from now.
    frmMain->Timer.SetInterval(MeterTimerInterval(udSec.Position()));
    // An index of -1 (no item selected) is passed on as it is: the meter then
    // shows an empty caption and zero figures, or keeps its figures for type
    // -1, until a set with a selected item.
    DispMode = rgMode.ItemIndex();
    DispType = rgType.ItemIndex();
    ShowMemoryInfo(DispMode, DispType);
}

void TfrmSetup::bbtnReturnClick(TObject*) { Hide(); }

LRESULT TfrmSetup::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Esc: the dialog manager asks to cancel, and a keyboard user expects the
    // dialog to go, as it does by the return button.
    if (msg == WM_COMMAND && LOWORD(wParam) == IDCANCEL && lParam == 0) {
        bbtnReturnClick(this);
        return 0;
    }
    return TForm::WndProc(msg, wParam, lParam);
}
