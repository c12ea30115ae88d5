/*
 * Wraps a TaskListModel in a tree view set up as a flat list of whole-row, multi-row selections
 * with no in-place editing, and turns row numbers into column-0 model indexes for the selection
 * model. The selection helpers go through selectionModel(), so they only work once setModel() has
 * run in the constructor.
 */
#include "tasks/TaskListView.h"

#include "tasks/TaskListCommands.h"
#include "tasks/TaskListModel.h"

#include <QHeaderView>

TaskListView::TaskListView(TaskListModel *tasks, QWidget *parent)
    : QTreeView(parent)
    , m_tasks(tasks)
{
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setModel(tasks);
}

bool TaskListView::isRowSelected(int row) const
{
    // A row outside the list gives an invalid index, which the selection model reports as not
    // selected.
    return selectionModel()->isSelected(model()->index(row, 0));
}

void TaskListView::setRowSelected(int row, bool selected)
{
    const QModelIndex index = model()->index(row, 0);
    if (index.isValid())
        selectionModel()->select(index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                            | QItemSelectionModel::Rows);
}

int TaskListView::firstSelectedRow() const
{
    return FirstSelectedRow(selectionModel());
}

void TaskListView::setCurrentRow(int row)
{
    setCurrentIndex(model()->index(row, 0));
}

QRect TaskListView::visualRowRect(int row) const
{
    // The row across the columns in sight, from the first to the last.
    const QModelIndex base = model()->index(row, 0);
    if (!base.isValid())
        return {};
    // -offset() is where the header's content starts and length()-offset()-1 is its last pixel, so
    // first and last are the leftmost and rightmost columns in visual order.
    const int first = header()->logicalIndexAt(-header()->offset());
    const int last = header()->logicalIndexAt(header()->length() - header()->offset() - 1);
    return visualRect(base.siblingAtColumn(first)) | visualRect(base.siblingAtColumn(last));
}
