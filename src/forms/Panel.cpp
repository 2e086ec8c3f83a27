#include "forms/Panel.h"

#include "platform/ShiftJis.h"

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
                   },
                   // The figure is the value; what it is a figure of, the name.
                   {ROLE_SYSTEM_STATICTEXT,
                    Widen(design.name   ? design.name
                          : design.hint ? design.hint
                                        : ""),
                    TAccValue::Text}),
      hint_(design.hint) {}

void TPanel::MakeWindows() {
    TTextControl::MakeWindows();
    SetHint(hint_);
}
