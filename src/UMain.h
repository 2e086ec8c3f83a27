// The meter window: two figures, the display mode in the caption, the
// settings button and the refresh timer.
#pragma once

#include <cstdint>
#include <string>

#include "Usub.h"
#include "forms/BitBtn.h"
#include "forms/Form.h"
#include "forms/Panel.h"
#include "forms/Timer.h"

class TfrmMain : public TForm, public MeterDisplay {
public:
    explicit TfrmMain(TFormHost& application);

    // Member order is creation, tab and Z order.
    TBitBtn bbtnSystem;
    TPanel pnlPhys;
    TTimer Timer;
    TPanel pnlVirtual;

    void FormShow(TObject* Sender);
    void FormHide(TObject* Sender);
    void bbtnSystemClick(TObject* Sender);
    void TimerTimer(TObject* Sender);

    void SetMeterText(MeterSlot slot, const std::string& text) override;
};

extern TfrmMain* frmMain;
extern int32_t DispMode;
extern int32_t DispType;
