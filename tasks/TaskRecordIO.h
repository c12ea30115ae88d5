#pragma once

#include "tasks/TaskListRow.h"
#include "tasks/ltvItemData.h"

class TaskListModel;

// Copies fields of row `row` of the task list into `record` (selector -2: all; -1: the caption;
// 0 to 9: that sub-item). Fields outside the selector keep what the record held; the seconds of
// the copied time texts are recomputed. Raises EListError for a row outside the list.
void ReadTaskRecord(const TaskListModel *list, int row, int selector, ltvItemData &record);

// Copies fields of `record` into row `row` by the same selectors; only texts are written (with
// -2 also the stream description, and the row's tool tip sums up the streams again).
void WriteTaskRecord(TaskListModel *list, int row, int selector, const ltvItemData &record);

// One line on the input's streams ("Audio: eng aac 2ch · Subtitles: eng · 2 chapters"); empty when
// they were not described.
QString TaskStreamsSummary(const QString &streams);
// A row's tool tip: why its task failed (when it did), then the summary of its streams.
QString TaskRowToolTip(const TaskListModel *list, int row, const QString &reason);
