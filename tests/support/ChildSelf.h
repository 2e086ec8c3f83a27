// The child id with which an IAccessible method speaks of its window itself,
// as a screen reader passes it.
#pragma once

#include <windows.h>

#include <oleacc.h>

inline VARIANT ChildSelf() {
    VARIANT self;
    VariantInit(&self);
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    return self;
}
