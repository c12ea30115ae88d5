// The passes a job runs for a target size and for loudness, as golden command lines, and the
// reading of loudnorm's report.
#include "convert/EncodePasses.h"

#include <QTest>

namespace {

// The command of a 60 s clip converted to out.mkv, with the given profile words.
ConversionParts Parts(const QString &profile, const QString &output = QStringLiteral("/o/.c.part-7.mkv"))
{
    ConversionParts parts;
    parts.input = QStringLiteral("/in/c.mp4");
    parts.streams = QStringList{"-map", "0:0", "-map", "0:1", "-map", "0:2"};
    parts.firstVideoMap = QStringLiteral("0:0");
    parts.firstAudioMap = QStringLiteral("0:1");
    parts.audioStreams = 2;
    parts.profile = profile.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    parts.taskOptions = QStringList{"-ss", "00:00:10", "-t", "60"};
    parts.output = output;
    return parts;
}

// Each pass's command line on a line of its own, then the notes, the refusal and the bit rate.
QString Described(const EncodePlan &plan)
{
    QStringList lines;
    for (const EncodePass &pass : plan.passes)
        lines << CommandLineText(pass.arguments).mid(1);
    for (const QString &note : plan.notes)
        lines << QStringLiteral("note: ") + note;
    if (!plan.refusal.isEmpty())
        lines << QStringLiteral("refused: ") + plan.refusal;
    if (plan.videoBitRate)
        lines << QStringLiteral("video: %1").arg(plan.videoBitRate);
    return lines.join(QLatin1Char('\n'));
}

const MeasuredLoudness Measured{-35.12, -38.4, 0.5, -45.3, 0.21};

} // namespace

class TestEncodePasses : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passes_data();
    void passes();
    void loudnormReport_data();
    void loudnormReport();
    void correctedBitRateLandsInTheBand_data();
    void correctedBitRateLandsInTheBand();
};

void TestEncodePasses::passes_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("output");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<double>("loudness");
    QTest::addColumn<bool>("measured");
    QTest::addColumn<QString>("expected");

    const QString x264 = QStringLiteral(" -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -af volume=1.5");
    const QString mkv = QStringLiteral("/o/.c.part-7.mkv");

    QTest::newRow("nothing chosen: the conversion as it was")
        << x264 << mkv << qint64(0) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -af volume=1.5 "
           "-ss 00:00:10 -t 60 /o/.c.part-7.mkv";
    QTest::newRow("loudness, before the measurement")
        << x264 << mkv << qint64(0) << -16.0 << false
        << "-y -i /in/c.mp4 -map 0:1 -ss 00:00:10 -t 60 -vn -sn -dn "
           "-af volume=1.5,loudnorm=I=-16:TP=-1.5:LRA=11:print_format=json -f null -\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -af volume=1.5 "
           "-ss 00:00:10 -t 60 /o/.c.part-7.mkv";
    QTest::newRow("loudness, measured; the profile's channels in both")
        << x264 + " -ac 1" << mkv << qint64(0) << -23.0 << true
        << "-y -i /in/c.mp4 -map 0:1 -ss 00:00:10 -t 60 -vn -sn -dn -ac 1 "
           "-af volume=1.5,loudnorm=I=-23:TP=-1.5:LRA=11:print_format=json -f null -\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -b:v 1000k -c:a aac -b:a 128k -ac 1 "
           "-af volume=1.5,loudnorm=I=-23:TP=-1.5:LRA=11:measured_I=-35.12:measured_TP=-38.40:measured_LRA=0.50:"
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
    QTest::newRow("target size and loudness, x265 with its own parameters")
        << " -c:v libx265 -x265-params log-level=error -an" << mkv << qint64(10'000'000) << -16.0 << true
        << "-y -i /in/c.mp4 -map 0:0 -c:v libx265 -x265-params log-level=error:pass=1:stats=/o/.c.part-7.log-x265.log "
           "-an -b:v 1288933 -ss 00:00:10 -t 60 -an -sn -dn -f null /dev/null\n"
           "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx265 -x265-params "
           "log-level=error:pass=2:stats=/o/.c.part-7.log-x265.log -an -b:v 1288933 -ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "note: Loudness does not apply when the audio is copied or left out: converted without it.\n"
           "video: 1288933";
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
    QTest::newRow("target size, an encoder without two passes: one pass at the rate")
        << " -c:v libsvtav1 -crf 35 -c:a libopus" << "/o/.c.part-7.webm" << qint64(10'000'000) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libsvtav1 -c:a libopus -b:v 1058933 -ss 00:00:10 -t 60 "
           "/o/.c.part-7.webm\n"
           "note: libsvtav1 has no two-pass mode here: converted in one pass at 1058 kb/s.\n"
           "video: 1058933";
    QTest::newRow("target size with the video copied: a note, one pass")
        << " -c:v copy -c:a aac" << mkv << qint64(10'000'000) << 0.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v copy -c:a aac -ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "note: Target Size does not apply when the video is copied or left out: converted without it.";
    QTest::newRow("loudness with the audio copied: a note, one pass")
        << " -c:v libx264 -c:a copy" << mkv << qint64(0) << -23.0 << false
        << "-y -i /in/c.mp4 -map 0:0 -map 0:1 -map 0:2 -c:v libx264 -c:a copy -ss 00:00:10 -t 60 /o/.c.part-7.mkv\n"
           "note: Loudness does not apply when the audio is copied or left out: converted without it.";
    QTest::newRow("target size too small for the length")
        << x264 << mkv << qint64(2'200'000) << 0.0 << false
        << "refused: The target size of 2.2 MB is too small for 60.0 s: it leaves 24 kb/s for the video, "
           "and at least 50 kb/s are needed.";
}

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
    request.passLog = QStringLiteral("/o/.c.part-7.log");
    if (measured)
        request.loudness = Measured;
    QCOMPARE(Described(PlanEncodePasses(request)), expected);
}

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
    const std::optional<MeasuredLoudness> measured = ParseLoudnormReport(output);
    QCOMPARE(measured.has_value(), read);
    if (read) {
        QCOMPARE(measured->inputI, inputI);
        QCOMPARE(measured->targetOffset, offset);
    }
}

void TestEncodePasses::correctedBitRateLandsInTheBand_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<qint64>("target");
    QTest::addColumn<bool>("within");
    QTest::addColumn<qint64>("corrected");
    // 1 Mb/s for 100 s; the miss is spread over the seconds, aiming at 97 % of the target.
    QTest::newRow("over by 4 %") << qint64(13'000'000) << qint64(12'500'000) << false << qint64(930'000);
    QTest::newRow("at the target") << qint64(12'500'000) << qint64(12'500'000) << true << qint64(970'000);
    QTest::newRow("at 95 %") << qint64(11'875'000) << qint64(12'500'000) << true << qint64(1'020'000);
    QTest::newRow("under 95 %") << qint64(11'000'000) << qint64(12'500'000) << false << qint64(1'090'000);
}

void TestEncodePasses::correctedBitRateLandsInTheBand()
{
    QFETCH(qint64, size);
    QFETCH(qint64, target);
    QFETCH(bool, within);
    QFETCH(qint64, corrected);
    QCOMPARE(WithinTargetSize(size, target), within);
    QCOMPARE(CorrectedVideoBitRate(1'000'000, size, target, 100), corrected);
}

QTEST_GUILESS_MAIN(TestEncodePasses)
#include "tst_encodepasses.moc"
