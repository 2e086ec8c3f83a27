#include "forms/UpDown.h"

#include <commctrl.h>

#include <algorithm>

#include "forms/ControlSubclass.h"
#include "platform/ShiftJis.h"

TUpDown::TUpDown(TForm& owner, const TUpDownSpec& design)
    : TControl(owner, design.id, design.bounds), spec_(design), lastPosition_(0) {
    SetPosition(design.position);
}

void TUpDown::MakeWindows() {
    // No UDS_SETBUDDYINT or UDS_AUTOBUDDY: the form shows the number itself.
    window_ = CreateOwnWindow(UPDOWN_CLASSW, L"", UDS_HORZ | WS_GROUP);
    MakeAccessible(Handle(), {ROLE_SYSTEM_SPINBUTTON, Widen(spec_.name ? spec_.name : ""),
                              TAccValue::Position});
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(spec_.min),
                 static_cast<LPARAM>(spec_.max));
    // The system speeds up a held arrow by default; one entry from 0 s on
    // keeps every step at 1.
    UDACCEL accel{0, 1};
    SendMessageW(Handle(), UDM_SETACCEL, 1, reinterpret_cast<LPARAM>(&accel));
    SendMessageW(Handle(), UDM_SETPOS32, 0, lastPosition_);
}

int16_t TUpDown::Position() const {
    if (!Handle()) return lastPosition_;
    return static_cast<int16_t>(SendMessageW(Handle(), UDM_GETPOS32, 0, 0));
}

void TUpDown::SetPosition(int16_t position) {
    lastPosition_ = std::clamp(position, spec_.min, spec_.max);
    if (Handle()) SendMessageW(Handle(), UDM_SETPOS32, 0, lastPosition_);
}

void TUpDown::Scroll(WORD code) {
    // Each step the system has made arrives as SB_THUMBPOSITION; at either
    // end of the range the position stays and nothing is run.
    if (code != SB_THUMBPOSITION) return;
    const int16_t now = Position();
    if (now == lastPosition_) return;
    const TUDBtnType button = now > lastPosition_ ? TUDBtnType::btNext : TUDBtnType::btPrev;
    lastPosition_ = now;
    Fire(OnClick, this, button);
}
