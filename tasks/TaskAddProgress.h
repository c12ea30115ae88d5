#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>

class TaskAdder;
class QWidget;

// The window's side of adding files (TaskAdder): an add that lasts longer than ProgressDelayMs
// shows a progress dialog whose Cancel cancels the add. While an add runs, user input to the
// window (the dialog owner) is held back, except to that dialog; closing a window is not.
class TaskAddProgress : public QObject
{
    Q_OBJECT

public:
    TaskAddProgress(TaskAdder *adder, QWidget *dialogOwner, QObject *parent = nullptr);
    ~TaskAddProgress() override;

    int ProgressDelayMs = 500;
    // The progress dialog while one is shown, else nullptr.
    QProgressDialog *Progress() const { return FProgress; }

Q_SIGNALS:
    void progressShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Started();
    void ShowProgress();
    void UpdateProgress();
    void Ended();
    void HoldInput();
    void ReleaseInput();
    bool IsHeld(const QObject *watched) const;

    QPointer<TaskAdder> FAdder;
    QPointer<QWidget> FDialogOwner;
    QPointer<QProgressDialog> FProgress;
    QTimer FProgressTimer;
    // Input to the owner's widgets is held back while an add runs.
    bool FHolding = false;
};
