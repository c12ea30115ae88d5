#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;
struct TaskLog;

// The log window of one task: its command line and transcoder output, read-only and selectable.
// One instance lives as long as the main window; it is hidden, not destroyed, when closed, and
// the main window stays usable while it is open. It opens over the main window.
class TLogForm : public QWidget
{
    Q_OBJECT

public:
    explicit TLogForm(QWidget *owner);

    // Shows the log of the task whose input is inputPath.
    void ShowLog(const QString &inputPath, const TaskLog &log);

    QPlainTextEdit *memLog = nullptr;
    QPushButton *btnClose = nullptr;

private:
    // Centres the window over the main window (a window of its own would open at the screen's corner).
    void PlaceOverOwner();
};
