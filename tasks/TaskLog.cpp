/*
 * Builds a task's log text, trims and stores its transcoder output on a model row, and reads or
 * drops it again. The log travels as a QVariant in the row's marks, so the store, read and clear
 * functions all go through the model's setLog() and marks().
 */
#include "tasks/TaskLog.h"

#include "tasks/TaskListModel.h"

QString TaskLog::Text() const
{
    // "\r\n" is replaced before a lone '\r', so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    QByteArray output = Output;
    output.replace("\r\n", "\n");
    output.replace('\r', '\n');
    // The arguments' text starts with the blank that parts them from the program.
    QString command = CommandLine;
    if (!Program.isEmpty()) {
        // Leading blanks are dropped and exactly one is put back, so program P with " -i x" gives
        // "\"P\" -i x".
        qsizetype blanks = 0;
        while (blanks < command.size() && command.at(blanks) == QLatin1Char(' '))
            ++blanks;
        command = QLatin1Char('"') + Program + QStringLiteral("\" ") + command.mid(blanks);
    }
    QString text = command + QStringLiteral("\n\n") + QString::fromUtf8(output);
    if (Notes.isEmpty())
        return text;
    // Output that does not end in a line break gets one first, so an empty line always stands
    // between it and the notes.
    if (!text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
    return text + QLatin1Char('\n') + Notes.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void SetTaskLog(TaskListModel *list, int row, const QString &program, const QString &commandLine,
                const QByteArray &output, const QStringList &notes)
{
    TaskLog log{program, commandLine, output, notes};
    if (log.Output.size() > TaskLog::OutputLimit) {
        qsizetype from = log.Output.size() - TaskLog::OutputLimit;
        // Not from the middle of a character.
        while (from < log.Output.size() && (quint8(log.Output.at(from)) & 0xC0) == 0x80)
            ++from;
        log.Output = log.Output.mid(from);
    }
    list->setLog(row, QVariant::fromValue(log));
}

bool TaskLogOf(const TaskListModel *list, int row, TaskLog &log)
{
    // A missing model or an out-of-range row gives a null QVariant, which cannot convert, so the
    // function returns false and leaves log as it was.
    const QVariant data = list && row >= 0 && row < list->count() ? list->marks(row).log : QVariant();
    if (!data.canConvert<TaskLog>())
        return false;
    log = data.value<TaskLog>();
    return true;
}

void ClearTaskLog(TaskListModel *list, int row)
{
    list->setLog(row, QVariant());
}
