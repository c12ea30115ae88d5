#pragma once

#include "convert/EncodeChoices.h"
#include "profiles/ProfileChoices.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

struct StorageLocations;

// A profile as a run of the command-line tool uses it: what the window's run would take from the
// profile just shown in its detail panel, with nothing changed there.
struct CliProfile
{
    QString path;
    // What the detail panel would show once the --set choices are made; the rest is built from it.
    ProfileChoices choices;
    QString outputExtension; // "." + the profile's type
    QString arguments;       // the transcoder switches, as the window's run builds them
    std::optional<QString> tracks; // the "Tracks" value; none: the transcoder picks the streams
    EncodeChoices encode;          // "Quality", "Target Size" and "Loudness"

    // The profile of that name (the user's own wins over the shipped one). Raises TessivoError when
    // the file cannot be read, its choices do not fit its lists, or a value it holds or a --set
    // text would give the transcoder more than its switch's value (CheckProfileValues).
    // settings: (parameter name, choice) as --set gives them, each made as the user would make it
    // in the panel; an unknown name or a choice the parameter does not have raises TessivoError
    // naming the choices.
    static CliProfile Load(const StorageLocations &locations, const QString &name,
                           const QList<QPair<QString, QString>> &settings = {});
    // The profile in that file, read as Load reads it.
    static CliProfile LoadFile(const QString &path, const QList<QPair<QString, QString>> &settings = {});
    // One line per parameter: "Name: choice, [current], choice" ("(any text)" where it takes one).
    static QStringList ParameterLines(const QString &path);
};
