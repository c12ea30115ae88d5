#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <memory>

class IMessages;
class QLockFile;
class QModelIndex;
class QThread;
class QTreeWidget;
class QWidget;

// Keeps the task list in the queue file (TaskQueueFile) while the program runs, so that a list
// survives a crash, a kill or a power cut, and, when the user wants it, a normal close.
//
// It follows the list's model and keeps its own copy of the rows' texts, reading a row again
// only when it has been added or its texts have changed. The reading is done in short slices
// between the window's events, and the file is written beside the window from a copy of that
// copy, so a change of a long list never holds the window up. Changes made while a write runs
// are written together after it, and writes of a long list are spaced so that they take at
// most a tenth of the time. A file written while the program runs says so ("Running"), which
// tells the next start that this one did not end normally.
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

    // The file holds the list as it is: nothing waits to be read or written.
    bool IsIdle() const { return FActive ? !FWriter && !FDirty && !FResetPending && FUnreadCount == 0 : true; }
    // The window's share of the last write (reading changed rows, in slices, and taking the
    // copy), and the write itself beside the window, in milliseconds.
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

    void RowsInserted(const QModelIndex &parent, int first, int last);
    void RowsRemoved(const QModelIndex &parent, int first, int last);
    void TextsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void Reset();
    void Changed();
    void Step();
    // Reads rows whose texts are not known yet; with a budget, stops once it is spent.
    void ReadRows(qint64 budgetNs);
    void StartWrite();
    void WriteDone();
    void WaitForWriter();
    void StopFollowing();
    void SetAside(const QString &reason);

    QPointer<QTreeWidget> FList;
    QString FPath;
    IMessages &FMessages;
    QPointer<QWidget> FOwner;
    std::unique_ptr<QLockFile> FLock;
    bool FActive = false;
    // Changed since the copy the last write took.
    bool FDirty = false;
    // Rows were removed: the copy is rebuilt from the list before the next reading.
    bool FResetPending = false;
    bool FErrorShown = false;
    // The rows' texts as the file is to hold them; FUnread marks rows still to be read.
    QVector<QStringList> FRows;
    QVector<bool> FUnread;
    qsizetype FUnreadCount = 0;
    qsizetype FReadFrom = 0;
    QTimer FTimer;
    QThread *FWriter = nullptr;
    std::shared_ptr<WriteResult> FResult;
    QElapsedTimer FSinceWrite;
    qint64 FPauseMs = 0;
    double FCopyMs = 0;
    double FLastCopyMs = 0;
    double FWriteMs = 0;
    QList<QMetaObject::Connection> FConnections;
};
