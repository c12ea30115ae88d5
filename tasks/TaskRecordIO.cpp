/*
 * Copies task fields between a task-list row and a record by selector, and builds a row's tool tip
 * from its stream description; a selector of 0 to 9 maps to text column selector + 1, because
 * column 0 holds the caption.
 */
#include "tasks/TaskRecordIO.h"

#include "tasks/ProbeDetails.h"
#include "tasks/ProbeDetailsSummary.h"
#include "tasks/TaskListModel.h"
#include "tasks/TimeText.h"

void ReadTaskRecord(const TaskListModel *list, int row, int selector, ltvItemData &record)
{
    const ltvItemData &held = list->record(row);
    if (selector == TaskField::All) {
        // Every text column and the streams are copied first, so the seconds are derived from the
        // copied time texts.
        for (int column = 0; column < TaskTextCount; ++column)
            TaskText(record, column) = TaskText(held, column);
        record.Streams = held.Streams;
        DeriveTaskSeconds(record);
    } else if (selector == TaskField::Caption) {
        record.InputPath = held.InputPath;
    } else if (selector >= 0 && selector <= 9) {
        TaskText(record, selector + 1) = TaskText(held, selector + 1);
        // Only the seconds of the one copied text are recomputed.
        DeriveTaskSeconds(record, selector);
    }
}

void WriteTaskRecord(TaskListModel *list, int row, int selector, const ltvItemData &record)
{
    if (selector == TaskField::All) {
        list->setRecord(row, record);
    } else if (selector == TaskField::Caption) {
        list->setText(row, 0, record.InputPath);
    } else if (selector >= 0 && selector <= 9) {
        list->setText(row, selector + 1, TaskText(record, selector + 1));
    } else {
        list->record(row); // a row outside the list is an error whatever the selector
    }
}

QString TaskStreamsSummary(const QString &streams)
{
    // An empty description is not parsed.
    return streams.isEmpty() ? QString() : ProbeDetailsSummary(ParseProbeDetails(streams.toUtf8()));
}

QString TaskRowToolTip(const TaskListModel *list, int row, const QString &reason)
{
    const QString summary = TaskStreamsSummary(list->record(row).Streams);
    // The newline goes in only when both parts exist: reason "Failed" with no summary gives
    // "Failed".
    if (reason.isEmpty() || summary.isEmpty())
        return reason + summary;
    return reason + QLatin1Char('\n') + summary;
}
