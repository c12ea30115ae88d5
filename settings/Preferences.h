#pragma once

#include "settings/GeneralSettingsControls.h"
#include "settings/MainWindowLink.h"

#include <QString>

struct StorageLocations;
class TNewInifile;

// "Keep Task List" of "Main" (default no), read at start-up before the Settings dialog exists.
bool ReadKeepTaskList(const TNewInifile &preferences);

// Reads the six General keys of "Main" into the General page.
void LoadGeneralSettings(const StorageLocations &locations, const GeneralSettingsControls &page);
// Load Default: the same keys from "Default", where a missing "Auto Open Dir" means no.
void LoadDefaultGeneralSettings(const StorageLocations &locations, const GeneralSettingsControls &page);
// Writes the General page into the six General keys of "Main".
void SaveGeneralSettings(const StorageLocations &locations, const GeneralSettingsControls &page);

// Main window, when it is first shown: the output folder and the stored profile, which is then shown.
// The profile is found by its stored name when that is listed, otherwise by its stored position.
void LoadPreferences(const StorageLocations &locations, const MainWindowLink &main);
// Main window, when it closes: its profile (name and position) and output folder, then the General
// page's settings.
void SavePreferences(const StorageLocations &locations, const MainWindowLink &main, const GeneralSettingsControls &page);
