#pragma once

#include "tasks/ltvItemData.h"

#include <QString>
#include <QVariant>

#include <array>

// The visible columns that carry a row's tool tip.
constexpr int TaskToolTipColumns = 4;

// What a row shows besides its record's texts. None of it is kept in the queue file.
struct TaskRowMarks
{
    // The transcoder log of the current run (TaskLog), see tasks/TaskLog.h.
    QVariant log;
    // Tool tips set for the row's cells (why its task failed, and the like). Until any is set the
    // visible cells' tip sums up the input's streams.
    std::array<QString, TaskTextCount> toolTips;
    bool ownToolTips = false;
    // A converting task's percentage (int 0..100) and what a screen reader reads for its status.
    QVariant progress;
    QVariant accessibleStatus;
};

// One row of the task list: the task's record and what the row shows besides.
struct TaskListRow
{
    ltvItemData record;
    TaskRowMarks marks;
};

// A row taken out of the list, with the place it held.
struct TakenTaskRow
{
    int row;
    TaskListRow data;
};
