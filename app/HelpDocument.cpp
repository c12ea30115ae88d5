/*
 * Picks the file Help opens: the given help file when it exists, otherwise the first manual index
 * found under the program folder (with ".." resolved), otherwise the help file path as given.
 */
#include "app/HelpDocument.h"

#include <QDir>
#include <QFileInfo>

QString HelpDocument(const QString &programFolder, const QString &helpFilePath)
{
    if (QFileInfo(helpFilePath).isFile())
        return helpFilePath;
    const QString candidates[] = {
        programFolder + QStringLiteral("manual/index.html"),
        programFolder + QStringLiteral("../../share/doc/tessivo/manual/index.html"),
    };
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QDir::cleanPath(candidate);
    }
    return helpFilePath;
}
