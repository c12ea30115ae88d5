#pragma once

#include <QHash>
#include <QPair>
#include <QString>

#include <optional>

// One task's use of a file in a run.
struct RunFileUse
{
    int task = -1;        // the task's index in the run
    bool written = false; // the task's output; otherwise its input
};

// The files the tasks of one run read or write, so that no task's output replaces what another
// task of the run reads or writes. A file is known by its path (made absolute and clean) and,
// when it exists, by the file itself (device and inode: links and other spellings count).
// Looking a path up costs one status call, however many tasks the run has.
class RunFiles
{
public:
    void clear();
    // The first use of a file is the one kept.
    void add(const QString &path, const RunFileUse &use);
    std::optional<RunFileUse> find(const QString &path) const;

private:
    using FileId = QPair<quint64, quint64>;
    static QString key(const QString &path);
    static std::optional<FileId> idOf(const QString &path);

    QHash<QString, RunFileUse> m_byPath;
    QHash<FileId, RunFileUse> m_byFile;
};
