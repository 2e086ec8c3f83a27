// Work done by another thread of this process while this one answers the
// messages sent to its windows: how another thread (or program) reaches a
// form. Win32 threads: the toolchain's win32 model has no std::thread.
#pragma once

#include <windows.h>

// Runs work on a new thread and takes this thread's sent messages until it
// ends. False if the thread could not start or did not end in ten seconds.
template <class Work>
bool RunOnAnotherThread(Work work) {
    struct Call {
        Work& work;
        static DWORD WINAPI Run(LPVOID self) {
            static_cast<Call*>(self)->work();
            return 0;
        }
    } call{work};
    HANDLE thread = CreateThread(nullptr, 0, &Call::Run, &call, 0, nullptr);
    if (!thread) return false;
    DWORD woke;
    while ((woke = MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_SENDMESSAGE)) ==
           WAIT_OBJECT_0 + 1) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
    }
    // A thread still running would use call after we return: wait it out.
    if (woke != WAIT_OBJECT_0) WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    return woke == WAIT_OBJECT_0;
}
