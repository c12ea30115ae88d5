#pragma once

#include <QCoreApplication>
#include <QTest>

// The application object of the suites without windows. As the program's own, an error that
// leaves an event handler is reported with the receiver and event, and aborts the test, so the
// suite finds the handler that let it through.
class CoreTestApplication : public QCoreApplication
{
public:
    CoreTestApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// The main of a suite that tests Qt-Core-only code and links nothing else of Qt.
#define TESSIVO_CORE_TEST_MAIN(TestObject)                                                                             \
    int main(int argc, char *argv[])                                                                                   \
    {                                                                                                                  \
        CoreTestApplication app(argc, argv);                                                                           \
        TestObject tc;                                                                                                 \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&tc, argc, argv);                                                                          \
    }
