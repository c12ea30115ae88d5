#pragma once

#include "app/TApplication.h"
#include "tests/support/TestServices.h"

#include <QApplication>
#include <QTest>

// Makes a window the application's active one (the platform reports it before the application knows).
inline bool Activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// The tests' main: the real application object (whose last-resort catch aborts on an error a
// handler let through) in the offscreen platform.
#define TESSIVO_TEST_MAIN(TestObject)                                                                  \
    int main(int argc, char *argv[])                                                                   \
    {                                                                                                  \
        qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"                  \
                                                                        : qgetenv("QT_QPA_PLATFORM")); \
        TApplication app(argc, argv);                                                                  \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                       \
        TestObject tc;                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                          \
    }
