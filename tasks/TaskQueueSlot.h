#pragma once

#include <QString>

#include <memory>
#include <vector>

class QLockFile;

// One queue file held as a running program's own. Every window on a folder keeps its list in a
// file of its own: the first window in "Queue.ini", further ones in "Queue-2.ini", "Queue-3.ini"
// and so on. A lock file beside each ("Queue.ini.lock") holds it for as long as its program runs;
// the lock of a program that has ended is free again, so a file whose lock can be taken was left
// behind (by a crash or a kill, or kept at a normal close).
class TaskQueueSlot
{
public:
    ~TaskQueueSlot();
    TaskQueueSlot(const TaskQueueSlot &) = delete;
    TaskQueueSlot &operator=(const TaskQueueSlot &) = delete;

    // Takes the first file of the folder of firstPath ("Queue.ini") that no running program
    // holds, whether it exists or not. Null when none can be taken (the folder takes no lock).
    static std::unique_ptr<TaskQueueSlot> TakeFirstFree(const QString &firstPath);
    // Takes every file of the series that exists and that no running program holds (the
    // caller's own is held, so it is not among them), in the order of their numbers.
    static std::vector<std::unique_ptr<TaskQueueSlot>> TakeLeft(const QString &firstPath);
    // Number 1 is firstPath itself; number n has "-n" before the extension.
    static QString PathFor(const QString &firstPath, int number);

    const QString &Path() const { return FPath; }
    // Gives the file up; the lock file goes.
    void Release();

private:
    TaskQueueSlot(const QString &path, std::unique_ptr<QLockFile> lock);
    static std::unique_ptr<TaskQueueSlot> Take(const QString &path, bool &anotherHoldsIt);

    QString FPath;
    std::unique_ptr<QLockFile> FLock;
};
