/*
 * Builds the paths and names of ".apf" profile files and reads a profile's parameters from an open
 * TNewInifile. ProfileNames merges the shipped and per-user folders, and ProfilePath prefers the
 * user's copy. A reader takes ProfileParameterCount, then calls ReadProfileParameter for 0 to
 * count-1, passing each result's group on as the next call's previous. ReleaseProfile ends the
 * read.
 */
#include "profiles/ProfileFile.h"

#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <memory>

QString ProfilePath(const QString &programFolder, const QString &profileName)
{
    // programFolder is joined without a separator, so it must already end with one.
    return programFolder + QStringLiteral("Profiles") + QDir::separator() + profileName + QStringLiteral(".apf");
}

QString ProfilePath(const StorageLocations &locations, const QString &profileName)
{
    const QString own = locations.UserProfilesFolder() + profileName + QStringLiteral(".apf");
    // The user's copy is used only in per-user mode and only while its file exists. Otherwise the
    // shipped path is returned, even if that file is missing.
    if (locations.PerUser && QFileInfo::exists(own))
        return own;
    return ProfilePath(locations.ProgramFolder, profileName);
}

QStringList ProfileNames(const StorageLocations &locations)
{
    QStringList names;
    QStringList folders{locations.ShippedProfilesFolder()};
    if (locations.PerUser)
        folders << locations.UserProfilesFolder();
    // The shipped folder is read first and the user folder second; a name found in both is listed
    // once.
    for (const QString &folder : folders) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &entry : entries) {
            const QString name = entry.fileName();
            const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
            // The extension test ignores case, so "Fast.APF" is listed as "Fast".
            if (dot < 0 || name.mid(dot).toLower() != QStringLiteral(".apf"))
                continue;
            if (!names.contains(name.left(dot)))
                names << name.left(dot);
        }
    }
    // Sorted by name, letter case ignored, so the stored position names the same profile at every start.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int blind = a.compare(b, Qt::CaseInsensitive);
        // Ties in the case-blind order fall back to a case-sensitive compare. So "MP4" and "mp4",
        // both kept by the case-sensitive contains above, always come out in one fixed order:
        // "MP4" first.
        return blind != 0 ? blind < 0 : a < b;
    });
    return names;
}

void ReleaseProfile(TNewInifile *ini)
{
    // When the file cannot be saved, the unique_ptr deletes the profile unsaved; a null ini does
    // nothing.
    std::unique_ptr<TNewInifile> owned(ini);
    if (owned && TNewInifile::CanSave(owned->FileName()))
        TNewInifile::SaveAndFree(owned.release());
}

QStringList SplitItemList(const QString &text)
{
    QStringList items;
    qsizetype start = 0;
    // Only text before a comma becomes an item: "a,,b" gives "a" and "", "a,b" gives only "a", and
    // an empty text gives no items.
    for (qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0; comma = text.indexOf(QLatin1Char(','), start)) {
        items.append(text.mid(start, comma - start));
        start = comma + 1;
    }
    return items;
}

QString ProfileType(const TNewInifile &ini)
{
    return ini.ReadString(QStringLiteral("Main"), QStringLiteral("Type"), QStringLiteral("mp4"));
}

int ProfileParameterCount(const TNewInifile &ini)
{
    const QString main = QStringLiteral("Main");
    const int para = ini.ReadInteger(main, QStringLiteral("Para"), 0);
    // The list ends at the first parameter "Main" does not name: a count beyond the file's keys
    // would only add nameless parameters, and a huge one would keep start-up busy for ever.
    // No stored value holds a line break, so it marks a missing key.
    const QString missing = QStringLiteral("\n");
    int count = 0;
    // Example: Para 5 with keys 0, 1 and 2 present and 3 missing gives 3; a Para of 0 or below
    // gives 0.
    while (count < para && ini.ReadString(main, QString::number(count), missing) != missing)
        ++count;
    return count;
}

ProfileParameter ReadProfileParameter(const TNewInifile &ini, int i, ProfileGroup previous)
{
    ProfileParameter p;
    p.name = ini.ReadString(QStringLiteral("Main"), QString::number(i), QString());
    p.sort = ini.ReadInteger(p.name, QStringLiteral("Sort"), -1);
    // Example: Sort 2 gives Audio; Sort 0, Sort 4 or a missing Sort (-1) keeps previous.
    p.group = (p.sort >= 1 && p.sort <= 3) ? static_cast<ProfileGroup>(p.sort) : previous;
    p.readOnly = ini.ReadBool(p.name, QStringLiteral("ReadOnly"), false);
    p.isList = ini.ReadBool(p.name, QStringLiteral("List"), true);
    p.cmd = ini.ReadString(p.name, QStringLiteral("cmd"), QString());
    p.caption = ini.ReadString(p.name, QStringLiteral("Caption"), QString());
    p.value = ini.ReadString(p.name, QStringLiteral("Value"), QString());
    p.index = ini.ReadInteger(p.name, QStringLiteral("Index"), 0);
    return p;
}
