#include "tasks/TaskAddProgress.h"

#include "tasks/TaskAdder.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

TaskAddProgress::TaskAddProgress(TaskAdder *adder, QWidget *dialogOwner, QObject *parent)
    : QObject(parent)
    , FAdder(adder)
    , FDialogOwner(dialogOwner)
{
    FProgressTimer.setSingleShot(true);
    connect(&FProgressTimer, &QTimer::timeout, this, &TaskAddProgress::ShowProgress);
    connect(adder, &TaskAdder::started, this, &TaskAddProgress::Started);
    connect(adder, &TaskAdder::progressed, this, &TaskAddProgress::UpdateProgress);
    // Connected before the window's own handler: the dialog is gone and the input free again
    // when the window hears that the add has ended.
    connect(adder, &TaskAdder::finished, this, &TaskAddProgress::Ended);
}

TaskAddProgress::~TaskAddProgress()
{
    ReleaseInput();
}

void TaskAddProgress::Started()
{
    HoldInput();
    FProgressTimer.start(ProgressDelayMs);
}

void TaskAddProgress::Ended()
{
    FProgressTimer.stop();
    if (QProgressDialog *progress = FProgress.data()) {
        FProgress = nullptr;
        progress->disconnect(this);
        if (FAdder)
            progress->disconnect(FAdder);
        progress->hide();
        progress->deleteLater();
    }
    ReleaseInput();
}

void TaskAddProgress::ShowProgress()
{
    if (!FAdder || !FAdder->IsAdding() || FProgress)
        return;
    FProgress = new QProgressDialog(FDialogOwner);
    FProgress->setObjectName(QStringLiteral("AddProgress"));
    FProgress->setWindowTitle(QApplication::applicationName());
    // The adder's texts, as the translation has them.
    FProgress->setAccessibleName(QCoreApplication::translate("TaskAdder", "Adding files"));
    FProgress->setCancelButtonText(QCoreApplication::translate("TaskAdder", "Cancel"));
    FProgress->setAutoClose(false);
    FProgress->setAutoReset(false);
    FProgress->setMinimumDuration(0);
    connect(FProgress, &QProgressDialog::canceled, FAdder, &TaskAdder::Cancel);
    UpdateProgress();
    FProgress->show();
    Q_EMIT progressShown();
}

void TaskAddProgress::UpdateProgress()
{
    if (!FProgress || !FAdder)
        return;
    FProgress->setMaximum(FAdder->Total());
    FProgress->setValue(FAdder->Appended());
    FProgress->setLabelText(QCoreApplication::translate("TaskAdder", "Adding files to the Task List: %1 of %2")
                                .arg(FAdder->Appended())
                                .arg(FAdder->Total()));
}

void TaskAddProgress::HoldInput()
{
    // Watched for the whole application, so that a widget the owner gains during the add (a
    // menu, an editor) is held back as well as those it had when the add started.
    if (!FDialogOwner || FHolding)
        return;
    qApp->installEventFilter(this);
    FHolding = true;
}

void TaskAddProgress::ReleaseInput()
{
    if (!FHolding)
        return;
    qApp->removeEventFilter(this);
    FHolding = false;
}

bool TaskAddProgress::IsHeld(const QObject *watched) const
{
    // The owner and every widget under it, its own windows included; not the progress dialog,
    // which stays live.
    for (const QWidget *widget = qobject_cast<const QWidget *>(watched); widget; widget = widget->parentWidget()) {
        if (widget == FProgress.data())
            return false;
        if (widget == FDialogOwner.data())
            return true;
    }
    return false;
}

bool TaskAddProgress::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        // Nothing may change the list while rows are still coming. A close is let through: the
        // window stops the add as it closes, so that a logout or a signal is never held up.
        if (!IsHeld(watched))
            return false;
        event->ignore();
        return true;
    default:
        return false;
    }
}
