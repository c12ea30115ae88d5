#pragma once

#include <QList>
#include <QVector>

class QTreeWidget;
class QTreeWidgetItem;

// A row taken out of the list, with the place it held.
struct TakenTaskRow
{
    int row;
    QTreeWidgetItem *item;
};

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

// One flag per row: whether the row is selected.
QVector<bool> SelectedRowFlags(const QTreeWidget *list);

// The list commands. The moves exchange the rows' texts and logs (the focused row stays where
// it is); with nothing selected they change nothing. Each works in one pass over the list,
// whatever its length.
void MoveSelectedTasksUp(QTreeWidget *list);
void MoveSelectedTasksDown(QTreeWidget *list);
// Deletes the selected rows; returns how many. With `taken`, the rows are handed over there
// (in list order, with their places) instead of being deleted.
int RemoveSelectedTasks(QTreeWidget *list, QList<TakenTaskRow> *taken = nullptr);
void ClearTasks(QTreeWidget *list, QList<TakenTaskRow> *taken = nullptr);
// Puts taken rows back at their places among the rows the list holds now (a place past the end
// goes to the end) and selects them.
void RestoreTakenTasks(QTreeWidget *list, const QList<TakenTaskRow> &taken);
