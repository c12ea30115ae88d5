#pragma once

#include <QString>

#include <optional>

struct StorageLocations;

// A profile as a run of the command-line tool uses it: what the window's run would take from the
// profile just shown in its detail panel, with nothing changed there.
struct CliProfile
{
    QString path;
    QString outputExtension; // "." + the profile's type
    QString arguments;       // the transcoder switches, as the window's run builds them
    std::optional<QString> tracks; // the "Tracks" value; none: the transcoder picks the streams

    // The profile of that name (the user's own wins over the shipped one). Raises TessivoError when
    // the file cannot be read or its choices do not fit its lists.
    static CliProfile Load(const StorageLocations &locations, const QString &name);
    // The profile in that file, read as Load reads it.
    static CliProfile LoadFile(const QString &path);
};
