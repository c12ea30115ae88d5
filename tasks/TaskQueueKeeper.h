#pragma once

#include "tasks/ltvItemData.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QVector>

#include <memory>

class IMessages;
class QLockFile;
class QThread;
class QTreeWidget;
class QWidget;

// Keeps the task list in the queue file (TaskQueueFile) while the program runs, so that a list
// survives a crash, a kill or a power cut, and, when the user wants it, a normal close.
//
// It follows the list's model: any change of rows or of their texts asks for a write. Changes
// made in one turn of the event loop make one write, and a write runs beside the window (the
// window only copies the rows' texts): while it runs, further changes wait for it and are then
// written together. Writes of a long list are spaced so that they take at most a tenth of the
// time. A file written while the program runs says so ("Running"), which tells the next start
// that this one did not end normally.
//
// Only one running program keeps a queue file: a second one started beside it leaves the file
// alone (neither restores nor writes it).
class TaskQueueKeeper : public QObject
{
    Q_OBJECT

public:
    TaskQueueKeeper(QTreeWidget *list, const QString &queuePath, IMessages &messages, QWidget *owner,
                    QObject *parent = nullptr);
    ~TaskQueueKeeper() override;

    const QString &QueuePath() const { return FPath; }
    // False when another running program keeps this queue file, or after Finish.
    bool IsActive() const { return FActive; }

    // Start-up, before any other row is added. A file left by a program that did not end
    // normally is offered back with a question; one kept at a normal close comes back when
    // keep is set and is dropped otherwise. A task that was "Converting" comes back without a
    // status. A file that cannot be read is reported once and set aside (renamed to
    // "Queue.ini.bad"). Returns the number of rows restored.
    int Restore(bool keep);

    // A normal close: with keep and rows in the list the list is written for the next start,
    // otherwise the file is removed. The keeper then stops following the list. Raises
    // EFCreateError when the file cannot be written.
    void Finish(bool keep);

    // Nothing waits to be written and no write is running.
    bool IsIdle() const { return !FWriter && !FTimer.isActive() && !FDirty; }
    // What the last write cost the window (copying the rows) and beside it (writing), in ms.
    double LastCopyMs() const { return FCopyMs; }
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

    void Changed();
    void StartWrite();
    void WriteDone();
    void WaitForWriter();
    void StopFollowing();
    QVector<ltvItemData> Rows() const;
    void SetAside(const QString &reason);

    QPointer<QTreeWidget> FList;
    QString FPath;
    IMessages &FMessages;
    QPointer<QWidget> FOwner;
    std::unique_ptr<QLockFile> FLock;
    bool FActive = false;
    bool FDirty = false;
    bool FErrorShown = false;
    QTimer FTimer;
    QThread *FWriter = nullptr;
    std::shared_ptr<WriteResult> FResult;
    QElapsedTimer FSinceWrite;
    qint64 FPauseMs = 0;
    double FCopyMs = 0;
    double FWriteMs = 0;
    QList<QMetaObject::Connection> FConnections;
};
