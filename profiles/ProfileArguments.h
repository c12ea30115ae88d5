#pragma once

#include "platform/TessivoError.h"
#include "profiles/ProfileFile.h"

#include <QString>
#include <functional>
#include <optional>

// A profile value the transcoder must not be given (TranscoderArgumentCheck); the message names
// the profile, the parameter and the value at fault.
class EProfileRefused : public TessivoError
{
public:
    using TessivoError::TessivoError;
};

// The shown text of the panel row with this name in this group ("" when there is none).
using ProfileRowValue = std::function<QString(ProfileGroup, const QString &name)>;

// Turns the profile file into the transcoder switches of a run: " cmd value" for each parameter
// in key order, the value being the picked item's transcoder value (or, when the shown text is
// not one of the items, the shown text itself, such as a custom size). A value of "\" passes the
// switch alone. A missing file gives "". The profile file is written back at the end; a value
// list too short for the picked item raises EListError and leaves the file as it was.
// The profile's values are checked first (CheckProfileValues), and a text the user entered must
// be one value of its switch's kind; either raises TessivoError naming the profile, the parameter
// and the value, and leaves the file as it was.
QString BuildProfileArguments(const QString &profilePath, const ProfileRowValue &RowValue);

class TNewInifile;
// Raises TessivoError when a value the profile holds would give the transcoder more than options
// and their values (another file, "--", an option without its value) or an option, format, filter
// or setting that reads or writes a file; each item of every list counts, and read-only texts.
// shownTexts: the free texts the profile shows at first must also be values of their switch's kind.
void CheckProfileValues(const TNewInifile &ini, bool shownTexts);

class ProfileChoices;
// The same with the values the choices show.
QString BuildProfileArguments(const QString &profilePath, const ProfileChoices &choices);

// The same from a profile the caller has open (and writes back or drops itself).
QString BuildProfileArguments(TNewInifile &ini, const ProfileRowValue &RowValue);

// The value a run takes from the parameter of that name (letter case ignored), resolved as for
// the switches; nullopt when the profile has no such parameter or its file does not exist. The
// file is read only.
std::optional<QString> ProfileParameterValue(const QString &profilePath, const QString &name,
                                             const ProfileRowValue &RowValue);
std::optional<QString> ProfileParameterValue(TNewInifile &ini, const QString &name, const ProfileRowValue &RowValue);
std::optional<QString> ProfileParameterValue(const QString &profilePath, const QString &name,
                                             const ProfileChoices &choices);
