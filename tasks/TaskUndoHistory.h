#pragma once

#include "tasks/TaskListCommands.h"

#include <QList>

class QTreeWidget;

// The rows that the last Removes and Clears took away, newest last, so that Undo can put them
// back at their places with all they carry. Owns the rows it keeps.
class TaskUndoHistory
{
public:
    // How many Removes and Clears can be undone, one after another.
    static constexpr int Depth = 10;

    TaskUndoHistory() = default;
    TaskUndoHistory(const TaskUndoHistory &) = delete;
    TaskUndoHistory &operator=(const TaskUndoHistory &) = delete;
    ~TaskUndoHistory();

    // One Remove or Clear; an empty one is not kept. The oldest step goes beyond Depth.
    void Push(const QList<TakenTaskRow> &taken);
    bool CanUndo() const { return !FSteps.isEmpty(); }
    // Puts the newest step's rows back into the list; false when there is none.
    bool Undo(QTreeWidget *list);
    void Clear();

private:
    static void Delete(const QList<TakenTaskRow> &step);

    QList<QList<TakenTaskRow>> FSteps;
};
