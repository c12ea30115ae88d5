#pragma once

#include "tasks/TaskListRow.h"

#include <QAbstractTableModel>
#include <QList>
#include <QVector>

// The task list: the tasks' records in list order, with what each row shows besides (tool tips,
// the run's log, a converting task's percentage). Its columns are the record's eleven texts in
// row order: "Input File", "Length", "Size", "Status", then the hidden ones. The window shows it,
// the run, the queue file, undo and the command line work on it.
//
// Commands that change many rows at once (Remove, Clear, Undo) reset the model: a view then
// asks again only for the rows it shows, instead of following thousands of single changes.
class TaskListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TaskListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // Texts (a row's record), tool tips, TaskLogRole, TaskStreamsRole, TaskProgressRole and the
    // status's accessible text.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    int count() const { return int(m_records.size()); }
    // Raises EListError for a row outside the list.
    const ltvItemData &record(int row) const;
    const TaskRowMarks &marks(int row) const;
    // All records in list order; a shared copy, so taking it costs nothing until the list changes.
    const QVector<ltvItemData> &records() const { return m_records; }
    // One text of a row (column as in the list: 0 the caption, 1 to 10 the sub-items).
    QString text(int row, int column) const;

    // Changes one text of a row; raises EListError for a row outside the list.
    void setText(int row, int column, const QString &text);
    // Replaces a row's texts and streams; its tool tips sum up the streams again.
    void setRecord(int row, const ltvItemData &record);
    // The same tool tip on every visible column of the row.
    void setToolTip(int row, const QString &tip);
    void setLog(int row, const QVariant &log);
    // A converting task's percentage and the status a screen reader reads; both empty when the
    // task does not convert.
    void setProgress(int row, const QVariant &percent, const QVariant &accessibleStatus);

    // Appends rows in this order, with one insertion for the lot.
    void append(const QVector<ltvItemData> &records);
    void append(const ltvItemData &record) { append(QVector<ltvItemData>{record}); }

    // Takes out the rows flagged, in list order with their places. keptAt, when given, gets the
    // new place of every row before (-1 for one taken).
    TakenTaskRows take(const QVector<bool> &flags, QVector<int> *keptAt = nullptr);
    TakenTaskRows takeAll();
    // Puts taken rows back at their places among the rows the list holds now (a place past the
    // end goes to the end); returns where they went, ascending. keptAt as in take.
    QVector<int> putBack(const TakenTaskRows &taken, QVector<int> *keptAt = nullptr);
    // Row i takes what row source[i] held: its record and marks.
    void reorder(const QVector<int> &source);
    void clear();

private:
    void checkRow(int row) const;
    void rowChanged(int row, int firstColumn, int lastColumn, const QList<int> &roles);

    QVector<ltvItemData> m_records;
    QVector<TaskRowMarks> m_marks;
};
