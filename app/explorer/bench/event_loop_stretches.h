#pragma once

// For the explorer's benchmarks: the window thread's CPU, and the longest
// stretch of it between two turns of the event loop (what the user waits
// through without a key, click or paint taken). Header only.

#include <time.h>

#include <QAbstractEventDispatcher>
#include <QObject>
#include <algorithm>

namespace explorer_bench {

inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The window thread's CPU from one turn of its event loop to the next.
class Stretches {
  public:
    Stretches() {
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        waits_ =
            QObject::connect(loop, &QAbstractEventDispatcher::aboutToBlock, [this] { Mark(); });
        turns_ = QObject::connect(loop, &QAbstractEventDispatcher::awake, [this] { Mark(); });
    }
    ~Stretches() {
        QObject::disconnect(waits_);
        QObject::disconnect(turns_);
    }
    void Start() {
        last_ = ThreadCpuSeconds();
        longest_ = 0;
    }
    // The stretch that ends now.
    double Mark() {
        const double now = ThreadCpuSeconds();
        const double stretch = now - last_;
        last_ = now;
        longest_ = std::max(longest_, stretch);
        return stretch;
    }
    double Longest() const { return longest_; }

  private:
    QMetaObject::Connection waits_, turns_;
    double last_ = 0;
    double longest_ = 0;
};

}  // namespace explorer_bench
