#pragma once

#include "tasks/ltvItemData.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

// The visible columns that carry a row's tool tip.
constexpr int TaskToolTipColumns = 4;

// What a row shows besides its record's texts. None of it is kept in the queue file.
struct TaskRowMarks
{
    // The transcoder log of the current run (TaskLog), see tasks/TaskLog.h.
    QVariant log;
    // Tool tips set for the row's cells, one a column (why its task failed, and the like). Until
    // any is set the visible cells' tip sums up the input's streams.
    QStringList toolTips;
    bool ownToolTips = false;
    // A converting task's percentage (int 0..100) and what a screen reader reads for its status.
    QVariant progress;
    QVariant accessibleStatus;
};

// Rows taken out of the list, in list order: the places they held, their records and marks.
struct TakenTaskRows
{
    QVector<int> places;
    QVector<ltvItemData> records;
    QVector<TaskRowMarks> marks;

    qsizetype size() const { return places.size(); }
    bool isEmpty() const { return places.isEmpty(); }
};
