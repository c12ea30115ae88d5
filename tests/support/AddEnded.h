#pragma once

#include "app/TMainForm.h"
#include "tasks/TaskAdder.h"

#include <QSignalSpy>

// Adding returns at once and the rows come in as their probes end: waits, in the event loop,
// until the window's add has ended. False when it still runs after timeoutMs.
inline bool AddEnded(TMainForm &form, int timeoutMs = 60000)
{
    if (!form.TaskAdding->IsAdding())
        return true;
    QSignalSpy ended(form.TaskAdding, &TaskAdder::finished);
    return ended.wait(timeoutMs);
}
