#pragma once

#include <thread>
#include <utility>

// A new thread starts with a copy of its creator's processor state,
// vector registers included. Where the creator (the window's thread, after
// it has painted) last ran 256-bit instructions without clearing their
// upper halves, those halves stay marked in use on the new thread, and
// every SSE instruction of its arithmetic, the C library's exp, log and
// pow among them, then waits on them: a search that takes a second on a
// clean thread took four to five seconds, with the same work. Clearing
// them once at the start is enough: the painting that leaves them in use
// runs on the window's thread only.

// Marks the upper halves of the vector registers unused on this thread
// (vzeroupper); nothing where the processor has no such registers.
void ClearUpperVectorHalves();

// Whether this thread's processor state has the upper halves of the vector
// registers in use; false where the processor cannot tell.
bool UpperVectorHalvesInUse();

// A thread for numerical work: `work` runs on it after
// ClearUpperVectorHalves.
template <class Work>
std::thread StartWorkerThread(Work&& work) {
    return std::thread([work = std::forward<Work>(work)]() mutable {
        ClearUpperVectorHalves();
        work();
    });
}
