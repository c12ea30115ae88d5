// The table of what each output container holds, held against the installed ffmpeg: what the table
// keeps goes in and reads back; what it leaves out is refused by ffmpeg, or would be lost or
// unreadable.

#include "convert/ContainerStreams.h"
#include "convert/CopiedStreams.h"
#include "convert/StreamMapping.h"
#include "tests/support/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one ffmpeg run: ok holds only when the process finished in time, exited normally and
// returned 0; error carries ffmpeg's standard error so QVERIFY2 can show why a run failed.
struct Run
{
    bool ok = false;
    QString error;
};

// Runs ffmpeg with "-v error -y" before the given arguments, so only errors reach standard error
// and an output file left by an earlier row is overwritten rather than prompted for.
Run Ffmpeg(const QStringList &arguments)
{
    QProcess p;
    // With the null device as input, ffmpeg finds nothing on standard input and cannot sit waiting
    // for a key press until the timeout.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(FfmpegPath(), QStringList{"-v", "error", "-y"} + arguments);
    Run run;
    // Each of the three checks catches a different failure: a run still going after 120 s, a
    // crash, or ffmpeg refusing the job with a nonzero exit code.
    run.ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // Read even on success, where it is normally empty because of "-v error".
    run.error = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// "codec_type,codec_name" of each stream, and the number of chapters.
struct Contents
{
    QStringList streams;
    int chapters = 0;
    // Counts entries whose type is exactly the given word: the trailing comma keeps, for example,
    // "audio" from matching a longer type name that starts with it.
    int count(const QString &type) const { return int(streams.filter(QRegularExpression("^" + type + ",")).size()); }
};

// Two ffprobe runs, one for streams and one for chapters. If either fails or times out, its part
// stays empty or 0, so a file that ffmpeg never wrote probes as no streams and no chapters;
// leftOut relies on that.
Contents Probe(const QString &path)
{
    Contents contents;
    QProcess p;
    // csv=p=0 prints one bare comma-separated line per stream, without the section name in front.
    p.start(FfprobePath(), {"-v", "error", "-show_entries", "stream=codec_type,codec_name", "-of", "csv=p=0", path});
    if (p.waitForFinished(30000))
        for (const QString &line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            contents.streams << line.section(',', 1, 1) + ',' + line.section(',', 0, 0);
    QProcess c;
    c.start(FfprobePath(), {"-v", "error", "-show_chapters", "-of", "csv=p=0", path});
    if (c.waitForFinished(30000))
        contents.chapters = int(QString::fromUtf8(c.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts).size());
    return contents;
}

// The source's streams as the probe worker describes them.
const QByteArray SourceDetails = "stream\tindex=0\tkind=video\tcodec=h264\tlanguage=\ttitle=\tdefault=1\tforced=0\n"
                                 "stream\tindex=1\tkind=audio\tcodec=aac\tlanguage=eng\ttitle=\tdefault=1\tforced=0\n"
                                 "stream\tindex=2\tkind=audio\tcodec=aac\tlanguage=deu\ttitle=Kommentar\tdefault=0\tforced=0\n"
                                 "stream\tindex=3\tkind=subtitle\tcodec=subrip\tlanguage=eng\tsubtitle=text\n"
                                 "stream\tindex=4\tkind=subtitle\tcodec=subrip\tlanguage=deu\tsubtitle=text\n"
                                 "stream\tindex=5\tkind=attachment\tcodec=ttf\tfilename=font.ttf\n"
                                 "chapters\tcount=2\n";

// The "held" check for subtitles in leftOut: true only if some subtitle stream reads back with one
// of the four text codecs, so a subtitle that is missing or arrives as a picture codec counts as
// not kept. section(',', 1) takes the whole codec name after the first comma.
bool HasTextSubtitle(const Contents &contents)
{
    for (const QString &stream : contents.streams)
        if (stream.startsWith("subtitle,")
            && QStringList{"subrip", "ass", "mov_text", "webvtt"}.contains(stream.section(',', 1)))
            return true;
    return false;
}

} // namespace

// Every test that calls ffmpeg reads the one source built in initTestCase and writes into the same
// temporary folder, so a change to that source changes what all of them see. The folder and
// everything in it is removed when the test object goes.
class ContainerStreamsTest : public QObject
{
    Q_OBJECT

private:
    // Output names depend only on the extension or codec, so rows reuse and overwrite the same
    // files here.
    QTemporaryDir m_dir;
    // Path of source.mkv, set in initTestCase and read by each ffmpeg-driven test.
    QString m_source;

private slots:
    void initTestCase()
    {
        // One video, two audio, two subrip subtitle streams, two chapters and an attached font.
        const QString srt = m_dir.filePath("a.srt");
        // A one-cue SubRip file, given to ffmpeg twice (inputs 3 and 4) to make the two subtitle
        // streams.
        QFile s(srt);
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write("1\n00:00:00,500 --> 00:00:01,500\nHello\n");
        s.close();
        // Two chapters in a 1/1000 timebase, 0–1000 ms and 1000–2000 ms, which fit within the 2 s
        // of test video; this is input 5, used only through -map_chapters 5.
        const QString chapters = m_dir.filePath("chapters.txt");
        QFile c(chapters);
        QVERIFY(c.open(QIODevice::WriteOnly));
        c.write(";FFMETADATA1\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=1000\ntitle=One\n"
                "[CHAPTER]\nTIMEBASE=1/1000\nSTART=1000\nEND=2000\ntitle=Two\n");
        c.close();
        // 256 bytes of 'F', attached only to give the source an attachment stream; the
        // -metadata:s:t switch below gives it the font/ttf MIME type.
        const QString font = m_dir.filePath("font.ttf");
        QFile f(font);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(256, 'F'));
        f.close();
        m_source = m_dir.filePath("source.mkv");
        // The -map order fixes the stream indices that SourceDetails describes: 0 video, 1 and 2
        // audio (the second at 880 Hz), 3 and 4 SubRip, and the attachment comes after them as
        // index 5. The metadata gives audio 1 "deu" with the title Kommentar and the subtitles
        // "eng" and "deu".
        const Run made = Ffmpeg({"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2", "-f", "lavfi", "-i",
                                 "sine=duration=2", "-f", "lavfi", "-i", "sine=frequency=880:duration=2", "-i", srt,
                                 "-i", srt, "-i", chapters, "-map", "0", "-map", "1", "-map", "2", "-map", "3", "-map",
                                 "4", "-map_chapters", "5", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac",
                                 "-c:s", "srt", "-attach", font, "-metadata:s:t", "mimetype=font/ttf", "-metadata:s:a:0",
                                 "language=eng", "-metadata:s:a:1", "language=deu", "-metadata:s:a:1", "title=Kommentar",
                                 "-metadata:s:s:0", "language=eng", "-metadata:s:s:1", "language=deu", m_source});
        QVERIFY2(made.ok, qPrintable(made.error));
        // Confirms that the fixture holds what the later tests count on, so a broken fixture fails
        // here and not as a puzzling mismatch in another test.
        const Contents source = Probe(m_source);
        QCOMPARE(source.count("audio"), 2);
        QCOMPARE(source.count("subtitle"), 2);
        QCOMPARE(source.count("attachment"), 1);
        QCOMPARE(source.chapters, 2);
    }

    // Each row pairs a container with encoders it accepts, so a failure in tableHoldsForFfmpeg
    // comes from the stream choices and not from a codec the container refuses. The mp3 row has no
    // video encoder because no video is mapped for it.
    void tableHoldsForFfmpeg_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("codecs"); // video and audio encoders the container takes
        const QStringList h264{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac"};
        QTest::newRow("mp4") << ".mp4" << h264;
        QTest::newRow("mov") << ".mov" << h264;
        QTest::newRow("mkv") << ".mkv" << h264;
        QTest::newRow("webm") << ".webm"
                              << QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8", "-c:a", "libopus"};
        QTest::newRow("avi") << ".avi" << QStringList{"-c:v", "mpeg4", "-c:a", "libmp3lame"};
        QTest::newRow("mp3") << ".mp3" << QStringList{"-c:a", "libmp3lame"};
        QTest::newRow("mpg") << ".mpg" << QStringList{"-c:v", "mpeg2video", "-c:a", "mp2"};
        QTest::newRow("wmv") << ".wmv" << QStringList{"-c:v", "wmv2", "-c:a", "wmav2"};
    }

    // The first half builds the streams the table says the container keeps and checks that they
    // come back; the second half forces in each kind of stream the table leaves out and expects
    // ffmpeg to refuse it, or the probe to miss it.
    void tableHoldsForFfmpeg()
    {
        QFETCH(QString, extension);
        QFETCH(QStringList, codecs);
        const ContainerStreams rules = ContainerStreamsFor(extension);
        // The table names the container by the extension without its dot: ".mp4" gives "mp4".
        QCOMPARE(rules.container, extension.mid(1));
        // The mp3 row maps no video, matching the false passed as MapStreams' video flag for
        // ".mp3" in mapping().
        const bool video = extension != ".mp3";
        const QString out = m_dir.filePath("kept" + extension);

        // What the table keeps goes in and reads back.
        QStringList kept{"-i", m_source};
        if (video)
            kept << "-map" << "0:v";
        // With several audio tracks both source tracks are mapped and 2 are expected back,
        // otherwise only the first is mapped and 1 is expected.
        kept << "-map" << (rules.severalAudioTracks ? "0:a" : "0:a:0");
        // Both subtitle streams go in through the encoder that TextSubtitleEncoder gives for the
        // table's subtitle mode.
        if (rules.textSubtitles != TextSubtitles::None)
            kept << "-map" << "0:s" << "-c:s" << TextSubtitleEncoder(rules.textSubtitles);
        if (rules.attachments)
            kept << "-map" << "0:t" << "-c:t" << "copy";
        // Maps come first, then encoders, and the output path last, as ffmpeg applies options to
        // the output file that follows them.
        const Run run = Ffmpeg(kept + codecs + QStringList{out});
        QVERIFY2(run.ok, qPrintable(run.error));
        const Contents contents = Probe(out);
        QCOMPARE(contents.count("audio"), rules.severalAudioTracks ? 2 : 1);
        QCOMPARE(contents.count("subtitle"), rules.textSubtitles == TextSubtitles::None ? 0 : 2);
        QCOMPARE(contents.count("attachment"), rules.attachments ? 1 : 0);
        // Chapters are never mapped here: the check relies on ffmpeg carrying the source's two
        // chapters on its own, so it expects 2 where the table keeps chapters and 0 where it does
        // not.
        QCOMPARE(contents.chapters, rules.chapters ? 2 : 0);

        // What it leaves out, forced in, is refused, or lost, or no longer text.
        const auto leftOut = [&](const QStringList &streams, const std::function<bool(const Contents &)> &held) {
            const QString forced = m_dir.filePath("forced" + extension);
            // Removing the file first stops a file from an earlier row or an earlier call from
            // being probed as if this run had written it.
            QFile::remove(forced);
            const Run r = Ffmpeg(QStringList{"-i", m_source} + streams + codecs + QStringList{forced});
            // The probe runs only after a successful ffmpeg run, because || stops at the first
            // true operand.
            return !r.ok || !held(Probe(forced));
        };
        // A container limited to one audio track must refuse both tracks or read back fewer than
        // two.
        if (!rules.severalAudioTracks)
            QVERIFY(leftOut({"-map", "0:a"}, [](const Contents &c) { return c.count("audio") == 2; }));
        // With no text subtitles at all, neither copying the SubRip as it is nor converting it to
        // mov_text or WebVTT may leave a text subtitle; the encoder name labels the failing case.
        if (rules.textSubtitles == TextSubtitles::None) {
            for (const char *encoder : {"copy", "mov_text", "webvtt"})
                QVERIFY2(leftOut({"-map", "0:a:0", "-map", "0:s:0", "-c:s", QString::fromLatin1(encoder)}, HasTextSubtitle), encoder);
        } else if (rules.textSubtitles != TextSubtitles::AsIs) {
            QVERIFY(leftOut({"-map", "0:a:0", "-map", "0:s:0", "-c:s", "copy"}, HasTextSubtitle));
        }
        // Copying the font in must fail, or the attachment must not read back.
        if (!rules.attachments)
            QVERIFY(leftOut({"-map", "0:a:0", "-map", "0:t", "-c:t", "copy"},
                            [](const Contents &c) { return c.count("attachment") == 1; }));
    }

    // Streams the fixtures cannot make here (picture subtitles, data) as the worker would describe them.
    void mapping_data()
    {
        // Columns: the probe worker's description, the target extension, a TrackChoice as int,
        // whether audio is kept, the expected arguments joined by spaces, and the expected notes
        // in order.
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<bool>("keepAudio");
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<QStringList>("notes");
        // SourceDetails plus a picture subtitle at index 6 and a tmcd data stream at index 7.
        const QByteArray film = SourceDetails + "stream\tindex=6\tkind=subtitle\tcodec=hdmv_pgs_subtitle\tlanguage=eng"
                                                "\tsubtitle=picture\nstream\tindex=7\tkind=data\tcodec=tmcd\n";
        // Stored as int for the int column and turned back into a TrackChoice in mapping().
        const int all = int(TrackChoice::AllTracks);
        // MKV maps every stream through the picture subtitle and copies subtitles and attachments;
        // only the tmcd data stream is left out, with a note naming its codec.
        QTest::newRow("mkv keeps everything")
            << film << ".mkv" << all << true << "-map 0:0 -map 0:1 -map 0:2 -map 0:3 -map 0:4 -map 0:5 -map 0:6 -c:s copy -c:t copy -disposition:s:0 -default"
            << QStringList{"Stream 7 (tmcd) cannot be stored in MKV: left out"};
        // MP4 converts both text subtitles to mov_text, sets handler_name for output stream 2 (the
        // "Kommentar" audio), and notes the font, the picture subtitle and the tmcd stream, which
        // is reported as a timecode that is not copied rather than as lost.
        QTest::newRow("mp4 converts text, leaves pictures out")
            << film << ".mp4" << all << true
            << "-map 0:0 -map 0:1 -map 0:2 -map 0:3 -map 0:4 -c:s mov_text -metadata:s:2 handler_name=Kommentar "
               "-disposition:s:0 -default"
            << QStringList{"Attachment 5 (ttf, font.ttf) cannot be stored in MP4: left out",
                           "Subtitle 6 (hdmv_pgs_subtitle, eng) cannot be stored in MP4: left out",
                           "Stream 7 (timecode) is not copied: MP4 writes a timecode track of its own from the "
                           "video's timecode"};
        // WebM takes the text subtitles as WebVTT; only the font is left out.
        QTest::newRow("webm as WebVTT") << SourceDetails << ".webm" << all << true
                                        << "-map 0:0 -map 0:1 -map 0:2 -map 0:3 -map 0:4 -c:s webvtt -disposition:s:0 -default"
                                        << QStringList{"Attachment 5 (ttf, font.ttf) cannot be stored in WEBM: left out"};
        // MP3 keeps the first audio track alone; the video is dropped without a note because the
        // video flag is false, and every other stream gets a note in index order.
        QTest::newRow("mp3 holds one track") << SourceDetails << ".mp3" << all << true << "-map 0:1"
                                             << QStringList{"Audio 2 (aac, deu) cannot be stored in MP3: left out",
                                                            "Subtitle 3 (subrip, eng) cannot be stored in MP3: left out",
                                                            "Subtitle 4 (subrip, deu) cannot be stored in MP3: left out",
                                                            "Attachment 5 (ttf, font.ttf) cannot be stored in MP3: left out"};
        // The chapter count from "chapters\tcount=12" reaches the note as "12 chapters".
        QTest::newRow("avi loses chapters") << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\nchapters\tcount=12\n")
                                            << ".avi" << all << true << "-map 0:0"
                                            << QStringList{"The 12 chapters cannot be stored in AVI: left out"};
        // A track left out by the user's choice gets no note: 0:2 is simply missing from the maps.
        QTest::newRow("first audio only, by choice") << SourceDetails << ".mkv" << int(TrackChoice::FirstAudioOnly) << true
                                                     << "-map 0:0 -map 0:1 -map 0:3 -map 0:4 -map 0:5 -c:s copy -c:t copy -disposition:s:0 -default"
                                                     << QStringList{};
        // With no subtitles chosen there are no subtitle maps and no -c:s, while the font that MP4
        // cannot hold is still reported.
        QTest::newRow("no subtitles, by choice") << SourceDetails << ".mp4" << int(TrackChoice::NoSubtitles) << true
                                                 << "-map 0:0 -map 0:1 -map 0:2 -metadata:s:2 handler_name=Kommentar"
                                                 << QStringList{"Attachment 5 (ttf, font.ttf) cannot be stored in MP4: left out"};
        // With audio off, no audio stream is mapped and none is mentioned.
        QTest::newRow("audio disabled") << SourceDetails << ".mkv" << all << false
                                        << "-map 0:0 -map 0:3 -map 0:4 -map 0:5 -c:s copy -c:t copy -disposition:s:0 -default" << QStringList{};
        // An MP4 made by ffmpeg keeps its chapters in a text track that reads as a data stream.
        const QByteArray mp4 = "stream\tindex=0\tkind=video\tcodec=h264\nstream\tindex=1\tkind=audio\tcodec=aac\n"
                               "stream\tindex=2\tkind=subtitle\tcodec=mov_text\tlanguage=eng\tsubtitle=text\n"
                               "stream\tindex=3\tkind=subtitle\tcodec=dvd_subtitle\tlanguage=fra\tsubtitle=picture\n"
                               "stream\tindex=4\tkind=data\tcodec=bin_data\nchapters\tcount=3\n";
        // With chapters present, the data stream is taken for MP4's chapter track and dropped
        // without a note; the two subtitles need different handling, so -c:s is given per output
        // stream: mov_text becomes srt and the DVD picture subtitle is copied.
        QTest::newRow("mp4 chapter track is not a lost stream; mov_text goes to mkv as SubRip")
            << mp4 << ".mkv" << all << true << "-map 0:0 -map 0:1 -map 0:2 -map 0:3 -c:s:0 srt -c:s:1 copy -disposition:s:0 -default" << QStringList{};
        // Into MP4, mov_text is kept as mov_text and the picture subtitle is reported.
        QTest::newRow("mp4 to mp4") << mp4 << ".mp4" << all << true << "-map 0:0 -map 0:1 -map 0:2 -c:s mov_text"
                                    << QStringList{"Subtitle 3 (dvd_subtitle, fra) cannot be stored in MP4: left out"};
        // An attachment whose codec is "none" is named by its file name alone, unlike "(ttf,
        // font.ttf)" above.
        QTest::newRow("a file of no known kind") << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\n"
                                                               "stream\tindex=1\tkind=attachment\tcodec=none\tfilename=notes.txt\n")
                                                 << ".mp4" << all << true << "-map 0:0"
                                                 << QStringList{"Attachment 1 (notes.txt) cannot be stored in MP4: left out"};
        // The probe worker's description of a MOV's timecode track.
        const QByteArray timecode = "stream\tindex=0\tkind=video\tcodec=h264\nstream\tindex=1\tkind=audio\tcodec=aac\n"
                                    "stream\tindex=2\tkind=data\tcodec=none\tlanguage=eng\n";
        // A data stream with codec "none" going into MOV is reported as a timecode that MOV writes
        // itself.
        QTest::newRow("a timecode track into MOV")
            << timecode << ".mov" << all << true << "-map 0:0 -map 0:1"
            << QStringList{"Stream 2 (timecode) is not copied: MOV writes a timecode "
                           "track of its own from the video's timecode"};
        // The same stream going into MKV is lost, and with no codec name the note shows its
        // language instead.
        QTest::newRow("a timecode track into MKV") << timecode << ".mkv" << all << true << "-map 0:0 -map 0:1"
                                                   << QStringList{"Stream 2 (eng) cannot be stored in MKV: left out"};
        // Without chapters, a bin_data stream is not taken for a chapter track, so it is reported
        // as lost.
        QTest::newRow("data stream without chapters") << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\n"
                                                                    "stream\tindex=1\tkind=data\tcodec=bin_data\n")
                                                      << ".mp4" << all << true << "-map 0:0"
                                                      << QStringList{"Stream 1 (bin_data) cannot be stored in MP4: left out"};
        // For MOV, the "deu" audio (output 2) and "deu" subtitle (output 4) also get language=ger,
        // after the other switches.
        QTest::newRow("mov keeps German by QuickTime's code for it")
            << SourceDetails << ".mov" << all << true
            << "-map 0:0 -map 0:1 -map 0:2 -map 0:3 -map 0:4 -c:s mov_text -metadata:s:2 handler_name=Kommentar "
               "-disposition:s:0 -default -metadata:s:2 language=ger -metadata:s:4 language=ger"
            << QStringList{"Attachment 5 (ttf, font.ttf) cannot be stored in MOV: left out"};
        // ffmpeg leaves the marks as they are once a subtitle track is default.
        QTest::newRow("a default subtitle track") << QByteArray(SourceDetails).replace("index=4\tkind=subtitle", "index=4\tkind=subtitle\tdefault=1")
                                                  << ".mkv" << all << true
                                                  << "-map 0:0 -map 0:1 -map 0:2 -map 0:3 -map 0:4 -map 0:5 -c:s copy -c:t copy"
                                                  << QStringList{};
        // ffmpeg names the codec of an attachment whose MIME type it does not know "none".
        QTest::newRow("an attachment of a type ffmpeg does not know")
            << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\n"
                          "stream\tindex=1\tkind=attachment\tcodec=none\tfilename=font.ttf\tmimetype=font/ttf\n")
            << ".mp4" << all << true << "-map 0:0" << QStringList{"Attachment 1 (font.ttf) cannot be stored in MP4: left out"};
        // Empty details give no arguments and no notes.
        QTest::newRow("not described: the transcoder chooses") << QByteArray() << ".mp4" << all << true << ""
                                                               << QStringList{};
    }

    // Video is kept except for ".mp3", as in tableHoldsForFfmpeg; QTEST compares each result with
    // the column of that name in the current row.
    void mapping()
    {
        QFETCH(QByteArray, details);
        QFETCH(QString, extension);
        QFETCH(int, tracks);
        QFETCH(bool, keepAudio);
        const StreamMapping m = MapStreams(ParseProbeDetails(details), ContainerStreamsFor(extension),
                                           TrackChoice(tracks), extension != ".mp3", keepAudio);
        QTEST(m.arguments.join(' '), "arguments");
        QTEST(m.notes, "notes");
    }

    // The arguments work with ffmpeg: the source's tracks, languages and chapters reach an MP4.
    void mappingConvertsWithFfmpeg()
    {
        // The MP4 mapping of the real source is used as ffmpeg arguments, to show that the
        // arguments compared in mapping() also work.
        const StreamMapping m = MapStreams(ParseProbeDetails(SourceDetails), ContainerStreamsFor(".mp4"),
                                           TrackChoice::AllTracks, true, true);
        const QString out = m_dir.filePath("mapped.mp4");
        // The mapping goes between the input and the encoders, so its maps and per-stream switches
        // apply to this output.
        const Run run = Ffmpeg(QStringList{"-i", m_source} + m.arguments
                               + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", out});
        QVERIFY2(run.ok, qPrintable(run.error));
        const Contents contents = Probe(out);
        // The last is the chapter track, where MP4 keeps its chapters.
        QCOMPARE(contents.streams, (QStringList{"video,h264", "audio,aac", "audio,aac", "subtitle,mov_text",
                                                "subtitle,mov_text", "data,bin_data"}));
        // Both source chapters arrive, stored in the data track listed last above.
        QCOMPARE(contents.chapters, 2);
    }

    // The title and language of a track reach MP4 and MOV in the form each keeps.
    void titlesAndLanguagesWithFfmpeg_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("mp4") << ".mp4";
        QTest::newRow("mov") << ".mov";
    }

    // NoSubtitles leaves video and two audio tracks; audio a:1 is the German "Kommentar" track
    // whose tags are checked.
    void titlesAndLanguagesWithFfmpeg()
    {
        QFETCH(QString, extension);
        const StreamMapping m = MapStreams(ParseProbeDetails(SourceDetails), ContainerStreamsFor(extension),
                                           TrackChoice::NoSubtitles, true, true);
        const QString out = m_dir.filePath("named" + extension);
        const Run run = Ffmpeg(QStringList{"-i", m_source} + m.arguments
                               + QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-c:a", "aac", out});
        QVERIFY2(run.ok, qPrintable(run.error));
        QProcess p;
        // default=nw=1 prints bare "TAG:key=value" lines, which the contains() checks below match.
        p.start(FfprobePath(), {"-v", "error", "-select_streams", "a:1", "-show_entries",
                                "stream_tags=language,handler_name", "-of", "default=nw=1", out});
        QVERIFY(p.waitForFinished(30000));
        const QString tags = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(tags.contains("TAG:handler_name=Kommentar"), qPrintable(tags));
        // MOV must show the language as "ger" and MP4 as "deu", the forms the mapping rows give
        // for each.
        QVERIFY2(tags.contains(extension == ".mov" ? "TAG:language=ger" : "TAG:language=deu"), qPrintable(tags));
    }

    // A copied stream the container cannot take refuses the job; a copied rotated video that the
    // container cannot keep turned is told.
    void copyChecks_data()
    {
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("copyVideo");
        QTest::addColumn<bool>("copyAudio");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("notes");
        // A HEVC video stored turned by -90 degrees, with 16-bit PCM audio.
        const QByteArray hevcPcm = "stream\tindex=0\tkind=video\tcodec=hevc\trotation=-90\n"
                                   "stream\tindex=1\tkind=audio\tcodec=pcm_s16le\n";
        // MKV takes both streams copied, but the turn cannot be kept, so there is a note and no
        // refusal.
        QTest::newRow("copy into mkv") << hevcPcm << ".mkv" << true << true << ""
                                       << QStringList{"Video 0 is shown turned by -90 degrees, which MKV cannot keep when "
                                                      "the video is copied: it plays as it is stored"};
        // MP4 keeps the turn, so there is no note, but copied PCM audio is refused with a message
        // naming the codec and the setting to change.
        QTest::newRow("mp4 keeps the rotation, not PCM")
            << hevcPcm << ".mp4" << true << true
            << "Audio 1 (pcm_s16le) cannot be copied into MP4 as it is: pick another Audio Codec than \"Copy (no re-encoding)\"." << QStringList{};
        // Re-encoding the audio removes the refusal.
        QTest::newRow("PCM converted") << hevcPcm << ".mp4" << true << false << "" << QStringList{};
        // A refusal and a note can come together: AVI refuses HEVC and still reports the lost
        // turn.
        QTest::newRow("hevc into avi") << hevcPcm << ".avi" << true << false
                                       << "Video 0 (hevc) cannot be copied into AVI as it is: pick another Video Codec than \"Copy (no re-encoding)\"."
                                       << QStringList{"Video 0 is shown turned by -90 degrees, which AVI cannot keep when "
                                                      "the video is copied: it plays as it is stored"};
        // Re-encoded video produces no turn note, even into AVI.
        QTest::newRow("re-encoded video turns upright") << hevcPcm << ".avi" << false << true << "" << QStringList{};
        // An unknown container refuses nothing and still gets the turn note, named "FLV" in
        // capitals.
        QTest::newRow("a container ffmpeg decides") << hevcPcm << ".flv" << true << true << ""
                                                    << QStringList{"Video 0 is shown turned by -90 degrees, which FLV cannot "
                                                                   "keep when the video is copied: it plays as it is stored"};
    }

    // An empty refusal means the job may run; CopyNotes depends only on whether the video is
    // copied.
    void copyChecks()
    {
        QFETCH(QByteArray, details);
        QFETCH(QString, extension);
        QFETCH(bool, copyVideo);
        QFETCH(bool, copyAudio);
        const ContainerStreams rules = ContainerStreamsFor(extension);
        const StreamMapping m = MapStreams(ParseProbeDetails(details), rules, TrackChoice::AllTracks, true, true);
        QTEST(CopyRefusal(m, rules, copyVideo, copyAudio), "refusal");
        QTEST(CopyNotes(m, rules, copyVideo), "notes");
    }

    // What the table says a container takes copied reads back as the same codec; what it refuses
    // is refused by ffmpeg or reads back as something else.
    void copyTableHoldsForFfmpeg_data()
    {
        // Each row makes a one-second single-stream file with the given encoder and names the kind
        // and codec it should read back as.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QStringList>("encoder");
        const QStringList video{"-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=1", "-pix_fmt", "yuv420p"};
        const QStringList audio{"-f", "lavfi", "-i", "sine=duration=1:sample_rate=48000", "-ac", "2"};
        QTest::newRow("h264") << "video" << "h264" << video + QStringList{"-c:v", "libx264", "-preset", "ultrafast"};
        QTest::newRow("hevc") << "video" << "hevc" << video + QStringList{"-c:v", "libx265", "-preset", "ultrafast"};
        QTest::newRow("mpeg4") << "video" << "mpeg4" << video + QStringList{"-c:v", "mpeg4"};
        QTest::newRow("vp9") << "video" << "vp9" << video + QStringList{"-c:v", "libvpx-vp9", "-deadline", "realtime", "-cpu-used", "8"};
        QTest::newRow("aac") << "audio" << "aac" << audio + QStringList{"-c:a", "aac"};
        QTest::newRow("mp3") << "audio" << "mp3" << audio + QStringList{"-c:a", "libmp3lame"};
        QTest::newRow("opus") << "audio" << "opus" << audio + QStringList{"-c:a", "libopus"};
        QTest::newRow("flac") << "audio" << "flac" << audio + QStringList{"-c:a", "flac"};
        QTest::newRow("pcm_s16le") << "audio" << "pcm_s16le" << audio + QStringList{"-c:a", "pcm_s16le"};
    }

    void copyTableHoldsForFfmpeg()
    {
        QFETCH(QString, kind);
        QFETCH(QString, codec);
        QFETCH(QStringList, encoder);
        // Sources are MKV files named by codec, so rows do not overwrite each other's source.
        const QString source = m_dir.filePath("copy-" + codec + ".mkv");
        const Run made = Ffmpeg(encoder + QStringList{source});
        QVERIFY2(made.ok, qPrintable(made.error));
        // For each of the eight containers, copying the stream in must succeed and read back as
        // the same kind and codec exactly when TakesCopiedStream says the container takes it.
        for (const QString extension : {".mp4", ".mov", ".mkv", ".webm", ".avi", ".mp3", ".mpg", ".wmv"}) {
            const ContainerStreams rules = ContainerStreamsFor(extension);
            const QString out = m_dir.filePath("copied" + extension);
            // Without the removal, a failed copy would leave an earlier container's file for the
            // probe to read.
            QFile::remove(out);
            const Run run = Ffmpeg({"-i", source, "-c", "copy", out});
            const Contents contents = Probe(out);
            // value(0) is an empty string when the output has no streams, so an empty output never
            // counts as read back.
            const bool readsBack = run.ok && contents.streams.value(0) == kind + ',' + codec;
            QVERIFY2(readsBack == TakesCopiedStream(rules, kind, codec), qPrintable(extension + ": " + run.error));
        }
    }

    // The containers where ffmpeg loses German as "deu" but keeps it as "ger" are those the table
    // says keep QuickTime's list of languages (elsewhere "deu" is kept in some form, or no
    // language at all).
    void languagesHoldForFfmpeg()
    {
        // A short MP3 tone in a Matroska audio file; its audio is copied into each container
        // except WebM, where it is re-encoded as Opus.
        const QString source = m_dir.filePath("tone.mka");
        const Run made = Ffmpeg({"-f", "lavfi", "-i", "sine=duration=0.5", "-c:a", "libmp3lame", source});
        QVERIFY2(made.ok, qPrintable(made.error));
        for (const QString extension : {".mp4", ".mov", ".mkv", ".webm", ".avi", ".mp3", ".mpg", ".wmv"}) {
            // Returns the language tag as read back, empty when none was written, or "(failed)"
            // when ffmpeg or ffprobe failed, so a failed run is never taken for a lost tag.
            const auto readBack = [&](const QString &code) {
                const QString out = m_dir.filePath("language" + extension);
                QFile::remove(out);
                const QStringList audio = extension == ".webm" ? QStringList{"-c:a", "libopus"} : QStringList{"-c:a", "copy"};
                const Run run = Ffmpeg(QStringList{"-i", source, "-metadata:s:a:0", "language=" + code} + audio + QStringList{out});
                QProcess p;
                p.start(FfprobePath(), {"-v", "error", "-show_entries", "stream_tags=language", "-of", "csv=p=0", out});
                return run.ok && p.waitForFinished(30000) ? QString::fromUtf8(p.readAllStandardOutput().trimmed())
                                                          : QStringLiteral("(failed)");
            };
            // True only when "deu" reads back as nothing and "ger" reads back unchanged; the table
            // must mark exactly these containers as keeping QuickTime's languages.
            const bool onlyOtherCode = readBack("deu").isEmpty() && readBack("ger") == QLatin1String("ger");
            QVERIFY2(onlyOtherCode == ContainerStreamsFor(extension).quickTimeLanguages, qPrintable(extension));
        }
    }

    // Settings that change a copied stream cannot apply to it; the rest of the switches stay.
    void copiedStreamSwitches_data()
    {
        QTest::addColumn<QString>("arguments");
        QTest::addColumn<bool>("video");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QStringList>("notes");
        // Columns: the argument string with its leading space, whether video and audio end up
        // copied, the string that is kept, and the notes listing what was dropped.
        QTest::newRow("nothing copied") << " -c:v libx264 -s 640x480 -c:a aac -af volume=2" << false << false
                                        << " -c:v libx264 -s 640x480 -c:a aac -af volume=2" << QStringList{};
        // Copied video drops -s, -r and -vf with one note, in their original order; -pix_fmt and
        // all the audio switches stay.
        QTest::newRow("video copied") << " -c:v copy -s 640x480 -r 25 -vf yadif -pix_fmt yuv420p -c:a aac -ac 2"
                                      << true << false << " -c:v copy -pix_fmt yuv420p -c:a aac -ac 2"
                                      << QStringList{"The video is copied without re-encoding: -s 640x480, -r 25, -vf yadif left out"};
        // -vn and -b:a stay with copied streams; only -af and -ar are dropped, so only the sound
        // gets a note.
        QTest::newRow("both copied") << " -c:v copy -vn -c:a copy -b:a 128k -af volume=2 -ar 44100" << true << true
                                     << " -c:v copy -vn -c:a copy -b:a 128k"
                                     << QStringList{"The sound is copied without re-encoding: -af volume=2, -ar 44100 left out"};
        // A trailing switch with no value is kept as it stands, and nothing is reported.
        QTest::newRow("a switch without its value stays") << " -c:a copy -ac" << false << true << " -c:a copy -ac" << QStringList{};
    }

    void copiedStreamSwitches()
    {
        QFETCH(QString, arguments);
        const CopiedStreams plan = PlanCopiedStreams(arguments);
        QTEST(plan.video, "video");
        QTEST(plan.audio, "audio");
        QTEST(plan.arguments, "kept");
        QTEST(plan.notes, "notes");
    }

    // Case and the leading dot do not matter: ".FLV" is read as "flv", and "MKV" without a dot
    // still gets the MKV rules.
    void unknownContainersKeepTheFirstStreamsOnly()
    {
        const ContainerStreams rules = ContainerStreamsFor(".FLV");
        QCOMPARE(rules.container, QStringLiteral("flv"));
        // A container the table does not know gets every flag off and no text subtitles.
        QVERIFY(!rules.severalAudioTracks && !rules.attachments && !rules.chapters && !rules.pictureSubtitles);
        QCOMPARE(rules.textSubtitles, TextSubtitles::None);
        QCOMPARE(ContainerStreamsFor("MKV").textSubtitles, TextSubtitles::AsIs);
    }
};

// Builds main() around a QCoreApplication, since the tests need no GUI; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(ContainerStreamsTest)
#include "tst_containerstreams.moc"
