#include "app/RunDesktopHooks.h"

#include "platform/Services.h"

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
    const QString summary = FStopped ? QStringLiteral("Conversion stopped") : QStringLiteral("Conversion finished");
    FNotifier.notify(summary, QStringLiteral("Completed: %1, failed: %2").arg(FCompleted).arg(FFailed));
}

void RunDesktopHooks::WindowClosing()
{
    FRunning = false;
    FSleep.release();
}
