/*
 * Runs the output folder's browse dialog through the Services interfaces and refuses a folder
 * whose name holds a CR or LF, showing that path in a box with those characters written out.
 */
#include "platform/OutputFolderPicker.h"

#include "platform/FileNames.h"
#include "platform/Services.h"

#include <QCoreApplication>

namespace {

QString UnstorableFolderText(const QString &folder)
{
    QString shown = folder;
    // Each break is written as the two characters \r or \n, so the whole path stays on one line
    // inside the message.
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QCoreApplication::translate("OutputFolderPicker", "The path \"%1\" cannot be stored: its name holds a line break. Choose another folder.").arg(shown);
}

} // namespace

QString BrowseOutputFolder(QWidget *owner, const Services &services)
{
    QString folder;
    if (!services.dialogs.SelectFolder(owner, QCoreApplication::translate("OutputFolderPicker", "Select the output directory."), QString(), folder))
        return {};
    if (HoldsLineBreak(folder)) {
        services.messages.information(owner, QCoreApplication::translate("OutputFolderPicker", "Output Path"), UnstorableFolderText(folder));
        return {};
    }
    return WithTrailingBackslash(folder);
}
