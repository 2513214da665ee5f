#include "numerics/worker_thread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "numerics/vector_state_test_support.h"

namespace {

// A thread started from one whose upper halves are in use inherits them
// (where the processor has them and can tell); a worker thread clears them
// before its work, which then runs at full speed.
TEST(WorkerThread, StartsWithTheUpperVectorHalvesClear) {
    LeaveUpperVectorHalvesInUse();
    if (!UpperVectorHalvesInUse()) GTEST_SKIP() << "the processor does not tell";
    bool inheritedByPlainThread = false;
    std::thread([&] { inheritedByPlainThread = UpperVectorHalvesInUse(); }).join();
    LeaveUpperVectorHalvesInUse();
    bool inWorker = true;
    double work = 0.0;
    StartWorkerThread([&] {
        inWorker = UpperVectorHalvesInUse();
        work = std::exp(1.0);
    }).join();
    EXPECT_FALSE(inWorker) << "a plain thread inherited them: " << inheritedByPlainThread;
    EXPECT_EQ(work, std::exp(1.0));

    LeaveUpperVectorHalvesInUse();
    ClearUpperVectorHalves();
    EXPECT_FALSE(UpperVectorHalvesInUse());
}

}  // namespace
