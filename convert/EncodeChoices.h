#pragma once

#include <QString>
#include <QtGlobal>

// What a profile chooses beyond its switches: how much quality or size, and how loud. These
// parameters have no switch of their own (their "cmd" is empty); they are read by name from the
// profile, as the window's panel or the command-line tool has them, and the engine turns them
// into its command lines (see ConversionJob::encode).
struct EncodeChoices
{
    // The "Quality" value: "high", "good", "small" or "bitrate"; empty when the profile has none.
    // A "Bit Rate" choice other than "Auto" wins over it.
    QString quality;
    // "Target Size" in bytes; 0: off.
    qint64 targetBytes = 0;
    // The integrated loudness to reach in LUFS ("Loudness"); 0: off.
    double loudness = 0;

    bool operator==(const EncodeChoices &) const = default;
};
