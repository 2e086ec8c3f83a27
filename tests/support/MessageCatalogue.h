// The tests' catalogues of messages, built from the program's table of
// messages (src/forms/MessageRows.h): a message added there is sent by
// every test that sends its kind.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "forms/MessageShapes.h"

struct TNamedMessage {
    const char* name;
    UINT msg;
};

// Every message of the table, by its name.
inline constexpr TNamedMessage kTableMessages[] = {
#define ROW(msg, ...) {#msg, msg},
#include "forms/MessageRows.h"
#undef ROW
};

// A message as a test sends it, named for the test's name.
struct TMalformed {
    std::string name;
    UINT msg;
    WPARAM wParam;
};

inline void PrintTo(const TMalformed& m, std::ostream* os) { *os << m.name; }

// The wParams with which the receiver reaches through lParam where 0 would
// not have it, or with which a message is sent more than once (then the
// suffix tells the cases apart). A count from wParam is 1 unless named here.
struct TWParamCase {
    UINT msg;
    WPARAM wParam;
    const char* suffix;
};
inline constexpr TWParamCase kWParamCases[] = {
    {WM_NCCALCSIZE, FALSE, ""},
    {WM_NCCALCSIZE, TRUE, "_TRUE"},
    {WM_DPICHANGED, 0, "_0"},
    {WM_DPICHANGED, MAKEWPARAM(0xFFFF, 0xFFFF), "_65535"},
    {WM_STYLECHANGING, static_cast<WPARAM>(GWL_STYLE), ""},
    {WM_STYLECHANGED, static_cast<WPARAM>(GWL_STYLE), ""},
    {WM_GETTEXT, 64, ""},
    {TTM_GETTEXTW, 64, ""},
    {TTM_GETTEXTA, 64, ""},
    {TTM_TRACKACTIVATE, TRUE, ""},
    {TTM_ADJUSTRECT, TRUE, ""},
    {TTM_SETTITLEW, TTI_INFO, ""},
    {TTM_SETTITLEA, TTI_INFO, ""},
};

// Each message whose lParam must point to something, with lParam 0.
inline std::vector<TMalformed> MessagesLackingTheirPointer() {
    std::vector<TMalformed> out;
    for (const TNamedMessage& m : kTableMessages) {
        const TMessageRow* row = Describe(m.msg).row;
        if (!row || !row->l.access || row->l.zeroOk) continue;
        bool named = false;
        for (const TWParamCase& c : kWParamCases) {
            if (c.msg != m.msg) continue;
            out.push_back({std::string(m.name) + c.suffix, m.msg, c.wParam});
            named = true;
        }
        if (!named) out.push_back({m.name, m.msg, row->l.count == TCount::WParam ? 1u : 0u});
    }
    return out;
}

// The controls' messages, each family (named by its prefix: BM_, TTM_, ...)
// from the start of the block of sixteen that holds its first message to its
// last message, so that the numbers no row knows between and just before
// them are in too; families that meet are one range.
struct TMessageRange {
    std::string name;
    UINT first, last;
};

inline std::vector<TMessageRange> ControlMessageRanges() {
    std::vector<TMessageRange> families;
    for (const TNamedMessage& m : kTableMessages) {
        const std::string name(m.name);
        const std::string prefix = name.substr(0, name.find('_') + 1);
        if (prefix == "WM_") continue;  // the system's own, no control's
        auto f = std::find_if(families.begin(), families.end(),
                              [&](const TMessageRange& r) { return r.name == prefix; });
        if (f == families.end()) {
            families.push_back({prefix, m.msg, m.msg});
        } else {
            f->first = std::min(f->first, m.msg);
            f->last = std::max(f->last, m.msg);
        }
    }
    for (TMessageRange& f : families) f.first &= ~0xFu;
    std::sort(families.begin(), families.end(),
              [](const TMessageRange& a, const TMessageRange& b) { return a.first < b.first; });
    std::vector<TMessageRange> ranges;
    for (const TMessageRange& f : families) {
        if (!ranges.empty() && f.first <= ranges.back().last + 1) {
            ranges.back().name += "/" + f.name;
            ranges.back().last = std::max(ranges.back().last, f.last);
        } else {
            ranges.push_back(f);
        }
    }
    return ranges;
}
