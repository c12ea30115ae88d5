#include "platform/FileNames.h"

#include <QDir>
#include <QFileInfo>

QString PathSeparator()
{
    return QString(QDir::separator());
}

QString WithTrailingBackslash(const QString &folder)
{
    if (folder.endsWith(QDir::separator()))
        return folder;
    return folder + QDir::separator();
}

QString ProgramFolderOf(const QString &executablePath)
{
    return WithTrailingBackslash(QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath()));
}

bool HoldsLineBreak(const QString &path)
{
    return path.contains(QLatin1Char('\r')) || path.contains(QLatin1Char('\n'));
}

QString UnstorableFolderText(const QString &folder)
{
    QString shown = folder;
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("The path \"%1\" cannot be stored: its name holds a line break. Choose another folder.").arg(shown);
}
