#include "tasks/TaskQueueSlot.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace {

// More windows than anyone opens on one folder; the search ends somewhere even if locks misbehave.
constexpr int MostSlots = 1000;

} // namespace

TaskQueueSlot::TaskQueueSlot(const QString &path, std::unique_ptr<QLockFile> lock)
    : FPath(path), FLock(std::move(lock))
{
}

TaskQueueSlot::~TaskQueueSlot()
{
    Release();
}

void TaskQueueSlot::Release()
{
    if (FLock)
        FLock->unlock();
}

QString TaskQueueSlot::PathFor(const QString &firstPath, int number)
{
    if (number <= 1)
        return firstPath;
    const QFileInfo first(firstPath);
    const QString suffix = first.suffix();
    const QString name = first.completeBaseName() + QLatin1Char('-') + QString::number(number)
                         + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    return QDir(first.path()).filePath(name);
}

std::unique_ptr<TaskQueueSlot> TaskQueueSlot::Take(const QString &path, bool &anotherHoldsIt)
{
    auto lock = std::make_unique<QLockFile>(path + QStringLiteral(".lock"));
    // Held for as long as the program runs, however long that is; only a lock whose program
    // has ended is taken over.
    lock->setStaleLockTime(0);
    anotherHoldsIt = false;
    if (lock->tryLock(0))
        return std::unique_ptr<TaskQueueSlot>(new TaskQueueSlot(path, std::move(lock)));
    anotherHoldsIt = lock->error() == QLockFile::LockFailedError;
    return nullptr;
}

std::unique_ptr<TaskQueueSlot> TaskQueueSlot::TakeFirstFree(const QString &firstPath)
{
    for (int number = 1; number <= MostSlots; ++number) {
        bool held = false;
        if (std::unique_ptr<TaskQueueSlot> slot = Take(PathFor(firstPath, number), held))
            return slot;
        // A folder that takes no lock file takes none of the others either.
        if (!held)
            return nullptr;
    }
    return nullptr;
}

std::vector<std::unique_ptr<TaskQueueSlot>> TaskQueueSlot::TakeLeft(const QString &firstPath)
{
    const QFileInfo first(firstPath);
    const QString suffix = first.suffix().isEmpty() ? QString() : QLatin1Char('.') + first.suffix();
    // "-2" and up, written as PathFor writes them (no leading zeros).
    const QRegularExpression numbered(QLatin1Char('^') + QRegularExpression::escape(first.completeBaseName())
                                      + QStringLiteral("-([1-9][0-9]{0,8})") + QRegularExpression::escape(suffix)
                                      + QLatin1Char('$'));
    QList<int> numbers;
    const QDir folder(first.path());
    const QStringList names =
        folder.entryList({first.completeBaseName() + QLatin1Char('*')}, QDir::AllEntries | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (name == first.fileName()) {
            numbers << 1;
            continue;
        }
        const QRegularExpressionMatch m = numbered.match(name);
        if (m.hasMatch() && m.captured(1).toInt() >= 2)
            numbers << m.captured(1).toInt();
    }
    std::sort(numbers.begin(), numbers.end());
    std::vector<std::unique_ptr<TaskQueueSlot>> taken;
    for (int number : std::as_const(numbers)) {
        bool held = false;
        if (std::unique_ptr<TaskQueueSlot> slot = Take(PathFor(firstPath, number), held))
            taken.push_back(std::move(slot));
    }
    return taken;
}
