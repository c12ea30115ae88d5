/*
 * Writes the values shown in the profile editor's grids back into a profile file, either in place
 * or into a copy. SaveEditorsToProfile walks the file's parameters in order, passing each one's
 * group into the read of the next, and writes only those that are editable and have a row in their
 * group's grid. SaveEditorsToProfileCopy first copies the source file's bytes whole to the target
 * and then runs the same write on the target.
 */
#include "settings/ProfileEditor.h"

#include "platform/TessivoError.h"
#include "profiles/ProfileFile.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "storage/TNewInifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

void SaveEditorsToProfile(const QString &path, const TProfilePanel &editor)
{
    if (!QFileInfo::exists(path))
        return;
    std::unique_ptr<TNewInifile> ini(new TNewInifile(path));
    const int count = ProfileParameterCount(*ini);
    // The walk starts from Advanced, and each parameter's group is handed to the read of the one
    // after it.
    ProfileGroup group = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(*ini, i, group);
        group = p.group;
        if (p.readOnly)
            continue;
        const TValueListEditor *grid = editor.GroupFor(group);
        const int row = grid->FindRow(p.name);
        // Writing an empty text or -1 for a parameter that was never shown would spoil the profile.
        if (row < 0)
            continue;
        const QString shown = grid->Value(row);
        if (p.isList) {
            const QStringList items = grid->PickList(row);
            int position = -1;
            // A list parameter stores the position of the shown text in its pick list, matched
            // without regard to case: with items "Low", "High" and shown "high", Index is 1. A
            // text not in the list writes -1.
            for (int k = 0; k < items.size() && position < 0; ++k) {
                if (items.at(k).compare(shown, Qt::CaseInsensitive) == 0)
                    position = k;
            }
            ini->WriteInteger(p.name, QStringLiteral("Index"), position);
        } else {
            // A free-text parameter keeps the same text in both Caption and Value.
            ini->WriteString(p.name, QStringLiteral("Caption"), shown);
            ini->WriteString(p.name, QStringLiteral("Value"), shown);
        }
    }
    // Ownership passes to SaveAndFree, which writes the file.
    TNewInifile::SaveAndFree(ini.release());
}

void SaveEditorsToProfileCopy(const QString &sourcePath, const QString &targetPath, const TProfilePanel &editor)
{
    if (!QFileInfo::exists(sourcePath))
        return;
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        throw EFOpenError(sourcePath, source.errorString());
    const QByteArray content = source.readAll();
    if (source.error() != QFileDevice::NoError)
        throw EFOpenError(sourcePath, source.errorString());
    // Read whole before writing, so a copy onto the source itself keeps it intact.
    QSaveFile target(targetPath);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the target as it was.
    if (!target.open(QIODevice::WriteOnly) || target.write(content) != content.size() || !target.commit())
        throw EFCreateError(targetPath, target.errorString());
    // The target is now a byte copy of the source, and the editor's values are written over it.
    SaveEditorsToProfile(targetPath, editor);
}
