#include "tasks/TaskQueueKeeper.h"

#include "platform/Services.h"
#include "platform/TessivoError.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskRecordIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <QTreeWidget>

namespace {

// A write may take this share of the time: after a write of d ms the next waits 9 d ms.
constexpr int PauseFactor = 9;
constexpr qint64 LongestPauseMs = 5000;

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

bool Exists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

TaskQueueKeeper::TaskQueueKeeper(QTreeWidget *list, const QString &queuePath, IMessages &messages, QWidget *owner,
                                 QObject *parent)
    : QObject(parent)
    , FList(list)
    , FPath(queuePath)
    , FMessages(messages)
    , FOwner(owner)
    , FLock(std::make_unique<QLockFile>(queuePath + QStringLiteral(".lock")))
{
    // The lock is held for as long as the program runs, however long that is; only a lock
    // whose program has ended is taken over.
    FLock->setStaleLockTime(0);
    FActive = FLock->tryLock(0);
    FTimer.setSingleShot(true);
    connect(&FTimer, &QTimer::timeout, this, &TaskQueueKeeper::StartWrite);
    if (!FActive)
        return;

    const QAbstractItemModel *model = list->model();
    auto changed = [this] { Changed(); };
    FConnections << connect(model, &QAbstractItemModel::rowsInserted, this, changed)
                 << connect(model, &QAbstractItemModel::rowsRemoved, this, changed)
                 << connect(model, &QAbstractItemModel::rowsMoved, this, changed)
                 << connect(model, &QAbstractItemModel::modelReset, this, changed)
                 << connect(model, &QAbstractItemModel::layoutChanged, this, changed)
                 << connect(model, &QAbstractItemModel::dataChanged, this,
                            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                                // Texts only: tool tips, colours and logs are not kept.
                                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(Qt::EditRole))
                                    Changed();
                            });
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

void TaskQueueKeeper::Changed()
{
    FDirty = true;
    if (FWriter || FTimer.isActive())
        return;
    const qint64 wait = FSinceWrite.isValid() ? std::max<qint64>(0, FPauseMs - FSinceWrite.elapsed()) : 0;
    FTimer.start(int(wait));
}

QVector<ltvItemData> TaskQueueKeeper::Rows() const
{
    QVector<ltvItemData> rows;
    if (!FList)
        return rows;
    const int count = FList->topLevelItemCount();
    rows.resize(count);
    for (int row = 0; row < count; ++row) {
        const QTreeWidgetItem *item = FList->topLevelItem(row);
        for (int c = 0; c < TaskTextCount; ++c)
            TaskText(rows[row], c) = item->text(c);
    }
    return rows;
}

void TaskQueueKeeper::StartWrite()
{
    if (!FActive || FWriter)
        return;
    FDirty = false;
    QElapsedTimer copy;
    copy.start();
    TaskQueueContent content;
    content.Running = true;
    content.Tasks = Rows();
    FCopyMs = Ms(copy);

    FResult = std::make_shared<WriteResult>();
    FWriter = QThread::create([path = FPath, content = std::move(content), result = FResult] {
        QElapsedTimer t;
        t.start();
        try {
            // An empty list leaves nothing to bring back.
            if (content.Tasks.isEmpty()) {
                if (Exists(path) && !QFile::remove(path))
                    throw EFCreateError(path, QStringLiteral("The file cannot be removed."));
            } else {
                TaskQueueFile::Write(path, content);
            }
        } catch (const TessivoError &e) {
            result->error = e.message();
        } catch (const std::exception &e) {
            result->error = QString::fromLocal8Bit(e.what());
        }
        result->ms = Ms(t);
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
    FPauseMs = std::min<qint64>(LongestPauseMs, qint64((FCopyMs + FWriteMs) * PauseFactor));
    FSinceWrite.start();
    const QString error = FResult->error;
    FResult.reset();
    if (FDirty)
        Changed();
    if (!error.isEmpty()) {
        // Once until a write succeeds again: the list keeps changing, the message would not stop.
        if (!FErrorShown) {
            FErrorShown = true;
            FMessages.error(FOwner, error);
        }
    } else {
        FErrorShown = false;
    }
    Q_EMIT written();
}

void TaskQueueKeeper::SetAside(const QString &reason)
{
    const QString aside = FPath + QStringLiteral(".bad");
    if (QFileInfo(aside).isDir())
        QDir(aside).removeRecursively();
    else if (Exists(aside))
        QFile::remove(aside);
    QString text = QStringLiteral("The task list kept from the last time could not be read.\n%1\n").arg(reason);
    if (QDir().rename(FPath, aside)) {
        text += QStringLiteral("It has been set aside as \"%1\".").arg(QDir::toNativeSeparators(aside));
    } else if (QFile::remove(FPath)) {
        text += QStringLiteral("It has been removed.");
    }
    FMessages.information(FOwner, QStringLiteral("Tessivo"), text);
}

int TaskQueueKeeper::Restore(bool keep)
{
    if (!FActive || !FList || !Exists(FPath))
        return 0;
    TaskQueueContent content;
    QString error;
    if (!TaskQueueFile::Read(FPath, content, error)) {
        SetAside(error);
        return 0;
    }
    bool restore = false;
    if (!content.Tasks.isEmpty()) {
        if (content.Running) {
            restore = FMessages.askYesNo(
                FOwner, QStringLiteral("Tessivo"),
                QStringLiteral("Restore the %1 tasks from the last time Tessivo ran?").arg(content.Tasks.size()));
        } else {
            restore = keep;
        }
    }
    if (!restore) {
        QFile::remove(FPath);
        return 0;
    }
    QList<QTreeWidgetItem *> items;
    items.reserve(content.Tasks.size());
    for (ltvItemData &record : content.Tasks) {
        // Its conversion was cut off: the task has not been converted.
        if (record.Status == QStringLiteral("Converting"))
            record.Status.clear();
        auto *item = new QTreeWidgetItem;
        WriteTaskItem(item, record);
        items << item;
    }
    FList->addTopLevelItems(items);
    return int(items.size());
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
    const QVector<ltvItemData> rows = Rows();
    try {
        if (keep && !rows.isEmpty()) {
            TaskQueueFile::Write(FPath, {false, rows});
        } else if (Exists(FPath) && !QFile::remove(FPath)) {
            throw EFCreateError(FPath, QStringLiteral("The file cannot be removed."));
        }
    } catch (...) {
        FLock->unlock();
        throw;
    }
    FLock->unlock();
}
