// The shipped profiles: each keeps the rules the INI dialect needs, and every choice of every
// pick list passes ffmpeg what it names and converts a short clip into it with the real ffmpeg.
//
// What a choice adds to the command line follows from the profile alone, so every choice is a row
// of built arguments. Converting is what the arguments cannot show, and a choice is converted
// through its combination: the input's container, the output container (type, -f, muxer flags),
// the encoders with their own options (-c:v/-c:a words, tags, pixel format, codec flags), the
// filter chain (-vf, -af and what ffmpeg filters for -s, -r, -aspect, -ar, -ac, values included)
// and the track mapping (-vn, -an, -map): every word of the arguments except the rate and speed
// settings below. The first choice met with a combination converts it in a row of its own; every
// other choice of it must expect the same outputs, and its row checks the conversion it shares
// (or, where only its rate and speed words differ, its own cheaper conversion). So a new choice that
// brings a new encoder, container, filter or mapping is converted by a row of its own.

#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "storage/TNewInifile.h"
#include "tests/support/CoreTestApplication.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "transcoder/TranscoderCommand.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace {

// The input clip every conversion starts from.
const int InputWidth = 160;
const int InputHeight = 120;
const double InputFps = 25;
// A fraction of a second, yet long enough for ffprobe to read a frame rate out of ASF's millisecond
// timestamps.
const double InputSeconds = 0.4;
const int InputSampleRate = 44100;
const int InputChannels = 2;

const QStringList ShippedNames{
    QStringLiteral("AVI - MPEG-4 + MP3"), QStringLiteral("MKV - AV1 (SVT-AV1) + Opus"),
    QStringLiteral("MKV - Copy all tracks (no re-encoding)"),
    QStringLiteral("MKV - H.264 + AAC"),  QStringLiteral("MOV - H.264 + AAC"),   QStringLiteral("MP3 - Audio Only"),
    QStringLiteral("MP4 - H.264 + AAC"),  QStringLiteral("MP4 - H.265 + AAC"),   QStringLiteral("MPEG-2 - DVD Player"),
    QStringLiteral("WMV - Windows Media Video"), QStringLiteral("WebM - VP9 + Opus")};

// The codec item that passes a stream on as it is.
const QString CopyCaption = QStringLiteral("Copy (no re-encoding)");

// The parameter the run reads by its name, never passed to ffmpeg, and the values the run knows,
// the first of which keeps every track.
const QString TracksName = QStringLiteral("Tracks");
const QStringList TracksValues{QStringLiteral("all"), QStringLiteral("first-audio"), QStringLiteral("no-subtitles")};
// Every parameter the run reads by its name.
const QStringList ReadByName{TracksName, QStringLiteral("Quality"), QStringLiteral("Target Size"), QStringLiteral("Loudness")};

// How an encoder spends bits and time: no check on the output reads it, so choices that differ only
// here share a combination. Each is still converted, cheaply: an ffmpeg per profile and encoder
// speed writes all of them, and each output gets the checks of its combination.
const QStringList RateAndSpeedSwitches{
    QStringLiteral("-b:v"),     QStringLiteral("-b:a"),     QStringLiteral("-preset"), QStringLiteral("-cpu-used"),
    QStringLiteral("-maxrate"), QStringLiteral("-bufsize"), QStringLiteral("-g")};

// Hardware encoders need options before the input and fall back to software in the engine; ffmpeg
// alone cannot convert with them on a computer without the hardware.
bool IsHardwareItem(const QString &caption)
{
    static const QRegularExpression hardware(QStringLiteral("\\((VAAPI|NVENC|QSV)\\)$"));
    return hardware.match(caption).hasMatch();
}

// What ffprobe calls the codec each codec item names.
const QMap<QString, QString> CodecOfCaption{
    {QStringLiteral("H.264"), QStringLiteral("h264")},   {QStringLiteral("H.265"), QStringLiteral("hevc")},
    {QStringLiteral("VP9"), QStringLiteral("vp9")},      {QStringLiteral("AV1"), QStringLiteral("av1")},      {QStringLiteral("MPEG-4"), QStringLiteral("mpeg4")},
    {QStringLiteral("MPEG-2"), QStringLiteral("mpeg2video")}, {QStringLiteral("WMV 8"), QStringLiteral("wmv2")},
    {QStringLiteral("WMV 7"), QStringLiteral("wmv1")},   {QStringLiteral("AAC"), QStringLiteral("aac")},
    {QStringLiteral("MP3"), QStringLiteral("mp3")},      {QStringLiteral("Opus"), QStringLiteral("opus")},
    {QStringLiteral("AC-3"), QStringLiteral("ac3")},     {QStringLiteral("MP2"), QStringLiteral("mp2")},
    {QStringLiteral("WMA 2"), QStringLiteral("wmav2")}};

// Some players take H.265 in MP4 only under this tag, which the item therefore sets.
const QMap<QString, QString> TagOfCaption{{QStringLiteral("H.265"), QStringLiteral("hvc1")}};

// The panel's parameter names and the group each belongs in.
const QMap<QString, int> PanelGroup{
    {QStringLiteral("Video Codec"), 1},   {QStringLiteral("Video Size"), 1},  {QStringLiteral("Bit Rate"), 1},
    {QStringLiteral("Frame Rate"), 1},    {QStringLiteral("Aspect"), 1},      {QStringLiteral("Disable Video"), 1},
    {QStringLiteral("Audio Codec"), 2},   {QStringLiteral("Audio Bitrate"), 2}, {QStringLiteral("Sample Rate"), 2},
    {QStringLiteral("Channels"), 2},      {QStringLiteral("Volumn"), 2},      {QStringLiteral("Disable Audio"), 2},
    {QStringLiteral("Bit Exact Algorithms"), 3}, {QStringLiteral("Deinterlace"), 3}, {TracksName, 3},
    {QStringLiteral("Quality"), 1},       {QStringLiteral("Target Size"), 1}, {QStringLiteral("Loudness"), 2}};

// A profile as a strict INI parser sees it: sections and keys in file order.
struct StrictSection
{
    QString name;
    QList<QPair<QString, QString>> keys;
    QString value(const QString &key) const
    {
        for (const auto &kv : keys) {
            if (kv.first == key)
                return kv.second;
        }
        return QString();
    }
    bool has(const QString &key) const
    {
        for (const auto &kv : keys) {
            if (kv.first == key)
                return true;
        }
        return false;
    }
};

// Parses strictly: "[name]" headers and "Key=value" lines only. Returns an error text or "".
QString ParseStrict(const QByteArray &content, QList<StrictSection> &sections)
{
    static const QRegularExpression header(QStringLiteral("^\\[([^\\[\\]=]+)\\]$"));
    static const QRegularExpression keyLine(QStringLiteral("^([A-Za-z0-9]+)=([^\\[\\]]*)$"));
    if (!content.endsWith("\r\n"))
        return QStringLiteral("the file does not end with CR LF");
    QByteArrayList lines = content.split('\n');
    lines.removeLast(); // after the final line break
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray raw = lines.at(i);
        if (!raw.endsWith('\r'))
            return QStringLiteral("line %1 does not end with CR LF").arg(i + 1);
        raw.chop(1);
        if (raw.contains('\r'))
            return QStringLiteral("line %1 holds a lone CR").arg(i + 1);
        const QString line = QString::fromUtf8(raw);
        if (const auto m = header.match(line); m.hasMatch()) {
            sections.append({m.captured(1), {}});
            continue;
        }
        const auto m = keyLine.match(line);
        if (!m.hasMatch() || sections.isEmpty())
            return QStringLiteral("line %1 is neither a header nor a key line: %2").arg(i + 1).arg(line);
        if (sections.last().has(m.captured(1)))
            return QStringLiteral("key %1 appears twice in [%2]").arg(m.captured(1), sections.last().name);
        sections.last().keys.append({m.captured(1), m.captured(2)});
    }
    return QString();
}

// One conversion: a profile with one pick-list item chosen and the others at their stored Index.
struct ConversionCase
{
    QString label;
    QString input;
    QString profile;
    QString type;
    QMap<QString, QString> shown; // parameter name -> the text its row shows
    QString arguments;
    // The parameter whose item this case picks, its switch, and the arguments of the stored choices.
    QString changed;
    QString changedCmd;
    QString storedArguments;
    size_t job = 0; // the conversion run for it; cases of one combination share one
    QString combination;
    QString changedValue; // the value the picked item holds
    // Cases of one key are converted by one ffmpeg: a profile's choices, or one input through every profile.
    QString batchKey;
    // FLV stores no sample aspect ratio, so a resized picture cannot keep a shape it was never told.
    bool inputAspectKnown = true;
};

// A clip in each further input container, with codecs the container takes (ffmpeg's arguments
// for the output); each goes through every shipped profile at its stored choices.
const QList<QPair<QString, QStringList>> Containers{
    {QStringLiteral("mkv"), {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac")}},
    {QStringLiteral("webm"), {QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-deadline"), QStringLiteral("realtime"),
                              QStringLiteral("-c:a"), QStringLiteral("libvorbis")}},
    {QStringLiteral("m4v"), {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                             QStringLiteral("-f"), QStringLiteral("mp4")}},
    {QStringLiteral("ts"), {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                            QStringLiteral("-f"), QStringLiteral("mpegts")}},
    {QStringLiteral("mts"), {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                             QStringLiteral("-f"), QStringLiteral("mpegts")}},
    {QStringLiteral("m2ts"), {QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("ac3"),
                              QStringLiteral("-f"), QStringLiteral("mpegts"), QStringLiteral("-mpegts_m2ts_mode"), QStringLiteral("1")}},
    {QStringLiteral("flv"), {QStringLiteral("-c:v"), QStringLiteral("flv1"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame"),
                             QStringLiteral("-f"), QStringLiteral("flv")}},
    {QStringLiteral("3gp"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("aac"),
                             QStringLiteral("-f"), QStringLiteral("3gp")}},
    {QStringLiteral("ogv"), {QStringLiteral("-c:v"), QStringLiteral("libtheora"), QStringLiteral("-c:a"), QStringLiteral("libvorbis"),
                             QStringLiteral("-f"), QStringLiteral("ogg")}}};

struct ConversionResult
{
    bool converted = false;
    QString convertLog;
    QJsonArray streams;
    bool decodes = false;
    QString decodeLog;
    // Checksums of the first video and audio stream, taken where the case copies that stream.
    QString videoHash;
    QString audioHash;
};

// What a copied stream is compared with: the input's codec and checksum of the stream.
struct InputStream
{
    QString codec;
    QString hash;
};

// Runs a program to its end and gives its exit code (-1 when it did not end normally).
int Run(const QString &program, const QStringList &arguments, QByteArray *out, QByteArray *err)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForFinished(180000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// A transport stream carries H.264 with start codes and AAC with ADTS headers, which Matroska and
// MP4 store without them: a copy out of one keeps the decoded frames, not the packets' bytes.
bool CopyKeepsFramesOnly(const QString &input)
{
    static const QStringList transportStreams{QStringLiteral("ts"), QStringLiteral("mts"), QStringLiteral("m2ts")};
    return transportStreams.contains(QFileInfo(input).suffix());
}

// The checksum of the first stream of a type ("v" or "a"): of its packets as ffmpeg reads them,
// or of its decoded frames; "" when there is no such stream.
QString StreamHash(const QString &file, const QString &type, bool decoded)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-map"),
                     QStringLiteral("0:%1:0").arg(type)};
    if (!decoded)
        args << QStringLiteral("-c") << QStringLiteral("copy");
    args << QStringLiteral("-f") << QStringLiteral("streamhash") << QStringLiteral("-hash") << QStringLiteral("md5")
         << QStringLiteral("-");
    QByteArray out;
    return Run(FfmpegPath(), args, &out, nullptr) == 0 ? QString::fromUtf8(out).trimmed() : QString();
}

// Takes the checksums of the streams the case copies.
void HashCopiedStreams(const ConversionCase &c, const QString &output, ConversionResult &r)
{
    if (!r.converted)
        return;
    const bool decoded = CopyKeepsFramesOnly(c.input);
    if (c.shown.value(QStringLiteral("Video Codec")) == CopyCaption)
        r.videoHash = StreamHash(output, QStringLiteral("v"), decoded);
    if (c.shown.value(QStringLiteral("Audio Codec")) == CopyCaption)
        r.audioHash = StreamHash(output, QStringLiteral("a"), decoded);
}

// The arguments the run builds with these rows shown.
QString ArgumentsFor(const QString &path, const QMap<QString, QString> &shown)
{
    return BuildProfileArguments(path, [shown](ProfileGroup, const QString &name) {
        for (auto it = shown.begin(); it != shown.end(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        return QString();
    });
}

// Checks a converted file: its streams, and that every stream decodes.
void Probe(const QString &output, ConversionResult &r)
{
    r.converted = QFileInfo(output).size() > 0;
    if (!r.converted)
        return;
    // Counting the frames decodes every stream; any decoding error shows on standard error.
    QByteArray json;
    QByteArray err;
    const int probed = Run(FfprobePath(),
                           {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                            QStringLiteral("-show_entries"),
                            QStringLiteral("stream=codec_type,codec_name,codec_tag_string,width,height,r_frame_rate,"
                                           "display_aspect_ratio,sample_rate,channels,nb_read_frames"),
                            QStringLiteral("-of"), QStringLiteral("json"), output},
                           &json, &err);
    r.streams = QJsonDocument::fromJson(json).object().value(QStringLiteral("streams")).toArray();
    r.decodes = probed == 0 && err.trimmed().isEmpty() && !r.streams.isEmpty();
    for (const QJsonValue &stream : std::as_const(r.streams)) {
        const QJsonObject o = stream.toObject();
        const QString type = o.value(QStringLiteral("codec_type")).toString();
        if ((type == QLatin1String("video") || type == QLatin1String("audio"))
            && o.value(QStringLiteral("nb_read_frames")).toString().toInt() <= 0)
            r.decodes = false;
    }
    r.decodeLog = QString::fromUtf8(err).right(2000) + QString::fromUtf8(json).right(2000);
}

QString OutputPath(const QTemporaryDir &dir, size_t job, const ConversionCase &c)
{
    return dir.filePath(QStringLiteral("out%1.%2").arg(job).arg(c.type));
}

// Converts the input once per job with the command line the program would use.
void ConvertOne(const ConversionCase &c, const QString &input, const QString &output, ConversionResult &r)
{
    const TranscoderCommand command = ConversionCommand(input, c.arguments, QString(), output);
    QByteArray err;
    const int exitCode = Run(FfmpegPath(), QStringList{QStringLiteral("-v"), QStringLiteral("error")} + command.arguments,
                             nullptr, &err);
    r.convertLog = QStringLiteral("ffmpeg%1\n%2").arg(command.text, QString::fromUtf8(err).right(2000));
    if (exitCode == 0) {
        Probe(output, r);
        HashCopiedStreams(c, output, r);
    }
}

// Converts a group of cases with one ffmpeg, each into its own output with exactly the words of
// its single command, and checks each output; a case whose output the group did not give is
// converted again alone. The outputs are removed once checked.
std::vector<ConversionResult> ConvertGroup(const std::vector<std::pair<const ConversionCase *, QString>> &group,
                                           std::atomic<int> &rerun)
{
    QStringList args{QStringLiteral("-v"), QStringLiteral("error")};
    for (const auto &[c, output] : group) {
        const QStringList words = ConversionCommand(c->input, c->arguments, QString(), output).arguments;
        args << (args.size() == 2 ? words : words.mid(3)); // "-y -i input" once
    }
    const bool groupDone = Run(FfmpegPath(), args, nullptr, nullptr) == 0;
    std::vector<ConversionResult> results(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
        const ConversionCase &c = *group[i].first;
        const QString &output = group[i].second;
        ConversionResult &r = results[i];
        if (groupDone) {
            r.convertLog = QStringLiteral("ffmpeg") + ConversionCommand(c.input, c.arguments, QString(), output).text;
            Probe(output, r);
            HashCopiedStreams(c, output, r);
        }
        if (!groupDone || !r.converted) {
            r = ConversionResult();
            ++rerun;
            ConvertOne(c, c.input, output, r);
        }
        QFile::remove(output);
    }
    return results;
}

QJsonObject FirstStream(const QJsonArray &streams, const QString &type)
{
    for (const QJsonValue &s : streams) {
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    }
    return {};
}

// "30000/1001" or "16:9" as a number; 0 when it is not one.
double Ratio(const QString &text)
{
    const QStringList parts = text.split(QRegularExpression(QStringLiteral("[/:]")));
    if (parts.size() != 2 || parts.at(1).toDouble() == 0)
        return 0;
    return parts.at(0).toDouble() / parts.at(1).toDouble();
}

// What the outputs of a case show, read from the captions its rows show.
struct Expected
{
    QString error; // a caption that names nothing this suite can read
    bool video = true;
    bool audio = true;
    bool copyVideo = false;
    bool copyAudio = false;
    QString videoCodec; // as ffprobe names it; "" for any
    QString videoTag;
    int width = InputWidth;
    int height = InputHeight;
    double fps = InputFps;
    double dar = 0; // 0: the input's shape
    QString audioCodec;
    int sampleRate = InputSampleRate;
    int channels = InputChannels;

    QString text() const
    {
        return QStringLiteral("%1 video %2 %3 %4x%5 %6 fps dar %7 copy %8, audio %9 %10 %11 Hz %12 ch copy %13")
            .arg(error, video ? QStringLiteral("yes") : QStringLiteral("no"), videoCodec + QLatin1Char('/') + videoTag)
            .arg(width)
            .arg(height)
            .arg(fps, 0, 'f', 3)
            .arg(dar, 0, 'f', 3)
            .arg(copyVideo)
            .arg(audio ? QStringLiteral("yes") : QStringLiteral("no"), audioCodec)
            .arg(sampleRate)
            .arg(channels)
            .arg(copyAudio);
    }
};

Expected ExpectedOf(const QMap<QString, QString> &shown)
{
    Expected e;
    const QMap<QString, bool> yesNo{{QStringLiteral("Yes"), true}, {QStringLiteral("No"), false}};
    const QString noVideo = shown.value(QStringLiteral("Disable Video"), QStringLiteral("No"));
    const QString noAudio = shown.value(QStringLiteral("Disable Audio"), QStringLiteral("No"));
    if (!yesNo.contains(noVideo) || !yesNo.contains(noAudio))
        e.error += QStringLiteral("disable items are neither Yes nor No; ");
    e.video = !yesNo.value(noVideo);
    e.audio = !yesNo.value(noAudio);

    const QString videoCodec = shown.value(QStringLiteral("Video Codec"));
    e.copyVideo = videoCodec == CopyCaption;
    if (!videoCodec.isEmpty() && !e.copyVideo) {
        if (!CodecOfCaption.contains(videoCodec))
            e.error += QStringLiteral("unknown codec item ") + videoCodec + QStringLiteral("; ");
        e.videoCodec = CodecOfCaption.value(videoCodec);
        e.videoTag = TagOfCaption.value(videoCodec);
    }
    const QString size = shown.value(QStringLiteral("Video Size"), QStringLiteral("Original Size"));
    if (size != QLatin1String("Original Size")) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)\\b")).match(size);
        if (!m.hasMatch())
            e.error += QStringLiteral("size item names no size: ") + size + QStringLiteral("; ");
        e.width = m.captured(1).toInt();
        e.height = m.captured(2).toInt();
    }
    const QString rate = shown.value(QStringLiteral("Frame Rate"), QStringLiteral("Original"));
    if (rate != QLatin1String("Original")) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d+(?:\\.\\d+)?) fps\\b")).match(rate);
        if (!m.hasMatch())
            e.error += QStringLiteral("frame rate item names no rate: ") + rate + QStringLiteral("; ");
        e.fps = m.captured(1).toDouble();
    }
    // Original: the picture keeps the input's shape, whatever the frame size.
    const QString aspect = shown.value(QStringLiteral("Aspect"), QStringLiteral("Original"));
    if (aspect != QLatin1String("Original")) {
        e.dar = Ratio(aspect);
        if (e.dar <= 0)
            e.error += QStringLiteral("aspect item names no ratio: ") + aspect + QStringLiteral("; ");
    }

    const QString audioCodec = shown.value(QStringLiteral("Audio Codec"));
    e.copyAudio = audioCodec == CopyCaption;
    if (!audioCodec.isEmpty() && !e.copyAudio) {
        if (!CodecOfCaption.contains(audioCodec))
            e.error += QStringLiteral("unknown codec item ") + audioCodec + QStringLiteral("; ");
        e.audioCodec = CodecOfCaption.value(audioCodec);
    }
    const QString sampleRate = shown.value(QStringLiteral("Sample Rate"), QStringLiteral("Original"));
    if (sampleRate != QLatin1String("Original")) {
        const auto m = QRegularExpression(QStringLiteral("^(\\d+) Hz$")).match(sampleRate);
        if (!m.hasMatch())
            e.error += QStringLiteral("sample rate item names no rate: ") + sampleRate + QStringLiteral("; ");
        e.sampleRate = m.captured(1).toInt();
    }
    const QString channels = shown.value(QStringLiteral("Channels"), QStringLiteral("Original"));
    const QMap<QString, int> channelCount{
        {QStringLiteral("Original"), InputChannels}, {QStringLiteral("Mono"), 1}, {QStringLiteral("Stereo"), 2}};
    if (!channelCount.contains(channels))
        e.error += QStringLiteral("unknown channels item ") + channels + QStringLiteral("; ");
    e.channels = channelCount.value(channels);
    return e;
}

// The words of built arguments, each switch with the value that follows it.
QStringList SwitchesOf(const QString &arguments)
{
    const QStringList words = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList switches;
    for (int w = 0; w < words.size(); ++w) {
        if (w + 1 < words.size() && !words.at(w + 1).startsWith(QLatin1Char('-'))) {
            switches << words.at(w) + QLatin1Char(' ') + words.at(w + 1);
            ++w;
        } else
            switches << words.at(w);
    }
    return switches;
}

// The combination a case converts, as the comment on top of the file tells.
QString CombinationOf(const QString &input, const QString &type, const QString &arguments)
{
    QStringList parts{QFileInfo(input).suffix(), type};
    for (const QString &s : SwitchesOf(arguments)) {
        if (!RateAndSpeedSwitches.contains(s.section(QLatin1Char(' '), 0, 0)))
            parts << s;
    }
    return parts.join(QLatin1Char(' '));
}

} // namespace

class TestShippedProfiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void shippedSet();
    void invariants_data();
    void invariants();
    void conversion_data();
    void conversion();
    // Each choice's row checks the conversion that holds its arguments.
    void arguments_data();
    void arguments();

private:
    void checkVideo(const ConversionCase &c, const Expected &e, const QJsonObject &video);
    void checkAudio(const Expected &e, const QJsonObject &audio);
    void checkCopied(const ConversionCase &c, const QJsonObject &stream, const QString &type, const QString &hash);
    // Every check of a converted case on its result.
    void checkResult(const ConversionCase &c, const ConversionResult &r);
    // Adds a case; cases of one combination share one conversion.
    void AddCase(ConversionCase c);

    std::unique_ptr<ProgramFolder> FFolder;
    std::unique_ptr<QTemporaryDir> FOutputs;
    QString FInput;
    QMap<QString, InputStream> FInputStreams; // by input path and "v" or "a"
    std::vector<ConversionCase> FCases;
    std::vector<size_t> FJobs; // for each conversion run, the first case that needs it
    std::vector<ConversionResult> FResults;
    // Choices whose arguments differ from their combination's only in rate and speed words: their
    // own conversions, by arguments.
    QMap<QString, ConversionResult> FRateAndSpeed;
};

void TestShippedProfiles::initTestCase()
{
    QVERIFY2(QFileInfo(FfmpegPath()).isExecutable(), qPrintable(FfmpegPath()));
    QVERIFY2(QFileInfo(FfprobePath()).isExecutable(), qPrintable(FfprobePath()));
    FFolder = std::make_unique<ProgramFolder>();
    FFolder->copyShippedProfiles();
    FOutputs = std::make_unique<QTemporaryDir>();
    QVERIFY(FOutputs->isValid());
    FInput = FOutputs->filePath(QStringLiteral("input.mp4"));
    QVERIFY(MakeClip(FInput, InputSeconds, QStringLiteral("%1x%2").arg(InputWidth).arg(InputHeight),
                     {QStringLiteral("-ac"), QString::number(InputChannels)}, true));
    QStringList containerInputs;
    for (const auto &container : Containers) {
        const QString clip = FOutputs->filePath(QStringLiteral("input.") + container.first);
        QVERIFY2(MakeClip(clip, InputSeconds, QStringLiteral("%1x%2").arg(InputWidth).arg(InputHeight),
                          QStringList{QStringLiteral("-ac"), QString::number(InputChannels)} + container.second, true),
                 qPrintable(clip));
        containerInputs << clip;
    }
    for (const QString &input : QStringList{FInput} + containerInputs) {
        for (const QString &type : {QStringLiteral("v"), QStringLiteral("a")}) {
            QByteArray json;
            QVERIFY(Run(FfprobePath(),
                        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                         type + QStringLiteral(":0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name"),
                         QStringLiteral("-of"), QStringLiteral("json"), input},
                        &json, nullptr)
                    == 0);
            const QJsonArray streams = QJsonDocument::fromJson(json).object().value(QStringLiteral("streams")).toArray();
            QVERIFY2(!streams.isEmpty(), qPrintable(input));
            const InputStream stream{streams.first().toObject().value(QStringLiteral("codec_name")).toString(),
                                     StreamHash(input, type, CopyKeepsFramesOnly(input))};
            QVERIFY2(!stream.codec.isEmpty() && !stream.hash.isEmpty(), qPrintable(input));
            FInputStreams[input + QLatin1Char('/') + type] = stream;
        }
    }

    // Every item of every pick list, one at a time; the arguments are built here, on this
    // thread, because building writes the profile file back.
    struct StoredChoices
    {
        QString profile, path, type;
        QMap<QString, QString> stored;
    };
    QList<StoredChoices> storedChoices;
    QStringList names = QDir(FFolder->profiles()).entryList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name);
    for (const QString &file : names) {
        const QString profile = QFileInfo(file).completeBaseName();
        const QString path = ProfilePath(FFolder->path(), profile);
        QList<ProfileParameter> params;
        QString type;
        {
            auto *ini = new TNewInifile(path);
            type = ProfileType(*ini);
            ProfileGroup group = ProfileGroup::Advanced;
            for (int i = 0; i < ProfileParameterCount(*ini); ++i) {
                params.append(ReadProfileParameter(*ini, i, group));
                group = params.last().group;
            }
            TNewInifile::SaveAndFree(ini);
        }
        QMap<QString, QString> stored;
        for (const ProfileParameter &p : params)
            stored[p.name] = p.isList ? SplitItemList(p.caption).value(p.index) : p.caption;
        const QString storedArguments = ArgumentsFor(path, stored);
        for (const ProfileParameter &p : params) {
            if (!p.isList)
                continue;
            const QStringList items = SplitItemList(p.caption);
            for (int k = 0; k < items.size(); ++k) {
                const QString &item = items.at(k);
                if (item == QLatin1String("Custom Size") || IsHardwareItem(item))
                    continue;
                ConversionCase c;
                c.label = QStringLiteral("%1 / %2 = %3").arg(profile, p.name, item);
                c.input = FInput;
                c.batchKey = profile;
                c.profile = profile;
                c.type = type;
                c.shown = stored;
                c.shown[p.name] = item;
                c.arguments = ArgumentsFor(path, c.shown);
                c.changed = p.name;
                c.changedCmd = p.cmd;
                c.changedValue = SplitItemList(p.value).value(k);
                c.storedArguments = storedArguments;
                AddCase(c);
            }
        }
        storedChoices.append({profile, path, type, stored});
    }
    // Each further container through every profile at its stored choices, one ffmpeg per container.
    for (const QString &clip : std::as_const(containerInputs)) {
        for (const StoredChoices &p : std::as_const(storedChoices)) {
            ConversionCase c;
            c.label = QStringLiteral("%1 input / %2").arg(QFileInfo(clip).suffix(), p.profile);
            c.input = clip;
            c.batchKey = clip;
            c.inputAspectKnown = QFileInfo(clip).suffix() != QLatin1String("flv");
            c.profile = p.profile;
            c.type = p.type;
            c.shown = p.stored;
            c.arguments = ArgumentsFor(p.path, c.shown);
            AddCase(c);
        }
    }
    QVERIFY(!FCases.empty());

    // Starting ffmpeg costs more than converting so tiny a clip, so one ffmpeg writes a batch of
    // outputs of one profile, each with its own options, exactly the words of the single command.
    // A batch that fails is run again one conversion at a time to tell which choice failed.
    std::vector<std::pair<size_t, size_t>> batches; // [first, end) of jobs
    for (size_t j = 0; j < FJobs.size(); ++j) {
        if (batches.empty() || batches.back().second - batches.back().first >= 12
            || FCases[FJobs[batches.back().first]].batchKey != FCases[FJobs[j]].batchKey)
            batches.push_back({j, j});
        batches.back().second = j + 1;
    }

    // Two batches at a time.
    QElapsedTimer timer;
    timer.start();
    FResults.resize(FJobs.size());
    std::atomic<size_t> next{0};
    std::atomic<int> rerun{0};
    auto work = [this, &batches, &next, &rerun] {
        for (size_t b = next++; b < batches.size(); b = next++) {
            std::vector<std::pair<const ConversionCase *, QString>> group;
            for (size_t j = batches[b].first; j < batches[b].second; ++j)
                group.push_back({&FCases[FJobs[j]], OutputPath(*FOutputs, j, FCases[FJobs[j]])});
            std::vector<ConversionResult> results = ConvertGroup(group, rerun);
            for (size_t j = batches[b].first; j < batches[b].second; ++j)
                FResults[j] = std::move(results[j - batches[b].first]);
        }
    };
    std::unique_ptr<QThread> a(QThread::create(work));
    std::unique_ptr<QThread> b(QThread::create(work));
    a->start();
    b->start();
    a->wait();
    b->wait();
    qInfo("%zu choices, %zu conversions in %zu batches (%d run again alone), %.1f s", FCases.size(), FJobs.size(),
          batches.size(), rerun.load(), timer.elapsed() / 1000.0);

    // A choice that differs from its combination's conversion only in rate and speed settings is
    // converted by an ffmpeg per profile and encoder speed, one output each (two SVT-AV1 encoders of
    // different speeds bring down the ffmpeg that holds both). A group that fails goes again one
    // choice at a time.
    timer.restart();
    struct RateAndSpeedChoice
    {
        size_t index; // the first case with these arguments
        QString output;
    };
    std::vector<std::vector<RateAndSpeedChoice>> groups;
    {
        QMap<QString, std::vector<RateAndSpeedChoice>> bySpeed;
        QSet<QString> seen;
        for (size_t i = 0; i < FCases.size(); ++i) {
            const ConversionCase &c = FCases[i];
            if (c.arguments == FCases[FJobs[c.job]].arguments || seen.contains(c.arguments))
                continue;
            seen.insert(c.arguments);
            QString key = c.profile;
            for (const QString &s : SwitchesOf(c.arguments)) {
                if (s.startsWith(QLatin1String("-preset ")) || s.startsWith(QLatin1String("-cpu-used ")))
                    key += QLatin1Char(' ') + s;
            }
            bySpeed[key].push_back({i, FOutputs->filePath(QStringLiteral("rate%1.%2").arg(i).arg(c.type))});
        }
        for (const auto &group : std::as_const(bySpeed))
            groups.push_back(group);
    }
    QMutex resultsLock;
    next = 0;
    auto convertGroups = [&] {
        for (size_t g = next++; g < groups.size(); g = next++) {
            std::vector<std::pair<const ConversionCase *, QString>> group;
            for (const RateAndSpeedChoice &choice : groups[g])
                group.push_back({&FCases[choice.index], choice.output});
            const std::vector<ConversionResult> results = ConvertGroup(group, rerun);
            const QMutexLocker locker(&resultsLock);
            for (size_t i = 0; i < group.size(); ++i)
                FRateAndSpeed[group[i].first->arguments] = results[i];
        }
    };
    a.reset(QThread::create(convertGroups));
    b.reset(QThread::create(convertGroups));
    a->start();
    b->start();
    a->wait();
    b->wait();
    qInfo("%zu choices differing in rate and speed only, converted by %zu ffmpegs, %.1f s",
          size_t(FRateAndSpeed.size()), groups.size(), timer.elapsed() / 1000.0);
}

void TestShippedProfiles::AddCase(ConversionCase c)
{
    c.combination = CombinationOf(c.input, c.type, c.arguments);
    const auto same = std::find_if(FJobs.begin(), FJobs.end(),
                                   [&](size_t first) { return FCases[first].combination == c.combination; });
    c.job = same != FJobs.end() ? size_t(same - FJobs.begin()) : FJobs.size();
    if (same == FJobs.end())
        FJobs.push_back(FCases.size());
    FCases.push_back(c);
}

void TestShippedProfiles::shippedSet()
{
    QStringList names;
    for (const QString &file : QDir(FFolder->profiles()).entryList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name))
        names << QFileInfo(file).completeBaseName();
    QCOMPARE(names, ShippedNames);
}

void TestShippedProfiles::invariants_data()
{
    QTest::addColumn<QString>("profile");
    for (const QString &name : ShippedNames)
        QTest::newRow(qPrintable(name)) << name;
}

void TestShippedProfiles::invariants()
{
    QFETCH(QString, profile);
    const QString path = ProfilePath(FFolder->path(), profile);
    const QByteArray content = ReadAll(path);
    QVERIFY(!content.isEmpty());

    QList<StrictSection> sections;
    const QString parseError = ParseStrict(content, sections);
    QVERIFY2(parseError.isEmpty(), qPrintable(parseError));

    // Section names are unique without regard to letter case.
    QMap<QString, int> sectionAt;
    for (int s = 0; s < sections.size(); ++s) {
        const QString lower = sections.at(s).name.toLower();
        QVERIFY2(!sectionAt.contains(lower), qPrintable(sections.at(s).name));
        sectionAt[lower] = s;
    }
    QVERIFY(sectionAt.contains(QStringLiteral("main")));
    const StrictSection &main = sections.at(sectionAt.value(QStringLiteral("main")));
    QCOMPARE(main.name, QStringLiteral("Main"));

    // Main: Type, Para, then the keys 0 .. Para-1 in order, each naming one of the other sections.
    const int para = main.value(QStringLiteral("Para")).toInt();
    QCOMPARE(para, sections.size() - 1);
    QStringList expectedKeys{QStringLiteral("Type"), QStringLiteral("Para")};
    for (int i = 0; i < para; ++i)
        expectedKeys << QString::number(i);
    QStringList mainKeys;
    for (const auto &kv : main.keys)
        mainKeys << kv.first;
    QCOMPARE(mainKeys, expectedKeys);
    QVERIFY(!main.value(QStringLiteral("Type")).isEmpty());
    QStringList paramNames;
    for (int i = 0; i < para; ++i) {
        const QString name = main.value(QString::number(i));
        QVERIFY2(sectionAt.contains(name.toLower()), qPrintable(name));
        QCOMPARE(sections.at(sectionAt.value(name.toLower())).name, name);
        QVERIFY2(!paramNames.contains(name, Qt::CaseInsensitive), qPrintable(name));
        paramNames << name;
    }

    // Each parameter section.
    const QStringList allowed{QStringLiteral("Sort"),    QStringLiteral("List"),  QStringLiteral("ReadOnly"),
                              QStringLiteral("cmd"),     QStringLiteral("Caption"), QStringLiteral("Value"),
                              QStringLiteral("Index")};
    const QStringList removedSwitches{QStringLiteral("-deinterlace"), QStringLiteral("-vol"), QStringLiteral("-sameq"),
                                      QStringLiteral("-vpre")};
    for (const QString &name : paramNames) {
        const StrictSection &s = sections.at(sectionAt.value(name.toLower()));
        for (const auto &kv : s.keys)
            QVERIFY2(allowed.contains(kv.first), qPrintable(name + QLatin1Char(' ') + kv.first));
        const QString sort = s.value(QStringLiteral("Sort"));
        QVERIFY2(sort == QLatin1String("1") || sort == QLatin1String("2") || sort == QLatin1String("3"), qPrintable(name));
        if (PanelGroup.contains(name))
            QCOMPARE(sort.toInt(), PanelGroup.value(name));
        // Only a parameter the run reads by its name goes without a switch.
        const QString cmd = s.value(QStringLiteral("cmd"));
        QVERIFY2(cmd.isEmpty() ? ReadByName.contains(name) : cmd.startsWith(QLatin1Char('-')) && !cmd.contains(QLatin1Char(' ')),
                 qPrintable(name));
        QVERIFY2(!removedSwitches.contains(cmd), qPrintable(name + QLatin1Char(' ') + cmd));
        const QString list = s.value(QStringLiteral("List"));
        const QString readOnly = s.value(QStringLiteral("ReadOnly"));
        QVERIFY2(list == QLatin1String("0") || list == QLatin1String("1"), qPrintable(name));
        QVERIFY2(readOnly == QLatin1String("0") || readOnly == QLatin1String("1"), qPrintable(name));
        const QString caption = s.value(QStringLiteral("Caption"));
        const QString value = s.value(QStringLiteral("Value"));
        if (list == QLatin1String("1")) {
            QVERIFY2(caption.endsWith(QLatin1Char(',')) && value.endsWith(QLatin1Char(',')), qPrintable(name));
            const QStringList captions = SplitItemList(caption);
            const QStringList values = SplitItemList(value);
            QCOMPARE(values.size(), captions.size());
            bool ok = false;
            const int index = s.value(QStringLiteral("Index")).toInt(&ok);
            QVERIFY2(ok && index >= 0 && index < captions.size(), qPrintable(name));
            for (int k = 0; k < captions.size(); ++k) {
                QVERIFY2(!captions.at(k).isEmpty(), qPrintable(name));
                QVERIFY2(captions.indexOf(QRegularExpression(QRegularExpression::escape(captions.at(k)),
                                                             QRegularExpression::CaseInsensitiveOption))
                             == k,
                         qPrintable(name + QLatin1Char(' ') + captions.at(k)));
                // The words of a value go to ffmpeg as they stand: a value, then switches of
                // their own that the item needs, each with its value.
                const QStringList words = values.at(k).split(QLatin1Char(' '));
                QVERIFY2(words.size() % 2 == 1 && (words.size() == 1 || !words.contains(QString())),
                         qPrintable(name + QLatin1Char(' ') + values.at(k)));
                for (int w = 1; w < words.size(); w += 2)
                    QVERIFY2(words.at(w).startsWith(QLatin1Char('-')), qPrintable(name + QLatin1Char(' ') + values.at(k)));
            }
        } else {
            QVERIFY2(!s.has(QStringLiteral("Index")), qPrintable(name));
            QVERIFY2(!caption.isEmpty(), qPrintable(name));
            if (readOnly == QLatin1String("1"))
                QVERIFY2(!value.isEmpty() && !value.contains(QLatin1Char(' ')), qPrintable(name));
        }
    }

    // The fixed names the panel relies on; a profile that encodes video offers its size.
    QStringList videoCodecs;
    if (sectionAt.contains(QStringLiteral("video codec")))
        videoCodecs = SplitItemList(sections.at(sectionAt.value(QStringLiteral("video codec"))).value(QStringLiteral("Value")));
    const bool encodesVideo = std::any_of(videoCodecs.begin(), videoCodecs.end(),
                                          [](const QString &v) { return v != QLatin1String("copy"); });
    QVERIFY(!encodesVideo || paramNames.contains(QStringLiteral("Video Size")));
    if (paramNames.contains(QStringLiteral("Video Size"))) {
        const StrictSection &size = sections.at(sectionAt.value(QStringLiteral("video size")));
        QCOMPARE(size.value(QStringLiteral("List")), QStringLiteral("1"));
        const QStringList captions = SplitItemList(size.value(QStringLiteral("Caption")));
        const QStringList values = SplitItemList(size.value(QStringLiteral("Value")));
        for (const QString &fixed : {QStringLiteral("Original Size"), QStringLiteral("Custom Size")}) {
            QVERIFY2(captions.contains(fixed), qPrintable(fixed));
            QCOMPARE(values.at(captions.indexOf(fixed)), QString());
        }
    }

    // Every profile ends with "Tracks", keeping every track unless the user picks otherwise, with
    // values the run knows.
    QCOMPARE(paramNames.last(), TracksName);
    {
        const StrictSection &tracks = sections.at(sectionAt.value(TracksName.toLower()));
        QCOMPARE(tracks.value(QStringLiteral("List")), QStringLiteral("1"));
        QCOMPARE(tracks.value(QStringLiteral("ReadOnly")), QStringLiteral("0"));
        const QStringList values = SplitItemList(tracks.value(QStringLiteral("Value")));
        QVERIFY2(values.size() >= 2 && values == TracksValues.mid(0, values.size()), qPrintable(values.join(QLatin1Char(','))));
        QCOMPARE(values.value(tracks.value(QStringLiteral("Index")).toInt()), TracksValues.first());
    }

    // The program's own reader finds exactly what the strict parser found: no key is shadowed by
    // a line above it, no section is cut or found in the wrong place.
    {
        const TNewInifile ini(path);
        for (const StrictSection &s : sections) {
            for (const auto &kv : s.keys)
                QCOMPARE(ini.ReadString(s.name, kv.first, QStringLiteral("<missing>")), kv.second);
        }
        QCOMPARE(ProfileParameterCount(ini), para);
        ProfileGroup group = ProfileGroup::Advanced;
        for (int i = 0; i < para; ++i) {
            const ProfileParameter p = ReadProfileParameter(ini, i, group);
            group = p.group;
            const StrictSection &s = sections.at(sectionAt.value(paramNames.at(i).toLower()));
            QCOMPARE(p.name, s.name);
            QCOMPARE(p.sort, s.value(QStringLiteral("Sort")).toInt());
            QCOMPARE(static_cast<int>(p.group), p.sort);
            QCOMPARE(p.isList, s.value(QStringLiteral("List")) == QLatin1String("1"));
            QCOMPARE(p.readOnly, s.value(QStringLiteral("ReadOnly")) == QLatin1String("1"));
            QCOMPARE(p.cmd, s.value(QStringLiteral("cmd")));
            QCOMPARE(p.caption, s.value(QStringLiteral("Caption")));
            QCOMPARE(p.value, s.value(QStringLiteral("Value")));
            QCOMPARE(p.index, p.isList ? s.value(QStringLiteral("Index")).toInt() : 0);
        }
    }

    // Opening and closing leaves the file byte for byte as shipped.
    TNewInifile::SaveAndFree(new TNewInifile(path));
    QCOMPARE(ReadAll(path), content);
}

void TestShippedProfiles::conversion_data()
{
    QTest::addColumn<int>("job");
    for (size_t j = 0; j < FJobs.size(); ++j)
        QTest::newRow(qPrintable(FCases[FJobs[j]].label)) << static_cast<int>(j);
}

void TestShippedProfiles::checkVideo(const ConversionCase &c, const Expected &e, const QJsonObject &video)
{
    if (!e.videoCodec.isEmpty())
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), e.videoCodec);
    if (!e.videoTag.isEmpty())
        QCOMPARE(video.value(QStringLiteral("codec_tag_string")).toString(), e.videoTag);
    QCOMPARE(video.value(QStringLiteral("width")).toInt(), e.width);
    QCOMPARE(video.value(QStringLiteral("height")).toInt(), e.height);
    const double actualFps = Ratio(video.value(QStringLiteral("r_frame_rate")).toString());
    QVERIFY2(qAbs(actualFps - e.fps) < 0.01,
             qPrintable(QStringLiteral("%1 fps, expected %2").arg(actualFps).arg(e.fps)));

    const double dar = e.dar > 0 ? e.dar : double(InputWidth) / InputHeight;
    const QString actualDar = video.value(QStringLiteral("display_aspect_ratio")).toString();
    if (e.dar > 0 || (Ratio(actualDar) > 0 && c.inputAspectKnown))
        QVERIFY2(qAbs(Ratio(actualDar) - dar) < 0.01, qPrintable(QStringLiteral("aspect %1, expected %2").arg(actualDar).arg(dar)));
}

void TestShippedProfiles::checkAudio(const Expected &e, const QJsonObject &audio)
{
    if (!e.audioCodec.isEmpty())
        QCOMPARE(audio.value(QStringLiteral("codec_name")).toString(), e.audioCodec);
    QCOMPARE(audio.value(QStringLiteral("sample_rate")).toString().toInt(), e.sampleRate);
    QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), e.channels);
}

// A copied stream has the input's codec, and its packets are the input's (or, out of a transport
// stream, its frames are).
void TestShippedProfiles::checkCopied(const ConversionCase &c, const QJsonObject &stream, const QString &type,
                                      const QString &hash)
{
    const InputStream input = FInputStreams.value(c.input + QLatin1Char('/') + type);
    QCOMPARE(stream.value(QStringLiteral("codec_name")).toString(), input.codec);
    QCOMPARE(hash, input.hash);
}

void TestShippedProfiles::checkResult(const ConversionCase &c, const ConversionResult &r)
{
    const Expected e = ExpectedOf(c.shown);
    QVERIFY2(e.error.isEmpty(), qPrintable(e.error));
    QVERIFY2(r.converted, qPrintable(r.convertLog));
    QVERIFY2(r.decodes, qPrintable(r.convertLog + QStringLiteral("\ndecoding: ") + r.decodeLog));

    const QJsonObject video = FirstStream(r.streams, QStringLiteral("video"));
    const QJsonObject audio = FirstStream(r.streams, QStringLiteral("audio"));
    QVERIFY2(video.isEmpty() != e.video, qPrintable(r.convertLog));
    QVERIFY2(audio.isEmpty() != e.audio, qPrintable(r.convertLog));
    if (!video.isEmpty())
        checkVideo(c, e, video);
    if (!video.isEmpty() && e.copyVideo && !QTest::currentTestFailed())
        checkCopied(c, video, QStringLiteral("v"), r.videoHash);
    if (!audio.isEmpty() && !QTest::currentTestFailed())
        checkAudio(e, audio);
    if (!audio.isEmpty() && e.copyAudio && !QTest::currentTestFailed())
        checkCopied(c, audio, QStringLiteral("a"), r.audioHash);
    if (QTest::currentTestFailed())
        qInfo("%s", qPrintable(r.convertLog));
}

void TestShippedProfiles::conversion()
{
    QFETCH(int, job);
    checkResult(FCases[FJobs[job]], FResults[job]);
}

void TestShippedProfiles::arguments_data()
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < FCases.size(); ++i) {
        if (!FCases[i].changed.isEmpty())
            QTest::newRow(qPrintable(FCases[i].label)) << static_cast<int>(i);
    }
}

void TestShippedProfiles::arguments()
{
    QFETCH(int, index);
    const ConversionCase &c = FCases[index];
    const QStringList switches = SwitchesOf(c.arguments);
    const QStringList cmd = c.changedCmd.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (c.changedCmd.isEmpty()) {
        // A parameter without a switch is for the run to read by its name: none of its choices reaches ffmpeg.
        QCOMPARE(c.arguments, c.storedArguments);
    } else if (c.changedValue.isEmpty()) {
        // The item passes nothing: its switch stays off the command line.
        QVERIFY2(!c.arguments.split(QLatin1Char(' ')).contains(cmd.last()), qPrintable(c.arguments));
    } else {
        // The switch with the item's words, as they stand ("\" gives the switch alone).
        const QString words = c.changedCmd
                              + (c.changedValue == QLatin1String("\\") ? QString() : QLatin1Char(' ') + c.changedValue);
        QVERIFY2((c.arguments + QLatin1Char(' ')).contains(QLatin1Char(' ') + words + QLatin1Char(' ')),
                 qPrintable(words + QStringLiteral(" in") + c.arguments));
    }

    // The choice expects what the conversion of its combination shows, and its output shows it:
    // the combination's own, or its own where only its rate and speed words differ.
    const ConversionCase &converted = FCases[FJobs[c.job]];
    QCOMPARE(c.combination, converted.combination);
    QCOMPARE(ExpectedOf(c.shown).text(), ExpectedOf(converted.shown).text());
    if (c.arguments == converted.arguments) {
        checkResult(c, FResults[c.job]);
    } else {
        QVERIFY2(FRateAndSpeed.contains(c.arguments), qPrintable(c.arguments));
        checkResult(c, FRateAndSpeed.value(c.arguments));
    }
}

TESSIVO_CORE_TEST_MAIN(TestShippedProfiles)
#include "tst_shippedprofiles.moc"
