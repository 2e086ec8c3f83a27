// The record of faults that the probe keeps inside the program and the
// driver reads from outside: a section of shared memory named after the
// program's process id, made by the driver before the program runs.
#pragma once

#include <windows.h>

#include <cwchar>

namespace e2e {

struct FaultRecord {
    DWORD code;          // EXCEPTION_ACCESS_VIOLATION, _STACK_OVERFLOW, STATUS_HEAP_CORRUPTION
    DWORD access;        // an access violation's: 0 reading, 1 writing, 8 executing
    ULONG64 address;     // of the faulting instruction
    ULONG64 target;      // the address an access violation tried
    ULONG64 offset;      // of the instruction in its module
    wchar_t module[64];  // its module's file name; empty: unknown
};

// A message the driver asks the probe to send from the program's own thread,
// as the system sends it; the probe sends it when done differs from asked,
// then sets done to asked.
struct OwnThreadSend {
    volatile LONG asked;
    volatile LONG done;
    ULONG64 hwnd;
    ULONG64 wParam;
    ULONG64 lParam;
    DWORD msg;
};

struct FaultLog {
    volatile LONG watching;  // the probe's handler is in place
    volatile LONG taken;     // slots taken
    volatile LONG count;     // records written whole
    FaultRecord records[64];
    OwnThreadSend send;
};

constexpr DWORD kHeapCorruption = 0xC0000374;  // STATUS_HEAP_CORRUPTION

inline void FaultLogName(DWORD pid, wchar_t (&name)[64]) {
    std::swprintf(name, 64, L"KomorebiE2EFaults-%lu", static_cast<unsigned long>(pid));
}

}  // namespace e2e
