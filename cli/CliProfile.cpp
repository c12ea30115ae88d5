#include "cli/CliProfile.h"

#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"

#include <QFileInfo>
#include <QHash>

#include <memory>

namespace {

struct ShownRows
{
    QString extension;
    QHash<QString, QString> values; // group number + "\n" + name in lower case -> shown text
};

QString RowKey(ProfileGroup group, const QString &name)
{
    return QString::number(static_cast<int>(group)) + QLatin1Char('\n') + name.toLower();
}

// What the detail panel shows right after the profile was picked: each pick list at its stored
// choice, each free text as stored. The first row of a name in a group is the one found.
ShownRows ReadShownRows(TNewInifile &ini)
{
    ShownRows rows;
    rows.extension = QStringLiteral(".") + ProfileType(ini);
    const int count = ProfileParameterCount(ini);
    ProfileGroup previous = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(ini, i, previous);
        previous = p.group;
        QString shown = p.caption;
        if (p.isList) {
            const QStringList items = SplitItemList(p.caption);
            if (p.index < 0 || p.index >= items.size())
                throw EListError(p.index);
            shown = items.at(p.index);
        }
        const QString key = RowKey(p.group, p.name);
        if (!rows.values.contains(key))
            rows.values.insert(key, shown);
    }
    return rows;
}

} // namespace

CliProfile CliProfile::Load(const StorageLocations &locations, const QString &name)
{
    return LoadFile(ProfilePath(locations, name));
}

CliProfile CliProfile::LoadFile(const QString &path)
{
    CliProfile profile;
    profile.path = path;
    if (!QFileInfo(path).isFile())
        throw EFOpenError(path, QStringLiteral("No such file"));
    // Read once and written back once, as the window's run does; an error leaves it unwritten.
    auto ini = std::make_unique<TNewInifile>(path);
    const ShownRows rows = ReadShownRows(*ini);
    profile.outputExtension = rows.extension;
    const ProfileRowValue shown = [&rows](ProfileGroup group, const QString &row) {
        return rows.values.value(RowKey(group, row));
    };
    profile.arguments = BuildProfileArguments(*ini, shown);
    profile.tracks = ProfileParameterValue(*ini, QStringLiteral("Tracks"), shown);
    ReleaseProfile(ini.release());
    return profile;
}
