// The probe worker tessivo-probe against the real ffmpeg: its report must read like `ffmpeg -i PATH`
// for every kind of input the program meets, its answers must stay in step with its requests, and
// its stream details must say what the file holds, and the report must tell the same details.
#include "probe/InputProbe.h"
#include "probe/ProbeLogCapture.h"
#include "probe/ProbeRequestReader.h"
#include "probe/StreamDetails.h"
#include "tasks/ProbeDetails.h"
#include "tasks/ProbeReport.h"
#include "tasks/ReportStreams.h"
#include "tests/support/Files.h"
#include "tests/support/ProbeDetailsText.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
}

namespace {

// One av_log call: from no object, from a demuxer or from a decoder, at a level, with a text.
struct LogCall
{
    // Nothing logs with a null context, so the line carries no "[name @ 0x...]" prefix. Demuxer
    // and Decoder are mapped by LogSources::replay to its two contexts.
    enum Source { Nothing, Demuxer, Decoder } source = Nothing;
    // The level may have colour bits ORed in through AV_LOG_C, as one row of the log test does.
    int level = AV_LOG_INFO;
    // Always passed through a "%s" format, so a '%' in the text is printed as it stands.
    QByteArray text;
};

// A change made to an opened input's streams before its dump.
using StreamChange = std::function<void(AVFormatContext &)>;

} // namespace

// Lets QTest data columns hold lists of LogCall and StreamChange functors.
Q_DECLARE_METATYPE(LogCall)
Q_DECLARE_METATYPE(StreamChange)

namespace {

// The objects whose "[name @ 0x...]" prefixes the lines carry; the same ones for ffmpeg's own
// callback and the capture, so that the pointers agree.
class LogSources
{
public:
    // Both contexts live as long as this object, so the two replays of one test print the same
    // pointers in their prefixes. Without that, only a comparison with the pointers removed could
    // match.
    LogSources()
        : FDemuxer(avformat_alloc_context())
        , FDecoder(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264)))
    {
    }
    // Frees the contexts made in the constructor. avcodec_free_context takes the pointer's address
    // and clears it.
    ~LogSources()
    {
        avformat_free_context(FDemuxer);
        avcodec_free_context(&FDecoder);
    }
    // Sends each call to av_log in list order. Whatever callback is installed at that moment,
    // ffmpeg's own or a capture's, sees exactly these calls.
    void replay(const QList<LogCall> &calls) const
    {
        for (const LogCall &call : calls) {
            // Maps the call's source to one of the two kept contexts, or to no object.
            void *source = call.source == LogCall::Demuxer ? static_cast<void *>(FDemuxer)
                : call.source == LogCall::Decoder       ? static_cast<void *>(FDecoder)
                                                        : nullptr;
            // The text goes in as an argument of "%s" rather than as the format, so no '%' in it
            // is read as a conversion.
            av_log(source, call.level, "%s", call.text.constData());
        }
    }

private:
    AVFormatContext *FDemuxer;
    AVCodecContext *FDecoder;
};

// What ffmpeg's own log callback prints for the calls on its standard error, followed, as in
// `ffmpeg -i PATH`, by the line about the missing output (which is cut off again).
QByteArray AsFfmpegPrintsThem(const LogSources &sources, const QList<LogCall> &calls)
{
    // ffmpeg's default callback writes to standard error, so standard error is pointed at this
    // temporary file for the replay. The file is removed when the function returns.
    QTemporaryFile file;
    // The returned text is never empty, so the caller's emptiness check tells a failed redirect
    // from a real result.
    if (!file.open())
        return "no temporary file";
    // Flushes output still buffered for the old standard error, so it is not written into the
    // file.
    std::fflush(stderr);
    // Keeps a duplicate of the real standard error so it can be put back after the replay.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file.handle(), STDERR_FILENO);
    // Installs the default callback, so the text in the file is ffmpeg's own printing whatever
    // callback was set before.
    av_log_set_callback(av_log_default_callback);
    sources.replay(calls);
    // A different line at fatal level, which closes any fold still pending. The default callback
    // then prints the owed "Last message repeated" line before it, as the final complaint of
    // `ffmpeg -i PATH` does.
    const char tail[] = "At least one output file must be specified\n";
    av_log(nullptr, AV_LOG_FATAL, "%s", tail);
    // Flushes before restoring, so every byte reaches the file rather than the real standard
    // error.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // The file is read by name after the redirect is undone and the duplicate is closed.
    QByteArray printed = ReadAll(file.fileName());
    // Only the final complaint is cut off. Any "Last message repeated" line it drew out stays in
    // the result.
    if (printed.endsWith(tail))
        printed.chop(qsizetype(sizeof tail) - 1);
    // sizeof counts the array's terminating NUL, so one is taken off to cut exactly the text.
    return printed;
}

// Identical calls in a row, the input the callback folds under AV_LOG_SKIP_REPEATED.
QList<LogCall> Repeated(const LogCall &call, int times)
{
    // A list of times copies of call. For example, Repeated(corrupt, 5) is five identical decoder
    // errors.
    return QList<LogCall>(times, call);
}

// ffmpeg with these arguments, quietly; false when it failed.
bool RunFfmpeg(const QStringList &arguments)
{
    // Standard input comes from the null device, so ffmpeg cannot sit waiting for terminal input.
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    // "-v error" keeps ffmpeg quiet unless something fails. "-y" overwrites an existing output
    // without asking.
    ffmpeg.start(FfmpegPath(), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + arguments);
    // False on a timeout, a crash or a nonzero exit code.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0;
}

// Gives a stream the layout (taking it over) in both of FFmpeg 5.1's forms: its dump takes the
// older channel fields over the layout when they disagree, as an opened file never has them.
void SetLayout(AVCodecParameters &parameters, AVChannelLayout &layout)
{
    // Frees whatever the stream's old layout owns before the struct is overwritten.
    av_channel_layout_uninit(&parameters.ch_layout);
    // Ownership of any custom channel map passes to the stream.
    parameters.ch_layout = layout;
    // The caller's struct is emptied, so no map ends up owned by two layouts.
    layout = AVChannelLayout{};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // The deprecated count is copied from the new layout.
    parameters.channels = parameters.ch_layout.nb_channels;
    // Only a native-order layout has a bit mask. Any other order, such as ambisonic or custom,
    // leaves the deprecated mask at 0.
    parameters.channel_layout =
        parameters.ch_layout.order == AV_CHANNEL_ORDER_NATIVE ? parameters.ch_layout.u.mask : 0;
#pragma GCC diagnostic pop
}

QString WorkerPath()
{
    // Empty when the variable is unset. initTestCase then fails, because the empty path names no
    // executable.
    return qEnvironmentVariable("TESSIVO_PROBE_WORKER");
}

// "@ 0x55d0c1a2b3c0" differs between any two processes.
QString WithoutPointers(const QString &text)
{
    // Static, so the expression is compiled once for all calls.
    static const QRegularExpression pointer(QStringLiteral("@ 0x[0-9a-fA-F]+"));
    // "@ 0x" itself is kept, so prefixes still have to match in form. For example, "[h264 @
    // 0x55d0c1a2b3c0]" becomes "[h264 @ 0x]".
    return QString(text).replace(pointer, QStringLiteral("@ 0x"));
}

// What `ffmpeg -i PATH` prints between its banner and the complaint about the missing output.
QByteArray TranscoderReport(const QByteArray &path, const QString &workingDirectory = QString())
{
    // Same standard input setup as RunFfmpeg, so ffmpeg never waits on a terminal.
    QProcess ffmpeg;
    ffmpeg.setStandardInputFile(QProcess::nullDevice());
    // An empty folder leaves the child in this process's current folder. namesAreLocalFiles passes
    // the clips folder so that relative names resolve there.
    ffmpeg.setWorkingDirectory(workingDirectory);
    // Only -i is given, so ffmpeg probes the input, prints its dump on standard error and finds no
    // output.
    ffmpeg.start(FfmpegPath(), {QStringLiteral("-hide_banner"), QStringLiteral("-i"), QFile::decodeName(path)});
    // The returned message cannot equal a real report, so the caller's comparison fails visibly.
    if (!ffmpeg.waitForFinished(60000))
        return "ffmpeg did not finish";
    // Only standard error is read, because that is where ffmpeg logs the dump and its errors.
    QByteArray report = ffmpeg.readAllStandardError();
    const QByteArray tail = "At least one output file must be specified\n";
    // Only cut when present. A failed open ends in the input's error line instead, which stays in
    // the result.
    if (report.endsWith(tail))
        report.chop(tail.size());
    return report;
}

// The lines the probe report's readers look at: the input's header, its duration, its streams.
QStringList ReadLines(const QString &report)
{
    // Untrimmed lines are kept, so indentation is part of the comparison.
    QStringList lines;
    // Splits on '\n' only. A line ended by a carriage return stays joined to whatever follows it.
    for (const QString &line : report.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        // "Input #0" must start the line itself. "Duration:" and "Stream #" are matched after
        // trimming, since the dump indents them.
        if (line.startsWith(QLatin1String("Input #0")) || trimmed.startsWith(QLatin1String("Duration:"))
            || trimmed.startsWith(QLatin1String("Stream #")))
            lines << line;
    }
    return lines;
}

struct WorkerAnswer
{
    // Stays false whenever answer() gives up early, and then report and details are empty.
    bool framed = false; // header, both parts and the end line arrived as the protocol says
    // The first part of the answer: the text of the probe.
    QByteArray report;
    // The second part: the tab-separated stream details. It is empty when the input did not open.
    QByteArray details;
};

// One running worker, spoken to through its pipes.
class Worker
{
public:
    // Separate channels keep the worker's standard error out of the framed answers read from its
    // standard output.
    explicit Worker(const QString &workingDirectory = QString())
    {
        FProcess.setProcessChannelMode(QProcess::SeparateChannels);
        FProcess.setWorkingDirectory(workingDirectory);
        // No arguments: each request arrives on the worker's standard input.
        FProcess.start(WorkerPath(), QStringList());
    }
    // Closing standard input tells the worker there are no more requests. If it has not ended
    // within ten seconds it is killed, and the second wait reaps it. After finish() both waits
    // return at once.
    ~Worker()
    {
        FProcess.closeWriteChannel();
        if (!FProcess.waitForFinished(10000))
            FProcess.kill();
        FProcess.waitForFinished(10000);
    }

    // Waits up to ten seconds for the process to start.
    bool started() { return FProcess.waitForStarted(10000); }
    // Requests are ended by a NUL byte rather than a line break, so a name such as
    // "zeile\nzwei.mp4" arrives whole.
    void send(const QByteArray &path) { FProcess.write(path + '\0'); }

    // Expects a header line "TESSIVO-PROBE <report bytes> <details bytes>\n", then exactly that
    // many bytes, then "TESSIVO-PROBE-END\n". For example, "TESSIVO-PROBE 812 0\n" yields an
    // 812-byte report and empty details.
    WorkerAnswer answer()
    {
        WorkerAnswer answer;
        // Splitting on single spaces leaves the line break on the last field.
        const QList<QByteArray> header = line().split(' ');
        bool reportOk = false;
        bool detailsOk = false;
        // A wrong word or field count returns an unframed answer, and nothing more of this answer
        // is read.
        if (header.size() != 3 || header[0] != "TESSIVO-PROBE")
            return answer;
        const qsizetype reportSize = header[1].toLongLong(&reportOk);
        // Trimmed so that the line break at the end of the header does not spoil the number.
        const qsizetype detailsSize = header[2].trimmed().toLongLong(&detailsOk);
        // Both parts are waited for together. A bad number, a timeout or a worker that ended
        // before sending them all gives an unframed answer.
        if (!reportOk || !detailsOk || !fill(reportSize + detailsSize))
            return answer;
        // The report is taken first and the details second, in the order the sizes were given.
        answer.report = take(reportSize);
        answer.details = take(detailsSize);
        // Only an exact end line right after the two parts counts as framed. Bytes left over stay
        // in the buffer for the next answer.
        answer.framed = line() == "TESSIVO-PROBE-END\n";
        return answer;
    }

    // Closes the requests and waits for the worker to end; its exit status.
    int finish()
    {
        // Closing the write channel is how the worker learns that no more requests come.
        FProcess.closeWriteChannel();
        // -1 when the worker is still running after thirty seconds.
        if (!FProcess.waitForFinished(30000))
            return -1;
        // A crash also gives -1. Otherwise the result is the worker's own exit code, so 0 means it
        // ended well.
        return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1;
    }

private:
    // Reads until the buffer holds at least size bytes. It may read past that, and the extra bytes
    // stay buffered for later calls.
    bool fill(qsizetype size)
    {
        while (FBuffer.size() < size) {
            // Already-buffered bytes are read without waiting. Otherwise it waits up to a minute,
            // and fails on a timeout or on a worker that has ended.
            if (!FProcess.bytesAvailable() && !FProcess.waitForReadyRead(60000))
                return false;
            // Appends everything the worker's standard output holds at the moment.
            FBuffer += FProcess.readAllStandardOutput();
        }
        return true;
    }
    // Removes and returns the first size bytes. With fewer bytes buffered it returns all of them.
    QByteArray take(qsizetype size)
    {
        const QByteArray part = FBuffer.left(size);
        FBuffer.remove(0, size);
        return part;
    }
    // Returns one line including its '\n'. If the worker stops sending first, it returns the rest
    // of the buffer without a line break, which fails both the header and the end-line checks.
    QByteArray line()
    {
        for (;;) {
            const qsizetype end = FBuffer.indexOf('\n');
            if (end >= 0)
                return take(end + 1);
            // Asks for at least one byte more than is buffered, so each pass either finds a line
            // break or ends the loop.
            if (!fill(FBuffer.size() + 1))
                return take(FBuffer.size());
        }
    }

    // One process for the object's whole life: every request and answer of a test goes through it.
    QProcess FProcess;
    // Bytes read but not yet taken. They carry over between answer() calls, so the next answer
    // starts where the last one ended.
    QByteArray FBuffer;
};

} // namespace

// Each test runs against the real ffmpeg, ffprobe and worker. initTestCase must build the fixtures
// before any other slot runs.
class ProbeWorkerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void logLinesReadAsFfmpegPrintsThem_data();
    void logLinesReadAsFfmpegPrintsThem();
    void reportKeepsItsFirstMebibyte();
    void reportReadsLikeTheTranscoders_data();
    void reportReadsLikeTheTranscoders();
    void headerOnlyAgreesWithTheFullLook_data();
    void headerOnlyAgreesWithTheFullLook();
    void answersStayInStepWithRequests();
    void namesAreLocalFiles_data();
    void namesAreLocalFiles();
    void detailsSayWhatTheFileHolds();
    void memoryProbeReadsLikeTheFileProbe_data();
    void memoryProbeReadsLikeTheFileProbe();
    void detailsTellTheTurnFfprobeReads_data();
    void detailsTellTheTurnFfprobeReads();
    void reportTellsTheWorkersDetails_data();
    void reportTellsTheWorkersDetails();
    void dumpTellsTheDetailsOfChangedStreams_data();
    void dumpTellsTheDetailsOfChangedStreams();

private:
    // The fixture's path in local 8-bit encoding, the form in which requests are sent and ffmpeg
    // is asked.
    QByteArray clip(const char *name) const { return QFile::encodeName(FClips.filePath(QString::fromUtf8(name))); }
    // Fills the four columns shared by three data functions, so each of those tests runs on the
    // same fixtures.
    void addFixtureRows();

    // Holds every fixture the tests read. The folder and its files go when the test object ends.
    QTemporaryDir FClips;
};

void ProbeWorkerTest::initTestCase()
{
    // ffmpeg's settings: repeated lines folded, and no colours on the standard error we read.
    qputenv("AV_LOG_FORCE_NOCOLOR", "1");
    // This process folds repeated lines, as ffmpeg does, so AsFfmpegPrintsThem prints what `ffmpeg
    // -i` would.
    av_log_set_flags(AV_LOG_SKIP_REPEATED);
    // Every test after this one needs the worker, so a missing one stops the run here.
    QVERIFY2(QFileInfo(WorkerPath()).isExecutable(), "TESSIVO_PROBE_WORKER names no program");
    QVERIFY(FClips.isValid());
    const QString dir = FClips.path() + QLatin1Char('/');
    // Shared by several fixtures: H.264 video and AAC sound.
    const QStringList x264{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-c:a"), QStringLiteral("aac")};
    QVERIFY(MakeClip(dir + QStringLiteral("h264.mp4"), 2, QStringLiteral("320x240"), x264));
    QVERIFY(MakeClip(dir + QStringLiteral("vp9.webm"), 1, QStringLiteral("320x240"),
                     {QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"),
                      QStringLiteral("realtime"), QStringLiteral("-cpu-used"), QStringLiteral("8"),
                      QStringLiteral("-c:a"), QStringLiteral("libopus")}));
    QVERIFY(MakeClip(dir + QStringLiteral("mpeg4.avi"), 1, QStringLiteral("320x240"),
                     {QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-c:a"), QStringLiteral("libmp3lame")}));
    QVERIFY(MakeClip(dir + QStringLiteral("sound.m4a"), 1, QStringLiteral("320x240"),
                     {QStringLiteral("-vn"), QStringLiteral("-c:a"), QStringLiteral("aac")}));
    // A plain WAV has no channel layout: ffmpeg guesses one and says so before the input.
    QVERIFY(MakeClip(dir + QStringLiteral("sound.wav"), 1, QStringLiteral("320x240"), {QStringLiteral("-vn")}));

    // Two audio tracks, two subtitle tracks, two chapters and an attachment; the second
    // subtitle's title holds a TAB and a '%', which the details must encode.
    WriteFile(dir + QStringLiteral("de.srt"), "1\n00:00:00,000 --> 00:00:01,000\nHallo\n\n");
    // The two subtitle files differ in their text and timing, so the two subtitle tracks are not
    // alike.
    WriteFile(dir + QStringLiteral("en.srt"), "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n");
    // A chapters file in FFmetadata form: two chapters of 1000 ticks each, in a 1/1000 time base.
    WriteFile(dir + QStringLiteral("chapters.txt"), ";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\n"
                                                    "title=Eins\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Zwei\n");
    // The attachment's bytes never need to be a font. The details test expects only its name, its
    // codec and its MIME type.
    WriteFile(dir + QStringLiteral("font.ttf"), "not really a font");
    // The mapped streams must come out as video, two audio tracks, two subtitle tracks and the
    // attachment, the order that detailsSayWhatTheFileHolds and the dump rows rely on.
    QVERIFY(MakeClip(dir + QStringLiteral("tracks.mkv"), 2, QStringLiteral("320x240"),
                     QStringList{QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                 QStringLiteral("sine=frequency=880:sample_rate=48000:duration=2"),
                                 QStringLiteral("-i"), dir + QStringLiteral("de.srt"),
                                 QStringLiteral("-i"), dir + QStringLiteral("en.srt"),
                                 QStringLiteral("-i"), dir + QStringLiteral("chapters.txt"),
                                 QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                                 QStringLiteral("-map"), QStringLiteral("2:a"), QStringLiteral("-map"), QStringLiteral("3"),
                                 QStringLiteral("-map"), QStringLiteral("4"), QStringLiteral("-map_chapters"), QStringLiteral("5"),
                                 QStringLiteral("-c:s"), QStringLiteral("srt"),
                                 QStringLiteral("-attach"), dir + QStringLiteral("font.ttf"),
                                 QStringLiteral("-metadata:s:t"), QStringLiteral("mimetype=application/x-truetype-font"),
                                 QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                                 QStringLiteral("-metadata:s:a:1"), QStringLiteral("language=deu"),
                                 QStringLiteral("-metadata:s:a:1"), QStringLiteral("title=Kommentar"),
                                 QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=deu"),
                                 QStringLiteral("-metadata:s:s:1"), QStringLiteral("language=eng"),
                                 QStringLiteral("-metadata:s:s:1"), QStringLiteral("title=A\tB 100%"),
                                 QStringLiteral("-disposition:v:0"), QStringLiteral("default"),
                                 QStringLiteral("-disposition:a:0"), QStringLiteral("default"),
                                 QStringLiteral("-disposition:a:1"), QStringLiteral("0"),
                                 QStringLiteral("-disposition:s:0"), QStringLiteral("0"),
                                 QStringLiteral("-disposition:s:1"), QStringLiteral("forced")}
                         + x264));

    // A display matrix: the MP4 muxer writes the rotate tag into the track's matrix.
    QVERIFY(RunFfmpeg({QStringLiteral("-i"), dir + QStringLiteral("h264.mp4"), QStringLiteral("-c"), QStringLiteral("copy"),
                       QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=270"), dir + QStringLiteral("rotated.mp4")}));
    // The reverse direction of rotated.mp4. The details test expects ffprobe to read 90 here and
    // -90 for the rotate=270 file.
    QVERIFY(RunFfmpeg({QStringLiteral("-i"), dir + QStringLiteral("h264.mp4"), QStringLiteral("-c"), QStringLiteral("copy"),
                       QStringLiteral("-metadata:s:v:0"), QStringLiteral("rotate=90"), dir + QStringLiteral("rotated90.mp4")}));
    // Marks in many combinations, titles with ':', non-ASCII and a line break, 5.1 sound, a file
    // name and MIME type of an attachment ffmpeg has no codec for.
    QVERIFY(MakeClip(dir + QStringLiteral("marks.mkv"), 1, QStringLiteral("320x240"),
                     QStringList{QStringLiteral("-i"), dir + QStringLiteral("de.srt"), QStringLiteral("-i"), dir + QStringLiteral("en.srt"),
                                 QStringLiteral("-map"), QStringLiteral("0:v"), QStringLiteral("-map"), QStringLiteral("1:a"),
                                 QStringLiteral("-map"), QStringLiteral("1:a"), QStringLiteral("-map"), QStringLiteral("2"),
                                 QStringLiteral("-map"), QStringLiteral("3"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                                 QStringLiteral("-c:a:0"), QStringLiteral("aac"), QStringLiteral("-c:a:1"), QStringLiteral("ac3"),
                                 QStringLiteral("-ac:a:1"), QStringLiteral("6"), QStringLiteral("-c:s"), QStringLiteral("srt"),
                                 QStringLiteral("-attach"), dir + QStringLiteral("font.ttf"),
                                 QStringLiteral("-metadata:s:t"), QStringLiteral("mimetype=font/ttf"),
                                 QStringLiteral("-metadata:s:a:0"), QStringLiteral("title=Haupt: Ton – Ñandú 日本"),
                                 QStringLiteral("-metadata:s:a:0"), QStringLiteral("language=eng"),
                                 QStringLiteral("-metadata:s:s:0"), QStringLiteral("language=deu"),
                                 QStringLiteral("-metadata:s:s:0"), QStringLiteral("title=Zwei\nZeilen : mit Doppelpunkt"),
                                 QStringLiteral("-disposition:a:0"), QStringLiteral("default+comment"),
                                 QStringLiteral("-disposition:a:1"), QStringLiteral("0"),
                                 QStringLiteral("-disposition:s:0"), QStringLiteral("forced+hearing_impaired+visual_impaired"),
                                 QStringLiteral("-disposition:s:1"), QStringLiteral("default+forced+original")}));
    // An MP4's chapters come with a text track of their own, a data stream to ffmpeg.
    QVERIFY(MakeClip(dir + QStringLiteral("chapters.mp4"), 1, QStringLiteral("320x240"),
                     QStringList{QStringLiteral("-i"), dir + QStringLiteral("chapters.txt"), QStringLiteral("-map"), QStringLiteral("0"),
                                 QStringLiteral("-map"), QStringLiteral("1"), QStringLiteral("-map_chapters"), QStringLiteral("2")}
                         + x264));
    // Two programs share the audio: the report lists it under each.
    QVERIFY(MakeClip(dir + QStringLiteral("programs.ts"), 1, QStringLiteral("320x240"),
                     {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-c:a"), QStringLiteral("mp2"),
                      QStringLiteral("-program"), QStringLiteral("title=One:st=0:st=1"),
                      QStringLiteral("-program"), QStringLiteral("title=Two:st=1")}));

    // A damaged transport stream: decoders and demuxer complain, some lines over and over.
    QVERIFY(MakeClip(dir + QStringLiteral("mpeg2.ts"), 2, QStringLiteral("320x240"),
                     {QStringLiteral("-c:v"), QStringLiteral("mpeg2video"), QStringLiteral("-c:a"), QStringLiteral("mp2")}));
    // The clean transport stream is read whole and changed in memory.
    QByteArray ts = ReadAll(dir + QStringLiteral("mpeg2.ts"));
    // A fixed seed, so each run damages the same bytes and the complaints are the same each time.
    quint32 state = 1;
    const auto random = [&state] {
        // A plain linear step on 32 bits; unsigned arithmetic makes the overflow wrap.
        state = state * 1103515245u + 12345u;
        // Only the upper 16 bits are used.
        return state >> 16;
    };
    // Works on every third 188-byte packet.
    for (qsizetype packet = 0; packet < ts.size(); packet += 3 * 188) {
        // Twenty bytes per chosen packet are overwritten; the same place may be hit more than
        // once.
        for (int k = 0; k < 20; ++k) {
            // An offset from 4 to 183 within the packet, so the first four bytes of each packet
            // are never touched.
            const qsizetype at = packet + 4 + random() % 180;
            // The last packet may be shorter than its offset reaches.
            if (at < ts.size())
                ts[at] = char(random() & 0xff);
        }
    }
    // The damaged copy sits beside the clean one, whose name no row uses.
    WriteFile(dir + QStringLiteral("damaged.ts"), ts);

    // A whole MP4, the source of the truncated copy and of the oddly named copies.
    const QByteArray mp4 = ReadAll(dir + QStringLiteral("h264.mp4"));
    // The check makes sure half the file is more than a few bytes.
    QVERIFY(mp4.size() > 1000);
    // The index of an MP4 written in one pass sits at its end: the first half has none.
    WriteFile(dir + QStringLiteral("truncated.mp4"), mp4.left(mp4.size() / 2));
    // Text with an .mp4 name. ffmpeg answers with the same complaints as the truncated file, which
    // the fixture rows expect.
    WriteFile(dir + QStringLiteral("notes.mp4"), "Shopping list: milk, bread\n");
    // Blanks, a comma and non-ASCII characters in the name; the content is h264.mp4.
    WriteFile(dir + QStringLiteral("Ferien, Teil 1 – Café Ñandú 日本.mp4"), mp4);
    // A line break inside the name, which only the NUL-ended requests can carry.
    WriteFile(dir + QStringLiteral("zeile\nzwei.mp4"), mp4);
    // A real file whose name contains ':' and '|'. namesAreLocalFiles expects it to be read as
    // this file.
    WriteFile(dir + QStringLiteral("concat:h264.mp4|h264.mp4"), mp4);
}

// Each row is a list of av_log calls, played once through ffmpeg's callback and once through the
// capture.
void ProbeWorkerTest::logLinesReadAsFfmpegPrintsThem_data()
{
    QTest::addColumn<QList<LogCall>>("calls");
    // The demuxer complaint a truncated MP4 draws.
    const LogCall moov{LogCall::Demuxer, AV_LOG_ERROR, "moov atom not found\n"};
    // The closing error line of a failed open, logged with no object.
    const LogCall error{LogCall::Nothing, AV_LOG_ERROR, "a.mp4: Invalid data found when processing input\n"};
    const LogCall corrupt{LogCall::Decoder, AV_LOG_ERROR, "Invalid frame dimensions 0x0.\n"};
    // A progress line ended by a carriage return instead of a line break.
    const LogCall progress{LogCall::Nothing, AV_LOG_INFO, "frame=  1 time=00:00:00.04\r"};
    // The shared prefix of the two long lines; only their last character before the line break
    // differs.
    const QByteArray longLine(3000, 'x');

    // A line with a prefix followed by one without.
    QTest::newRow("whole lines, with and without an object") << QList<LogCall>{moov, error};
    // Five identical lines and then a different one. The folded count is printed before the
    // different line.
    QTest::newRow("a repeated line folded") << Repeated(corrupt, 5) + QList<LogCall>{error};
    // The fold is still pending when the calls end. Only the capture's flushRepeats, or the fatal
    // tail on ffmpeg's side, brings it out.
    QTest::newRow("repeats still owed at the end") << QList<LogCall>{error} + Repeated(corrupt, 3);
    // Three calls make one line, which must get one prefix. The second group shows "first part, "
    // closed by a line break, and then a line break alone.
    QTest::newRow("a line in parts: one prefix")
        << QList<LogCall>{{LogCall::Decoder, AV_LOG_WARNING, "first part, "},
                          {LogCall::Decoder, AV_LOG_WARNING, "second part"},
                          {LogCall::Decoder, AV_LOG_WARNING, "\n"},
                          {LogCall::Decoder, AV_LOG_WARNING, "first part, "},
                          {LogCall::Decoder, AV_LOG_WARNING, "\n"},
                          {LogCall::Decoder, AV_LOG_WARNING, "\n"}};
    // Only levels up to the default log level are printed. The tinted info line must print even
    // though its level carries colour bits.
    QTest::newRow("levels above info left out, colour bits ignored")
        << QList<LogCall>{{LogCall::Demuxer, AV_LOG_VERBOSE, "verbose\n"},
                          {LogCall::Demuxer, AV_LOG_DEBUG, "debug\n"},
                          {LogCall::Demuxer, AV_LOG_INFO | AV_LOG_C(134), "tinted\n"},
                          {LogCall::Demuxer, AV_LOG_TRACE, "trace\n"},
                          moov};
    // Control characters inside one message, to compare how each side prints them.
    QTest::newRow("control characters")
        << QList<LogCall>{{LogCall::Nothing, AV_LOG_INFO, "bell\a escape\x1b tab\t cr\r vt\v ff\f bs\b unit\x1f\n"}};
    // Three identical lines ended by carriage returns.
    QTest::newRow("lines ended by a carriage return are never folded") << Repeated(progress, 3) + QList<LogCall>{error};
    // Two 3000-byte lines that differ only near their end.
    QTest::newRow("long lines alike in their first kilobyte count as repeats")
        << QList<LogCall>{{LogCall::Demuxer, AV_LOG_INFO, longLine + "A\n"},
                          {LogCall::Demuxer, AV_LOG_INFO, longLine + "B\n"},
                          error};
    // Messages with no text, one logged with no object and one from the demuxer, between two
    // identical lines.
    QTest::newRow("empty messages")
        << QList<LogCall>{{LogCall::Nothing, AV_LOG_INFO, ""}, moov, {LogCall::Demuxer, AV_LOG_INFO, ""}, moov};
    // A single line of 70000 bytes, then a different line.
    QTest::newRow("a message beyond 64 KiB")
        << QList<LogCall>{{LogCall::Nothing, AV_LOG_INFO, QByteArray(70000, 'y') + "\n"}, error};
}

// The capture against ffmpeg's own log callback, in this process, on the same calls.
void ProbeWorkerTest::logLinesReadAsFfmpegPrintsThem()
{
    // The list of av_log calls for this row.
    QFETCH(QList<LogCall>, calls);
    // One set of contexts serves both replays, so the prefixes' pointers agree and the text can be
    // compared byte for byte.
    const LogSources sources;
    // Computed before the capture exists, so ffmpeg's callback is the one installed for this
    // replay.
    const QByteArray expected = AsFfmpegPrintsThem(sources, calls);
    // Guards against a redirect that wrote nothing, which could otherwise equal an empty capture.
    QVERIFY(!expected.isEmpty());

    // The capture receives only the calls made while it exists.
    ProbeLogCapture capture;
    sources.replay(calls);
    // Brings out a fold still pending at the end. On ffmpeg's side the fatal tail does the same.
    capture.flushRepeats();
    // takeReport returns what was captured; it must equal ffmpeg's own printing byte for byte.
    QCOMPARE(QByteArray::fromStdString(capture.takeReport()), expected);
}

void ProbeWorkerTest::reportKeepsItsFirstMebibyte()
{
    // Distinct lines, so that none is folded: 2 MiB of them.
    QList<LogCall> calls;
    // Every number differs, so no two lines in a row are alike and nothing is folded.
    for (int i = 0; i < 20000; ++i)
        calls << LogCall{LogCall::Demuxer, AV_LOG_WARNING, QByteArray::number(i).rightJustified(100, '-') + '\n'};
    const LogSources sources;
    // ffmpeg's own printing of the whole run, with nothing cut off.
    const QByteArray printed = AsFfmpegPrintsThem(sources, calls);
    // Makes sure the log really goes past the limit, by more than a factor of two.
    QVERIFY(printed.size() > qsizetype(2 * MaxProbeReportBytes));

    // A new capture for the same calls.
    ProbeLogCapture capture;
    sources.replay(calls);
    capture.flushRepeats();
    // The capture must keep exactly the first MaxProbeReportBytes bytes of what ffmpeg printed,
    // and drop the rest.
    QCOMPARE(QByteArray::fromStdString(capture.takeReport()), printed.left(qsizetype(MaxProbeReportBytes)));
}

// Rows of these columns: path, the stream kinds ffmpeg finds, a text its report must contain, and
// the error text of a failed open, empty when it opens.
void ProbeWorkerTest::addFixtureRows()
{
    // The fixture's path in the form that is sent to the worker.
    QTest::addColumn<QByteArray>("path");
    // What ffmpeg itself must find, so that a broken fixture cannot pass as agreement.
    QTest::addColumn<QString>("kinds");
    // A text that ffmpeg's own report must contain for the fixture to count as made right.
    QTest::addColumn<QString>("mentions");
    // Non-empty only for inputs ffmpeg cannot open. It is the text after "<path>: " on the
    // report's last line.
    QTest::addColumn<QString>("failure");

    // Plain H.264 with AAC, opened without trouble.
    QTest::newRow("MP4 H.264 + AAC") << clip("h264.mp4") << "video audio" << "Video: h264" << "";
    // The two chapters must appear in the report.
    QTest::newRow("MKV two audio, two subtitles, chapters")
        << clip("tracks.mkv") << "video audio" << "Chapter #0:1" << "";
    QTest::newRow("WebM VP9") << clip("vp9.webm") << "video audio" << "Video: vp9" << "";
    QTest::newRow("AVI MPEG-4") << clip("mpeg4.avi") << "video audio" << "Video: mpeg4" << "";
    QTest::newRow("audio only, M4A") << clip("sound.m4a") << "audio" << "Audio: aac" << "";
    // The guessed-layout line comes before the input's header.
    QTest::newRow("WAV") << clip("sound.wav") << "audio" << "Guessed Channel Layout for Input Stream #0.0 : mono" << "";
    // Proof that the damage really drew repeated complaints that were folded.
    QTest::newRow("damaged MPEG-TS") << clip("damaged.ts") << "video audio" << "    Last message repeated " << "";
    // Half of an MP4 written in one pass, with no index.
    QTest::newRow("truncated MP4")
        << clip("truncated.mp4") << "" << "moov atom not found" << "Invalid data found when processing input";
    // Text with an .mp4 name, answered like the truncated file.
    QTest::newRow("not media")
        << clip("notes.mp4") << "" << "moov atom not found" << "Invalid data found when processing input";
    // A name for which no fixture was made, so the open fails with the system's error.
    QTest::newRow("missing") << clip("missing.mp4") << "" << "" << "No such file or directory";
    // The name itself must appear in the report as it is.
    QTest::newRow("blanks, commas, non-ASCII")
        << clip("Ferien, Teil 1 – Café Ñandú 日本.mp4") << "video audio" << "Café Ñandú 日本" << "";
    // The rotate=270 tag shows as a -90 degree display matrix.
    QTest::newRow("rotated MP4") << clip("rotated.mp4") << "video audio" << "displaymatrix: rotation of -90.00 degrees"
                                 << "";
    // A subtitle stream with three marks together.
    QTest::newRow("MKV marks, titles, 5.1")
        << clip("marks.mkv") << "video audio" << "Subtitle: subrip (forced) (hearing impaired) (visual impaired)" << "";
    // The chapters' text track is a data stream.
    QTest::newRow("MP4 with chapters") << clip("chapters.mp4") << "video audio" << "Data: bin_data" << "";
}

// The same fixtures as the other two tests that use addFixtureRows.
void ProbeWorkerTest::reportReadsLikeTheTranscoders_data()
{
    // The fixture rows shared with two other tests.
    addFixtureRows();
}

// First checks that ffmpeg itself finds what the row expects, so a broken fixture cannot pass as
// agreement. Then it compares the worker's answer with ffmpeg's report.
void ProbeWorkerTest::reportReadsLikeTheTranscoders()
{
    // The row's fixture path.
    QFETCH(QByteArray, path);
    QFETCH(QString, kinds);
    QFETCH(QString, mentions);
    QFETCH(QString, failure);

    // ffmpeg's own report for the path; everything the worker answers is compared with it.
    const QString expected = QString::fromUtf8(TranscoderReport(path));
    // The stream kinds found in ffmpeg's own report.
    const InputStreamKinds expectedKinds = InputStreamKindsOf(expected, QFile::decodeName(path));
    // Builds "video audio", "video", "audio" or "". For example, an input with only sound gives "
    // audio", which trimming makes "audio".
    QCOMPARE(QStringLiteral("%1 %2")
                 .arg(expectedKinds.video ? QStringLiteral("video") : QString(),
                      expectedKinds.audio ? QStringLiteral("audio") : QString())
                 .trimmed(),
             kinds);
    // The row's text must be in ffmpeg's report, or the fixture is not what the row claims.
    QVERIFY2(expected.contains(mentions), qPrintable(expected));
    // A failed open must end in "<path>: <failure>" and a line break.
    if (!failure.isEmpty())
        QVERIFY2(expected.endsWith(QFile::decodeName(path) + QStringLiteral(": ") + failure + QLatin1Char('\n')),
                 qPrintable(expected));

    // A new worker for each row.
    Worker worker;
    // Fails the row if the worker did not start within ten seconds.
    QVERIFY(worker.started());
    worker.send(path);
    // Waits for the one framed answer.
    const WorkerAnswer answer = worker.answer();
    QVERIFY(answer.framed);
    // One request, then the end of requests: the worker must exit with 0.
    QCOMPARE(worker.finish(), 0);
    // The worker's report as text.
    const QString report = QString::fromUtf8(answer.report);

    // The fields the program reads from a probe.
    const QString shownPath = QFile::decodeName(path);
    // Both reports are read with the same shown path, so only their content can differ.
    const ProbeResult parsed = ParseProbeReport(report, shownPath);
    const ProbeResult expectedParsed = ParseProbeReport(expected, shownPath);
    // The duration the program reads from a report must match.
    QCOMPARE(parsed.duration, expectedParsed.duration);
    // The frame size the program reads from a report must match.
    QCOMPARE(parsed.frameSize, expectedParsed.frameSize);
    // The stream kinds the program reads from the worker's report.
    const InputStreamKinds foundKinds = InputStreamKindsOf(report, shownPath);
    // Must match the video kind ffmpeg's report gave.
    QCOMPARE(foundKinds.video, expectedKinds.video);
    // Must match the audio kind ffmpeg's report gave.
    QCOMPARE(foundKinds.audio, expectedKinds.audio);
    // The header, duration and stream lines, with their indentation, must match.
    QCOMPARE(ReadLines(report), ReadLines(expected));
    // And the rest of the report too: log lines, metadata, the error line.
    QCOMPARE(WithoutPointers(report), WithoutPointers(expected));

    // Details after an open only; one line per stream the report lists, then the chapters.
    if (!failure.isEmpty()) {
        // A failed open gives no details at all, not even the chapters line.
        QCOMPARE(answer.details, QByteArray());
    } else {
        // The details end with a line break, so the last element of the split is empty.
        const QList<QByteArray> lines = answer.details.split('\n');
        // The details must end with a line break.
        QCOMPARE(lines.last(), QByteArray());
        // The chapters line comes right before that empty element.
        QVERIFY2(lines[lines.size() - 2].startsWith("chapters\tcount="), answer.details.constData());
        // One detail line per "  Stream #" line of ffmpeg's report. For example, tracks.mkv gives
        // 8 elements: 6 streams, chapters and "".
        QCOMPARE(lines.size() - 2, expected.count(QStringLiteral("  Stream #")));
    }
}

// The same fixture rows as the transcoder comparison.
void ProbeWorkerTest::headerOnlyAgreesWithTheFullLook_data()
{
    // The fixture rows shared with two other tests.
    addFixtureRows();
}

// What a header-only request answers (the length, the streams, a failure) is what the full look
// finds, for the containers that skip the frames and for those that cannot.
void ProbeWorkerTest::headerOnlyAgreesWithTheFullLook()
{
    // The row's fixture path.
    QFETCH(QByteArray, path);
    // The row's failure text, empty when the input opens.
    QFETCH(QString, failure);

    // A new worker for each row.
    Worker worker;
    // Fails the row if the worker did not start.
    QVERIFY(worker.started());
    worker.send(path);
    // Sent before any answer is read, so the two answers must come back in request order.
    worker.send(ProbeHeaderOnlyMark + path);
    // The full look comes back first, in request order.
    const WorkerAnswer full = worker.answer();
    // The header-only answer comes second.
    const WorkerAnswer header = worker.answer();
    // Both answers must be framed.
    QVERIFY(full.framed && header.framed);
    // The worker must exit with 0 after both requests.
    QCOMPARE(worker.finish(), 0);

    // The shown path for reading both reports.
    const QString shownPath = QFile::decodeName(path);
    const QString fullReport = QString::fromUtf8(full.report);
    const QString headerReport = QString::fromUtf8(header.report);
    // Only what the program reads is compared: the duration, the frame size and the details. The
    // log lines of the two reports may differ.
    QCOMPARE(ParseProbeReport(headerReport, shownPath).duration, ParseProbeReport(fullReport, shownPath).duration);
    // The frame size must agree as well.
    QCOMPARE(ParseProbeReport(headerReport, shownPath).frameSize, ParseProbeReport(fullReport, shownPath).frameSize);
    // The details must be the same byte for byte.
    QCOMPARE(header.details, full.details);
    // A failed open must end in the same error line in the header-only report.
    if (!failure.isEmpty())
        QVERIFY2(headerReport.endsWith(shownPath + QStringLiteral(": ") + failure + QLatin1Char('\n')),
                 qPrintable(headerReport));
}

// Answers must keep to request order even when requests are refused, are very long, or contain
// line breaks.
void ProbeWorkerTest::answersStayInStepWithRequests()
{
    // One byte over the limit: the worker must answer it framed but empty.
    const QByteArray overLong(qsizetype(MaxProbeRequestBytes) + 1, 'a');
    // The longest request still probed: a name no file system takes, reported as ffmpeg does.
    const QByteArray longest = '/' + QByteArray(qsizetype(MaxProbeRequestBytes) - 1, 'b');
    // longest is '/' plus MaxProbeRequestBytes - 1 letters, exactly the limit, so it is still
    // probed. The refused requests sit between probed ones to show that skipping one does not
    // shift the answers after it.
    const QList<QByteArray> requests{clip("h264.mp4"), overLong,          clip("zeile\nzwei.mp4"), longest,
                                     clip("missing.mp4"), clip("sound.wav"), overLong,          clip("tracks.mkv")};

    // One worker takes every request.
    Worker worker;
    // Fails if the worker did not start.
    QVERIFY(worker.started());
    // All at once: the worker reads the next request while answers wait in its pipe.
    for (const QByteArray &request : requests)
        worker.send(request);
    // Answers are read in the order the requests were sent.
    for (const QByteArray &request : requests) {
        const WorkerAnswer answer = worker.answer();
        // Even a refused request gets a framed answer.
        QVERIFY(answer.framed);
        // A refused request gets an empty report and empty details.
        if (request == overLong) {
            // The report must be empty.
            QCOMPARE(answer.report, QByteArray());
            // The details must be empty.
            QCOMPARE(answer.details, QByteArray());
            // Nothing else is checked for a refused request.
            continue;
        }
        // Every probed request, longest included, must read as ffmpeg's own report for that name.
        QCOMPARE(WithoutPointers(QString::fromUtf8(answer.report)),
                 WithoutPointers(QString::fromUtf8(TranscoderReport(request))));
    }
    // After all eight answers the worker must exit with 0.
    QCOMPARE(worker.finish(), 0);
}

// Names that look like protocols or devices.
void ProbeWorkerTest::namesAreLocalFiles_data()
{
    // The name sent, relative to the clips folder.
    QTest::addColumn<QByteArray>("name");
    // True only for the concat name, the one that initTestCase wrote into the clips folder.
    QTest::addColumn<bool>("exists");
    // The name initTestCase wrote as a real file.
    QTest::newRow("a file named like the concat protocol") << QByteArray("concat:h264.mp4|h264.mp4") << true;
    // A name like a web address; no such file exists.
    QTest::newRow("a name like a web address") << QByteArray("http://127.0.0.1:9/clip.mp4") << false;
    // A name like a device; no such file exists.
    QTest::newRow("a name like a device") << QByteArray("pipe:0") << false;
}

// A name relative to the worker's folder that looks like a protocol's is still a file's name: the
// worker neither reads another protocol nor leaves the machine.
void ProbeWorkerTest::namesAreLocalFiles()
{
    // The row's name, relative to the clips folder.
    QFETCH(QByteArray, name);
    // Whether that file exists in the clips folder.
    QFETCH(bool, exists);

    // Runs in the clips folder so that the relative names resolve there.
    Worker worker(FClips.path());
    QVERIFY(worker.started());
    // The name goes as given, relative to the worker's folder.
    worker.send(name);
    // Waits for the worker's one answer.
    const WorkerAnswer answer = worker.answer();
    // The answer must be framed.
    QVERIFY(answer.framed);
    // Names with no such file.
    if (!exists) {
        // The whole report must be the name followed by the system's error, with no sign of
        // another protocol having been tried.
        QCOMPARE(answer.report, name + ": No such file or directory\n");
        // No details, as for any failed open.
        QCOMPARE(answer.details, QByteArray());
        // Nothing more to check for a missing file.
        return;
    }
    // ffmpeg told plainly that it is a file, the path shown as it was asked for.
    const QString asFile = QString::fromUtf8(TranscoderReport("file:" + name, FClips.path()))
                               .replace(QStringLiteral("from 'file:"), QStringLiteral("from '"));
    // Makes sure ffmpeg really read the H.264 copy, so the comparison means something. The
    // asked-for name is put back after "from '", since the worker shows it without the "file:"
    // ffmpeg needed.
    QVERIFY2(asFile.contains(QLatin1String("Video: h264")), qPrintable(asFile));
    // The worker's report must match ffmpeg's for the plain file, apart from pointers.
    QCOMPARE(WithoutPointers(QString::fromUtf8(answer.report)), WithoutPointers(asFile));
}

// Compares the worker's details for tracks.mkv with fixed lines, so the details are checked
// against the fixture itself and not only against a report.
void ProbeWorkerTest::detailsSayWhatTheFileHolds()
{
    // A new worker for this check.
    Worker worker;
    // Fails if the worker did not start.
    QVERIFY(worker.started());
    // The multi-track fixture.
    worker.send(clip("tracks.mkv"));
    // Waits for the worker's one answer.
    const WorkerAnswer answer = worker.answer();
    // The answer must be framed.
    QVERIFY(answer.framed);
    // As the fixture was made: video; eng audio (default); deu audio "Kommentar"; deu subtitles;
    // eng subtitles, forced, titled "A<TAB>B 100%"; the attachment; two chapters.
    const QList<QByteArray> expected{
        "stream\tindex=0\tkind=video\tcodec=h264\tlanguage=\ttitle=\tdefault=1\tforced=0",
        "stream\tindex=1\tkind=audio\tcodec=aac\tlanguage=eng\ttitle=\tdefault=1\tforced=0\tchannels=1\tlayout=mono",
        "stream\tindex=2\tkind=audio\tcodec=aac\tlanguage=deu\ttitle=Kommentar\tdefault=0\tforced=0\tchannels=1\tlayout=mono",
        "stream\tindex=3\tkind=subtitle\tcodec=subrip\tlanguage=deu\ttitle=\tdefault=0\tforced=0\tsubtitle=text",
        "stream\tindex=4\tkind=subtitle\tcodec=subrip\tlanguage=eng\ttitle=A%09B 100%25\tdefault=0\tforced=1\tsubtitle=text",
        "stream\tindex=5\tkind=attachment\tcodec=ttf\tlanguage=\ttitle=\tdefault=0\tforced=0\tfilename=font.ttf"
        "\tmimetype=application/x-truetype-font",
        "chapters\tcount=2",
        ""};
    // Each field is key=value separated by tabs. A TAB inside a value becomes %09 and a '%'
    // becomes %25, so "A\tB 100%" reads "A%09B 100%25".
    QCOMPARE(answer.details.split('\n'), expected);
}

// Two fixtures read both from memory and from the file.
void ProbeWorkerTest::memoryProbeReadsLikeTheFileProbe_data()
{
    // The fixture path; its bytes are read into memory by the test.
    QTest::addColumn<QByteArray>("path");
    // Plain H.264 with AAC.
    QTest::newRow("MP4 H.264 + AAC") << clip("h264.mp4");
    // The multi-track file with chapters.
    QTest::newRow("MKV two audio, two subtitles, chapters") << clip("tracks.mkv");
}

// Probes the same bytes from memory and from the file, in this process and without the worker.
void ProbeWorkerTest::memoryProbeReadsLikeTheFileProbe()
{
    // The fixture path.
    QFETCH(QByteArray, path);
    // The whole file in memory.
    const QByteArray bytes = ReadAll(QFile::decodeName(path));
    // A missing or empty fixture stops the row.
    QVERIFY(!bytes.isEmpty());
    // The path is given as the input's name, so both reports show the same name. bytes outlives
    // the call.
    const ProbeAnswer fromMemory = ProbeInputMemory(path.toStdString(), reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                    std::size_t(bytes.size()));
    // The same input probed from the file.
    const ProbeAnswer fromFile = ProbeInputFile(path.toStdString());
    // The report of the probe from memory.
    const QString memoryReport = QString::fromStdString(fromMemory.report);
    // ffmpeg's own report, for the fields the program reads.
    const QString expected = QString::fromUtf8(TranscoderReport(path));

    // The same shown path for both reports.
    const QString shownPath = QFile::decodeName(path);
    // The duration read from the memory probe must be ffmpeg's.
    QCOMPARE(ParseProbeReport(memoryReport, shownPath).duration, ParseProbeReport(expected, shownPath).duration);
    // The frame size read from the memory probe must be ffmpeg's.
    QCOMPARE(ParseProbeReport(memoryReport, shownPath).frameSize, ParseProbeReport(expected, shownPath).frameSize);
    // Only the header, duration and stream lines are held to ffmpeg's.
    QCOMPARE(ReadLines(memoryReport), ReadLines(expected));
    // The whole report, apart from pointers, must match the file probe's.
    QCOMPARE(WithoutPointers(memoryReport), WithoutPointers(QString::fromStdString(fromFile.report)));
    // The details must match the file probe's byte for byte.
    QCOMPARE(QByteArray::fromStdString(fromMemory.details), QByteArray::fromStdString(fromFile.details));
}

// Each fixture with the rotation ffprobe must read for its first video stream.
void ProbeWorkerTest::detailsTellTheTurnFfprobeReads_data()
{
    // The fixture path.
    QTest::addColumn<QByteArray>("path");
    // The rotation ffprobe reads for its first video stream, in whole degrees.
    QTest::addColumn<int>("rotation");
    // A file with no display matrix: 0.
    QTest::newRow("not turned") << clip("h264.mp4") << 0;
    // The rotate=270 tag reads as -90.
    QTest::newRow("rotate tag 270") << clip("rotated.mp4") << -90;
    // The rotate=90 tag reads as 90.
    QTest::newRow("rotate tag 90") << clip("rotated90.mp4") << 90;
}

// Checks the fixture with ffprobe first, then the worker's rotation against it.
void ProbeWorkerTest::detailsTellTheTurnFfprobeReads()
{
    // The row's fixture path.
    QFETCH(QByteArray, path);
    // The row's expected rotation.
    QFETCH(int, rotation);

    // ffprobe is asked only for the rotation of the first video stream's side data.
    QProcess ffprobe;
    // With "csv=p=0" ffprobe prints only the value.
    ffprobe.start(FfprobePath(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                                  QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                                  QStringLiteral("stream_side_data=rotation"), QStringLiteral("-of"),
                                  QStringLiteral("csv=p=0"), QFile::decodeName(path)});
    // Fails if ffprobe does not finish within a minute.
    QVERIFY(ffprobe.waitForFinished(60000));
    // A file with no display matrix prints nothing, and an empty text converts to 0, which matches
    // the "not turned" row.
    QCOMPARE(ffprobe.readAllStandardOutput().trimmed().toInt(), rotation);

    // A new worker for each row.
    Worker worker;
    // Fails if the worker did not start.
    QVERIFY(worker.started());
    // The row's fixture.
    worker.send(path);
    // Waits for the worker's one answer.
    const WorkerAnswer answer = worker.answer();
    // The answer must be framed.
    QVERIFY(answer.framed);
    // The worker's details, read by the program's own parser.
    const ProbeDetails details = ParseProbeDetails(answer.details);
    // The details must list at least one stream.
    QVERIFY(!details.streams.isEmpty());
    // Stream 0 of each fixture is its video.
    QCOMPARE(details.streams[0].kind, QStringLiteral("video"));
    // The worker's rotation for that stream must be ffprobe's.
    QCOMPARE(details.streams[0].rotation, rotation);
}

// The fixture rows plus a transport stream with two programs.
void ProbeWorkerTest::reportTellsTheWorkersDetails_data()
{
    // The fixture rows shared with the other tests.
    addFixtureRows();
    // Only this test takes the programs fixture; its kinds and failure columns are filled like the
    // others.
    QTest::newRow("MPEG-TS, two programs") << clip("programs.ts") << "video audio" << "  Program 2" << "";
}

// The way back when no worker runs: the report of `ffmpeg -i` read for the details the worker
// gives, from each real fixture. The worker's details written again are its own lines.
void ProbeWorkerTest::reportTellsTheWorkersDetails()
{
    // The row's fixture path.
    QFETCH(QByteArray, path);
    // The text ffmpeg's report must contain.
    QFETCH(QString, mentions);
    // The row's failure text, empty when the input opens.
    QFETCH(QString, failure);
    // ffmpeg's own report for the path.
    const QString transcoderReport = QString::fromUtf8(TranscoderReport(path));
    // The fixture must be what the row claims.
    QVERIFY2(transcoderReport.contains(mentions), qPrintable(transcoderReport));

    // A new worker for each row.
    Worker worker;
    // Fails if the worker did not start.
    QVERIFY(worker.started());
    // The row's fixture.
    worker.send(path);
    // Waits for the worker's one answer.
    const WorkerAnswer answer = worker.answer();
    // The answer must be framed.
    QVERIFY(answer.framed);
    // The worker must exit with 0.
    QCOMPARE(worker.finish(), 0);

    // The worker's details serve as the expected value.
    const ProbeDetails expected = ParseProbeDetails(answer.details);
    // A failed open must give details that are not known, and an open one details that are.
    QCOMPARE(expected.known, failure.isEmpty());
    // Reading ffmpeg's own report must give the same details.
    QCOMPARE(ParseReportStreams(transcoderReport), expected);
    // Reading the worker's report must give the same details.
    QCOMPARE(ParseReportStreams(QString::fromUtf8(answer.report)), expected);
    // Checked only when the details are known; a failed open's empty details are not formatted.
    if (expected.known)
        QCOMPARE(FormatProbeDetails(expected), answer.details);
}

// Each row changes the opened input in one way.
void ProbeWorkerTest::dumpTellsTheDetailsOfChangedStreams_data()
{
    // The streams of tracks.mkv: 0 video, 1 and 2 audio, 3 and 4 subtitles, 5 the attachment.
    QTest::addColumn<StreamChange>("change");
    // Makes a change that sets one tag on one stream. Flags 0 replace any value the key had.
    const auto tag = [](int stream, const QByteArray &key, const QByteArray &value) {
        // The change is applied later to the opened input.
        return [=](AVFormatContext &input) {
            // Sets the key on that stream's metadata.
            av_dict_set(&input.streams[stream]->metadata, key.constData(), value.constData(), 0);
        };
    };
    // No change: tracks.mkv as the fixture made it.
    QTest::newRow("as made") << StreamChange([](AVFormatContext &) {});

    // Every mark alone on a subtitle stream, all of them together on the video.
    for (int bit = 0; bit < 31; ++bit) {
        // Only bits that have a name get a row. Each row sets stream 3's disposition to that
        // single bit, which clears its other marks.
        if (const char *name = av_disposition_to_string(1 << bit))
            QTest::newRow(qPrintable(QStringLiteral("mark %1").arg(QLatin1String(name))))
                << StreamChange([bit](AVFormatContext &input) { input.streams[3]->disposition = 1 << bit; });
    }
    // Sets bits 0 to 30 at once, every mark on the video stream.
    QTest::newRow("every mark") << StreamChange([](AVFormatContext &input) { input.streams[0]->disposition = 0x7fffffff; });

    // Tags: the dump pads keys, breaks values at line ends and prints keys of any case.
    QTest::newRow("title over three lines, one empty") << StreamChange(tag(1, "title", "Zeile 1\n\nZeile 3"));
    // The title's only line break is its last character.
    QTest::newRow("title ending in a line break") << StreamChange(tag(1, "title", "Zeile 1\n"));
    // Colons, and blanks around them, inside the video's title.
    QTest::newRow("title with colons") << StreamChange(tag(0, "title", "Teil 1: Anfang : und  :  Ende:"));
    // The dump cuts each line of a value at 255 characters: the longest it shows whole.
    QTest::newRow("title of 255 characters") << StreamChange(tag(2, "title", QByteArray(255, 't')));
    // A title key with an empty value.
    QTest::newRow("empty title") << StreamChange(tag(3, "title", ""));
    // The key in capitals on the video stream.
    QTest::newRow("title key in capitals") << StreamChange(tag(0, "TITLE", "Groß"));
    // The title is deleted, then "Title" and "title" are both added with AV_DICT_MULTIKEY so that
    // both entries stay. A lookup that ignores case finds "Title" first.
    QTest::newRow("the first of two titles") << StreamChange([](AVFormatContext &input) {
        // Removes the existing title.
        av_dict_set(&input.streams[4]->metadata, "title", nullptr, 0);
        // The first title entry, its key capitalized.
        av_dict_set(&input.streams[4]->metadata, "Title", "erster", AV_DICT_MULTIKEY);
        // A second title entry, kept next to the first.
        av_dict_set(&input.streams[4]->metadata, "title", "zweiter", AV_DICT_MULTIKEY);
    });
    // Only the prefix matches "title".
    QTest::newRow("a longer key that starts like title") << StreamChange(tag(1, "titles_of_the_track", "nicht"));
    // Setting a null value deletes the key, so the attachment keeps only a file name with a line
    // break.
    QTest::newRow("file name over two lines, no MIME type") << StreamChange([](AVFormatContext &input) {
        // The file name spans two lines.
        av_dict_set(&input.streams[5]->metadata, "filename", "zwei\nZeilen.ttf", 0);
        // Removes the MIME type.
        av_dict_set(&input.streams[5]->metadata, "mimetype", nullptr, 0);
    });
    // A file name tag where no attachment is.
    QTest::newRow("file name on an audio stream") << StreamChange(tag(1, "filename", "nicht.ttf"));
    // Parentheses inside a language tag.
    QTest::newRow("language with parentheses") << StreamChange(tag(1, "language", "e(n)g"));
    // Stream 1 gets "und" and stream 2 an empty language.
    QTest::newRow("language und, language empty") << StreamChange([tag](AVFormatContext &input) {
        // Stream 1's language set to "und".
        tag(1, "language", "und")(input);
        // Stream 2's language set to empty.
        tag(2, "language", "")(input);
    });
    // Every tag of stream 2 goes, then only a language is set.
    QTest::newRow("language alone among the tags") << StreamChange([](AVFormatContext &input) {
        // Removes every tag of stream 2.
        av_dict_free(&input.streams[2]->metadata);
        // Only a language is left.
        av_dict_set(&input.streams[2]->metadata, "language", "fra", 0);
    });

    // Display matrices: ffmpeg prints two decimals, which the details round to whole degrees.
    for (const double angle : {90.0, -90.0, 180.0, 30.5, 31.5, -0.004, 359.996, 12.345}) {
        // The row's name prints the angle as %1 gives it, for example "rotated by 30.5".
        QTest::newRow(qPrintable(QStringLiteral("rotated by %1").arg(angle))) << StreamChange([angle](AVFormatContext &input) {
            // New side data of nine 32-bit values, the display matrix's size, on the video stream.
            auto *matrix = reinterpret_cast<int32_t *>(
                av_stream_new_side_data(input.streams[0], AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            // If no side data could be made, the row runs with the stream unchanged.
            if (matrix)
                av_display_rotation_set(matrix, angle);
        });
    }
    // A display matrix of all zeros on the video stream.
    QTest::newRow("a matrix of zeros: nan degrees") << StreamChange([](AVFormatContext &input) {
        // Every byte of the matrix is set to zero.
        if (uint8_t *matrix = av_stream_new_side_data(input.streams[0], AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)))
            std::fill_n(matrix, 9 * sizeof(int32_t), uint8_t(0));
    });
    // A display matrix of 90 degrees on audio stream 1.
    QTest::newRow("a matrix on an audio stream") << StreamChange([](AVFormatContext &input) {
        // The same nine-value matrix, on the audio stream.
        auto *matrix = reinterpret_cast<int32_t *>(
            av_stream_new_side_data(input.streams[1], AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
        // If no side data could be made, the stream stays unchanged.
        if (matrix)
            av_display_rotation_set(matrix, 90);
    });

    // Every layout libavutil names, and those it describes by their channels.
    void *iterator = nullptr;
    // Walks libavutil's list of standard layouts until it returns null.
    while (const AVChannelLayout *layout = av_channel_layout_standard(&iterator)) {
        // The layout's description, written into this fixed buffer.
        char name[128] = "";
        // Fills name with the layout's description for the row's name.
        av_channel_layout_describe(layout, name, sizeof name);
        // The row is named after the layout.
        QTest::newRow(qPrintable(QStringLiteral("layout %1").arg(QLatin1String(name))))
            << StreamChange([layout](AVFormatContext &input) {
                   // Each row copies the layout, so the stream owns its own copy.
                   AVChannelLayout copy{};
                   // A failed copy leaves stream 2 as the fixture made it.
                   if (av_channel_layout_copy(&copy, layout) == 0)
                       SetLayout(*input.streams[2]->codecpar, copy);
               });
    }
    // Ambisonic, a repeated channel, a custom order and a bare count: layouts given by their
    // channels rather than a standard name.
    for (const char *described : {"ambisonic 2", "ambisonic 1+stereo", "FL+FL", "FL+FR+FC+LFE+BL+BR+TFL+TFR", "3 channels"}) {
        // The row is named after the description.
        QTest::newRow(qPrintable(QStringLiteral("layout %1").arg(QLatin1String(described))))
            << StreamChange([described](AVFormatContext &input) {
                   // Parsed when the row runs.
                   AVChannelLayout layout{};
                   // A description that cannot be parsed leaves stream 1 unchanged.
                   if (av_channel_layout_from_string(&layout, described) == 0)
                       SetLayout(*input.streams[1]->codecpar, layout);
               });
    }

    // Every subtitle codec FFmpeg knows, with the form its descriptor gives.
    const AVCodecDescriptor *descriptor = nullptr;
    // Walks every codec descriptor avcodec knows.
    while ((descriptor = avcodec_descriptor_next(descriptor))) {
        // Only subtitle codecs get a row.
        if (descriptor->type != AVMEDIA_TYPE_SUBTITLE)
            continue;
        // The descriptor's codec id.
        const AVCodecID id = descriptor->id;
        // Only the codec id of subtitle stream 4 changes; its type stays subtitle.
        QTest::newRow(qPrintable(QStringLiteral("subtitle %1").arg(QLatin1String(descriptor->name))))
            << StreamChange([id](AVFormatContext &input) { input.streams[4]->codecpar->codec_id = id; });
    }

    // Stream 3 becomes data without a codec, and stream 4 a stream of unknown kind.
    QTest::newRow("kinds: data without a codec, unknown") << StreamChange([](AVFormatContext &input) {
        // Stream 3 becomes data.
        input.streams[3]->codecpar->codec_type = AVMEDIA_TYPE_DATA;
        // It has no codec.
        input.streams[3]->codecpar->codec_id = AV_CODEC_ID_NONE;
        // Stream 4's kind becomes unknown.
        input.streams[4]->codecpar->codec_type = AVMEDIA_TYPE_UNKNOWN;
    });
    // Listed under each program, programs in their own order, the rest after "No Program".
    QTest::newRow("programs") << StreamChange([](AVFormatContext &input) {
        // Program 7 has a title and lists streams 3 and 1, in that order.
        if (AVProgram *one = av_new_program(&input, 7)) {
            // The title of program 7.
            av_dict_set(&one->metadata, "title", "Programmtitel", 0);
            // Stream 3 is added to program 7 first.
            av_program_add_stream_index(&input, 7, 3);
            // Then stream 1.
            av_program_add_stream_index(&input, 7, 1);
        }
        // Program 2 lists 1 and 0, so stream 1 belongs to both programs. Streams 2, 4 and 5 are in
        // neither.
        if (av_new_program(&input, 2)) {
            // Stream 1 is added to program 2 first.
            av_program_add_stream_index(&input, 2, 1);
            // Then stream 0.
            av_program_add_stream_index(&input, 2, 0);
        }
    });
}

// The report and the details of one opened input, changed in ways no fixture is: whatever
// ffmpeg's dump prints of it, read back, must be what the worker says.
void ProbeWorkerTest::dumpTellsTheDetailsOfChangedStreams()
{
    // The row's change to the opened input.
    QFETCH(StreamChange, change);
    // Every row changes the same fixture.
    const QByteArray path = clip("tracks.mkv");
    // Filled in by avformat_open_input.
    AVFormatContext *input = nullptr;
    // Opened in this process with no format or options forced.
    QCOMPARE(avformat_open_input(&input, path.constData(), nullptr, nullptr), 0);
    // Stream information must be found before the dump.
    QVERIFY(avformat_find_stream_info(input, nullptr) >= 0);
    // The rows' stream numbers assume exactly these six streams.
    QCOMPARE(input->nb_streams, 6u);
    // Applied after the stream information is read, so nothing overwrites the change before the
    // dump.
    change(*input);

    // Filled inside the block below.
    std::string report;
    {
        // The capture exists only for the dump. It ends at the closing brace, before the details
        // are read.
        ProbeLogCapture capture;
        // The input's dump (is_output 0), for index 0.
        av_dump_format(input, 0, path.constData(), 0);
        // Brings out any fold still pending.
        capture.flushRepeats();
        // What the dump printed.
        report = capture.takeReport();
    }
    // The details are read from the changed context before it is closed.
    const QByteArray details = QByteArray::fromStdString(StreamDetailsOf(*input));
    // Frees the input and clears the pointer.
    avformat_close_input(&input);

    // The details of the changed input serve as the expected value.
    const ProbeDetails expected = ParseProbeDetails(details);
    // An opened input must give known details.
    QVERIFY(expected.known);
    // Reading the dump's text must give the same details.
    QCOMPARE(ParseReportStreams(QString::fromStdString(report)), expected);
    // Formatting the parsed details again must give the same bytes.
    QCOMPARE(FormatProbeDetails(expected), details);
}

// A QCoreApplication without a GUI runs the slots in declaration order, so initTestCase builds the
// fixtures first.
QTEST_GUILESS_MAIN(ProbeWorkerTest)
#include "tst_probeworker.moc"
