/*
 * Keeps the sleep block and the end-of-run notification in step with one batch run. RunStarted
 * clears the counts and takes the block, TaskEnded tallies each outcome, and RunEnded or
 * WindowClosing release the block; FRunning makes RunEnded act once per run.
 */
#include "app/RunDesktopHooks.h"

#include "platform/Services.h"

#include <QCoreApplication>

RunDesktopHooks::RunDesktopHooks(ISleepInhibitor &sleep, INotifier &notifier)
    : FSleep(sleep)
    , FNotifier(notifier)
{
}

void RunDesktopHooks::RunStarted()
{
    FRunning = true;
    FStopped = false;
    FCompleted = FFailed = 0;
    FSleep.inhibit();
}

void RunDesktopHooks::TaskEnded(JobOutcome outcome)
{
    switch (outcome) {
    case JobOutcome::Complete:
        ++FCompleted;
        break;
    case JobOutcome::Failed:
        ++FFailed;
        break;
    case JobOutcome::Stopped:
        FStopped = true;
        break;
    }
}

void RunDesktopHooks::RunEnded(bool windowActive)
{
    if (!FRunning)
        return;
    FRunning = false;
    FSleep.release();
    if (windowActive)
        return;
    // The title depends on whether any task stopped; the body uses the tallies, e.g. 3 completed
    // and 1 failed gives "Completed: 3, failed: 1".
    const QString summary = FStopped ? QCoreApplication::translate("RunDesktopHooks", "Conversion stopped") : QCoreApplication::translate("RunDesktopHooks", "Conversion finished");
    FNotifier.notify(summary, QCoreApplication::translate("RunDesktopHooks", "Completed: %1, failed: %2").arg(FCompleted).arg(FFailed));
}

void RunDesktopHooks::WindowClosing()
{
    FRunning = false;
    FSleep.release();
}
