// The forms' test seams, scoped as those of Seams.h.
#pragma once

#include <string>
#include <vector>

#include "Seams.h"
#include "forms/ErrorBox.h"
#include "forms/Timer.h"

using InstalledErrorBox = Installed<ErrorBoxPresenter, SetErrorBoxPresenter>;
using InstalledTimers = Installed<TimerSource, SetTimerSource>;

// What the error box would have shown, in order, recorded instead of shown.
class ErrorRecorder final : public ErrorBoxPresenter {
public:
    std::vector<std::string> texts;
    void Present(const std::string& text) override { texts.push_back(text); }
};
