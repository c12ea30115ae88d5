#pragma once

#include "convert/EncodeChoices.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// What loudnorm's measuring pass found (its "print_format=json" report), as the second use of the
// filter takes it back.
struct MeasuredLoudness
{
    double inputI = 0;
    double inputTP = 0;
    double inputLRA = 0;
    double inputThresh = 0;
    double targetOffset = 0;

    bool operator==(const MeasuredLoudness &) const = default;
};

// Reads the last loudnorm report in a transcoder's output. Nothing when there is none, or when a
// value is not a finite number (silence measures "-inf": there is nothing to bring up).
std::optional<MeasuredLoudness> ParseLoudnormReport(const QByteArray &output);

// A conversion's command in its parts, after every other step has had its say.
struct ConversionParts
{
    QStringList inputOptions; // before "-i"
    QString input;
    QStringList streams; // "-map" arguments; empty: the transcoder picks
    QString firstVideoMap; // the "-map" value of the first video stream taken; empty: not known
    QString firstAudioMap; // likewise for audio
    int audioStreams = 1;  // audio streams the output holds
    int audioChannels = 0; // the first audio stream's channels in the input; 0: not known
    bool picture = true;   // the input has a picture to take; false only when known to have none
    QStringList profile;   // the profile's words
    QStringList taskOptions; // "-ss", "-t"
    QString output;
};

// One run of the transcoder for a job.
struct EncodePass
{
    enum class Kind
    {
        MeasureLoudness, // decodes the audio only, writes nothing
        Analyse,         // the first of two passes, writes nothing but its log
        Encode           // writes the output
    };
    Kind kind = Kind::Encode;
    QStringList arguments; // everything after the program
    double weight = 1;     // its work against the encoding pass, for progress
};

struct EncodeRequest
{
    ConversionParts command;
    EncodeChoices choices;
    double seconds = 0;  // what the job converts
    QString passLog;     // the prefix of the pass log files, the job's own
    std::optional<MeasuredLoudness> loudness; // once the measuring pass has run
    qint64 videoBitRate = 0; // bits a second; 0: from the target size
    qint64 audioBitRate = 0; // bits a second of each audio stream, for an output without a picture
    // One pass even where the encoder has two: its second pass could not spend the bits asked for.
    bool onePass = false;
};

struct EncodePlan
{
    QList<EncodePass> passes;
    QString refusal;      // why the job cannot run at all; empty when it can
    QStringList notes;    // what the user should know
    qint64 videoBitRate = 0; // the video bit rate the target size asks for; 0: none
    // Without a picture the target size sets each audio stream's bit rate instead; 0: none.
    qint64 audioBitRate = 0;
    bool checksSize = false; // the result must fall within the target size's band
};

// The video bit rate below which a target size is refused (bits a second).
constexpr qint64 MinimumTargetVideoBitRate = 50'000;

// The passes of one job: a loudness measurement when the audio is normalised, two passes when a
// target size is set (one, at the computed bit rate, with encoders that have no two-pass mode),
// and the conversion itself, which is the only pass when nothing of the above applies.
EncodePlan PlanEncodePasses(const EncodeRequest &request);

// The bit rate to use when the output came out at sizeBytes instead of the target: lowered (or
// raised) by the miss, spread over the seconds.
qint64 CorrectedVideoBitRate(qint64 videoBitRate, qint64 sizeBytes, qint64 targetBytes, double seconds);
// Whether an output that missed the target size is encoded once more, and at which bit rate.
struct SizeCorrection
{
    qint64 videoBitRate = 0; // for EncodeRequest::videoBitRate
    qint64 audioBitRate = 0; // for EncodeRequest::audioBitRate
    QString skipped;         // why another pass would not help; empty when it runs
};

// The pass that brings an output of sizeBytes nearer to the target, or why there is none: the
// encoder left most of the bits unspent, the rate would be more than the encoder takes, or it
// has no rate nearer to the target than the one it ran at.
SizeCorrection PlanSizeCorrection(const EncodeRequest &request, const EncodePlan &plan, qint64 sizeBytes);

// At most the target and at least 95 % of it.
bool WithinTargetSize(qint64 sizeBytes, qint64 targetBytes);

// An argument list as the command line shown to the user (arguments with blanks quoted).
QString CommandLineText(const QStringList &arguments);
