#include "forms/FormHost.h"

#include <algorithm>

void TFormHost::FormCreated(TForm& form) { forms_.push_back(&form); }

void TFormHost::FormDestroyed(TForm& form) noexcept {
    forms_.erase(std::remove(forms_.begin(), forms_.end(), &form), forms_.end());
    if (mainForm_ == &form) mainForm_ = nullptr;
    if (lastActive_ == &form) lastActive_ = nullptr;
}

bool TFormHost::CloseHides(const TForm& form) const {
    if (&form != mainForm_) return true;
    Terminate();
    return false;
}

void TFormHost::Terminate() const { PostQuitMessage(0); }

// The application window's WM_SIZE does the rest, whoever minimises or
// restores it.
void TFormHost::Minimize() const {
    if (owner_) ShowWindow(owner_, SW_MINIMIZE);
}

void TFormHost::Restore() const {
    if (owner_) ShowWindow(owner_, SW_RESTORE);
}
