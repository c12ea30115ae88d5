/*
 * Reads and writes the General settings in the preferences file through TNewInifile. Read turns
 * one section's keys into a GeneralSettings value and holds "Syn Mode" and "Simultaneous" to what
 * the page can show. WriteFlags puts the flags into "Main", and Save writes the output path before
 * them. Load and LoadDefault differ only in the section read and the "Auto Open Dir" default.
 * Every function here that opens the file hands it to ClosePreferences, which writes it back only
 * when the preferences are kept.
 */
#include "settings/GeneralSettings.h"

#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"

#include <QThread>

#include <algorithm>
#include <memory>

namespace {

const QString MainSection = QStringLiteral("Main");
const QString KeepTaskListKey = QStringLiteral("Keep Task List");
const QString KeepInputDateKey = QStringLiteral("Keep Input Date");
// The positions of "Auto", "Force Mode" and "Progressive Mode".
constexpr int SynModes = 3;

// read is assigned before ClosePreferences runs, so if writing the file back throws, the caller's
// optional already holds the settings. If Read itself throws, the unique_ptr still deletes the
// file object.
void ReadSection(const StorageLocations &locations, const QString &section, bool openDirDefault,
                 std::optional<GeneralSettings> &read)
{
    std::unique_ptr<TNewInifile> ini(new TNewInifile(locations.PreferencesPath()));
    read = GeneralSettings::Read(*ini, section, locations.DefaultOutputFolder, openDirDefault);
    ClosePreferences(ini.release(), locations);
}

} // namespace

// The floor of 1 keeps std::clamp in Read and the spin box's range from ever having an upper bound
// below the lower one.
int GeneralSettings::MostSimultaneous()
{
    // More transcoders than cores only makes each of them slower.
    return std::max(1, QThread::idealThreadCount());
}

GeneralSettings GeneralSettings::Read(const TNewInifile &ini, const QString &section, const QString &defaultOutputPath,
                                      bool openDirDefault)
{
    GeneralSettings s;
    s.outputPath = ini.ReadString(section, QStringLiteral("Output Path"), defaultOutputPath);
    const int syn = ini.ReadInteger(section, QStringLiteral("Syn Mode"), 0);
    // Only 0, 1 and 2 are kept. A stored 3 or -5 becomes -1, which the combo box shows as no
    // choice.
    s.synMode = syn >= 0 && syn < SynModes ? syn : -1;
    s.openDir = ini.ReadBool(section, QStringLiteral("Auto Open Dir"), openDirDefault);
    s.exit = ini.ReadBool(section, QStringLiteral("Auto Exit"), false);
    s.turnOff = ini.ReadBool(section, QStringLiteral("Auto Turn Off"), false);
    s.overwrite = ini.ReadBool(section, QStringLiteral("Overwrite"), true);
    // A stored 0 becomes 1, and when MostSimultaneous gives 4, a stored 16 becomes 4.
    s.simultaneous = std::clamp(ini.ReadInteger(section, QStringLiteral("Simultaneous"), 1), 1, MostSimultaneous());
    s.keepTaskList = ini.ReadBool(section, KeepTaskListKey, false);
    s.keepInputDate = ini.ReadBool(section, KeepInputDateKey, false);
    return s;
}

void GeneralSettings::WriteFlags(TNewInifile &ini) const
{
    // Always written into "Main", even for settings read from "Default". The output path is left
    // to the callers, because the main window writes its own.
    ini.WriteInteger(MainSection, QStringLiteral("Syn Mode"), synMode);
    ini.WriteBool(MainSection, QStringLiteral("Auto Open Dir"), openDir);
    ini.WriteBool(MainSection, QStringLiteral("Auto Exit"), exit);
    ini.WriteBool(MainSection, QStringLiteral("Auto Turn Off"), turnOff);
    ini.WriteBool(MainSection, QStringLiteral("Overwrite"), overwrite);
    ini.WriteInteger(MainSection, QStringLiteral("Simultaneous"), simultaneous);
    ini.WriteBool(MainSection, KeepTaskListKey, keepTaskList);
    ini.WriteBool(MainSection, KeepInputDateKey, keepInputDate);
}

void GeneralSettings::Load(const StorageLocations &locations, std::optional<GeneralSettings> &read)
{
    ReadSection(locations, MainSection, true, read);
}

void GeneralSettings::LoadDefault(const StorageLocations &locations, std::optional<GeneralSettings> &read)
{
    ReadSection(locations, QStringLiteral("Default"), false, read);
}

void GeneralSettings::Save(const StorageLocations &locations) const
{
    // The output path goes in before the flags, so a new file lists it first.
    std::unique_ptr<TNewInifile> ini(new TNewInifile(locations.PreferencesPath()));
    ini->WriteString(MainSection, QStringLiteral("Output Path"), outputPath);
    WriteFlags(*ini);
    ClosePreferences(ini.release(), locations);
}

ConversionOptions GeneralSettings::RunOptions(const QString &transcoderPath, const QString &outputFolder) const
{
    ConversionOptions options;
    options.transcoderPath = transcoderPath;
    options.outputFolder = outputFolder;
    options.rename = rename();
    options.simultaneous = simultaneous;
    options.keepInputDate = keepInputDate;
    return options;
}

// Uses the same key and default as Read, so start-up and the General page agree on a file without
// the key.
bool ReadKeepTaskList(const TNewInifile &preferences)
{
    return preferences.ReadBool(MainSection, KeepTaskListKey, false);
}

// Takes ownership of ini on both branches: it is either saved and freed or only deleted.
void ClosePreferences(TNewInifile *ini, const StorageLocations &locations)
{
    if (locations.KeepsPreferences())
        TNewInifile::SaveAndFree(ini);
    else
        delete ini;
}
