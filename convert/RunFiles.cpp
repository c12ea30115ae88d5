/*
 * Keeps two tables of uses: one by absolute, clean path and one by device and inode. add() fills
 * both, keeping the first use. find() tries the path first, with no system call, then the file's
 * identity, at the cost of one stat.
 */
#include "convert/RunFiles.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

void RunFiles::clear()
{
    m_byPath.clear();
    m_byFile.clear();
}

void RunFiles::add(const QString &path, const RunFileUse &use)
{
    // Empty paths are neither stored nor found.
    if (path.isEmpty())
        return;
    const QString k = key(path);
    if (!m_byPath.contains(k))
        m_byPath.insert(k, use);
    const std::optional<FileId> id = idOf(path);
    // A file that does not exist yet is stored only under its path.
    if (id && !m_byFile.contains(*id))
        m_byFile.insert(*id, use);
}

std::optional<RunFileUse> RunFiles::find(const QString &path) const
{
    if (path.isEmpty())
        return std::nullopt;
    const auto byPath = m_byPath.constFind(key(path));
    if (byPath != m_byPath.constEnd())
        return *byPath;
    if (const std::optional<FileId> id = idOf(path)) {
        const auto byFile = m_byFile.constFind(*id);
        if (byFile != m_byFile.constEnd())
            return *byFile;
    }
    return std::nullopt;
}

QString RunFiles::key(const QString &path)
{
    // A relative path is taken from the current folder, as the transcoder takes it.
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + QLatin1Char('/') + path);
}

std::optional<RunFiles::FileId> RunFiles::idOf(const QString &path)
{
    struct stat info
    {
    };
    // stat follows symbolic links, so a link and its target get the same identity.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return FileId(quint64(info.st_dev), quint64(info.st_ino));
}
