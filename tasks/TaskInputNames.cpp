#include "tasks/TaskInputNames.h"

#include "platform/FileNames.h"
#include "platform/TessivoError.h"

#include <QDir>

#include <algorithm>
#include <QFile>
#include <QFileInfo>

QStringList SupportedInputExtensions()
{
    return {QStringLiteral(".avi"), QStringLiteral(".mpg"), QStringLiteral(".mpeg"), QStringLiteral(".mp4"),
            QStringLiteral(".wmv"), QStringLiteral(".mov"), QStringLiteral(".vob"), QStringLiteral(".asf"),
            QStringLiteral(".mkv"), QStringLiteral(".webm"), QStringLiteral(".m4v"), QStringLiteral(".ts"),
            QStringLiteral(".mts"), QStringLiteral(".m2ts"), QStringLiteral(".flv"), QStringLiteral(".3gp"),
            QStringLiteral(".ogv")};
}

QString FileMaskOf(const QStringList &extensions)
{
    QString mask;
    for (const QString &ext : extensions)
        mask += QStringLiteral("*") + ext + QStringLiteral(";");
    return mask;
}

bool HasSupportedExtension(const QString &path, const QStringList &extensions)
{
    const QString name = FileNameOfPath(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(path, file.errorString());
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final line break ends the last line; it does not start another one.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList InputEntries(const QStringList &arguments, const QString &folder)
{
    if (arguments.isEmpty() || !IsInputListFile(arguments.first()))
        return arguments;
    const QString list = folder.isEmpty() ? arguments.first() : QDir(folder).absoluteFilePath(arguments.first());
    return ReadInputListFile(list);
}

QStringList FolderInputFiles(const QString &folder, const QString &fileMask)
{
    const QDir dir(folder);
    const QStringList patterns = fileMask.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Regular files only: a pipe or device named like a clip would hold its probe forever.
    const QStringList names = dir.entryList(patterns, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    QStringList paths;
    paths.reserve(names.size());
    const QString prefix = WithTrailingBackslash(folder);
    for (const QString &name : names)
        paths << prefix + name;
    return paths;
}

InputSelection SelectInputFiles(const QStringList &entries, const QStringList &extensions, const QString &fileMask)
{
    InputSelection selection;
    for (const QString &entry : entries) {
        if (entry.isEmpty())
            continue;
        const QFileInfo info(entry);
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
    const qsizetype shown = std::min<qsizetype>(skipped.size(), 20);
    QString text = QStringLiteral("These files were not added to the Task List:\n");
    for (qsizetype i = 0; i < shown; ++i) {
        const SkippedInput &s = skipped.at(i);
        text += QStringLiteral("\n") + s.path
                + (s.missing ? QStringLiteral(" (not found)") : QStringLiteral(" (not a supported video file)"));
    }
    if (skipped.size() > shown)
        text += QStringLiteral("\n... and %1 more.").arg(skipped.size() - shown);
    return text;
}
