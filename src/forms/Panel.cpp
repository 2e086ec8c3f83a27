#include "forms/Panel.h"

TPanel::TPanel(TForm& owner, const TPanelSpec& design)
    : TTextControl(owner, design.id, design.bounds, design.caption,
                   TTextLook{
                       .className = L"TPanel",
                       .style = 0,
                       .color = design.color,
                       .bevelLowered = design.bevelLowered,
                       .alignment = design.alignment,
                       .autoSize = false,
                       .fontColor = design.fontColor,
                       .font = design.font,
                   }),
      hint_(design.hint) {
    MakeWindowsIfDue();
}

void TPanel::MakeWindows() {
    TTextControl::MakeWindows();
    SetHint(hint_);
}
