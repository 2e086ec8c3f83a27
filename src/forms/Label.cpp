#include "forms/Label.h"

TLabel::TLabel(TForm& owner, const TLabelSpec& design)
    : TTextControl(owner, design.id, design.bounds, design.caption,
                   TTextLook{
                       .className = L"TLabel",
                       .style = WS_GROUP,
                       .color = owner.Color(),
                       .bevelLowered = false,
                       .alignment = TAlignment::taLeftJustify,
                       .autoSize = true,
                       .fontColor = design.fontColor,
                       .font = design.font,
                       .endsBy = design.endsBy,
                   },
                   {ROLE_SYSTEM_STATICTEXT, L""}) {}
