/*
 * Path helpers over QDir: the native separator, a folder path ending in it, the executable's
 * folder, and a check for line breaks in text.
 */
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
    // absolutePath drops the file name and uses '/', so the folder is made native before the
    // separator is added.
    return WithTrailingBackslash(QDir::toNativeSeparators(QFileInfo(executablePath).absolutePath()));
}

bool HoldsLineBreak(const QString &text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}
