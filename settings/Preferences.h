#pragma once

#include "settings/GeneralSettings.h"
#include "settings/MainWindowLink.h"

#include <QString>

struct StorageLocations;

// Main window, when it is first shown: the output folder and the stored profile, which is then shown.
// The profile is found by its stored name when that is listed, otherwise by its stored position.
void LoadPreferences(const StorageLocations &locations, const MainWindowLink &main);
// Main window, when it closes: its profile (name and position) and output folder, then the General
// settings.
void SavePreferences(const StorageLocations &locations, const MainWindowLink &main, const GeneralSettings &general);
