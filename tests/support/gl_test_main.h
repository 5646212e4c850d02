// The end of a test program that draws with the real engine.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

// Without any display the GUI platform cannot start; the offscreen one then
// starts without OpenGL, and the tests that draw skip. Called before the
// application is made.
inline void OffscreenWithoutADisplay() {
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the tests, then lets the application quit through its event loop as
// the program does; the engine's GL objects and context go as the
// application then ends.
inline int RunTestsThenQuit(QCoreApplication& app) {
    const int result = RUN_ALL_TESTS();
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    return result;
}
