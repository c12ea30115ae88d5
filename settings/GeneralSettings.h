#pragma once

#include "convert/ConversionJob.h"

#include <QString>

#include <optional>

struct StorageLocations;
class TNewInifile;

// The General settings as one value: what the Settings dialog's General page shows and edits, and
// what a run, tessivo-cli and the task queue read. Read from and written to "Preferences.ini".
struct GeneralSettings
{
    // "Output Path": the General page's own output folder box (the main window has its own).
    QString outputPath;
    // "Syn Mode": position in "Auto", "Force Mode", "Progressive Mode"; -1 when none is chosen.
    int synMode = 0;
    // After a batch that converted every task: open the output folder, exit, turn the computer off.
    bool openDir = true;
    bool exit = false;
    bool turnOff = false;
    // An existing output file is replaced; otherwise it is kept and the new one gets an index.
    bool overwrite = true;
    // Conversions at once, within 1 and the number of processor cores.
    int simultaneous = 1;
    // The task list is kept at a normal close and comes back at the next start.
    bool keepTaskList = false;
    // A complete output gets its input's modification time.
    bool keepInputDate = false;

    bool rename() const { return !overwrite; }

    bool operator==(const GeneralSettings &) const = default;

    // The most conversions at once that a setting can hold: one per processor core.
    static int MostSimultaneous();

    // The settings of a section as the General page takes them: a "Syn Mode" outside the list
    // chooses none and "Simultaneous" is held within its range, so what is written back is what
    // the page shows. openDirDefault: "Auto Open Dir" when the key is missing.
    static GeneralSettings Read(const TNewInifile &ini, const QString &section, const QString &defaultOutputPath,
                                bool openDirDefault);
    // "Syn Mode" and the keys after it, into "Main" in the order both savers write them. A key
    // added later is written after the earlier ones: a file that has those keeps their lines, and
    // the new key goes in under the header, as every key written for the first time does.
    void WriteFlags(TNewInifile &ini) const;

    // Load: the keys of "Main" in the preferences file. Load Default: those of "Default", where a
    // missing "Auto Open Dir" means no. read is set once the keys are read, before the file is
    // written back: when that write fails, the caller still has what was read. Save: the page's
    // output path and flags into "Main".
    static void Load(const StorageLocations &locations, std::optional<GeneralSettings> &read);
    static void LoadDefault(const StorageLocations &locations, std::optional<GeneralSettings> &read);
    void Save(const StorageLocations &locations) const;

    // How a run with these settings goes, converting into outputFolder with that transcoder.
    ConversionOptions RunOptions(const QString &transcoderPath, const QString &outputFolder) const;
};

// "Keep Task List" of "Main" (default no), read at start-up before the Settings dialog exists.
bool ReadKeepTaskList(const TNewInifile &preferences);

// Closes the preferences file: writes it back, unless its folder could not be made. That was
// reported once at start-up, and the settings then last as long as the program runs.
void ClosePreferences(TNewInifile *ini, const StorageLocations &locations);
