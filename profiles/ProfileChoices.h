#pragma once

#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"

#include <QList>
#include <QPair>
#include <QString>

class TNewInifile;

// A profile's chosen values: for each of the groups Video, Audio and Advanced, the text each
// parameter shows, as the detail panel has them. The panel keeps one up to date as the user
// chooses; tessivo-cli makes one from the profile and its --set choices; the argument builder
// takes either. Names are found without regard to letter case; the first of a name in a group
// counts, as in the panel.
class ProfileChoices
{
public:
    struct Shown
    {
        ProfileGroup group = ProfileGroup::Advanced;
        QString name;
        QString text;

        bool operator==(const Shown &) const = default;
    };

    // What the panel shows right after the profile was picked: each pick list at its stored
    // "Index", each free text as stored; the output extension "." + "Type". Raises EListError
    // when an "Index" lies outside its items.
    static ProfileChoices stored(const TNewInifile &ini);

    // "." + the profile's type; empty when no profile gave one.
    QString outputExtension() const { return m_extension; }
    void setOutputExtension(const QString &extension) { m_extension = extension; }

    // The text the parameter of that name shows in the group; "" when the group has none.
    QString shown(ProfileGroup group, const QString &name) const;
    // Sets the first parameter of that name in the group; a group without one gets it appended.
    void setShown(ProfileGroup group, const QString &name, const QString &text);
    // The group's parameters afresh, (name, text) in their order.
    void setGroup(ProfileGroup group, const QList<QPair<QString, QString>> &rows);
    // Every shown value in group order, each group's in row order.
    QList<Shown> all() const { return m_shown; }

    // Reads the choices as the argument builder asks for them.
    ProfileRowValue rowValue() const;

    bool operator==(const ProfileChoices &) const = default;

private:
    QString m_extension;
    QList<Shown> m_shown;
};
