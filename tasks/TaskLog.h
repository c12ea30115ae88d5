#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

class QTreeWidgetItem;

// One task's transcoder log of the current run: its command line and the end of what the
// transcoder printed. It is kept on the row (TaskLogRole), so it moves and goes with the row.
struct TaskLog
{
    // The transcoder that was run, with the arguments of CommandLine.
    QString Program;
    QString CommandLine;
    QByteArray Output;

    // The most of the output that is kept: its last 256 KB.
    static constexpr qsizetype OutputLimit = 256 * 1024;

    // What the log window shows: the command line as run (the quoted program first), an empty
    // line, then the output, whose carriage returns (the transcoder's progress lines end with
    // one) become line breaks.
    QString Text() const;
};
Q_DECLARE_METATYPE(TaskLog)

// Stores the log on the row, keeping the last 256 KB of the output.
void SetTaskLog(QTreeWidgetItem *item, const QString &program, const QString &commandLine, const QByteArray &output);
// The row's log; false when the row has none.
bool TaskLogOf(const QTreeWidgetItem *item, TaskLog &log);
// Drops the row's log, if it has one.
void ClearTaskLog(QTreeWidgetItem *item);
