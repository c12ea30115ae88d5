#pragma once

#include "tasks/TaskQueueFile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class QModelIndex;
class TaskListModel;
class QThread;
class TaskQueueSlot;
class UserMessages;

// Keeps the task list in the queue file (TaskQueueFile) while the program runs, so that a list
// survives a crash, a kill or a power cut, and, when the user wants it, a normal close. The run
// the list belongs to (profile, output folder, settings) is kept with it.
//
// It follows the list's signals and writes the file beside the window from a shared copy of the
// list's records, which costs the window nothing to take, so a change of a long list never holds
// the window up. Changes made while a write runs
// are written together after it, and writes of a long list are spaced so that they take at
// most a tenth of the time. A file written while the program runs says so ("Running"), which
// tells the next start that this one did not end normally.
//
// Every running program keeps a file of its own (TaskQueueSlot): the first free one of
// "Queue.ini", "Queue-2.ini" ... At start-up it brings back its own file and the files of other
// programs on the folder that have ended, all in its one list.
class TaskQueueKeeper : public QObject
{
    Q_OBJECT

public:
    // queuePath names the first program's file ("Queue.ini"); this program takes the first free
    // file of its series. messages tells what went wrong and asks about cut-off lists.
    TaskQueueKeeper(TaskListModel *list, const QString &queuePath, std::unique_ptr<UserMessages> messages,
                    QObject *parent = nullptr);
    ~TaskQueueKeeper() override;

    // This program's own file.
    const QString &QueuePath() const { return FPath; }
    // False when no file could be taken (a folder that takes no lock), or after Finish.
    bool IsActive() const { return FActive; }

    // Start-up, before any other row is added: this program's own file first, then the files
    // left by other programs on the folder that have ended. The lists left by programs that did
    // not end normally are offered back with one question; those kept at a normal close come
    // back when keep is set and are dropped otherwise. A task that was "Converting" comes back
    // "Interrupted". A file that cannot be read is reported once and set aside (renamed to
    // "Queue.ini.bad" and so on). The other programs' files, once read, go: their rows live in
    // this program's file. Returns the number of rows restored.
    int Restore(bool keep);
    // The run of the restored lists: that of this program's own file, else of the first other
    // one that kept a run. None when no list came back or none kept its run.
    const std::optional<TaskQueueRun> &RestoredRun() const { return FRestoredRun; }
    // The folders the lists read at start-up write to, restored or not: each list's output folder
    // (currentFolder for a list that kept none) and the folders its tasks' output names lead into.
    QStringList LeftOutputFolders(const QString &currentFolder) const;

    // The run as the window has it now, asked at every write from then on. Until it is given,
    // the file keeps the restored run.
    void SetRunSource(std::function<TaskQueueRun()> source) { FRunSource = std::move(source); }
    // The window's run has changed: the file follows.
    void RunChanged();

    // A normal close: with keep and rows in the list the list is written for the next start,
    // otherwise the file is removed. The keeper then stops following the list. Raises
    // EFCreateError when the file cannot be written.
    void Finish(bool keep);

    // The file holds the list as it is: nothing waits to be read or written.
    bool IsIdle() const { return FActive ? !FWriter && !FDirty : true; }
    // The window's share of the last write (taking the copy), and the write itself beside the
    // window, in milliseconds.
    double LastCopyMs() const { return FLastCopyMs; }
    double LastWriteMs() const { return FWriteMs; }

Q_SIGNALS:
    // A write has ended (also one that removed the file of an empty list).
    void written();

private:
    struct WriteResult
    {
        QString error;
        double ms = 0;
    };

    void TextsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void Changed();
    void Step();
    void StartWrite();
    void WriteDone();
    void WaitForWriter();
    void StopFollowing();
    void SetAside(const QString &path, const QString &reason);
    std::optional<TaskQueueRun> CurrentRun() const;

    // A list's output folder (none kept: the window's) and its tasks' output names.
    struct LeftList
    {
        std::optional<QString> folder;
        QStringList outNames;
    };

    QPointer<TaskListModel> FList;
    QString FFirstPath;
    QString FPath;
    std::unique_ptr<UserMessages> FMessages;
    std::unique_ptr<TaskQueueSlot> FSlot;
    bool FActive = false;
    std::optional<TaskQueueRun> FRestoredRun;
    QList<LeftList> FLeftLists;
    std::function<TaskQueueRun()> FRunSource;
    // Changed since the copy the last write took.
    bool FDirty = false;
    bool FErrorShown = false;
    QTimer FTimer;
    QThread *FWriter = nullptr;
    std::shared_ptr<WriteResult> FResult;
    QElapsedTimer FSinceWrite;
    qint64 FPauseMs = 0;
    double FLastCopyMs = 0;
    double FWriteMs = 0;
    QList<QMetaObject::Connection> FConnections;
};
