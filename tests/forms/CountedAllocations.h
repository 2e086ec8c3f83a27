// The form tests' program counts every allocation made through operator new,
// so a test can see what making and destroying something leaves behind.
#pragma once

// Allocations made so far, and of those the ones not yet freed.
long AllocationsMade();
long AllocationsLive();

// While one lives, every block let go is kept from the heap and filled with
// the address of a trap, so that code which calls through a pointer it reads
// from freed memory calls the trap instead, every time, and is counted. The
// blocks go back to the heap when it goes. One at a time, on one thread.
class FreedMemoryTrapped {
public:
    FreedMemoryTrapped();
    ~FreedMemoryTrapped();
    FreedMemoryTrapped(const FreedMemoryTrapped&) = delete;
    FreedMemoryTrapped& operator=(const FreedMemoryTrapped&) = delete;
};
// Calls through freed memory seen while one lived, since the last one began.
long CallsThroughFreedMemory();
