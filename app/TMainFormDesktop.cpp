// The main window's side of the desktop: keyboard commands, the run's hooks and the inputs that
// later starts of the program hand over.
#include "app/TMainForm.h"

#include "app/TConversionRun.h"
#include "platform/RunGuarded.h"
#include "tasks/TaskInputNames.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskLog.h"

#include <QDir>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <utility>


void TMainForm::SetUpDesktop()
{
    auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    help->setObjectName(QStringLiteral("scHelp"));
    connect(help, &QShortcut::activated, this, Guarded(FServices.messages, this, &TMainForm::tbtnHelpClick));
    auto *addFiles = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    addFiles->setObjectName(QStringLiteral("scAddFiles"));
    // Follows the button: no adding while a run goes on.
    connect(addFiles, &QShortcut::activated, this, Guarded(FServices.messages, this, [this] {
                if (tbtnAddFile->isEnabled())
                    tbtnAddFileClick();
            }));
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    quit->setObjectName(QStringLiteral("scClose"));
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

void TMainForm::RunStarting()
{
    ForgetUndo();
    // Each task's log is that of the current run.
    for (int row = 0; row < Tasks->count(); ++row)
        ClearTaskLog(Tasks, row);
    RunHooks.RunStarted();
}

void TMainForm::RunTaskFinished(int, JobOutcome outcome)
{
    RunHooks.TaskEnded(outcome);
}

void TMainForm::RunOver()
{
    // Told before the run's closing message box, which waits for the user who is not there.
    RunHooks.RunEnded(isActiveWindow());
}

void TMainForm::RunEnding()
{
    // A start that failed before its run began ends here only.
    RunHooks.RunEnded(isActiveWindow());
    if (!FOfferedInputs.isEmpty())
        QTimer::singleShot(0, this, &TMainForm::AddOfferedInputs);
}

void TMainForm::OpenOfferedInputs(const QString &workingDirectory, const QStringList &arguments)
{
    // The list file is read now: the start that named it has ended when the adding begins, and
    // whoever wrote it may remove it then. Its error is shown from the event loop, so the
    // caller's answer does not wait for the box.
    QStringList entries;
    std::exception_ptr failure;
    try {
        const QDir base(workingDirectory);
        for (const QString &entry : InputEntries(arguments, base.absolutePath())) {
            // An empty line names nothing (the base folder would stand in for it).
            if (!entry.isEmpty())
                entries << QDir::toNativeSeparators(base.absoluteFilePath(entry));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    FOfferedInputs << entries;
    QTimer::singleShot(0, this, [this, failure] {
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
        if (failure)
            RunGuarded(FServices.messages, this, [&] { std::rethrow_exception(failure); });
        if (!ConversionRun->IsBusy())
            AddOfferedInputs();
    });
}

void TMainForm::AddOfferedInputs()
{
    // A window closed at the end of a run takes nothing more.
    if (FOfferedInputs.isEmpty() || !isVisible() || ConversionRun->IsBusy())
        return;
    const QStringList entries = std::exchange(FOfferedInputs, {});
    RunGuarded(FServices.messages, this, [&] {
        AddInputs(entries, [this] {
            if (Tasks->count() > 0)
                SetListCommandsEnabled(true);
        });
    });
}
