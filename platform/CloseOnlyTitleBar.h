#pragma once

#include <QObject>
#include <QString>

class QWidget;

// Keeps a fixed dialog's title bar down to its close button.
//
// Qt asks for that through the Motif hints, which most X11 window managers honour. Openbox
// takes minimise and maximise away only from windows whose first type is a toolbar or a menu,
// so under it the dialog names a toolbar type ahead of its dialog type; every other window
// manager keeps reading the dialog type alone.
class CloseOnlyTitleBar : public QObject
{
    Q_OBJECT

public:
    // Watches the dialog and sets its window type each time it is about to be mapped.
    static void Install(QWidget *dialog);

    // The name the running X11 window manager gives itself; empty off X11 or without one.
    static QString WindowManagerName();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CloseOnlyTitleBar(QWidget *dialog);
};
