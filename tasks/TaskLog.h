#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QStringList>

class TaskListModel;

// One task's transcoder log of the current run: its command line, the end of what the
// transcoder printed, and what the run itself has to say about the task (a renamed output, an
// input without a picture, why it failed). It is kept on the row (TaskLogRole), so it moves and
// goes with the row.
struct TaskLog
{
    // The transcoder that was run, with the arguments of CommandLine.
    QString Program;
    QString CommandLine;
    QByteArray Output;
    QStringList Notes;

    // The most of the output that is kept: its last 256 KB.
    static constexpr qsizetype OutputLimit = 256 * 1024;

    // What the log window shows: the command line as run (the quoted program first), an empty
    // line, then the output, whose carriage returns (the transcoder's progress lines end with
    // one) become line breaks; then, when there are notes, an empty line and a line for each.
    QString Text() const;
};
Q_DECLARE_METATYPE(TaskLog)

// Stores the log on the row, keeping the last 256 KB of the output.
void SetTaskLog(TaskListModel *list, int row, const QString &program, const QString &commandLine,
                const QByteArray &output, const QStringList &notes = {});
// The row's log; false when the row has none or there is no such row.
bool TaskLogOf(const TaskListModel *list, int row, TaskLog &log);
// Drops the row's log, if it has one.
void ClearTaskLog(TaskListModel *list, int row);
