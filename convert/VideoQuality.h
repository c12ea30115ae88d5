#pragma once

#include "convert/EncodeChoices.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The video encoder a profile's switches name: the word after the last "-c:v"; empty when none.
QString VideoEncoder(const QStringList &profileWords);

// Whether the encoder has a constant-quality mode that "Quality" can choose.
bool HasQualityMode(const QString &encoder);

// The profile switches with the encoder's quality switches added right after "-c:v <encoder>",
// when "Quality" applies: quality is "high", "good" or "small", the encoder has a quality mode,
// the video is encoded (neither "-vn" nor "-c:v copy"), no video bit rate ("-b:v") was chosen
// and no target size (targetBytes > 0) sets the bit rate instead. Otherwise the words unchanged.
QStringList QualityArguments(const QStringList &profileWords, const QString &quality, qint64 targetBytes = 0);

// A "Target Size" text in bytes: a decimal number with an optional unit k, M or G (powers of
// 1000, any letter case, an optional "B" after it), e.g. "25M", "1.5G", "800k", "4.4 GB".
// Empty: 0 (off). nullopt for anything else, or a size of no bytes.
std::optional<qint64> ParseTargetSize(const QString &text);

// The value a profile's parameter of that name resolves to; nullopt when it has none.
using ProfileValueOf = std::function<std::optional<QString>(const QString &name)>;

// "Quality", "Target Size" and "Loudness" read by name from a profile, as the window's panel or
// the command-line tool shows it. Raises TessivoError naming the text when "Target Size" or
// "Loudness" holds something that is not a size or a loudness.
EncodeChoices ReadEncodeChoices(const ProfileValueOf &valueOf);
