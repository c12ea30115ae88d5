#pragma once

#include "convert/ConversionJob.h"

#include <QString>

class ISleepInhibitor;
class INotifier;

// What the desktop hears of a batch run: the system stays awake from its start to its end,
// and an end the user did not watch is told in a notification with the tasks' outcome.
class RunDesktopHooks
{
public:
    RunDesktopHooks(ISleepInhibitor &sleep, INotifier &notifier);

    void RunStarted();
    void TaskEnded(JobOutcome outcome);
    // The run is over (converted, stopped or ended by a failure). windowActive: the user is
    // looking at the window, so no notification. A second call for the same run does nothing.
    void RunEnded(bool windowActive);
    // The window closes: the block goes, and nobody needs telling.
    void WindowClosing();

private:
    ISleepInhibitor &FSleep;
    INotifier &FNotifier;
    bool FRunning = false;
    bool FStopped = false;
    int FCompleted = 0;
    int FFailed = 0;
};
