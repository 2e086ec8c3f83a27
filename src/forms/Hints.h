// A form's hover hints: one tooltip window for all its controls, made when
// the pointer first comes over the form.
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

#include "forms/Window.h"

class THints {
public:
    // form: the window whose controls get hints; it owns the tooltip window,
    // which goes with it.
    explicit THints(const TWindow& form) : form_(form) {}
    THints(const THints&) = delete;
    THints& operator=(const THints&) = delete;

    void Add(HWND tool, const std::string& hint);
    // The form's WM_SETCURSOR, sent for the form and, through their default
    // handling, for its controls, before the mouse message it announces: the
    // tooltip made here subclasses the tools in time to see that very move.
    void PointerOver() {
        if (!pending_.empty()) AddPending();
    }

private:
    void AddPending();

    const TWindow& form_;
    HWND tooltip_ = nullptr;
    std::vector<std::pair<HWND, std::wstring>> pending_;  // not yet given to tooltip_
};
