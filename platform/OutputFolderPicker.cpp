#include "platform/OutputFolderPicker.h"

#include "platform/FileNames.h"
#include "platform/Services.h"

namespace {

QString UnstorableFolderText(const QString &folder)
{
    QString shown = folder;
    shown.replace(QLatin1Char('\r'), QStringLiteral("\\r")).replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    return QStringLiteral("The path \"%1\" cannot be stored: its name holds a line break. Choose another folder.").arg(shown);
}

} // namespace

QString BrowseOutputFolder(QWidget *owner, const Services &services)
{
    QString folder;
    if (!services.dialogs.SelectFolder(owner, QStringLiteral("Select the output directory."), QString(), folder))
        return {};
    if (HoldsLineBreak(folder)) {
        services.messages.information(owner, QStringLiteral("Output Path"), UnstorableFolderText(folder));
        return {};
    }
    return WithTrailingBackslash(folder);
}
