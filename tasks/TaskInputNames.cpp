/*
 * Turns command-line arguments, list files and dropped entries into the input paths the task list
 * takes. InputEntries replaces a leading ".tmp" argument with the lines ReadInputListFile reads
 * from that file. SelectInputFiles then sorts each entry into supported files, a folder's matching
 * files through FolderInputFiles, or skipped entries, which SkippedInputsText names in one
 * message. The extension helpers compare a name's text from its last dot on against a list of
 * extensions.
 */
#include "tasks/TaskInputNames.h"

#include "platform/ByteFileNames.h"
#include "platform/FileNames.h"
#include "platform/TessivoError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QStringList SupportedInputExtensions()
{
    return {QStringLiteral(".avi"), QStringLiteral(".mpg"), QStringLiteral(".mpeg"), QStringLiteral(".mp4"),
            QStringLiteral(".wmv"), QStringLiteral(".mov"), QStringLiteral(".vob"), QStringLiteral(".asf"),
            QStringLiteral(".mkv"), QStringLiteral(".webm"), QStringLiteral(".m4v"), QStringLiteral(".ts"),
            QStringLiteral(".mts"), QStringLiteral(".m2ts"), QStringLiteral(".flv"), QStringLiteral(".3gp"),
            QStringLiteral(".ogv"),
            // Audio files, for the audio profiles (and a video profile converts their sound).
            QStringLiteral(".flac"), QStringLiteral(".wav"), QStringLiteral(".m4a"), QStringLiteral(".ogg"),
            QStringLiteral(".opus"), QStringLiteral(".aac"), QStringLiteral(".mp3"), QStringLiteral(".wma")};
}

QString FileMaskOf(const QStringList &extensions)
{
    QString mask;
    // With the list from SupportedInputExtensions this gives "*.avi;*.mpg;...", ending in a
    // semicolon, which FolderInputFiles drops by skipping empty parts.
    for (const QString &ext : extensions)
        mask += QStringLiteral("*") + ext + QStringLiteral(";");
    return mask;
}

bool HasSupportedExtension(const QString &path, const QStringList &extensions)
{
    const QString name = FileNameOfPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the name's side is lower-cased, so "CLIP.MP4" matches ".mp4" while the entries are
    // compared as they stand. A name without a dot yields an empty extension, which matches no
    // entry that starts with a dot.
    const QString extension = dot < 0 ? QString() : name.mid(dot).toLower();
    for (const QString &entry : extensions) {
        if (extension == entry)
            return true;
    }
    return false;
}

QString StripExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// With no separator in the path, lastIndexOf gives -1 and the whole path comes back.
QString FileNameOfPath(const QString &path)
{
    // Only the platform's separator: "\" and ":" are ordinary characters of names here.
    return path.mid(path.lastIndexOf(QDir::separator()) + 1);
}

QString ExtensionOfText(const QString &text)
{
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    const QString extension = text.mid(dot);
    // A separator after the dot means the dot belongs to a folder or drive part, as in
    // "out.v1/name", so there is no extension.
    for (const QChar c : extension) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':'))
            return {};
    }
    return extension;
}

bool IsInputListFile(const QString &argument)
{
    return HasSupportedExtension(argument, {QStringLiteral(".tmp")});
}

QStringList ReadInputListFile(const QString &path)
{
    // Opened without waiting, and only a regular file is read: a pipe nobody writes to would hold
    // the program for good, and a device such as /dev/zero never ends.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // The message comes from errno, which open has just set, before any other call can change it.
    if (fd < 0)
        throw EFOpenError(path, qt_error_string(errno));
    struct stat status = {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        throw EFOpenError(path, QCoreApplication::translate("InputList", "It is not a regular file."));
    }
    QFile file;
    // The descriptor is closed by hand until QFile takes it with AutoCloseHandle; once that open
    // succeeds, QFile closes it.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EFOpenError(path, file.errorString());
    }
    const auto tooLong = [&path] {
        return TessivoError(QCoreApplication::translate("InputList",
                                                        "The list file \"%1\" is too long: a list of inputs "
                                                        "may hold at most %2 lines and %3 MB.")
                                .arg(path)
                                .arg(MaxInputListLines)
                                .arg(MaxInputListBytes / (1024 * 1024)));
    };
    if (status.st_size > MaxInputListBytes)
        throw tooLong();
    // Read up to one byte more than allowed, which tells a file that grew meanwhile (or whose
    // size the system does not report).
    QByteArray bytes;
    bytes.reserve(qsizetype(status.st_size) + 1);
    // Each read asks for at most the room left plus one byte, so the buffer ends at most one byte
    // past the bound, and a grown file is caught without being read whole.
    while (bytes.size() <= MaxInputListBytes) {
        const QByteArray piece = file.read(std::min<qint64>(1024 * 1024, MaxInputListBytes + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > MaxInputListBytes)
        throw tooLong();
    // A last line without a final break still counts: "a\nb" and "a\nb\n" both hold two lines.
    const qsizetype lineCount = bytes.count('\n') + (bytes.isEmpty() || bytes.endsWith('\n') ? 0 : 1);
    if (lineCount > MaxInputListLines)
        throw tooLong();
    // Windows line ends become plain breaks before the split, so no line keeps a trailing carriage
    // return.
    bytes.replace("\r\n", "\n");
    QList<QByteArray> pieces = bytes.split('\n');
    // A final line break ends the last line; it does not start another one.
    if (!pieces.isEmpty() && pieces.last().isEmpty())
        pieces.removeLast();
    QStringList lines;
    lines.reserve(pieces.size());
    // Each line from its bytes: a file name that is not UTF-8 still names its file.
    for (const QByteArray &line : std::as_const(pieces))
        lines << (ByteFileNames::isUtf8(line) ? QString::fromUtf8(line) : ByteFileNames::pathOf(line));
    return lines;
}

QStringList InputEntries(const QStringList &arguments, const QString &folder)
{
    if (arguments.isEmpty() || !IsInputListFile(arguments.first()))
        return arguments;
    // A relative list path is joined to folder; an absolute one comes back from absoluteFilePath
    // unchanged.
    const QString list = folder.isEmpty() ? arguments.first() : QDir(folder).absoluteFilePath(arguments.first());
    return ReadInputListFile(list);
}

QStringList FolderInputFiles(const QString &folder, const QString &fileMask)
{
    const QDir dir(folder);
    const QStringList patterns = fileMask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Regular files only: a pipe or device named like a clip would hold its probe forever.
    QStringList names = dir.entryList(patterns, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    paths.reserve(names.size());
    const QString prefix = WithTrailingBackslash(folder);
    for (const QString &name : names)
        paths << prefix + name;
    // Qt's listing leaves out the names whose bytes are not UTF-8: they come through their aliases,
    // in the order of their shown names.
    QList<std::pair<QString, QString>> undecodable;
    // Each alias is kept only when it is a regular file and the file name it shows matches one of
    // the mask's patterns.
    for (const QString &alias : ByteFileNames::undecodableEntries(folder)) {
        const QString name = FileNameOfPath(ByteFileNames::shown(alias));
        if (QFileInfo(alias).isFile() && QDir::match(patterns, name))
            undecodable.append({name, alias});
    }
    if (undecodable.isEmpty())
        return paths;
    QList<std::pair<QString, QString>> all;
    // Qt's names come first in their own order, and stable_sort keeps ties in that order, so each
    // alias lands among them by its shown name.
    for (qsizetype i = 0; i < names.size(); ++i)
        all.append({names.at(i), paths.at(i)});
    all += undecodable;
    std::stable_sort(all.begin(), all.end(),
                     [](const auto &a, const auto &b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    paths.clear();
    for (const auto &[name, path] : std::as_const(all))
        paths << path;
    return paths;
}

InputSelection SelectInputFiles(const QStringList &entries, const QStringList &extensions, const QString &fileMask)
{
    InputSelection selection;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const QFileInfo info(entry);
        // A file with another extension, a missing path and anything that is neither file nor
        // folder are all skipped. A dangling symbolic link counts as present, so it is reported as
        // unsupported, not as not found.
        if (info.isFile() && HasSupportedExtension(entry, extensions))
            selection.files << entry;
        else if (info.isDir())
            selection.files << FolderInputFiles(entry, fileMask);
        else
            selection.skipped.append({entry, !info.exists() && !info.isSymLink()});
    }
    return selection;
}

QString SkippedInputsText(const QList<SkippedInput> &skipped)
{
    // With 25 skipped entries, 20 are named and the text ends with "... and 5 more."
    const qsizetype shown = std::min<qsizetype>(skipped.size(), 20);
    QString text = QCoreApplication::translate("InputList", "These files were not added to the Task List:\n");
    for (qsizetype i = 0; i < shown; ++i) {
        const SkippedInput &s = skipped.at(i);
        text += QStringLiteral("\n") + ByteFileNames::shown(s.path)
                + (s.missing ? QCoreApplication::translate("InputList", " (not found)")
                             : QCoreApplication::translate("InputList", " (not a supported video file)"));
    }
    if (skipped.size() > shown)
        text += QCoreApplication::translate("InputList", "\n... and %1 more.").arg(skipped.size() - shown);
    return text;
}
