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

// The largest video bit rate an encoder takes (bits a second), as ffmpeg 5.1 here refused the next
// one up: x264 and x265 take their rate in kb/s as an int, SVT-AV1 at most 100,000 kb/s. The
// others took any rate tried; none of them spends more than x264 could be given.
qint64 MaximumVideoBitRate(const QString &encoder)
{
    if (encoder == QLatin1String("libsvtav1"))
        return 100'000'000;
    return 2'147'483'647'000;
}

// What the audio encoders write for a bit rate asked of them, measured on two channels at
// 44.1 kHz: within a range that grows with the channels, or one of a fixed set of rates (the
// nearest, which may lie above the rate asked). Outside the range they write at its end or refuse.
struct AudioRates
{
    const char *encoder;
    qint64 leastPerChannel;
    qint64 mostPerChannel;
    QList<int> fixed;  // kb/s for the whole stream; empty: any rate in the range
    const char *extra; // switches that make the encoder keep to the rate; "" for none
};

const AudioRates *AudioRatesOf(const QString &encoder)
{
    static const QList<AudioRates> table = {
        {"aac", 16'000, 160'000, {}, ""},
        // Opus's default variable rate spent 45 kb/s of 64 on noise; constrained keeps to the rate.
        {"libopus", 3'000, 250'000, {}, "-vbr constrained"},
        {"libvorbis", 32'000, 200'000, {}, ""},
        {"wmav2", 16'000, 500'000, {}, ""},
        {"libmp3lame", 0, 0, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}, ""},
        {"mp2", 0, 0, {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384}, ""},
        {"ac3", 0, 0, {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640}, ""},
    };
    // No encoder named: the container's default, AAC for the containers of the shipped profiles.
    const QString name = encoder.isEmpty() ? QStringLiteral("aac") : encoder;
    for (const AudioRates &rates : table) {
        if (name == QLatin1String(rates.encoder))
            return &rates;
    }
    return nullptr;
}

// The rate the encoder writes for a stream at most the given rate: the largest of its fixed rates
// not above it (0 when there is none), or the rate itself.
qint64 AudioRateAtMost(const AudioRates &rates, qint64 rate)
{
    if (rates.fixed.isEmpty())
        return rate;
    qint64 chosen = 0;
    for (int kbps : rates.fixed) {
        if (kbps * 1000LL <= rate)
            chosen = kbps * 1000LL;
    }
    return chosen;
}

qint64 LeastAudioRate(const AudioRates &rates, int channels)
{
    return !rates.fixed.isEmpty() ? rates.fixed.first() * 1000LL : rates.leastPerChannel * channels;
}

qint64 MostAudioRate(const AudioRates &rates, int channels)
{
    return !rates.fixed.isEmpty() ? rates.fixed.last() * 1000LL : rates.mostPerChannel * channels;
}

// Encoders that take at most two channels: ffmpeg mixes more down to stereo for them.
bool TakesTwoChannelsAtMost(const QString &encoder)
{
    return encoder == QLatin1String("libmp3lame") || encoder == QLatin1String("mp2")
           || encoder == QLatin1String("mp2fixed") || encoder == QLatin1String("libtwolame")
           || encoder == QLatin1String("wmav2");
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

// The same for outputs of sound alone, measured on 30 s of noise at 64 and 192 kb/s: far fewer
// packets. ASF pads its packets, more so at high rates.
Overhead SoundOverhead(const QString &extension)
{
    const QString e = extension.toLower();
    if (e == QLatin1String("mp4") || e == QLatin1String("m4a") || e == QLatin1String("mov")
        || e == QLatin1String("m4v"))
        return {210, 0};
    if (e == QLatin1String("mkv") || e == QLatin1String("mka") || e == QLatin1String("webm"))
        return {380, 0};
    if (e == QLatin1String("mp3"))
        return {25, 0};
    if (e == QLatin1String("mpg") || e == QLatin1String("mpeg") || e == QLatin1String("vob"))
        return {300, 0};
    if (e == QLatin1String("wmv") || e == QLatin1String("wma") || e == QLatin1String("asf"))
        return {700, 0.45};
    return ContainerOverhead(extension);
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
    if (bytes >= 1'000'000'000)
        return QString::number(bytes / 1e9, 'g', 4) + QStringLiteral(" GB");
    return QString::number(bytes / 1e6, 'g', 4) + QStringLiteral(" MB");
}

// The channels the encoder gets: the profile's choice, else the input's (mixed down to two for
// encoders that take no more); 0 when not known.
int EncodedChannels(const QStringList &profile, const QString &audioCodec, int inputChannels)
{
    const int chosen = ValueOf(profile, {"-ac"}).toInt();
    if (chosen > 0)
        return chosen;
    if (TakesTwoChannelsAtMost(audioCodec) && inputChannels > 2)
        return 2;
    return inputChannels;
}

// The conversions of the sound that ffmpeg would make after the filters (to the profile's channels
// and sample rate, or to the two channels an encoder takes at most), made before loudnorm instead,
// so that it measures and corrects the sound as it is encoded: a downmix changes the loudness.
// Empty when none is made.
QString EncodedFormat(const QStringList &profile, const QString &audioCodec, int inputChannels)
{
    QStringList format;
    const QString rate = ValueOf(profile, {"-ar"});
    if (rate.toInt() > 0)
        format << QStringLiteral("sample_rates=") + rate;
    const int channels = EncodedChannels(profile, audioCodec, inputChannels);
    if (channels > 0 && (!ValueOf(profile, {"-ac"}).isEmpty() || channels != inputChannels))
        format << QStringLiteral("channel_layouts=%1c").arg(channels);
    return format.isEmpty() ? QString() : QStringLiteral("aformat=") + format.join(QLatin1Char(':')) + QLatin1Char(',');
}

// Bits a second of payload that the target size leaves over the seconds.
double PayloadRate(qint64 targetBytes, double seconds, const Overhead &overhead)
{
    const double payload = (targetBytes * TargetAim - overhead.bytesPerSecond * seconds)
                           / (1 + overhead.payloadFraction);
    return payload * 8 / seconds;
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
    const bool videoEncoded = !Has(profile, "-vn") && videoCodec != QLatin1String("copy") && parts.picture;
    // A mapping that took no audio stream: the input has none.
    const bool audioEncoded = !Has(profile, "-an") && audioCodec != QLatin1String("copy") && parts.audioStreams > 0;
    // Without a picture the sound is all there is to size.
    const bool soundOnly = Has(profile, "-vn") || !parts.picture;

    const bool sized = request.choices.targetBytes > 0 && videoEncoded;
    const bool soundSized = request.choices.targetBytes > 0 && soundOnly && audioEncoded;
    if (request.choices.targetBytes > 0 && !sized && !soundSized)
        plan.notes << Translated(QT_TRANSLATE_NOOP("EncodePasses", "Target Size does not apply when the video is copied or left out: converted without it."));
    const bool loud = request.choices.loudness != 0 && audioEncoded;
    if (request.choices.loudness != 0 && !audioEncoded)
        plan.notes << Translated(QT_TRANSLATE_NOOP("EncodePasses", "Loudness does not apply when the audio is copied or left out: converted without it."));
    if ((sized || soundSized) && request.seconds <= 0 && request.videoBitRate <= 0 && request.audioBitRate <= 0) {
        plan.refusal = Translated(QT_TRANSLATE_NOOP(
            "EncodePasses", "A target size needs the length of what is converted, which is not known."));
        return plan;
    }

    TwoPass twoPass = TwoPass::None;
    if (sized) {
        qint64 rate = request.videoBitRate;
        if (rate <= 0) {
            qint64 audioRate = 0;
            if (!Has(profile, "-an")) {
                const qint64 given = BitRateValue(ValueOf(profile, {"-b:a", "-ab"}));
                audioRate = (given > 0 ? given : DefaultAudioBitRate(audioCodec)) * parts.audioStreams;
            }
            rate = qRound64(PayloadRate(request.choices.targetBytes, request.seconds,
                                        ContainerOverhead(QFileInfo(parts.output).suffix()))
                            - audioRate);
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
        const qint64 most = MaximumVideoBitRate(videoCodec);
        if (rate > most) {
            plan.refusal = Translated(QT_TRANSLATE_NOOP(
                                          "EncodePasses",
                                          "The target size of %1 is too large for %2 s: it asks for %3 kb/s of video, "
                                          "and %4 takes at most %5 kb/s."))
                               .arg(Megabytes(request.choices.targetBytes))
                               .arg(request.seconds, 0, 'f', 1)
                               .arg(rate / 1000)
                               .arg(videoCodec.isEmpty() ? QStringLiteral("the encoder") : videoCodec)
                               .arg(most / 1000);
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

    if (soundSized) {
        const AudioRates *rates = AudioRatesOf(audioCodec);
        const int channels = std::max(
            1, EncodedChannels(profile, audioCodec, parts.audioChannels > 0 ? parts.audioChannels : 2));
        const int streams = std::max(1, parts.audioStreams);
        qint64 rate = request.audioBitRate;
        if (rate <= 0) {
            const double wanted = PayloadRate(request.choices.targetBytes, request.seconds,
                                              SoundOverhead(QFileInfo(parts.output).suffix()))
                                  / streams;
            rate = rates ? AudioRateAtMost(*rates, qRound64(wanted)) : qRound64(wanted);
            const auto refuse = [&](const char *text, qint64 shown, qint64 limit) {
                plan.refusal = Translated(text)
                                   .arg(Megabytes(request.choices.targetBytes))
                                   .arg(request.seconds, 0, 'f', 1)
                                   .arg(std::max<qint64>(shown, 0) / 1000)
                                   .arg(audioCodec.isEmpty() ? QStringLiteral("aac") : audioCodec)
                                   .arg(limit / 1000);
            };
            if (!rates) {
                if (wanted < 1000)
                    refuse(QT_TRANSLATE_NOOP(
                               "EncodePasses",
                               "The target size of %1 is too small for %2 s: it leaves %3 kb/s for the sound, "
                               "and %4 takes at least %5 kb/s."),
                           qRound64(wanted), 1000);
            } else if (wanted < LeastAudioRate(*rates, channels)) {
                refuse(
                    QT_TRANSLATE_NOOP("EncodePasses",
                                      "The target size of %1 is too small for %2 s: it leaves %3 kb/s for the sound, "
                                      "and %4 takes at least %5 kb/s."),
                    qRound64(wanted), LeastAudioRate(*rates, channels));
            } else if (wanted > MostAudioRate(*rates, channels) * 1.05) {
                // A little above the most is written at the most, and lands within the band.
                refuse(QT_TRANSLATE_NOOP("EncodePasses",
                                         "The target size of %1 is too large for %2 s: it asks for %3 kb/s of sound, "
                                         "and %4 writes at most %5 kb/s."),
                       qRound64(wanted), MostAudioRate(*rates, channels));
            }
            if (!plan.refusal.isEmpty())
                return plan;
            if (rates)
                rate = std::min(rate, MostAudioRate(*rates, channels));
        }
        plan.audioBitRate = rate;
        plan.checksSize = true;
        profile = Without(profile, {"-b:a", "-ab", "-q:a", "-qscale:a", "-vbr"});
        profile << QStringLiteral("-b:a") << QString::number(rate);
        if (rates)
            profile << QString::fromLatin1(rates->extra).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    }

    const QStringList head = QStringList{QStringLiteral("-y")} + parts.inputOptions
                             + QStringList{QStringLiteral("-i"), parts.input};

    if (loud) {
        const QString format = EncodedFormat(profile, audioCodec, parts.audioChannels);
        QStringList measure = head;
        if (!parts.firstAudioMap.isEmpty())
            measure << QStringLiteral("-map") << parts.firstAudioMap;
        measure << parts.taskOptions << QStringLiteral("-vn") << QStringLiteral("-sn") << QStringLiteral("-dn");
        // The channels the output gets change the loudness measured.
        const QString channels = ValueOf(profile, {"-ac"});
        if (!channels.isEmpty())
            measure << QStringLiteral("-ac") << channels;
        measure << QStringLiteral("-af")
                << FilterChain(profile,
                               format + LoudnormFilter(request.choices.loudness) + QStringLiteral(":print_format=json"))
                << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
        plan.passes << EncodePass{EncodePass::Kind::MeasureLoudness, measure, MeasureWeight};
        if (request.loudness) {
            const MeasuredLoudness &m = *request.loudness;
            const QString filter = format + LoudnormFilter(request.choices.loudness)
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

SizeCorrection PlanSizeCorrection(const EncodeRequest &request, const EncodePlan &plan, qint64 sizeBytes)
{
    SizeCorrection correction;
    const qint64 target = request.choices.targetBytes;
    const double percent = 100.0 * sizeBytes / target;
    const QStringList &profile = request.command.profile;
    const auto skip = [&](const char *text, qint64 rate, const QString &encoder) {
        correction.skipped = Translated(text).arg(percent, 0, 'f', 1).arg(rate / 1000).arg(encoder);
    };
    if (plan.audioBitRate > 0) {
        const QString codec = ValueOf(profile, {"-c:a", "-acodec", "-codec:a"});
        const int streams = std::max(1, request.command.audioStreams);
        const qint64 wanted = CorrectedVideoBitRate(plan.audioBitRate * streams, sizeBytes, target, request.seconds)
                              / streams;
        const AudioRates *rates = AudioRatesOf(codec);
        const int channels = std::max(
            1, EncodedChannels(profile, codec, request.command.audioChannels > 0 ? request.command.audioChannels : 2));
        correction.audioBitRate = rates ? AudioRateAtMost(*rates, wanted) : wanted;
        if (rates && correction.audioBitRate > MostAudioRate(*rates, channels))
            correction.audioBitRate = MostAudioRate(*rates, channels);
        if (correction.audioBitRate == plan.audioBitRate || correction.audioBitRate <= 0)
            skip(QT_TRANSLATE_NOOP("EncodePasses",
                                   "The output came out at %1 % of the target size: %3 has no bit rate nearer "
                                   "to it than %2 kb/s, so it is not encoded once more."),
                 plan.audioBitRate, codec.isEmpty() ? QStringLiteral("aac") : codec);
        return correction;
    }
    const QString codec = ValueOf(profile, {"-c:v", "-vcodec", "-codec:v"});
    correction.videoBitRate = CorrectedVideoBitRate(plan.videoBitRate, sizeBytes, target, request.seconds);
    const qint64 most = MaximumVideoBitRate(codec);
    const QString encoder = codec.isEmpty() ? QStringLiteral("the encoder") : codec;
    // Rate control misses by a few percent; an encoder that spent less than a quarter of the bits
    // found no use for them, and more would go unspent too.
    if (sizeBytes * 4 < target)
        skip(QT_TRANSLATE_NOOP("EncodePasses",
                               "The output came out at %1 % of the target size: %3 left most of the bits "
                               "unspent, and %2 kb/s would not be spent either, so it is not encoded once more."),
             correction.videoBitRate, encoder);
    else if (correction.videoBitRate > most)
        correction.skipped = Translated(QT_TRANSLATE_NOOP("EncodePasses",
                                                          "The output came out at %1 % of the target size: another "
                                                          "pass would ask for %2 kb/s, and %3 takes at most %4 kb/s, "
                                                          "so it is not encoded once more."))
                                 .arg(percent, 0, 'f', 1)
                                 .arg(correction.videoBitRate / 1000)
                                 .arg(encoder)
                                 .arg(most / 1000);
    return correction;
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
