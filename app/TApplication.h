#pragma once

#include <QApplication>

// The application object. Every slot and event handler that can raise an error shows it in the
// top-level error box itself (RunGuarded); notify() only catches what one of them missed.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);

    // An error that reaches this point is logged with the receiver and event; the event counts
    // as not handled. Debug builds abort, so a test finds the handler that let it through.
    bool notify(QObject *receiver, QEvent *event) override;
};
