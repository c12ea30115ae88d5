#include "tasks/TaskUndoHistory.h"

#include <QTreeWidgetItem>

TaskUndoHistory::~TaskUndoHistory()
{
    Clear();
}

void TaskUndoHistory::Delete(const QList<TakenTaskRow> &step)
{
    for (const TakenTaskRow &t : step)
        delete t.item;
}

void TaskUndoHistory::Push(const QList<TakenTaskRow> &taken)
{
    if (taken.isEmpty())
        return;
    FSteps.append(taken);
    while (FSteps.size() > Depth)
        Delete(FSteps.takeFirst());
}

bool TaskUndoHistory::Undo(QTreeWidget *list)
{
    if (FSteps.isEmpty())
        return false;
    RestoreTakenTasks(list, FSteps.takeLast());
    return true;
}

void TaskUndoHistory::Clear()
{
    for (const QList<TakenTaskRow> &step : std::as_const(FSteps))
        Delete(step);
    FSteps.clear();
}
