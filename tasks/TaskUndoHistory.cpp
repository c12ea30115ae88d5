/*
 * Keeps each non-empty step as it comes and drops the oldest beyond Depth; Undo hands the newest
 * to RestoreTakenTasks and forgets it.
 */
#include "tasks/TaskUndoHistory.h"

#include "tasks/TaskListCommands.h"

void TaskUndoHistory::Push(const TakenTaskRows &taken)
{
    if (taken.isEmpty())
        return;
    FSteps.append(taken);
    while (FSteps.size() > Depth)
        FSteps.removeFirst();
}

bool TaskUndoHistory::Undo(TaskListModel *list, QItemSelectionModel *selection)
{
    if (FSteps.isEmpty())
        return false;
    RestoreTakenTasks(list, selection, FSteps.takeLast());
    return true;
}
