/*
 * Carries out Move Up, Move Down, Remove, Clear and the return of taken rows on a TaskListModel
 * and a view's selection model. Moves are planned on row flags built from the selection's ranges,
 * applied by reorder, and the moved flags become the new selection. Removal and restore go through
 * take and putBack, which reset the model, so the current row is read before the change and mapped
 * through keptAt after it.
 */
#include "tasks/TaskListCommands.h"

#include "tasks/TaskListModel.h"

#include <QItemSelection>
#include <QItemSelectionModel>

#include <utility>

namespace {

QVector<int> Identity(qsizetype n)
{
    QVector<int> order(n);
    for (int i = 0; i < n; ++i)
        order[i] = i;
    return order;
}

// One selection change for the whole list: whole rows, in runs.
void SelectRows(QItemSelectionModel *selection, const QVector<int> &rows)
{
    const QAbstractItemModel *model = selection->model();
    const int lastColumn = model->columnCount() - 1;
    QItemSelection ranges;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        // Consecutive rows join into one range spanning every column: rows 2, 3, 4 and 7 make the
        // ranges 2–4 and 7–7.
        while (last + 1 < rows.size() && rows[last + 1] == rows[last] + 1)
            ++last;
        ranges.select(model->index(rows[i], 0), model->index(rows[last], lastColumn));
        i = last + 1;
    }
    selection->select(ranges, QItemSelectionModel::ClearAndSelect);
}

void ApplyMove(TaskListModel *list, QItemSelectionModel *selection, const TaskMovePlan &plan)
{
    // The texts, tool tips, log and streams belong to the task, not to the place: they all move.
    list->reorder(plan.source);
    // The current (focused) row is left alone.
    QVector<int> rows;
    for (int row = 0; row < plan.selected.size(); ++row) {
        if (plan.selected[row])
            rows << row;
    }
    SelectRows(selection, rows);
}

// The current row's place before a change that resets the list.
int CurrentRow(const QItemSelectionModel *selection)
{
    const QModelIndex current = selection->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void SetCurrentRow(QItemSelectionModel *selection, int row)
{
    if (row >= 0)
        selection->setCurrentIndex(selection->model()->index(row, 0), QItemSelectionModel::NoUpdate);
}

} // namespace

TaskMovePlan PlanMoveUp(const QVector<bool> &selected)
{
    // Swapping from the top down lets a block climb as a whole: flags 0,1,1 give source 1,2,0 and
    // flags 1,1,0.
    TaskMovePlan plan{Identity(selected.size()), selected};
    for (int i = 1; i < plan.selected.size(); ++i) {
        if (plan.selected[i]) {
            std::swap(plan.source[i], plan.source[i - 1]);
            plan.selected[i - 1] = true;
            plan.selected[i] = false;
        }
    }
    return plan;
}

TaskMovePlan PlanMoveDown(const QVector<bool> &selected)
{
    TaskMovePlan plan{Identity(selected.size()), selected};
    // Working from the bottom up mirrors Move Up: flags 1,1,0 give source 2,0,1 and flags 0,1,1.
    for (int i = int(plan.selected.size()) - 2; i >= 0; --i) {
        if (plan.selected[i]) {
            std::swap(plan.source[i], plan.source[i + 1]);
            plan.selected[i + 1] = true;
            plan.selected[i] = false;
        }
    }
    return plan;
}

QVector<bool> SelectedRowFlags(const QItemSelectionModel *selection)
{
    // From the selection's ranges: asking each row would cost a search of the ranges per row.
    QVector<bool> flags(selection->model()->rowCount(), false);
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange &range : ranges) {
        // Only top-level ranges that start at column 0 count, and rows past the model's count are
        // ignored.
        if (range.parent().isValid() || range.left() > 0)
            continue;
        for (int row = range.top(); row <= range.bottom() && row < flags.size(); ++row)
            flags[row] = true;
    }
    return flags;
}

int FirstSelectedRow(const QItemSelectionModel *selection)
{
    int first = -1;
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange &range : ranges) {
        // The ranges are not kept in row order, so every one is scanned for the least top.
        if (!range.parent().isValid() && range.left() == 0 && (first < 0 || range.top() < first))
            first = range.top();
    }
    return first;
}

void MoveSelectedTasksUp(TaskListModel *list, QItemSelectionModel *selection)
{
    const QVector<bool> selected = SelectedRowFlags(selection);
    if (selected.contains(true))
        ApplyMove(list, selection, PlanMoveUp(selected));
}

void MoveSelectedTasksDown(TaskListModel *list, QItemSelectionModel *selection)
{
    const QVector<bool> selected = SelectedRowFlags(selection);
    if (selected.contains(true))
        ApplyMove(list, selection, PlanMoveDown(selected));
}

int RemoveSelectedTasks(TaskListModel *list, QItemSelectionModel *selection, TakenTaskRows *taken)
{
    const QVector<bool> selected = SelectedRowFlags(selection);
    const int count = int(selected.count(true));
    if (count == 0)
        return 0;
    const int current = CurrentRow(selection);
    QVector<int> keptAt;
    TakenTaskRows rows = list->take(selected, &keptAt);
    // keptAt holds each old row's new place, and -1 for a taken row, so a removed current row
    // leaves no current index. For example, current row 5 with rows 1 and 3 taken becomes row 3.
    SetCurrentRow(selection, current >= 0 && current < keptAt.size() ? keptAt[current] : -1);
    if (taken)
        *taken = std::move(rows);
    return count;
}

void ClearTasks(TaskListModel *list, TakenTaskRows *taken)
{
    TakenTaskRows rows = list->takeAll();
    if (taken)
        *taken = std::move(rows);
}

void RestoreTakenTasks(TaskListModel *list, QItemSelectionModel *selection, const TakenTaskRows &taken)
{
    if (taken.isEmpty())
        return;
    const int current = CurrentRow(selection);
    QVector<int> keptAt;
    const QVector<int> restoredAt = list->putBack(taken, &keptAt);
    SelectRows(selection, restoredAt);
    // The current row is mapped through putBack's keptAt in the same way, so the focus stays on
    // the same task as the taken rows reappear around it.
    SetCurrentRow(selection, current >= 0 && current < keptAt.size() ? keptAt[current] : -1);
}
