#include "USetup.h"

#include <cstdint>

#include "ControlIds.h"
#include "UMain.h"
#include "forms/ErrorBox.h"
#include "platform/Exception.h"
#include "Usub.h"
#include "resource.h"
#include "settings.h"

// ---- The settings dialog as designed, in 96-dpi pixels.

namespace {

const TFormSpec kfrmSetup = {
    .className = L"TfrmSetup",
    .left = 0,  // left and top are replaced when first shown
    .top = 0,
    .clientWidth = 232,
    .clientHeight = 101,
    .style = WS_POPUP | WS_CAPTION | WS_SYSMENU,  // dialog frame, close box only
    .color = clBtnFace,
    .font = {.face = "ＭＳ Ｐゴシック", .height = 12, .bold = false},
    .iconId = 0,  // no icon of its own
    .exStyle = WS_EX_DLGMODALFRAME,
    .position = TPosition::poScreenCenter,
    .controlsAtFirstShow = true,  // most runs never open it
    .dialog = true,
};

// Tab order is creation order: rgMode, udSec, (Label1), bbtnSet, bbtnReturn,
// pnlSec, rgType; only the radio items and the buttons are stops, and the
// disabled group takes no focus.
const char* const krgModeItems[] = {"使用メモリ", "空きメモリ"};
const TRadioGroupSpec krgMode = {
    .id = ControlId::rgMode,
    .bounds = {.left = 8, .top = 0, .width = 177, .height = 33},
    .caption = "表示データ",
    .columns = 2,
    .items = krgModeItems,
    .itemCount = 2,
    .itemIndex = kModeInUse,
    .enabled = true,
};

const TUpDownSpec kudSec = {
    .id = ControlId::udSec,
    .bounds = {.left = 130, .top = 72, .width = 33, .height = 25},
    .min = 1,
    .max = 60,
    .position = 1,
    .name = "更新間隔（秒）",
};

// The interval's figure, with its label on its left.
constexpr TBounds kpnlSecBounds = {.left = 96, .top = 72, .width = 33, .height = 24};

const TLabelSpec kLabel1 = {
    .id = ControlId::Label1,
    .bounds = {.left = 8, .top = 80, .width = 86, .height = 13},  // sized to its text
    .caption = "更新間隔（秒）",
    .fontColor = clBlack,
    .font = {.face = "ＭＳ Ｐゴシック", .height = 13, .bold = true},
    // Where the face is missing, the one used instead may be wider: the
    // figure stays whole.
    .endsBy = kpnlSecBounds.left,
};

const TBitBtnSpec kbbtnSet = {
    .id = ControlId::bbtnSet,
    .bounds = {.left = 192, .top = 8, .width = 33, .height = 25},
    .glyphId = IDB_SET,
    .grayGlyphId = IDB_SET_GRAY,
    .hint = "設定",
};

const TBitBtnSpec kbbtnReturn = {
    .id = ControlId::bbtnReturn,
    .bounds = {.left = 192, .top = 40, .width = 33, .height = 25},
    .glyphId = IDB_RETURN,
    .grayGlyphId = IDB_RETURN_GRAY,
    .hint = "フォームを閉じる",
};

const TPanelSpec kpnlSec = {
    .id = ControlId::pnlSec,
    .bounds = kpnlSecBounds,
    .caption = "1",
    .alignment = TAlignment::taCenter,
    .bevelLowered = true,
    .color = clWhite,
    .fontColor = clWindowText,
    .font = {.face = "ＭＳ Ｐゴシック", .height = 15, .bold = true},
    .hint = nullptr,  // no hint
    .name = "更新間隔（秒）",
};

const char* const krgTypeItems[] = {"Ｂｙｔｅ", "ＭＢ"};
const TRadioGroupSpec krgType = {
    .id = ControlId::rgType,
    .bounds = {.left = 8, .top = 35, .width = 177, .height = 33},
    .caption = "表示タイプ",
    .columns = 2,
    .items = krgTypeItems,
    .itemCount = 2,
    .itemIndex = kTypeMegabytes,
    .enabled = false,  // shown, not changeable
};

}  // namespace

// ----

TfrmSetup* frmSetup = nullptr;

TfrmSetup::TfrmSetup(TFormHost& application)
    : TForm(application, kfrmSetup),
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
    // A choice that cannot be stored is still applied: the meter follows at
    // once, and the failed write is told when the set is done.
    DeferredFailure unsaved;
    unsaved.Try([&] {
        SaveSetupSettings(IntToSettingText(rgMode.ItemIndex()), pnlSec.Caption(),
                          IntToSettingText(rgType.ItemIndex()));
    });
    // The meter's own rule for seconds, so a set and a start agree; with the
    // up-down held to 1..60 it gives 1 to 60 s. The same interval keeps the
    // running schedule, a new one restarts it from now. A refused timer ends
    // the set here; when the write failed too, both are told, the timer's
    // first, so the user also learns that the settings were not stored.
    try {
        frmMain->Timer.SetInterval(MeterTimerInterval(udSec.Position()));
    } catch (const Exception& refused) {
        if (!unsaved.Failed()) throw;
        ReportError(refused);
        unsaved.Raise();
    }
    // An index of -1 (no item selected) is passed on as it is: the meter then
    // shows an empty caption and zero figures, or keeps its figures for type
    // -1, until a set with a selected item.
    DispMode = rgMode.ItemIndex();
    DispType = rgType.ItemIndex();
    ShowMemoryInfo(DispMode, DispType);
    unsaved.Raise();
}

void TfrmSetup::bbtnReturnClick(TObject*) { Hide(); }
