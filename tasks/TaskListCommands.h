#pragma once

#include "tasks/TaskListRow.h"

#include <QList>
#include <QVector>

class QItemSelectionModel;
class TaskListModel;

// Where each row's texts come from after a move, and which rows are selected then.
struct TaskMovePlan
{
    QVector<int> source;     // row i takes the texts row source[i] held before
    QVector<bool> selected;  // selection after the move
};

// Move Up: each selected row from the second on, top to bottom, trades its texts with the row
// above and hands its selection up. A block moves as a whole unless it includes the first row.
TaskMovePlan PlanMoveUp(const QVector<bool> &selected);
// Move Down: the mirror image, bottom to top; the last row never moves down.
TaskMovePlan PlanMoveDown(const QVector<bool> &selected);

// One flag per row of the selection's model: whether the row is selected.
QVector<bool> SelectedRowFlags(const QItemSelectionModel *selection);
// The first selected row in list order; -1 when none is.
int FirstSelectedRow(const QItemSelectionModel *selection);

// The list commands, on the list and the selection a view keeps of it. The moves exchange the
// rows' texts and logs (the focused row stays where it is); with nothing selected they change
// nothing. Each works in one pass over the list, whatever its length.
void MoveSelectedTasksUp(TaskListModel *list, QItemSelectionModel *selection);
void MoveSelectedTasksDown(TaskListModel *list, QItemSelectionModel *selection);
// Deletes the selected rows; returns how many. With `taken`, the rows are handed over there
// (in list order, with their places).
int RemoveSelectedTasks(TaskListModel *list, QItemSelectionModel *selection, TakenTaskRows *taken = nullptr);
void ClearTasks(TaskListModel *list, TakenTaskRows *taken = nullptr);
// Puts taken rows back at their places among the rows the list holds now (a place past the end
// goes to the end) and selects them; the focused row stays the same task.
void RestoreTakenTasks(TaskListModel *list, QItemSelectionModel *selection, const TakenTaskRows &taken);
