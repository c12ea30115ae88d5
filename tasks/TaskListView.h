#pragma once

#include <QTreeView>

class TaskListModel;

// The task list as the window shows it (`ltvTask`): a report-style view of a TaskListModel with
// whole rows selected, several at a time, and nothing edited in place. It keeps no task data:
// the rows are asked from the model, and only those on screen.
class TaskListView : public QTreeView
{
    Q_OBJECT

public:
    explicit TaskListView(TaskListModel *tasks, QWidget *parent = nullptr);

    TaskListModel *tasks() const { return m_tasks; }

    // A row's selection, as a click would leave it (the whole row).
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    // The first selected row in list order; -1 when none is.
    int firstSelectedRow() const;
    // Makes the row current and the only one selected, as a click on it does.
    void setCurrentRow(int row);
    QRect visualRowRect(int row) const;

private:
    TaskListModel *m_tasks;
};
