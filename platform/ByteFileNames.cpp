#include "platform/ByteFileNames.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder of the aliases: private to the user (the runtime folder is), and kept as long as the
// user's session, so a task list kept over a restart still finds its files.
QString AliasRoot()
{
    // Asked once: the list asks for every path it paints.
    static const QString root = [] {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        return runtime.isEmpty() ? QString() : runtime + QStringLiteral("/tessivo-names");
    }();
    return root;
}

QByteArray Absolute(const QByteArray &bytes)
{
    if (bytes.startsWith('/'))
        return bytes;
    return QFile::encodeName(QDir::currentPath()) + '/' + bytes;
}

QByteArray LinkTarget(const QByteArray &link)
{
    QByteArray target(4096, Qt::Uninitialized);
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    return n > 0 && n < target.size() ? target.left(n) : QByteArray();
}

bool MakeFolder(const QByteArray &path)
{
    return ::mkdir(path.constData(), 0700) == 0 || errno == EEXIST;
}

} // namespace

bool ByteFileNames::isUtf8(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).toUtf8() == bytes;
}

QString ByteFileNames::pathOf(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes || bytes.contains('\0'))
        return text;
    const QString root = AliasRoot();
    if (root.isEmpty())
        return text;
    QByteArray target = Absolute(bytes);
    while (target.size() > 1 && target.endsWith('/'))
        target.chop(1);
    // One folder for each path, named after it, so the alias keeps the file's own name.
    const QByteArray hash = QCryptographicHash::hash(target, QCryptographicHash::Sha256).toHex().left(32);
    const QByteArray folder = QFile::encodeName(root) + '/' + hash;
    const QString name = QString::fromUtf8(target.mid(target.lastIndexOf('/') + 1));
    const QByteArray link = folder + '/' + name.toUtf8();
    if (!MakeFolder(QFile::encodeName(root)) || !MakeFolder(folder))
        return text;
    if (::symlink(target.constData(), link.constData()) != 0) {
        if (errno != EEXIST)
            return text;
        if (LinkTarget(link) != target) {
            ::unlink(link.constData());
            if (::symlink(target.constData(), link.constData()) != 0)
                return text;
        }
    }
    return QFile::decodeName(link);
}

QStringList ByteFileNames::arguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << pathOf(QByteArray(argv[i]));
    return arguments;
}

namespace {

// The link of an alias path (root/hash/name) and what follows it ("/rest" or ""); false for a
// path that goes through no alias.
bool SplitAliasPath(const QString &path, QString &link, QString &rest)
{
    const QString root = AliasRoot();
    if (root.isEmpty() || !path.startsWith(root + QLatin1Char('/')))
        return false;
    const qsizetype hashEnd = path.indexOf(QLatin1Char('/'), root.size() + 1);
    if (hashEnd < 0)
        return false;
    const qsizetype nameEnd = path.indexOf(QLatin1Char('/'), hashEnd + 1);
    link = nameEnd < 0 ? path : path.left(nameEnd);
    rest = nameEnd < 0 ? QString() : path.mid(nameEnd);
    return true;
}

// The bytes of the file a path reaches, through its alias where it goes through one.
QByteArray BytesOf(const QString &path)
{
    QString link;
    QString rest;
    if (SplitAliasPath(path, link, rest)) {
        const QByteArray target = LinkTarget(QFile::encodeName(link));
        if (!target.isEmpty())
            return target + QFile::encodeName(rest);
    }
    return QFile::encodeName(path);
}

} // namespace

QString ByteFileNames::shown(const QString &path)
{
    QString link;
    QString rest;
    if (!SplitAliasPath(path, link, rest))
        return path;
    const QByteArray target = LinkTarget(QFile::encodeName(link));
    return target.isEmpty() ? path : QString::fromUtf8(target) + rest;
}

QStringList ByteFileNames::localFilesOfUriList(const QByteArray &uriList)
{
    QStringList paths;
    for (QByteArray line : uriList.split('\n')) {
        line = line.trimmed();
        // "file:" then an empty or local host before the path.
        if (line.startsWith('#') || !line.startsWith("file://"))
            continue;
        QByteArray rest = line.mid(7);
        if (rest.startsWith("localhost/"))
            rest = rest.mid(9);
        if (!rest.startsWith('/'))
            continue;
        paths << pathOf(QByteArray::fromPercentEncoding(rest));
    }
    return paths;
}

QStringList ByteFileNames::undecodableEntries(const QString &folder)
{
    QStringList paths;
    QByteArray base = BytesOf(folder);
    DIR *dir = ::opendir(base.constData());
    if (!dir)
        return paths;
    if (!base.endsWith('/'))
        base += '/';
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (isUtf8(name))
            continue;
        const QByteArray path = base + name;
        struct stat status = {};
        if (::lstat(path.constData(), &status) != 0 || !(S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)))
            continue;
        const QString alias = pathOf(path);
        if (alias != QString::fromUtf8(path))
            paths << alias;
    }
    ::closedir(dir);
    return paths;
}
