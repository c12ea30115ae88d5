// The passes a job runs for a target size and for loudness, as golden command lines, and the
// reading of loudnorm's report.
#include "convert/EncodePasses.h"
#include "tests/support/ProgramFolder.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The command of a 60 s clip converted to out.mkv, with the given profile words.
ConversionParts Parts(const QString &profile, const QString &output = QStringLiteral("/o/.c.part-7.mkv"))
{
    // The tests read these fields back in the golden lines. The streams appear verbatim after -i.
    // firstVideoMap is the only map in a first video pass, and firstAudioMap is the only map in
    // the loudness measurement. The taskOptions come just before the output in every pass.
    // audioStreams of 2 is why the target-size rates below take off two audio tracks.
    ConversionParts parts;
    parts.input = QStringLiteral("/in/c.mp4");
    parts.streams = QStringList{"-map", "0:0", "-map", "0:1", "-map", "0:2"};
    parts.firstVideoMap = QStringLiteral("0:0");
    parts.firstAudioMap = QStringLiteral("0:1");
    parts.audioStreams = 2;
    // Splitting with SkipEmptyParts lets data rows start with a space or hold runs of spaces
    // without producing empty arguments.
    parts.profile = profile.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    parts.taskOptions = QStringList{"-ss", "00:00:10", "-t", "60"};
    parts.output = output;
    return parts;
}

// Each pass's command line on a line of its own, then the notes, the refusal and the bit rate.
QString Described(const EncodePlan &plan)
{
    QStringList lines;
    // mid(1) drops the first character of each pass's command-line text, so the expected lines can
    // start at "-y".
    for (const EncodePass &pass : plan.passes)
        lines << CommandLineText(pass.arguments).mid(1);
    for (const QString &note : plan.notes)
        lines << QStringLiteral("note: ") + note;
    if (!plan.refusal.isEmpty())
        lines << QStringLiteral("refused: ") + plan.refusal;
    // A videoBitRate is listed only when it is nonzero, so rows without a target size end at their
    // last note or command line.
    if (plan.videoBitRate)
        lines << QStringLiteral("video: %1").arg(plan.videoBitRate);
    return lines.join(QLatin1Char('\n'));
}

// The expected second passes print these values in order as measured_I=-35.12, measured_TP=-38.40,
// measured_LRA=0.50, measured_thresh=-45.30 and offset=0.21, each with two decimals.
const MeasuredLoudness Measured{-35.12, -38.4, 0.5, -45.3, 0.21};

// Runs ffmpeg with the arguments; its standard error, or nothing when it failed.
std::optional<QByteArray> Ffmpeg(const QStringList &arguments)
{
    QProcess ffmpeg;
    // Merging the channels puts ffmpeg's log, which carries the ebur128 summary and loudnorm's
    // JSON report, into the one buffer that readAll returns.
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    ffmpeg.start(FfmpegPath(), QStringList{"-hide_banner", "-nostats"} + arguments);
    // A run that outlasts 60 s, crashes or exits nonzero counts as failed, and whatever it printed
    // still goes to the test log.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        qWarning("ffmpeg %s failed: %s", qPrintable(arguments.join(' ')), ffmpeg.readAll().constData());
        return std::nullopt;
    }
    return ffmpeg.readAll();
}

// The integrated loudness of a file as ffmpeg's EBU R128 meter reads it; NaN when it cannot.
double IntegratedLoudness(const QString &path)
{
    // On a failed run, value_or hands the regex an empty array, so there is no match and the
    // result is NaN.
    const std::optional<QByteArray> output = Ffmpeg({"-i", path, "-af", "ebur128", "-f", "null", "-"});
    const QRegularExpressionMatch match = QRegularExpression(
                                              QStringLiteral(
                                                  "Summary:\\s+Integrated loudness:\\s+I:\\s+(-?[0-9.]+) LUFS"))
                                              .match(QString::fromUtf8(output.value_or(QByteArray())));
    // A NaN makes the caller's qAbs(measured - target) <= 1.0 false, so a missing or unreadable
    // output fails the test rather than passing it.
    return match.hasMatch() ? match.captured(1).toDouble() : qQNaN();
}

// Runs the plan's passes as the engine does: the measurement first, then the passes planned with
// what it found. The plan of the last pass run.
EncodePlan RunPasses(EncodeRequest request)
{
    // A refused plan runs nothing, and its refusal goes back to the caller.
    EncodePlan plan = PlanEncodePasses(request);
    if (!plan.refusal.isEmpty())
        return plan;
    // Only a plan that opens with MeasureLoudness needs the two-step run; any other plan goes
    // straight to the loop below.
    if (plan.passes.first().kind == EncodePass::Kind::MeasureLoudness) {
        const std::optional<QByteArray> output = Ffmpeg(plan.passes.first().arguments);
        // The report is stored on this by-value copy of the request, so the replanned passes carry
        // the measured values into loudnorm.
        request.loudness = ParseLoudnormReport(output.value_or(QByteArray()));
        // When the report can't be read, nothing is encoded and the caller finds no output file.
        if (!request.loudness)
            return plan;
        // A plan made with a known measurement still begins with the measurement pass, as the
        // "target size and loudness, x264" row shows. removeFirst drops that pass instead of
        // running it twice.
        plan = PlanEncodePasses(request);
        plan.passes.removeFirst();
    }
    // Passes run in order and stop at the first failure, since a second pass reads the log that
    // the first pass writes.
    for (const EncodePass &pass : plan.passes) {
        if (!Ffmpeg(pass.arguments))
            break;
    }
    return plan;
}

} // namespace

// QtTest runs each private slot as a test, once per row of its _data slot. initTestCase runs once
// before them and writes the clips that the ffmpeg-running tests share into m_clips.
class TestEncodePasses : public QObject
{
    Q_OBJECT

private:
    // The temporary directory lives as long as the test object, so clips written in initTestCase
    // stay readable for every test and are removed afterwards.
    QTemporaryDir m_clips;

private Q_SLOTS:
    void initTestCase();
    void loudnessOfTheSoundAsEncoded_data();
    void loudnessOfTheSoundAsEncoded();
    void soundOnlyTargetSize_data();
    void soundOnlyTargetSize();
    void sizeCorrection_data();
    void sizeCorrection();
    void passes_data();
    void passes();
    void loudnormReport_data();
    void loudnormReport();
    void correctedBitRateLandsInTheBand_data();
    void correctedBitRateLandsInTheBand();
};

// A failed QVERIFY here ends the whole run, since the tests that run ffmpeg all read these two
// clips.
void TestEncodePasses::initTestCase()
{
    // 5.1 with a different sound in every channel: tones, and noise in the surround ones, which a
    // downmix weighs otherwise than the meter does.
    QVERIFY(Ffmpeg({"-f",
                    "lavfi",
                    "-i",
                    "sine=f=220:d=3",
                    "-f",
                    "lavfi",
                    "-i",
                    "sine=f=440:d=3",
                    "-f",
                    "lavfi",
                    "-i",
                    "sine=f=660:d=3",
                    "-f",
                    "lavfi",
                    "-i",
                    "sine=f=60:d=3",
                    "-f",
                    "lavfi",
                    "-i",
                    "anoisesrc=d=3:a=0.3:c=pink",
                    "-f",
                    "lavfi",
                    "-i",
                    "anoisesrc=d=3:a=0.2:c=white:seed=7",
                    "-filter_complex",
                    "[0][1][2][3][4][5]join=inputs=6:channel_layout=5.1[a]",
                    "-map",
                    "[a]",
                    "-c:a",
                    "flac",
                    m_clips.filePath(QStringLiteral("surround.mkv"))}));
    // Sound alone, as an .m4a holds it.
    QVERIFY(Ffmpeg({"-f", "lavfi", "-i", "anoisesrc=d=3:a=0.2:c=pink", "-ac", "2", "-c:a", "aac", "-b:a", "256k",
                    m_clips.filePath(QStringLiteral("song.m4a"))}));
}

// Each row gives a profile, an output name whose extension picks the container, and the integrated
// loudness in LUFS that the encoded file must reach within 1 LU.
void TestEncodePasses::loudnessOfTheSoundAsEncoded_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<double>("target");

    QTest::newRow("MP3 mixes 5.1 down, -16") << " -vn -c:a libmp3lame -b:a 160k"
                                             << "out.mp3" << -16.0;
    QTest::newRow("MP3 mixes 5.1 down, -23") << " -vn -c:a libmp3lame -b:a 160k"
                                             << "out.mp3" << -23.0;
    QTest::newRow("Channels stereo, -16") << " -vn -c:a aac -ac 2"
                                          << "out.m4a" << -16.0;
    QTest::newRow("Channels stereo, -23") << " -vn -c:a aac -ac 2"
                                          << "out.m4a" << -23.0;
    // The profile's own volume filter halves the level before normalisation, so loudnorm must
    // still land on the target with that filter kept in the chain.
    QTest::newRow("mono at 22050 Hz, half the volume") << " -vn -c:a aac -ar 22050 -ac 1 -af volume=0.5"
                                                       << "out.m4a" << -16.0;
    QTest::newRow("5.1 kept") << " -vn -c:a aac"
                              << "out.m4a" << -23.0;
}

// Runs the measurement and then the encode on the 3 s surround clip. It then meters the result
// with ebur128, apart from loudnorm's own report.
void TestEncodePasses::loudnessOfTheSoundAsEncoded()
{
    QFETCH(QString, profile);
    QFETCH(QString, output);
    QFETCH(double, target);
    EncodeRequest request;
    request.command.input = m_clips.filePath(QStringLiteral("surround.mkv"));
    // The clip holds a single audio stream, so 0:0 is both the whole mapping and the first audio
    // map.
    request.command.streams = QStringList{"-map", "0:0"};
    request.command.firstAudioMap = QStringLiteral("0:0");
    request.command.audioChannels = 6;
    request.command.picture = false;
    request.command.profile = profile.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    request.command.output = m_clips.filePath(output);
    request.choices.loudness = target;
    // This matches the d=3 length the clips were generated with.
    request.seconds = 3;
    RunPasses(request);
    const double measured = IntegratedLoudness(request.command.output);
    QVERIFY2(qAbs(measured - target) <= 1.0, qPrintable(QStringLiteral("%1 LUFS").arg(measured)));
}

// Rows with an empty refusal must land within the target band after at most one correction. The
// other rows must be refused with exactly that text.
void TestEncodePasses::soundOnlyTargetSize_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<QString>("refusal"); // empty: the output lands within the band

    const QString mp4 = QStringLiteral(" -c:v libx264 -c:a aac -b:a 128k");
    // The clip has no picture, so the whole target is met through the audio bit rate, whatever the
    // profile says for video.
    QTest::newRow("AAC in MP4, the video profile's bit rate replaced") << mp4 << "out.mp4" << qint64(40'000) << "";
    QTest::newRow("Opus in Matroska") << " -c:v libvpx-vp9 -c:a libopus"
                                      << "out.mkv" << qint64(30'000) << "";
    QTest::newRow("below what AAC takes") << mp4 << "out.mp4" << qint64(2'000)
                                          << "The target size of 0.002 MB is too small for 3.0 s: it leaves 3 kb/s for "
                                             "the sound, and aac takes at least 32 kb/s.";
    QTest::newRow("above what AAC writes") << mp4 << "out.mp4" << qint64(1'000'000)
                                           << "The target size of 1 MB is too large for 3.0 s: it asks for 2584 kb/s "
                                              "of sound, and aac writes at most 320 kb/s.";
}

void TestEncodePasses::soundOnlyTargetSize()
{
    QFETCH(QString, profile);
    QFETCH(QString, output);
    QFETCH(qint64, target);
    QFETCH(QString, refusal);
    EncodeRequest request;
    request.command.input = m_clips.filePath(QStringLiteral("song.m4a"));
    request.command.streams = QStringList{"-map", "0:0"};
    request.command.firstAudioMap = QStringLiteral("0:0");
    request.command.audioChannels = 2;
    request.command.picture = false; // the mapping found none
    request.command.profile = profile.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    request.command.output = m_clips.filePath(output);
    request.choices.targetBytes = target;
    request.seconds = 3;
    request.passLog = m_clips.filePath(QStringLiteral("pass"));
    // Removing the output first stops a file left by an earlier row from being measured when this
    // row's encode fails.
    QFile::remove(request.command.output);
    EncodePlan plan = RunPasses(request);
    QCOMPARE(plan.refusal, refusal);
    if (!refusal.isEmpty())
        return;
    // With no picture, a target size plans a single pass.
    QCOMPARE(plan.passes.size(), 1);
    qint64 size = QFileInfo(request.command.output).size();
    // A miss is encoded once more, as the engine does: a few seconds' headers weigh in.
    if (!WithinTargetSize(size, target)) {
        // The correction must not be skipped here. Its audio bit rate replaces the planned one in
        // the request, and the whole plan runs again over the same output.
        const SizeCorrection correction = PlanSizeCorrection(request, plan, size);
        QVERIFY2(correction.skipped.isEmpty(), qPrintable(correction.skipped));
        request.audioBitRate = correction.audioBitRate;
        plan = RunPasses(request);
        size = QFileInfo(request.command.output).size();
    }
    QVERIFY2(WithinTargetSize(size, target),
             qPrintable(QStringLiteral("%1 bytes at %2 b/s").arg(size).arg(plan.audioBitRate)));
}

// Each row plans a 60 s conversion with one audio track and then pretends the output came out at
// size bytes. It checks either the corrected rates or the exact reason no correction is made.
void TestEncodePasses::sizeCorrection_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<bool>("picture");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("videoRate");
    QTest::addColumn<qint64>("audioRate");
    QTest::addColumn<QString>("skipped");

    // With this profile and one track, 25 MB plans 3,100,933 b/s. At 26,000,000 B against the aim
    // of 24,250,000 B, the output is 1,750,000 B over; × 8 / 60 that is 233,333 b/s off, which
    // leaves the 2,867,600 of the first row.
    const QString x264 = QStringLiteral(" -c:v libx264 -c:a aac -b:a 128k");
    // 25 MB over 60 s of Matroska is 3.10 Mb/s of video; 1 MB over takes 233 kb/s off.
    QTest::newRow("over by 4 %: once more")
        << x264 << true << qint64(25'000'000) << qint64(26'000'000) << qint64(2'867'600) << qint64(0) << "";
    // 120,000 of 700,000,000 is 0.017 %, printed as 0.0 %. The quoted 180918 kb/s is the planned
    // 90,400,933 b/s plus (679,000,000 − 120,000) × 8 / 60.
    QTest::newRow("an output that spent almost nothing of 700 MB")
        << x264 << true << qint64(700'000'000) << qint64(120'000) << qint64(0) << qint64(0)
        << "The output came out at 0.0 % of the target size: libx264 left most of the bits unspent, and 180918 kb/s "
           "would not be spent either, so it is not encoded once more.";
    // 600,000,000 of 700,000,000 is 85.7 %. A correction above the encoder's ceiling is skipped,
    // and the message names that ceiling.
    QTest::newRow("SVT-AV1 would be asked for more than it takes")
        << " -c:v libsvtav1 -c:a libopus" << true << qint64(700'000'000) << qint64(600'000'000) << qint64(0)
        << qint64(0)
        << "The output came out at 85.7 % of the target size: another pass would ask for 100947 kb/s, and libsvtav1 "
           "takes "
           "at most 100000 kb/s, so it is not encoded once more.";
    // 930,000 of 1,000,000 is 93.0 %. With no picture the correction falls on the audio rate, and
    // the message names the nearest rate the encoder has.
    QTest::newRow("MP3 has no rate between")
        << " -vn -c:a libmp3lame" << false << qint64(1'000'000) << qint64(930'000) << qint64(0) << qint64(0)
        << "The output came out at 93.0 % of the target size: libmp3lame has no bit "
           "rate nearer to it than 112 kb/s, so it is not encoded once more.";
    // A sound-only output below the band is corrected by raising the audio rate. videoRate 0
    // checks that no video rate is set.
    QTest::newRow("AAC under: once more, higher")
        << " -vn -c:a aac" << false << qint64(1'000'000) << qint64(900'000) << qint64(0) << qint64(135'626) << "";
}

void TestEncodePasses::sizeCorrection()
{
    QFETCH(QString, profile);
    QFETCH(bool, picture);
    QFETCH(qint64, target);
    QFETCH(qint64, size);
    QFETCH(qint64, videoRate);
    QFETCH(qint64, audioRate);
    QFETCH(QString, skipped);
    EncodeRequest request;
    request.command = Parts(profile);
    // These override Parts, so these rows take off one audio track, not two.
    request.command.picture = picture;
    request.command.audioStreams = 1;
    request.choices.targetBytes = target;
    request.seconds = 60;
    // The correction works from the rates this plan chose, so it needs an accepted plan.
    const EncodePlan plan = PlanEncodePasses(request);
    QVERIFY2(plan.refusal.isEmpty(), qPrintable(plan.refusal));
    const SizeCorrection correction = PlanSizeCorrection(request, plan, size);
    QCOMPARE(correction.skipped, skipped);
    // The rates are compared only when a correction is made.
    if (skipped.isEmpty()) {
        QCOMPARE(correction.videoBitRate, videoRate);
        QCOMPARE(correction.audioBitRate, audioRate);
    }
}

// Each row gives a profile, an output path, a target size (0 for none), a loudness (0.0 for none)
// and whether a measurement is already known. The expected passes are written as Described prints
// them.
void TestEncodePasses::passes_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<double>("loudness");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<QString>("expected");

    // The volume filter shows where the profile's own -af goes: ahead of loudnorm in one chain,
    // and out of the first video pass. The profile's -b:v 1000k drops out whenever a target size
    // is chosen.
    const QString x264 = QStringLiteral(" -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -af volume=1.5");
    // The x264 row's 2972933 is 24,250,000 − 33,000 = 24,217,000 B, × 8 / 60 = 3,228,933 b/s, less
    // 256,000. The VP9 row's 1028053 is (9,700,000 − 69,600) × 8 / 60 less 256,000.
    const QString mkv = QStringLiteral("/o/.c.part-7.mkv");

    QTest::newRow("nothing chosen: the conversion as it was")
        << x264 << mkv << qint64(0) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -af volume=1.5 "
           "-ss 00:00:10 -t 60 /o/.c.part-7.mkv";
    // Without a measurement, only the measurement pass gets loudnorm. The second line is still the
    // unchanged conversion, to be planned again once the report is read.
    QTest::newRow("loudness, before the measurement")
        << x264 << mkv << qint64(0) << -16.0 << false
        << "-y -i /in/c.mp4 -map 0:1 -ss 00:00:10 -t 60 -vn -sn -dn "
           "-af volume=1.5,loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json -f null -\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -af volume=1.5 "
           "-ss 00:00:10 -t 60 /o/.c.part-7.mkv";
    // With a known measurement, the conversion gains the measured values, linear=true and -ar
    // 48000. The profile's -ac 1 adds aformat=channel_layouts=1c ahead of loudnorm in both passes.
    QTest::newRow("loudness, measured; the profile's channels in both")
        << x264 + " -ac 1" << mkv << qint64(0) << -23.0 << true
        << "-y -i /in/c.mp4 -map 0:1 -ss 00:00:10 -t 60 -vn -sn -dn -ac 1 "
           "-af volume=1.5,aformat=channel_layouts=1c,loudnorm=I=-23:TP=-1.5:LRA=11:print_format=json -f null -\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -ac 1 "
           "-af "
           "volume=1.5,aformat=channel_layouts=1c,loudnorm=I=-23:TP=-1.5:LRA=11:measured_I=-35.12:measured_TP=-38.40:"
           "measured_LRA=0.50:"
           "measured_thresh=-45.30:offset=0.21:linear=true -ar 48000 -ss 00:00:10 -t 60 /o/.c.part-7.mkv";
    // 25 MB * 0.97 less 550 B/s of Matroska for 60 s, as bits a second, less two tracks of 128 kb/s.
    QTest::newRow("target size, x264: two passes, the Bit Rate choice replaced")
        << x264 << mkv << qint64(25'000'000) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -c:v libx264 -c:a aac -b:a 128k -b:v 2972933 -pass 1 -passlogfile /o/.c.part-7.log "
           "-ss 00:00:10 -t 60 -an -sn -dn -f null /dev/null\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -c:a aac -b:a 128k -af volume=1.5 -b:v 2972933 "
           "-pass 2 -passlogfile /o/.c.part-7.log -ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "video: 2972933";
    // MP4's overhead is 1160 B/s; AAC without a bit rate writes 128 kb/s; VP9's quality switches go.
    QTest::newRow("target size, VP9 in quality mode, audio at its default")
        << " -c:v libvpx-vp9 -crf 31 -b:v 0 -c:a aac" << "/o/.c.part-7.mp4" << qint64(10'000'000) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -c:v libvpx-vp9 -c:a aac -b:v 1028053 -pass 1 -passlogfile /o/.c.part-7.log "
           "-ss 00:00:10 -t 60 -an -sn -dn -f null /dev/null\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libvpx-vp9 -c:a aac -b:v 1028053 "
           "-pass 2 -passlogfile /o/.c.part-7.log -ss 00:00:10 -t 60 /o/.c.part-7.mp4\n"
           "video: 1028053";
    // With -an no audio track is taken off: 9,667,000 B × 8 / 60 = 1,288,933 b/s. x265 gets its
    // pass and stats file inside -x265-params, and the loudness choice only leaves a note.
    QTest::newRow("target size and loudness, x265 with its own parameters")
        << " -c:v libx265 -x265-params log-level=error -an" << mkv << qint64(10'000'000) << -16.0 << true
        << "-y -i /in/c.mp4 -map 0:0 -c:v libx265 -x265-params log-level=error:pass=1:stats=/o/.c.part-7.log-x265.log "
           "-an -b:v 1288933 -ss 00:00:10 -t 60 -an -sn -dn -f null /dev/null\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx265 -x265-params "
           "log-level=error:pass=2:stats=/o/.c.part-7.log-x265.log -an -b:v 1288933 -ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "note: Loudness does not apply when the audio is copied or left out: converted without it.\n"
           "video: 1288933";
    // 48,467,000 B × 8 / 60 = 6,462,267 b/s, less two 96 kb/s tracks, is 6,270,267. The first
    // video pass carries -ar 48000 but not loudnorm.
    QTest::newRow("target size and loudness, x264")
        << " -c:v libx264 -c:a aac -b:a 96k" << mkv << qint64(50'000'000) << -16.0 << true
        << "-y -i /in/c.mp4 -map 0:1 -ss 00:00:10 -t 60 -vn -sn -dn "
           "-af loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json -f null -\n"
           "-y -i /in/c.mp4 -map 0:0 -c:v libx264 -c:a aac -b:a 96k -b:v 6270267 -ar 48000 -pass 1 -passlogfile "
           "/o/.c.part-7.log -ss 00:00:10 -t 60 -an -sn -dn -f null /dev/null\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -c:a aac -b:a 96k -b:v 6270267 "
           "-af loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=-35.12:measured_TP=-38.40:measured_LRA=0.50:"
           "measured_thresh=-45.30:offset=0.21:linear=true -ar 48000 -pass 2 -passlogfile /o/.c.part-7.log "
           "-ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "video: 6270267";
    // An encoder without a two-pass mode gets the rate in a single pass, and the profile's -crf is
    // dropped.
    QTest::newRow("target size, an encoder without two passes: one pass at the rate")
        << " -c:v libsvtav1 -crf 35 -c:a libopus" << "/o/.c.part-7.webm" << qint64(10'000'000) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libsvtav1 -c:a libopus -b:v 1058933 -ss 00:00:10 -t 60 "
           "/o/.c.part-7.webm\n"
           "note: libsvtav1 has no two-pass mode here: converted in one pass at 1058 kb/s.\n"
           "video: 1058933";
    // A copied video gets no -b:v and no video line, only the note.
    QTest::newRow("target size with the video copied: a note, one pass")
        << " -c:v copy -c:a aac" << mkv << qint64(10'000'000) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v copy -c:a aac -ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "note: Target Size does not apply when the video is copied or left out: converted without it.";
    QTest::newRow("loudness with the audio copied: a note, one pass")
        << " -c:v libx264 -c:a copy" << mkv << qint64(0) << -23.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -c:a copy -ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "note: Loudness does not apply when the audio is copied or left out: converted without it.";
    // 2,200,000 × 0.97 = 2,134,000, less 33,000, is 280,133 b/s over 60 s. Two 128 kb/s tracks
    // leave 24,133, the 24 kb/s in the refusal.
    QTest::newRow("target size too small for the length")
        << x264 << mkv << qint64(2'200'000) << 0.0 << false
        << "refused: The target size of 2.2 MB is too small for 60.0 s: it leaves 24 kb/s for the video, "
           "and at least 50 kb/s are needed.";
}

// Only plans here; no ffmpeg is run, so the golden lines are compared as text.
void TestEncodePasses::passes()
{
    QFETCH(QString, profile);
    QFETCH(QString, output);
    QFETCH(qint64, target);
    QFETCH(double, loudness);
    QFETCH(bool, measured);
    QFETCH(QString, expected);
    EncodeRequest request;
    request.command = Parts(profile, output);
    request.choices.targetBytes = target;
    request.choices.loudness = loudness;
    request.seconds = 60;
    // This path becomes -passlogfile, and with "-log-x265.log" appended it becomes x265's stats
    // file.
    request.passLog = QStringLiteral("/o/.c.part-7.log");
    // Rows marked measured stand for the second planning that RunPasses makes after reading the
    // report.
    if (measured)
        request.loudness = Measured;
    QCOMPARE(Described(PlanEncodePasses(request)), expected);
}

// Each row gives ffmpeg's merged output, whether the report must be accepted, and the two values
// checked when it is.
void TestEncodePasses::loudnormReport_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<bool>("read");
    QTest::addColumn<double>("inputI");
    QTest::addColumn<double>("offset");

    // As ffmpeg 5.1 prints it after the last progress line.
    const QByteArray report = "size=N/A time=00:00:05.00 bitrate=N/A speed=8.28x    \n"
                              "video:0kB audio:3750kB subtitle:0kB other streams:0kB global headers:0kB muxing overhead: unknown\n"
                              "[Parsed_loudnorm_1 @ 0x56209a3d14c0] \n{\n\t\"input_i\" : \"-21.75\",\n"
                              "\t\"input_tp\" : \"-21.07\",\n\t\"input_lra\" : \"0.00\",\n"
                              "\t\"input_thresh\" : \"-31.75\",\n\t\"output_i\" : \"-16.03\",\n"
                              "\t\"output_tp\" : \"-15.28\",\n\t\"output_lra\" : \"0.00\",\n"
                              "\t\"output_thresh\" : \"-26.03\",\n\t\"normalization_type\" : \"dynamic\",\n"
                              "\t\"target_offset\" : \"0.03\"\n}\n";
    QTest::newRow("ffmpeg's report") << report << true << -21.75 << 0.03;
    // Each variant below changes one thing in the good report: a silent -inf loudness, a renamed
    // required key, text cut off mid-JSON, JSON without the filter's prefix line, and no text at
    // all.
    QByteArray silent = report;
    silent.replace("\"-21.75\"", "\"-inf\"");
    QTest::newRow("silence measures -inf") << silent << false << 0.0 << 0.0;
    QByteArray missing = report;
    missing.replace("target_offset", "other");
    QTest::newRow("a value missing") << missing << false << 0.0 << 0.0;
    QTest::newRow("cut off") << report.left(report.indexOf("input_lra")) << false << 0.0 << 0.0;
    QTest::newRow("braces without the filter") << report.mid(report.indexOf('{')) << false << 0.0 << 0.0;
    QTest::newRow("nothing") << QByteArray() << false << 0.0 << 0.0;
}

void TestEncodePasses::loudnormReport()
{
    QFETCH(QByteArray, output);
    QFETCH(bool, read);
    QFETCH(double, inputI);
    QFETCH(double, offset);
    // QCOMPARE on doubles compares fuzzily, so values parsed from text match the literals.
    const std::optional<MeasuredLoudness> measured = ParseLoudnormReport(output);
    QCOMPARE(measured.has_value(), read);
    if (read) {
        QCOMPARE(measured->inputI, inputI);
        QCOMPARE(measured->targetOffset, offset);
    }
}

// The rows pin the band's edges: 95 % and 100 % of the target count as within, while 104 % and 88
// % do not.
void TestEncodePasses::correctedBitRateLandsInTheBand_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("within");
    QTest::addColumn<qint64>("corrected");
    // 1 Mb/s for 100 s; the miss is spread over the seconds, aiming at 97 % of the target.
    QTest::newRow("over by 4 %") << qint64(13'000'000) << qint64(12'500'000) << false << qint64(930'000);
    // The aim is 12,125,000 B. At 13,000,000 B the row above is 875,000 B over, × 8 / 100 = 70,000
    // b/s off. Here 375,000 B over takes 30,000 off, so an exact hit still lowers the rate.
    QTest::newRow("at the target") << qint64(12'500'000) << qint64(12'500'000) << true << qint64(970'000);
    // 11,875,000 B is exactly 95 % and counts as within; being 250,000 B under the aim raises the
    // rate by 20,000.
    QTest::newRow("at 95 %") << qint64(11'875'000) << qint64(12'500'000) << true << qint64(1'020'000);
    // Being 1,125,000 B under the aim × 8 / 100 gives 90,000 b/s more.
    QTest::newRow("under 95 %") << qint64(11'000'000) << qint64(12'500'000) << false << qint64(1'090'000);
}

void TestEncodePasses::correctedBitRateLandsInTheBand()
{
    QFETCH(qint64, size);
    QFETCH(qint64, target);
    QFETCH(bool, within);
    QFETCH(qint64, corrected);
    QCOMPARE(WithinTargetSize(size, target), within);
    // The arguments are the bit rate used, the size it produced, the target and the length in
    // seconds.
    QCOMPARE(CorrectedVideoBitRate(1'000'000, size, target, 100), corrected);
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application; the .moc include supplies the
// Q_OBJECT code for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestEncodePasses)
#include "tst_encodepasses.moc"
