#include "convert/EncodePasses.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// The part of the target aimed at: the encoders' rate control misses by a percent or two either
// way, and the result has to land between 95 % and 100 %.
constexpr double TargetAim = 0.97;

// Weights of the passes against the encoding pass, for progress: measured here on 320x240 and
// 1280x720 clips, x264's first pass (fast by default) takes about half the time of the second,
// and decoding only the audio through loudnorm a few percent of an encode.
constexpr double AnalyseWeight = 0.5;
constexpr double MeasureWeight = 0.05;

QString Translated(const char *text)
{
    return QCoreApplication::translate("EncodePasses", text);
}

// Muxing overhead per container, measured with ffmpeg 5.1 on 60 s clips (25 fps, one audio
// track) at 150 and 1000 kb/s of video: the file's size less the streams' payload. Most of it is a
// cost per packet, so per second; MPEG program streams also grow with the payload.
struct Overhead
{
    double bytesPerSecond;
    double payloadFraction;
};

Overhead ContainerOverhead(const QString &extension)
{
    const QString e = extension.toLower();
    if (e == QLatin1String("mkv") || e == QLatin1String("webm"))
        return {550, 0};
    if (e == QLatin1String("mp4") || e == QLatin1String("mov") || e == QLatin1String("m4v"))
        return {1160, 0};
    if (e == QLatin1String("avi"))
        return {1780, 0};
    if (e == QLatin1String("mpg") || e == QLatin1String("mpeg") || e == QLatin1String("vob"))
        return {360, 0.006};
    if (e == QLatin1String("wmv") || e == QLatin1String("asf"))
        return {3840, 0};
    return {3840, 0.01}; // not measured: the largest seen
}

// "128k", "1.5M", "96000" in bits a second; 0 when it is none of these.
qint64 BitRateValue(const QString &text)
{
    QString number = text.trimmed();
    double scale = 1;
    if (number.endsWith(QLatin1Char('k'), Qt::CaseInsensitive))
        scale = 1e3;
    else if (number.endsWith(QLatin1Char('M')))
        scale = 1e6;
    if (scale != 1)
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && value > 0 && value < 1e6 ? qRound64(value * scale) : 0;
}

// What the audio encoders write when no bit rate is given (their payload per second, measured).
qint64 DefaultAudioBitRate(const QString &codec)
{
    if (codec == QLatin1String("mp2"))
        return 384'000;
    if (codec == QLatin1String("ac3") || codec == QLatin1String("eac3"))
        return 192'000;
    if (codec == QLatin1String("libopus") || codec == QLatin1String("libvorbis"))
        return 115'000;
    return 128'000; // aac, libmp3lame, wmav2
}

// The value after the last occurrence of one of the switches; empty when none is there.
QString ValueOf(const QStringList &words, std::initializer_list<const char *> switches)
{
    QString value;
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        for (const char *name : switches) {
            if (words[i] == QLatin1String(name))
                value = words[i + 1];
        }
    }
    return value;
}

bool Has(const QStringList &words, const char *word)
{
    return words.contains(QLatin1String(word));
}

// The words without the given switches and their values.
QStringList Without(const QStringList &words, std::initializer_list<const char *> switches)
{
    QStringList kept;
    for (qsizetype i = 0; i < words.size(); ++i) {
        bool drop = false;
        for (const char *name : switches)
            drop = drop || words[i] == QLatin1String(name);
        if (drop)
            ++i; // its value goes too
        else
            kept << words[i];
    }
    return kept;
}

enum class TwoPass
{
    Flags, // "-pass N -passlogfile LOG", read by ffmpeg's own encoders, x264 and libvpx
    X265,  // "-x265-params pass=N:stats=LOG"
    None
};

TwoPass TwoPassOf(const QString &encoder)
{
    static const QStringList flags = {
        QStringLiteral("libx264"), QStringLiteral("libx264rgb"), QStringLiteral("libvpx"),
        QStringLiteral("libvpx-vp9"), QStringLiteral("mpeg4"), QStringLiteral("libxvid"),
        QStringLiteral("mpeg2video"), QStringLiteral("mpeg1video"), QStringLiteral("msmpeg4"),
        QStringLiteral("msmpeg4v2"), QStringLiteral("wmv1"), QStringLiteral("wmv2")};
    // No encoder named: the container's default, which is one of the above for every container
    // the shipped profiles write.
    if (encoder.isEmpty() || flags.contains(encoder))
        return TwoPass::Flags;
    if (encoder == QLatin1String("libx265"))
        return TwoPass::X265;
    return TwoPass::None;
}

// The profile's words with the pass's switches for the given pass (1 or 2).
QStringList WithPass(const QStringList &profile, TwoPass kind, int pass, const QString &log)
{
    QStringList words = profile;
    if (kind == TwoPass::Flags) {
        words << QStringLiteral("-pass") << QString::number(pass) << QStringLiteral("-passlogfile") << log;
    } else if (kind == TwoPass::X265) {
        const QString own = QStringLiteral("pass=%1:stats=%2-x265.log").arg(pass).arg(log);
        const qsizetype at = words.indexOf(QStringLiteral("-x265-params"));
        if (at >= 0 && at + 1 < words.size())
            words[at + 1] += QLatin1Char(':') + own;
        else
            words << QStringLiteral("-x265-params") << own;
    }
    return words;
}

QString Number(double value)
{
    return QString::number(value, 'f', 2);
}

QString LoudnormFilter(double target)
{
    return QStringLiteral("loudnorm=I=%1:TP=-1.5:LRA=11").arg(target);
}

// The profile's own audio filters, then ours, as one chain.
QString FilterChain(const QStringList &profile, const QString &filter)
{
    const QString own = ValueOf(profile, {"-af", "-filter:a"});
    return own.isEmpty() ? filter : own + QLatin1Char(',') + filter;
}

QString Megabytes(qint64 bytes)
{
    return QString::number(bytes / 1e6, 'g', 4) + QStringLiteral(" MB");
}

} // namespace

std::optional<MeasuredLoudness> ParseLoudnormReport(const QByteArray &output)
{
    const qsizetype filter = output.lastIndexOf("[Parsed_loudnorm");
    if (filter < 0)
        return std::nullopt;
    const qsizetype open = output.indexOf('{', filter);
    const qsizetype close = open < 0 ? -1 : output.indexOf('}', open);
    if (close < 0)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(output.mid(open, close - open + 1));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject report = document.object();
    bool allRead = true;
    const auto value = [&report, &allRead](const char *key) {
        // loudnorm writes its numbers as strings.
        bool ok = false;
        const double number = report.value(QLatin1String(key)).toString().toDouble(&ok);
        allRead = allRead && ok && std::isfinite(number);
        return number;
    };
    MeasuredLoudness measured;
    measured.inputI = value("input_i");
    measured.inputTP = value("input_tp");
    measured.inputLRA = value("input_lra");
    measured.inputThresh = value("input_thresh");
    measured.targetOffset = value("target_offset");
    if (!allRead)
        return std::nullopt;
    return measured;
}

EncodePlan PlanEncodePasses(const EncodeRequest &request)
{
    const ConversionParts &parts = request.command;
    EncodePlan plan;
    QStringList profile = parts.profile;
    const QString videoCodec = ValueOf(profile, {"-c:v", "-vcodec", "-codec:v"});
    const QString audioCodec = ValueOf(profile, {"-c:a", "-acodec", "-codec:a"});
    const bool videoEncoded = !Has(profile, "-vn") && videoCodec != QLatin1String("copy");
    // A mapping that took no audio stream: the input has none.
    const bool audioEncoded = !Has(profile, "-an") && audioCodec != QLatin1String("copy") && parts.audioStreams > 0;

    const bool sized = request.choices.targetBytes > 0 && videoEncoded;
    if (request.choices.targetBytes > 0 && !videoEncoded)
        plan.notes << Translated(QT_TRANSLATE_NOOP("EncodePasses", "Target Size does not apply when the video is copied or left out: converted without it."));
    const bool loud = request.choices.loudness != 0 && audioEncoded;
    if (request.choices.loudness != 0 && !audioEncoded)
        plan.notes << Translated(QT_TRANSLATE_NOOP("EncodePasses", "Loudness does not apply when the audio is copied or left out: converted without it."));

    TwoPass twoPass = TwoPass::None;
    if (sized) {
        qint64 rate = request.videoBitRate;
        if (rate <= 0) {
            if (request.seconds <= 0) {
                plan.refusal = Translated(QT_TRANSLATE_NOOP("EncodePasses", "A target size needs the length of what is converted, which is not known."));
                return plan;
            }
            qint64 audioRate = 0;
            if (!Has(profile, "-an")) {
                const qint64 given = BitRateValue(ValueOf(profile, {"-b:a", "-ab"}));
                audioRate = (given > 0 ? given : DefaultAudioBitRate(audioCodec)) * parts.audioStreams;
            }
            const Overhead overhead = ContainerOverhead(QFileInfo(parts.output).suffix());
            const double payload = (request.choices.targetBytes * TargetAim - overhead.bytesPerSecond * request.seconds)
                                   / (1 + overhead.payloadFraction);
            rate = qRound64(payload * 8 / request.seconds - audioRate);
        }
        if (rate < MinimumTargetVideoBitRate) {
            plan.refusal = Translated(QT_TRANSLATE_NOOP("EncodePasses", "The target size of %1 is too small for %2 s: it leaves %3 kb/s for the video, "
                                      "and at least %4 kb/s are needed."))
                               .arg(Megabytes(request.choices.targetBytes))
                               .arg(request.seconds, 0, 'f', 1)
                               .arg(std::max<qint64>(rate, 0) / 1000)
                               .arg(MinimumTargetVideoBitRate / 1000);
            return plan;
        }
        plan.videoBitRate = rate;
        plan.checksSize = true;
        // The target size wins over the quality switches and the "Bit Rate" choice.
        profile = Without(profile, {"-b:v", "-crf", "-q:v", "-qscale:v", "-qp", "-cq", "-global_quality"});
        profile << QStringLiteral("-b:v") << QString::number(rate);
        twoPass = request.onePass ? TwoPass::None : TwoPassOf(videoCodec);
        if (twoPass == TwoPass::None && !request.onePass)
            plan.notes << Translated(QT_TRANSLATE_NOOP("EncodePasses", "%1 has no two-pass mode here: converted in one pass at %2 kb/s."))
                              .arg(videoCodec)
                              .arg(rate / 1000);
    }

    const QStringList head = QStringList{QStringLiteral("-y")} + parts.inputOptions
                             + QStringList{QStringLiteral("-i"), parts.input};

    if (loud) {
        QStringList measure = head;
        if (!parts.firstAudioMap.isEmpty())
            measure << QStringLiteral("-map") << parts.firstAudioMap;
        measure << parts.taskOptions << QStringLiteral("-vn") << QStringLiteral("-sn") << QStringLiteral("-dn");
        // The channels the output gets change the loudness measured.
        const QString channels = ValueOf(profile, {"-ac"});
        if (!channels.isEmpty())
            measure << QStringLiteral("-ac") << channels;
        measure << QStringLiteral("-af")
                << FilterChain(profile, LoudnormFilter(request.choices.loudness) + QStringLiteral(":print_format=json"))
                << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
        plan.passes << EncodePass{EncodePass::Kind::MeasureLoudness, measure, MeasureWeight};
        if (request.loudness) {
            const MeasuredLoudness &m = *request.loudness;
            const QString filter = LoudnormFilter(request.choices.loudness)
                                   + QStringLiteral(":measured_I=%1:measured_TP=%2:measured_LRA=%3:measured_thresh=%4"
                                                    ":offset=%5:linear=true")
                                         .arg(Number(m.inputI), Number(m.inputTP), Number(m.inputLRA),
                                              Number(m.inputThresh), Number(m.targetOffset));
            const QString chain = FilterChain(profile, filter);
            profile = Without(profile, {"-af", "-filter:a"});
            profile << QStringLiteral("-af") << chain;
            // loudnorm works at 192 kHz and hands that on; the output keeps a common rate.
            if (!Has(profile, "-ar"))
                profile << QStringLiteral("-ar") << QStringLiteral("48000");
        }
    }

    if (twoPass != TwoPass::None) {
        QStringList analyse = head;
        if (!parts.firstVideoMap.isEmpty())
            analyse << QStringLiteral("-map") << parts.firstVideoMap;
        analyse << Without(WithPass(profile, twoPass, 1, request.passLog), {"-af", "-filter:a", "-f", "-movflags"})
                << parts.taskOptions << QStringLiteral("-an") << QStringLiteral("-sn") << QStringLiteral("-dn")
                << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("/dev/null");
        plan.passes << EncodePass{EncodePass::Kind::Analyse, analyse, AnalyseWeight};
        profile = WithPass(profile, twoPass, 2, request.passLog);
    }

    plan.passes << EncodePass{EncodePass::Kind::Encode, head + parts.streams + profile + parts.taskOptions + QStringList{parts.output}, 1};
    return plan;
}

qint64 CorrectedVideoBitRate(qint64 videoBitRate, qint64 sizeBytes, qint64 targetBytes, double seconds)
{
    if (seconds <= 0)
        return videoBitRate;
    const double missBits = (sizeBytes - targetBytes * TargetAim) * 8.0;
    return std::max<qint64>(1, qRound64(videoBitRate - missBits / seconds));
}

bool WithinTargetSize(qint64 sizeBytes, qint64 targetBytes)
{
    return sizeBytes <= targetBytes && sizeBytes * 100 >= targetBytes * 95;
}

QString CommandLineText(const QStringList &arguments)
{
    QString text;
    for (const QString &argument : arguments) {
        const bool quoted = argument.isEmpty() || argument.contains(QLatin1Char(' ')) || argument.contains(QLatin1Char('"'));
        text += QLatin1Char(' ') + (quoted ? QLatin1Char('"') + argument + QLatin1Char('"') : argument);
    }
    return text;
}
