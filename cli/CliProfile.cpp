/*
 * Loads a conversion profile for the command-line tool. It reads the profile's ini file and checks
 * its values, then takes the stored panel choices and applies each --set pair on top of them. From
 * the resulting choices it derives the output extension, the transcoder arguments, the "Tracks"
 * value and the encode choices. ParameterLines reads the same file without writing it and lists
 * each parameter's choices. The anonymous helpers match --set names and texts ignoring case, and
 * raise TessivoError listing what is available when nothing matches.
 */
#include "cli/CliProfile.h"

#include "convert/VideoQuality.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"

#include <QFileInfo>

#include <algorithm>

#include <memory>

namespace {

// The profile's parameters in key order.
QList<ProfileParameter> ReadParameters(const TNewInifile &ini)
{
    QList<ProfileParameter> parameters;
    const int count = ProfileParameterCount(ini);
    // Each parameter is read with the group of the one before it passed in, so the first one gets
    // Advanced.
    ProfileGroup previous = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        parameters << ReadProfileParameter(ini, i, previous);
        previous = parameters.last().group;
    }
    return parameters;
}

// A pick list that offers a custom entry takes text of the user's own, as "Video Size" does.
bool TakesOwnText(const ProfileParameter &p)
{
    // A non-list parameter takes free text unless it is read-only; a list takes it only when one
    // of its captions starts with "Custom", case ignored.
    if (!p.isList)
        return !p.readOnly;
    const QStringList captions = SplitItemList(p.caption);
    return std::any_of(captions.begin(), captions.end(),
                       [](const QString &c) { return c.startsWith(QLatin1String("Custom"), Qt::CaseInsensitive); });
}

// What the panel row shows after the user chose this: the caption of the item whose caption or
// value it names, or the text itself where the parameter takes one.
QString ShownChoice(const ProfileParameter &p, const QString &choice)
{
    const QStringList captions = p.isList ? SplitItemList(p.caption) : QStringList{p.caption};
    const QStringList values = p.isList ? SplitItemList(p.value) : QStringList{p.value};
    // Captions are tried before values, so a choice that is one item's caption and another item's
    // value picks the captioned item.
    for (qsizetype k = 0; k < captions.size(); ++k) {
        if (captions.at(k).compare(choice, Qt::CaseInsensitive) == 0)
            return captions.at(k);
    }
    // Values pair with captions by position, and the loop stops at the shorter list. For captions
    // ["Small", "Custom"] and values ["640x360", ""], "640X360" gives "Small". "800x600" matches
    // nothing and is returned as typed, because "Custom" makes the list take text.
    for (qsizetype k = 0; k < values.size() && k < captions.size(); ++k) {
        if (!values.at(k).isEmpty() && values.at(k).compare(choice, Qt::CaseInsensitive) == 0)
            return captions.at(k);
    }
    if (TakesOwnText(p) && !choice.isEmpty())
        return choice;
    throw TessivoError(QStringLiteral("--set \"%1=%2\": %1 has no choice \"%2\"; the choices: %3")
                           .arg(p.name, choice, captions.join(QStringLiteral(", "))));
}

// Each --set choice made as the user would make it in the panel.
void ApplySettings(ProfileChoices &choices, const QList<ProfileParameter> &parameters,
                   const QList<QPair<QString, QString>> &settings)
{
    for (const auto &[name, choice] : settings) {
        // The first parameter whose name matches, ignoring case, is the one set.
        const auto p = std::find_if(parameters.cbegin(), parameters.cend(), [&name](const ProfileParameter &q) {
            return q.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (p == parameters.cend()) {
            QStringList names;
            for (const ProfileParameter &q : parameters)
                names << q.name;
            throw TessivoError(QStringLiteral("--set \"%1=%2\": the profile has no parameter \"%1\"; its parameters: %3")
                                   .arg(name, choice, names.join(QStringLiteral(", "))));
        }
        // What is stored is the matched caption in the profile's own spelling, not the user's
        // text.
        choices.setShown(p->group, p->name, ShownChoice(*p, choice));
    }
}

} // namespace

CliProfile CliProfile::Load(const StorageLocations &locations, const QString &name,
                            const QList<QPair<QString, QString>> &settings)
{
    return LoadFile(ProfilePath(locations, name), settings);
}

CliProfile CliProfile::LoadFile(const QString &path, const QList<QPair<QString, QString>> &settings)
{
    CliProfile profile;
    profile.path = path;
    // A missing path or a folder raises EFOpenError before any ini is opened.
    if (!QFileInfo(path).isFile())
        throw EFOpenError(path, QStringLiteral("No such file"));
    // Read once and written back once, as the window's run does; an error leaves it unwritten.
    auto ini = std::make_unique<TNewInifile>(path);
    CheckProfileValues(*ini, true);
    profile.choices = ProfileChoices::stored(*ini);
    // Settings go onto the choices before anything is derived, so the extension, arguments, tracks
    // and encode choices all follow them.
    ApplySettings(profile.choices, ReadParameters(*ini), settings);
    profile.outputExtension = profile.choices.outputExtension();
    // The row value is taken once and shared by every value read below.
    const ProfileRowValue shown = profile.choices.rowValue();
    profile.arguments = BuildProfileArguments(*ini, shown);
    profile.tracks = ProfileParameterValue(*ini, QStringLiteral("Tracks"), shown);
    profile.encode = ReadEncodeChoices([&ini, &shown](const QString &name) { return ProfileParameterValue(*ini, name, shown); });
    // Ownership leaves the unique_ptr only here; a throw on any earlier line destroys the ini
    // instead.
    ReleaseProfile(ini.release());
    return profile;
}

QStringList CliProfile::ParameterLines(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw EFOpenError(path, QStringLiteral("No such file"));
    TNewInifile ini(path); // dropped unwritten
    const ProfileChoices stored = ProfileChoices::stored(ini);
    QStringList lines;
    for (const ProfileParameter &p : ReadParameters(ini)) {
        const QString current = stored.shown(p.group, p.name);
        QStringList choices;
        // A non-list parameter shows just its current value, always bracketed. A list brackets
        // only the caption equal to the current one, case counting: captions A and B with B
        // current give "A, [B]".
        for (const QString &caption : p.isList ? SplitItemList(p.caption) : QStringList{current})
            choices << (caption == current ? QLatin1Char('[') + caption + QLatin1Char(']') : caption);
        if (TakesOwnText(p))
            choices << QStringLiteral("(any text)");
        lines << p.name + QStringLiteral(": ") + choices.join(QStringLiteral(", "));
    }
    return lines;
}
