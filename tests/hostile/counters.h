// What the endurance test watches: GDI objects, USER objects and private
// bytes of this process. Wine answers GetGuiResources with 0 and
// ERROR_CALL_NOT_IMPLEMENTED and leaves PrivateUsage 0, so there the counts
// come from what Wine does keep: its per-process GDI handle table, our
// thread's windows (the only USER objects a refresh could make) and the
// committed private pages.
#pragma once

#include <windows.h>

#include <cstddef>

namespace hostile {

bool UnderWine();
// 0 only where neither Windows nor Wine lets us count: tests that need the
// count skip there rather than pass having seen nothing.
unsigned GdiObjects();
unsigned UserObjects();
std::size_t PrivateBytes();

}  // namespace hostile
