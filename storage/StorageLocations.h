#pragma once

#include <QString>

// Where the program keeps what it writes. Beside the program while its folder can be written;
// otherwise in the user's own folders: Preferences.ini in the configuration folder, the profiles
// the user saves in a Profiles folder there, and the video folder as the default output folder.
struct StorageLocations
{
    // Each ends with the folder separator.
    QString ProgramFolder;
    QString ConfigFolder;
    QString DefaultOutputFolder;
    bool PerUser = false;
    // Why the configuration folder cannot be made or written, as the system gives it with the
    // folder at fault; empty while it can. Set by Prepare. The preferences are then read with
    // their defaults and not written back, so that the failure is reported once, at start-up.
    QString ConfigFolderProblem;

    QString PreferencesPath() const { return ConfigFolder + QStringLiteral("Preferences.ini"); }
    // The transcoder's file name in the program folder, where the build and the installation put
    // a link to ffmpeg; nothing else names it.
    static QString TranscoderName() { return QStringLiteral("wmaspi.dll"); }
    QString TranscoderPath() const { return ProgramFolder + TranscoderName(); }
    // The profiles that come with the program.
    QString ShippedProfilesFolder() const { return ProgramFolder + QStringLiteral("Profiles/"); }
    // Where the user's own profiles go: the shipped folder itself while it can be written.
    QString UserProfilesFolder() const
    {
        return PerUser ? ConfigFolder + QStringLiteral("Profiles/") : ShippedProfilesFolder();
    }

    // Everything beside the program, as in a folder the user owns.
    static StorageLocations BesideProgram(const QString &programFolder);
    // The user's folders for the preferences, the own profiles and the outputs.
    static StorageLocations ForUser(const QString &programFolder, const QString &configFolder,
                                    const QString &outputFolder);
    // Beside the program when its folder can be written; otherwise the user's configuration
    // folder and video folder (the home folder when there is no video folder).
    static StorageLocations For(const QString &programFolder);

    // Makes the configuration folder, or sets ConfigFolderProblem when it cannot be made or
    // written. On the user's first start there, the preferences kept beside the program (version
    // text, "Default" section) are copied in as the starting point.
    void Prepare();
    // Whether the preferences file may be written back.
    bool KeepsPreferences() const { return ConfigFolderProblem.isEmpty(); }
};

// Whether the program may write into the folder. Decided from its mode and owner as well as the
// system's answer, so that an administrator's own run keeps a read-only folder read-only; a
// read-only mount counts as read-only too.
bool FolderIsWritable(const QString &folder);
