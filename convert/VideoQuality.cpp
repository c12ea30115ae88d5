/*
 * Turns a profile's "Quality", "Target Size" and "Loudness" into checked values and the encoder
 * switches they add. QualityArguments finds the encoder with VideoEncoder, looks it up in Table
 * with SwitchesFor and picks the level column with LevelIndex. ReadEncodeChoices parses the size
 * with ParseTargetSize and checks the loudness range, raising TessivoError on bad text.
 */
#include "convert/VideoQuality.h"

#include "platform/TessivoError.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <array>
#include <cmath>

namespace {

struct QualitySwitches
{
    const char *encoder;
    const char *option;  // the switch that takes the level
    std::array<int, 3> levels; // high, good, small
    const char *extra;   // switches the mode needs besides; "" for none
};

// Levels chosen so that a choice looks alike across codecs: each is the level whose SSIM against the
// source (ffmpeg's ssim filter, mean dB over three generated clips) comes closest to x264's at CRF
// 18 / 23 / 28; the manual lists the figures. Hardware encoders take their software counterpart's
// levels (not measured: no GPU here).
constexpr std::array<QualitySwitches, 12> Table{{
    {"libx264", "-crf", {18, 23, 28}, ""},
    {"libx265", "-crf", {18, 23, 29}, ""},
    {"libvpx-vp9", "-crf", {21, 33, 44}, "-b:v 0"},
    {"libsvtav1", "-crf", {24, 35, 46}, ""},
    {"mpeg4", "-q:v", {2, 4, 7}, ""},
    {"mpeg2video", "-q:v", {2, 4, 7}, ""},
    {"h264_vaapi", "-qp", {18, 23, 28}, ""},
    {"hevc_vaapi", "-qp", {18, 23, 29}, ""},
    {"h264_nvenc", "-cq", {18, 23, 28}, "-rc vbr"},
    {"hevc_nvenc", "-cq", {18, 23, 29}, "-rc vbr"},
    {"h264_qsv", "-global_quality", {18, 23, 28}, ""},
    {"hevc_qsv", "-global_quality", {18, 23, 29}, ""},
}};

// Exact, case-sensitive match on the name; nullptr for any encoder not in Table, "copy" included,
// so a copied video never gets quality switches.
const QualitySwitches *SwitchesFor(const QString &encoder)
{
    for (const QualitySwitches &s : Table) {
        if (encoder == QLatin1String(s.encoder))
            return &s;
    }
    return nullptr;
}

// Case-sensitive: "High" or an empty Quality gives -1, which leaves the profile unchanged. The
// index picks the column, e.g. "good" is 1, so libx265 gets 23.
int LevelIndex(const QString &quality)
{
    if (quality == QLatin1String("high"))
        return 0;
    if (quality == QLatin1String("good"))
        return 1;
    if (quality == QLatin1String("small"))
        return 2;
    return -1;
}

QString Translated(const char *text)
{
    return QCoreApplication::translate("VideoQuality", text);
}

} // namespace

QString VideoEncoder(const QStringList &profileWords)
{
    const qsizetype at = profileWords.lastIndexOf(QLatin1String("-c:v"));
    // A trailing "-c:v" with no word after it gives an empty name, which no Table entry matches.
    return at >= 0 && at + 1 < profileWords.size() ? profileWords.at(at + 1) : QString();
}

bool HasQualityMode(const QString &encoder)
{
    return SwitchesFor(encoder) != nullptr;
}

QStringList QualityArguments(const QStringList &profileWords, const QString &quality, qint64 targetBytes)
{
    const int level = LevelIndex(quality);
    const QualitySwitches *switches = SwitchesFor(VideoEncoder(profileWords));
    // Any one of these returns the words as they are; a target size overrides Quality because it
    // sets the bit rate itself.
    if (level < 0 || !switches || targetBytes > 0 || profileWords.contains(QLatin1String("-vn"))
        || profileWords.contains(QLatin1String("-b:v")))
        return profileWords;
    // For libvpx-vp9 at "small" this adds "-crf 44", then the extra "-b:v 0" split at spaces into
    // two more words.
    QStringList added{QLatin1String(switches->option), QString::number(switches->levels.at(level))};
    added << QString::fromLatin1(switches->extra).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList words = profileWords;
    // The encoder was found, so a word follows the last "-c:v" and at is at most the list size;
    // inserting in order keeps the added words together after the encoder name, e.g. "-c:v libx264
    // -crf 23".
    const qsizetype at = words.lastIndexOf(QLatin1String("-c:v")) + 2;
    for (qsizetype k = 0; k < added.size(); ++k)
        words.insert(at + k, added.at(k));
    return words;
}

std::optional<qint64> ParseTargetSize(const QString &text)
{
    const QString trimmed = text.trimmed();
    // 0 rather than nullopt, so an empty field turns the target size off instead of being refused.
    if (trimmed.isEmpty())
        return 0;
    static const QRegularExpression pattern(QStringLiteral("^(\\d+(?:\\.\\d+)?)\\s*([kmg]?)b?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(trimmed);
    if (!match.hasMatch())
        return std::nullopt;
    const QString unit = match.captured(2).toLower();
    // Powers of 1000: "1.5G" gives 1500000000 bytes, "800k" 800000.
    const double scale = unit == QLatin1String("k")   ? 1e3
                         : unit == QLatin1String("m") ? 1e6
                         : unit == QLatin1String("g") ? 1e9
                                                      : 1.0;
    // Rounding comes before the range check, so "0.4" rounds to 0 and is refused as a size of no
    // bytes.
    const double bytes = std::round(match.captured(1).toDouble() * scale);
    // Beyond a petabyte is no file anyone converts to; it also keeps the cast in range.
    if (bytes < 1 || bytes > 1e15)
        return std::nullopt;
    return static_cast<qint64>(bytes);
}

EncodeChoices ReadEncodeChoices(const ProfileValueOf &valueOf)
{
    EncodeChoices choices;
    choices.quality = valueOf(QStringLiteral("Quality")).value_or(QString());
    // A missing parameter reads as empty text, which ParseTargetSize takes as off; only a present
    // but malformed size raises.
    const QString size = valueOf(QStringLiteral("Target Size")).value_or(QString());
    const std::optional<qint64> bytes = ParseTargetSize(size);
    if (!bytes)
        throw TessivoError(Translated(QT_TRANSLATE_NOOP("VideoQuality", "The target size \"%1\" is not a size such as 25M, 1.5G or 800k.")).arg(size));
    choices.targetBytes = *bytes;
    const QString loudness = valueOf(QStringLiteral("Loudness")).value_or(QString()).trimmed();
    if (!loudness.isEmpty()) {
        bool ok = false;
        choices.loudness = loudness.toDouble(&ok);
        // Accepted from -70 up to, but not including, 0: "-16" passes, while "0", "-80" and text
        // that is no number raise.
        if (!ok || choices.loudness >= 0 || choices.loudness < -70)
            throw TessivoError(Translated(QT_TRANSLATE_NOOP("VideoQuality", "The loudness \"%1\" is not a loudness in LUFS such as -16.")).arg(loudness));
    }
    return choices;
}
