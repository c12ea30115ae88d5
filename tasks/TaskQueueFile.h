#pragma once

#include "tasks/ltvItemData.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>
#include <utility>

// The status of a restored task whose conversion a crash or a kill cut off; the next Start
// clears it. A status is the row's data, compared as it stands, like "Converting" and "Complete".
inline const QString InterruptedStatus = QStringLiteral("Interrupted");
// The status of a task while its transcoder runs.
inline const QString ConvertingStatus = QStringLiteral("Converting");

// The keys of the queue file's section "Run", one a setting.
namespace QueueRunKey {
inline const QString Profile = QStringLiteral("Profile");
inline const QString OutputPath = QStringLiteral("Output Path");
inline const QString Overwrite = QStringLiteral("Overwrite");
inline const QString Simultaneous = QStringLiteral("Simultaneous");
inline const QString OpenDir = QStringLiteral("Auto Open Dir");
inline const QString Exit = QStringLiteral("Auto Exit");
inline const QString TurnOff = QStringLiteral("Auto Turn Off");
// Added after the others: a file written before it has none and reads as "no".
inline const QString KeepInputDate = QStringLiteral("Keep Input Date");
} // namespace QueueRunKey

// The run the list belongs to, as the window had it: a restored list converts as it would have.
struct TaskQueueRun
{
    QString Profile;      // the chosen profile's name; empty when none was chosen
    QString OutputFolder; // the output folder as the window's box holds it
    bool Rename = false;  // an existing output is kept and the new one renamed
    int Simultaneous = 1; // conversions at once (1 or more)
    bool OpenDir = true;
    bool Exit = false;
    bool TurnOff = false;
    bool KeepInputDate = false; // complete outputs get their inputs' modification times
    // The keys (QueueRunKey) whose values were missing or could not be read, in the order above:
    // the window keeps its own settings for them, and a write leaves them out again.
    QStringList Unread;

    bool has(const QString &key) const { return !Unread.contains(key); }

    bool operator==(const TaskQueueRun &) const = default;
};

// What the queue file holds: the task list's records and whether the program that wrote it was
// still running (a file left with Running set means that program did not close normally).
struct TaskQueueContent
{
    TaskQueueContent() = default;
    TaskQueueContent(bool running, QVector<ltvItemData> tasks, std::optional<TaskQueueRun> run = std::nullopt)
        : Running(running), Tasks(std::move(tasks)), Run(std::move(run))
    {
    }

    bool Running = false;
    QVector<ltvItemData> Tasks;
    // Files written before the run was kept have none.
    std::optional<TaskQueueRun> Run;
};

// The task list kept on disk, "Queue.ini" beside the preferences (the files of further windows
// on the same folder: TaskQueueSlot), written and read through TNewInifile. Its section "Queue"
// holds "Running", "Count" and "Tasks". All records share the one "Tasks" value, so a write and a
// read cost one pass over the file however long the list is: records are separated by ";",
// their eleven texts and the input's stream description (absent in files of earlier versions) by
// "|", and the characters that would break the line or the INI rules ("%",
// "[", "]", "=", "|", ";" and control characters) are written as "%" and two hexadecimal digits.
// Only the texts are kept; the seconds are derived on reading. The section "Run" follows with the
// run's settings: "Profile" and "Output Path" escaped the same way, "Overwrite", "Simultaneous",
// "Auto Open Dir", "Auto Exit", "Auto Turn Off" and, last, "Keep Input Date" as the preferences
// write them; a file without the last one reads as before. A reader that knows only "Queue" reads
// the list all the same. A value of "Run" that is missing or cannot be read (TaskQueueRun::Unread)
// costs that setting only, never the list.
//
// No text is longer than a path can be (LongestText bytes in UTF-8), and a start time is empty or
// a time of zero or more seconds: anything else is damage.
class TaskQueueFile
{
public:
    static constexpr qsizetype LongestText = 4096;

    // The queue file in the folder of the given preferences file.
    static QString PathBeside(const QString &preferencesPath);

    // Replaces the file as a whole with the content (the old content stays until the new one is
    // complete; nothing of it is kept). Raises EFCreateError like every stored file.
    static void Write(const QString &path, const TaskQueueContent &content);

    // Reads the file into content. False, with the reason in error, when it cannot be read or
    // is not a queue file this program wrote (or is damaged); content is then left empty.
    static bool Read(const QString &path, TaskQueueContent &content, QString &error);

    // The "Tasks" value of the records, and the records of such a value (false when malformed
    // or when a text is longer than LongestText).
    static QString EncodeTasks(const QVector<ltvItemData> &tasks);
    static bool DecodeTasks(const QString &text, int count, QVector<ltvItemData> &tasks);
};
