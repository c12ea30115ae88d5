#pragma once

#include "profiles/ProfileChoices.h"
#include "settings/GeneralSettings.h"

#include <QString>

// What the window hands a run when Start is pressed: all the run needs besides the task list and
// the window's controls. Taken once; nothing later in the window changes the run.
struct ConversionRequest
{
    QString transcoderPath;
    // The profile chosen in the window, and what its detail panel shows: the run builds the
    // profile's switches, its "Tracks" and its quality, size and loudness from them once it has
    // passed its checks.
    QString profilePath;
    ProfileChoices profile;
    // "." + the type of the profile the window shows; empty when none has been shown.
    QString outputExtension;
    // Overwrite or rename, conversions at once and the input's date for the run; open the output
    // folder, exit or turn the computer off at its end.
    GeneralSettings general;
};
