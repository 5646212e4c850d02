// The end of a test program that draws with the real engine.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

// Runs the tests, then lets the application quit through its event loop as
// the program does; the engine's GL objects and context go as the
// application then ends.
inline int RunTestsThenQuit(QCoreApplication& app) {
    const int result = RUN_ALL_TESTS();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    return result;
}
