#pragma once

#include "tasks/ltvItemData.h"

#include <QString>
#include <QVector>

// What the queue file holds: the task list's records and whether the program that wrote it was
// still running (a file left with Running set means that program did not close normally).
struct TaskQueueContent
{
    bool Running = false;
    QVector<ltvItemData> Tasks;
};

// The task list kept on disk, "Queue.ini" beside the preferences, written and read through
// TNewInifile. Its section "Queue" holds "Running", "Count" and "Tasks". All records share the one
// "Tasks" value, so a write and a read cost one pass over the file however long the list is:
// records are separated by ";", their eleven texts by "|", and the characters that would break
// the line or the INI rules ("%", "[", "]", "=", "|", ";" and control characters) are written
// as "%" and two hexadecimal digits. Only the texts are kept; the seconds are derived on reading.
class TaskQueueFile
{
public:
    // The queue file in the folder of the given preferences file.
    static QString PathBeside(const QString &preferencesPath);

    // Replaces the file as a whole (the old content stays until the new one is complete).
    // Raises EFCreateError (or EFOpenError for an unreadable old file) like every stored file.
    static void Write(const QString &path, const TaskQueueContent &content);

    // Reads the file into content. False, with the reason in error, when it cannot be read or
    // is not a queue file this program wrote; content is then left empty.
    static bool Read(const QString &path, TaskQueueContent &content, QString &error);

    // The "Tasks" value of the records, and the records of such a value (false when malformed).
    static QString EncodeTasks(const QVector<ltvItemData> &tasks);
    static bool DecodeTasks(const QString &text, int count, QVector<ltvItemData> &tasks);
};
