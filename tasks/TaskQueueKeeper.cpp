#include "tasks/TaskQueueKeeper.h"

#include "platform/FileNames.h"
#include "platform/TessivoError.h"
#include "platform/UserMessages.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskQueueSlot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

// A write may take this share of the time: after a write of d ms the next waits 9 d ms.
constexpr int PauseFactor = 9;
constexpr qint64 LongestPauseMs = 5000;
// The write starts this long after a change: the action that made it (an add, a Remove)
// finishes and the window answers first, and a burst of changes is written once.
constexpr int SettleMs = 20;

double Ms(qint64 ns)
{
    return double(ns) / 1e6;
}

bool Exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

TaskQueueKeeper::TaskQueueKeeper(TaskListModel *list, const QString &queuePath,
                                 std::unique_ptr<UserMessages> messages, QObject *parent)
    : QObject(parent)
    , FList(list)
    , FFirstPath(queuePath)
    , FPath(queuePath)
    , FMessages(std::move(messages))
    , FSlot(TaskQueueSlot::TakeFirstFree(queuePath))
{
    FActive = FSlot != nullptr;
    if (FSlot)
        FPath = FSlot->Path();
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TaskQueueKeeper::Step);
    if (!FActive)
        return;

    FConnections << connect(list, &QAbstractItemModel::rowsInserted, this, &TaskQueueKeeper::Changed)
                 << connect(list, &QAbstractItemModel::rowsRemoved, this, &TaskQueueKeeper::Changed)
                 << connect(list, &QAbstractItemModel::dataChanged, this, &TaskQueueKeeper::TextsChanged)
                 << connect(list, &QAbstractItemModel::rowsMoved, this, &TaskQueueKeeper::Changed)
                 << connect(list, &QAbstractItemModel::modelReset, this, &TaskQueueKeeper::Changed)
                 << connect(list, &QAbstractItemModel::layoutChanged, this, &TaskQueueKeeper::Changed);
}

TaskQueueKeeper::~TaskQueueKeeper()
{
    StopFollowing();
    FTimer.stop();
    WaitForWriter();
}

void TaskQueueKeeper::StopFollowing()
{
    for (const QMetaObject::Connection &c : std::as_const(FConnections))
        disconnect(c);
    FConnections.clear();
}

void TaskQueueKeeper::WaitForWriter()
{
    if (!FWriter)
        return;
    FWriter->wait();
    delete FWriter;
    FWriter = nullptr;
}

void TaskQueueKeeper::TextsChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Texts and streams only: tool tips, logs and progress are not kept.
    if (topLeft.parent().isValid() || bottomRight.parent().isValid()
        || !(roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole)
             || roles.contains(TaskStreamsRole)))
        return;
    Changed();
}

void TaskQueueKeeper::RunChanged()
{
    // An empty list leaves no file to bring up to date.
    if (FActive && FList && FList->count() > 0)
        Changed();
}

std::optional<TaskQueueRun> TaskQueueKeeper::CurrentRun() const
{
    return FRunSource ? std::optional<TaskQueueRun>(FRunSource()) : FRestoredRun;
}

void TaskQueueKeeper::Changed()
{
    FDirty = true;
    if (!FTimer.isActive())
        FTimer.start(SettleMs);
}

void TaskQueueKeeper::Step()
{
    if (!FActive)
        return;
    // A write running: its end brings the changes made meanwhile.
    if (!FDirty || FWriter)
        return;
    const qint64 wait = FSinceWrite.isValid() ? FPauseMs - FSinceWrite.elapsed() : 0;
    if (wait > 0) {
        FTimer.start(int(wait));
        return;
    }
    StartWrite();
}

void TaskQueueKeeper::StartWrite()
{
    QElapsedTimer copy;
    copy.start();
    FDirty = false;
    // Shares the records: the window's next change copies the list of rows, not the texts.
    const QVector<ltvItemData> rows = FList ? FList->records() : QVector<ltvItemData>();
    const std::optional<TaskQueueRun> run = CurrentRun();
    FLastCopyMs = Ms(copy.nsecsElapsed());

    FResult = std::make_shared<WriteResult>();
    FWriter = QThread::create([path = FPath, rows, run, result = FResult] {
        QElapsedTimer t;
        t.start();
        try {
            // An empty list leaves nothing to bring back.
            if (rows.isEmpty()) {
                if (Exists(path) && !QFile::remove(path))
                    throw EFCreateError(path, tr("The file cannot be removed."));
            } else {
                TaskQueueFile::Write(path, {true, rows, run});
            }
        } catch (const TessivoError &e) {
            result->error = e.message();
        } catch (const std::exception &e) {
            result->error = QString::fromLocal8Bit(e.what());
        }
        result->ms = Ms(t.nsecsElapsed());
    });
    FWriter->setObjectName(QStringLiteral("TaskQueueWriter"));
    connect(FWriter, &QThread::finished, this, &TaskQueueKeeper::WriteDone);
    FWriter->start();
}

void TaskQueueKeeper::WriteDone()
{
    if (!FWriter || !FWriter->isFinished())
        return;
    WaitForWriter();
    FWriteMs = FResult->ms;
    FPauseMs = std::min<qint64>(LongestPauseMs, qint64((FLastCopyMs + FWriteMs) * PauseFactor));
    FSinceWrite.start();
    const QString error = FResult->error;
    FResult.reset();
    if (FDirty && !FTimer.isActive())
        FTimer.start(0);
    if (!error.isEmpty()) {
        // Once until a write succeeds again: the list keeps changing, the message would not stop.
        if (!FErrorShown) {
            FErrorShown = true;
            FMessages->error(error);
        }
    } else {
        FErrorShown = false;
    }
    Q_EMIT written();
}

void TaskQueueKeeper::SetAside(const QString &path, const QString &reason)
{
    const QString aside = path + QStringLiteral(".bad");
    if (QFileInfo(aside).isDir())
        QDir(aside).removeRecursively();
    else if (Exists(aside))
        QFile::remove(aside);
    QString text = tr("The task list kept from the last time could not be read.\n%1\n").arg(reason);
    if (QDir().rename(path, aside))
        text += tr("It has been set aside as \"%1\".").arg(QDir::toNativeSeparators(aside));
    else if (QFile::remove(path))
        text += tr("It has been removed.");
    FMessages->information(QStringLiteral("Tessivo"), text);
}

int TaskQueueKeeper::Restore(bool keep)
{
    if (!FActive || !FList)
        return 0;
    struct Found
    {
        TaskQueueContent content;
        QString path;
        std::unique_ptr<TaskQueueSlot> slot; // another program's file; none for the own
    };
    std::vector<Found> lists;
    const auto read = [&](const QString &path, std::unique_ptr<TaskQueueSlot> slot) {
        Found found{{}, path, std::move(slot)};
        QString error;
        if (TaskQueueFile::Read(path, found.content, error))
            lists.push_back(std::move(found));
        else
            SetAside(path, error);
    };
    if (Exists(FPath))
        read(FPath, nullptr);
    for (std::unique_ptr<TaskQueueSlot> &left : TaskQueueSlot::TakeLeft(FFirstPath)) {
        const QString path = left->Path();
        read(path, std::move(left));
    }

    qsizetype cutOff = 0;
    for (const Found &found : lists) {
        if (found.content.Running)
            cutOff += found.content.Tasks.size();
    }
    bool restoreCutOff = false;
    if (cutOff > 0) {
        // A translation of the second text gives every language's forms for the count.
        QString question = cutOff == 1
                               ? tr("Restore the 1 task from the last time Tessivo ran?")
                               : tr("Restore the %n tasks from the last time Tessivo ran?", nullptr, int(cutOff));
        // The run whose settings come back with the list, as below.
        for (const Found &found : lists) {
            if (!found.content.Tasks.isEmpty() && (found.content.Running || keep) && found.content.Run) {
                if (!found.content.Run->Unread.isEmpty())
                    question += QStringLiteral("\n\n")
                                + tr("These settings of that run could not be read, so the current ones are used: %1.")
                                      .arg(found.content.Run->Unread.join(QStringLiteral(", ")));
                break;
            }
        }
        // Enter keeps the lists: answering No removes them for good.
        restoreCutOff = FMessages->askYesNo(QStringLiteral("Tessivo"), question, true);
    }

    QVector<ltvItemData> merged;
    bool othersMerged = false;
    for (Found &found : lists) {
        // What its cut-off conversions left is garbage whether the list comes back or not.
        LeftList list;
        if (found.content.Run)
            list.folder = found.content.Run->OutputFolder;
        for (const ltvItemData &record : std::as_const(found.content.Tasks))
            list.outNames << record.OutName;
        FLeftLists << list;

        const bool restore = !found.content.Tasks.isEmpty() && (found.content.Running ? restoreCutOff : keep);
        if (!restore) {
            QFile::remove(found.path);
            continue;
        }
        othersMerged = othersMerged || found.slot;
        if (!FRestoredRun)
            FRestoredRun = found.content.Run;
        for (ltvItemData &record : found.content.Tasks) {
            // Its conversion was cut off: the task has not been converted, and the row says so.
            if (record.Status == ConvertingStatus)
                record.Status = InterruptedStatus;
            merged << record;
        }
    }
    // The other programs' rows are in this program's file before their own files go; should
    // that fail, their files stay for the next start.
    bool mergedKept = true;
    if (othersMerged) {
        try {
            TaskQueueFile::Write(FPath, {true, merged, FRestoredRun});
        } catch (const TessivoError &e) {
            mergedKept = false;
            FMessages->error(e.message());
        }
    }
    for (Found &found : lists) {
        if (found.slot) {
            if (mergedKept)
                QFile::remove(found.path);
            found.slot->Release();
        }
    }
    FList->append(merged);
    return int(merged.size());
}

QStringList TaskQueueKeeper::LeftOutputFolders(const QString &currentFolder) const
{
    QStringList folders;
    for (const LeftList &list : FLeftLists) {
        // No run writes to an empty folder text: Start refuses it.
        const QString given = list.folder.value_or(currentFolder);
        if (given.isEmpty())
            continue;
        // As the run forms the output's path: the folder, the output name, the extension.
        const QString folder = WithTrailingBackslash(given);
        folders << folder;
        for (const QString &outName : list.outNames)
            folders << WithTrailingBackslash(QFileInfo(folder + outName + QStringLiteral(".x")).path());
    }
    folders.removeDuplicates();
    return folders;
}

void TaskQueueKeeper::Finish(bool keep)
{
    if (!FActive)
        return;
    StopFollowing();
    FTimer.stop();
    WaitForWriter();
    FActive = false;
    FDirty = false;
    const QVector<ltvItemData> rows = FList ? FList->records() : QVector<ltvItemData>();
    try {
        if (keep && !rows.isEmpty()) {
            TaskQueueFile::Write(FPath, {false, rows, CurrentRun()});
        } else if (Exists(FPath) && !QFile::remove(FPath)) {
            throw EFCreateError(FPath, tr("The file cannot be removed."));
        }
    } catch (...) {
        FSlot->Release();
        throw;
    }
    FSlot->Release();
}
