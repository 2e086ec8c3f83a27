// The form tests' program counts every allocation made through operator new,
// so a test can see what making and destroying something leaves behind.
#pragma once

// Allocations made so far, and of those the ones not yet freed.
long AllocationsMade();
long AllocationsLive();
