#include "tasks/TaskRecordIO.h"

#include "platform/TessivoError.h"
#include "tasks/ProbeDetails.h"
#include "tasks/ProbeDetailsSummary.h"
#include "tasks/TimeText.h"

#include <QTreeWidget>

namespace {

QTreeWidgetItem *RowItem(const QTreeWidget *list, int row)
{
    QTreeWidgetItem *item = row >= 0 ? list->topLevelItem(row) : nullptr;
    if (!item)
        throw EListError(row);
    return item;
}

} // namespace

void ReadTaskRecord(const QTreeWidget *list, int row, int selector, ltvItemData &record)
{
    const QTreeWidgetItem *item = RowItem(list, row);
    if (selector == TaskField::All) {
        for (int column = 0; column < TaskTextCount; ++column)
            TaskText(record, column) = item->text(column);
        record.Streams = item->data(0, TaskStreamsRole).toString();
        DeriveTaskSeconds(record);
    } else if (selector == TaskField::Caption) {
        record.InputPath = item->text(0);
    } else if (selector >= 0 && selector <= 9) {
        TaskText(record, selector + 1) = item->text(selector + 1);
        DeriveTaskSeconds(record, selector);
    }
}

void WriteTaskItem(QTreeWidgetItem *item, const ltvItemData &record)
{
    for (int column = 0; column < TaskTextCount; ++column)
        item->setText(column, TaskText(record, column));
    if (!record.Streams.isEmpty() || item->data(0, TaskStreamsRole).isValid())
        item->setData(0, TaskStreamsRole, record.Streams);
    const QString summary = TaskStreamsSummary(record.Streams);
    for (int column = 0; column < TaskToolTipColumns; ++column)
        item->setToolTip(column, summary);
}

QString TaskStreamsSummary(const QString &streams)
{
    return streams.isEmpty() ? QString() : ProbeDetailsSummary(ParseProbeDetails(streams.toUtf8()));
}

QString TaskRowToolTip(const QTreeWidgetItem *item, const QString &reason)
{
    const QString summary = TaskStreamsSummary(item->data(0, TaskStreamsRole).toString());
    if (reason.isEmpty() || summary.isEmpty())
        return reason + summary;
    return reason + QLatin1Char('\n') + summary;
}

void WriteTaskRecord(QTreeWidget *list, int row, int selector, const ltvItemData &record)
{
    QTreeWidgetItem *item = RowItem(list, row);
    if (selector == TaskField::All) {
        WriteTaskItem(item, record);
    } else if (selector == TaskField::Caption) {
        item->setText(0, record.InputPath);
    } else if (selector >= 0 && selector <= 9) {
        item->setText(selector + 1, TaskText(record, selector + 1));
    }
}
