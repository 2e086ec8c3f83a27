// The forms' test seams, scoped as those of Seams.h.
#pragma once

#include "Seams.h"
#include "forms/ErrorBox.h"
#include "forms/Timer.h"

using InstalledErrorBox = Installed<ErrorBoxPresenter, SetErrorBoxPresenter>;
using InstalledTimers = Installed<TimerSource, SetTimerSource>;
