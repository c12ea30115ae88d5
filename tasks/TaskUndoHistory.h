#pragma once

#include "tasks/TaskListRow.h"

#include <QList>

class QItemSelectionModel;
class TaskListModel;

// The rows that the last Removes and Clears took away, newest last, so that Undo can put them
// back at their places with all they carry.
class TaskUndoHistory
{
public:
    // How many Removes and Clears can be undone, one after another.
    static constexpr int Depth = 10;

    // One Remove or Clear; an empty one is not kept. The oldest step goes beyond Depth.
    void Push(const TakenTaskRows &taken);
    bool CanUndo() const { return !FSteps.isEmpty(); }
    // Puts the newest step's rows back into the list and selects them; false when there is none.
    bool Undo(TaskListModel *list, QItemSelectionModel *selection);
    void Clear() { FSteps.clear(); }

private:
    QList<TakenTaskRows> FSteps;
};
