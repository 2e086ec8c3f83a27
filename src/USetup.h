// The settings dialog: what the meter shows and how often, stored in the
// settings file and applied to the running meter at once.
#pragma once

#include "forms/BitBtn.h"
#include "forms/Form.h"
#include "forms/Label.h"
#include "forms/Panel.h"
#include "forms/RadioGroup.h"
#include "forms/UpDown.h"

class TfrmSetup : public TForm {
public:
    explicit TfrmSetup(TFormHost& application);

    // Member order is creation, tab and Z order.
    TRadioGroup rgMode;
    TUpDown udSec;
    TLabel Label1;
    TBitBtn bbtnSet;
    TBitBtn bbtnReturn;
    TPanel pnlSec;
    TRadioGroup rgType;

    void udSecClick(TObject* Sender, TUDBtnType Button);
    void bbtnSetClick(TObject* Sender);
    void bbtnReturnClick(TObject* Sender);
    void FormShow(TObject* Sender);
};

extern TfrmSetup* frmSetup;
