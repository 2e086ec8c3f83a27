// GoogleTest's own hook for a port, found before its empty one. GoogleTest
// 1.12 makes its Notification (which only its own tests of its threads
// use) of std::mutex and std::condition_variable, which the toolchain's
// win32 thread model does not have; everything else of its threading is
// Win32's own. This one waits on a flag.
#pragma once

#include <atomic>

#define GTEST_HAS_NOTIFICATION_ 1

namespace testing::internal {

class Notification {
public:
    Notification() = default;
    Notification(const Notification&) = delete;
    Notification& operator=(const Notification&) = delete;
    void Notify() { notified_.store(true, std::memory_order_release); }
    void WaitForNotification() {
        while (!notified_.load(std::memory_order_acquire)) {
        }
    }

private:
    std::atomic<bool> notified_{false};
};

}  // namespace testing::internal
