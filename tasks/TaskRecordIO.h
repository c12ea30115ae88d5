#pragma once

#include "tasks/ltvItemData.h"

class QTreeWidget;
class QTreeWidgetItem;

// Copies fields of row `row` of the task list into `record` (selector -2: all; -1: the caption;
// 0 to 9: that sub-item). Fields outside the selector keep what the record held; the seconds of
// the copied time texts are recomputed. Raises EListError for a row outside the list.
void ReadTaskRecord(const QTreeWidget *list, int row, int selector, ltvItemData &record);

// Copies fields of `record` into row `row` by the same selectors; only texts are written.
void WriteTaskRecord(QTreeWidget *list, int row, int selector, const ltvItemData &record);

// Copies all eleven texts of the record and its stream description into a row item (one that may
// not be in a list yet); the row's tool tip sums up the streams.
void WriteTaskItem(QTreeWidgetItem *item, const ltvItemData &record);

// The visible columns that carry a row's tool tip.
constexpr int TaskToolTipColumns = 4;
// One line on the input's streams ("Audio: eng aac 2ch · Subtitles: eng · 2 chapters"); empty when
// they were not described.
QString TaskStreamsSummary(const QString &streams);
// A row's tool tip: why its task failed (when it did), then the summary of its streams.
QString TaskRowToolTip(const QTreeWidgetItem *item, const QString &reason);
