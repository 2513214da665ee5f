#pragma once

// What the picture programs share.

#include <QCoreApplication>
#include <QElapsedTimer>

// Lets the program's event loop run for `ms` milliseconds, so that layouts,
// paints and timers settle before a picture is taken.
inline void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}
