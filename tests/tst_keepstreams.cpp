// Nothing of an input is lost: the built tessivo-cli converts clips with several audio and subtitle
// tracks, chapters, a title, an attached font or a turned picture through every shipped profile and
// through the user's own copies of them, and ffprobe reads back what each output holds.
#include "convert/ContainerStreams.h"
#include "profiles/ProfileFile.h"
#include "storage/TNewInifile.h"
#include "tests/support/CliProgram.h"
#include "tests/support/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// What a description of a stream names besides its kind, a subtitle's codec and an attachment's
// file name.
enum Field {
    Codecs = 1,    // of video and audio
    Pictures = 2,  // a video's size and turn
    Languages = 4,
    Titles = 8,
    Defaults = 16,
    Forced = 32,
    Contents = 64, // a checksum of an attachment's bytes
};

struct StreamInfo
{
    QString kind;
    QString codec;
    QString language;
    QString title;
    bool isDefault = false;
    bool forced = false;
    int width = 0;
    int height = 0;
    int rotation = 0;
    QString fileName;
    QString mimeType;
    QString contents;
};

// "und" is no language; German reads back as "ger" from containers that keep the other ISO 639-2
// code of a language (QuickTime's list, ASF).
QString Language(const QString &code)
{
    if (code == QLatin1String("und"))
        return {};
    return code == QLatin1String("ger") ? QStringLiteral("deu") : code;
}

QString Describe(const StreamInfo &s, int fields)
{
    QStringList words{s.kind};
    const bool picture = s.kind == QLatin1String("video");
    if (s.kind == QLatin1String("subtitle") || ((picture || s.kind == QLatin1String("audio")) && (fields & Codecs)))
        words << s.codec;
    if (picture && (fields & Pictures)) {
        words << QStringLiteral("%1x%2").arg(s.width).arg(s.height);
        if (s.rotation != 0)
            words << QStringLiteral("turned %1").arg(s.rotation);
    }
    if (s.kind == QLatin1String("attachment"))
        words << s.fileName << s.mimeType;
    if ((fields & Contents) && !s.contents.isEmpty())
        words << s.contents;
    if ((fields & Languages) && !s.language.isEmpty())
        words << s.language;
    if ((fields & Titles) && !s.title.isEmpty())
        words << QLatin1Char('"') + s.title + QLatin1Char('"');
    if ((fields & Defaults) && s.isDefault)
        words << QStringLiteral("default");
    if ((fields & Forced) && s.forced)
        words << QStringLiteral("forced");
    return words.join(QLatin1Char(' '));
}

QByteArray Run(const QString &program, const QStringList &arguments)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, arguments);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
        return {};
    }
    return p.readAllStandardOutput();
}

bool Ffmpeg(const QStringList &arguments)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(FfmpegPath(), QStringList{"-v", "error", "-y"} + arguments);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (!ok)
        qWarning("ffmpeg failed: %s", p.readAllStandardError().constData());
    return ok;
}

// The boxes of ISO media data (MP4, MOV) one after another: each one's type and payload.
QList<std::pair<QByteArray, QByteArray>> Boxes(const QByteArray &data)
{
    QList<std::pair<QByteArray, QByteArray>> boxes;
    qsizetype at = 0;
    while (at + 8 <= data.size()) {
        quint64 size = qFromBigEndian<quint32>(data.constData() + at);
        qsizetype header = 8;
        if (size == 1 && at + 16 <= data.size()) {
            size = qFromBigEndian<quint64>(data.constData() + at + 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(data.size() - at);
        }
        if (size < quint64(header) || size > quint64(data.size() - at))
            break;
        boxes.append({data.mid(at + 4, 4), data.mid(at + header, qsizetype(size) - header)});
        at += qsizetype(size);
    }
    return boxes;
}

// The payload of the first box of that type; empty when there is none.
QByteArray FirstBox(const QByteArray &data, const QByteArray &type)
{
    for (const auto &[boxType, payload] : Boxes(data)) {
        if (boxType == type)
            return payload;
    }
    return {};
}

// The name each track of an MP4 or MOV file carries in its user data (moov/trak/udta/name), in
// track order: where ffmpeg keeps a stream's title there. ffprobe 5.1 does not read it back.
QStringList TrackNames(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList names;
    for (const auto &[type, trak] : Boxes(FirstBox(file.readAll(), "moov"))) {
        if (type == "trak")
            names << QString::fromUtf8(FirstBox(FirstBox(trak, "udta"), "name"));
    }
    return names;
}

// What ffprobe reads of a media file: its streams but for the data streams a muxer adds of its own
// accord (MP4's chapter track, DVD navigation packets), its chapters' titles and its title.
struct MediaContents
{
    QList<StreamInfo> streams;
    QList<int> indexes; // each stream's index in the file
    QStringList chapters;
    QString title;

    QStringList described(int fields) const
    {
        QStringList out;
        for (const StreamInfo &s : streams)
            out << Describe(s, fields);
        return out;
    }
};

MediaContents Probe(const QString &path)
{
    MediaContents contents;
    const QJsonObject json = QJsonDocument::fromJson(Run(FfprobePath(), {"-v", "error", "-of", "json", "-show_streams",
                                                                          "-show_chapters", "-show_format",
                                                                          "-show_data_hash", "CRC32", path}))
                                 .object();
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QStringList names = suffix == QLatin1String("mp4") || suffix == QLatin1String("mov") ? TrackNames(path)
                                                                                              : QStringList();
    for (const QJsonValue &value : json.value(QLatin1String("streams")).toArray()) {
        const QJsonObject stream = value.toObject();
        const QJsonObject tags = stream.value(QLatin1String("tags")).toObject();
        const QJsonObject marks = stream.value(QLatin1String("disposition")).toObject();
        StreamInfo s;
        s.kind = stream.value(QLatin1String("codec_type")).toString();
        if (s.kind == QLatin1String("data"))
            continue;
        const int index = stream.value(QLatin1String("index")).toInt();
        s.codec = stream.value(QLatin1String("codec_name")).toString();
        s.language = Language(tags.value(QLatin1String("language")).toString());
        s.title = tags.value(QLatin1String("title")).toString();
        if (s.title.isEmpty())
            s.title = names.value(index);
        s.isDefault = marks.value(QLatin1String("default")).toInt() != 0;
        s.forced = marks.value(QLatin1String("forced")).toInt() != 0;
        s.width = stream.value(QLatin1String("width")).toInt();
        s.height = stream.value(QLatin1String("height")).toInt();
        for (const QJsonValue &side : stream.value(QLatin1String("side_data_list")).toArray())
            s.rotation = side.toObject().value(QLatin1String("rotation")).toInt(s.rotation);
        if (s.kind == QLatin1String("attachment")) {
            s.fileName = tags.value(QLatin1String("filename")).toString();
            s.mimeType = tags.value(QLatin1String("mimetype")).toString();
            s.contents = stream.value(QLatin1String("extradata_hash")).toString();
        }
        contents.streams << s;
        contents.indexes << index;
    }
    for (const QJsonValue &chapter : json.value(QLatin1String("chapters")).toArray())
        contents.chapters << chapter.toObject().value(QLatin1String("tags")).toObject().value(QLatin1String("title")).toString();
    contents.title = json.value(QLatin1String("format")).toObject().value(QLatin1String("tags")).toObject()
                         .value(QLatin1String("title")).toString();
    return contents;
}

// Each packet's size and checksum, one a line, of one stream.
QByteArray Packets(const QString &path, int stream)
{
    const QJsonDocument json = QJsonDocument::fromJson(
        Run(FfprobePath(), {"-v", "error", "-select_streams", QString::number(stream), "-show_data_hash", "CRC32",
                            "-show_entries", "packet=size,data_hash", "-of", "json", path}));
    QByteArray packets;
    for (const QJsonValue &packet : json.object().value(QLatin1String("packets")).toArray())
        packets += packet.toObject().value(QLatin1String("size")).toString().toUtf8() + ' '
                   + packet.toObject().value(QLatin1String("data_hash")).toString().toUtf8() + '\n';
    return packets;
}

// What a container keeps of the streams it takes, as ffmpeg 5.1 writes it and reads it back.
struct Keeps
{
    QString subtitleCodec; // text subtitles' codec in the output; empty: none go in
    int fields = 0;        // of Languages, Titles, Defaults, Forced
    // MP4 and MOV show the first subtitle track when no track is marked default.
    bool firstSubtitleShown = false;
    bool title = false; // the file's own title
    QStringList said;   // the notes on the task's line, in order
};

// For film.mkv; a container a new shipped profile brings needs its line here.
const QHash<QString, Keeps> &KeepsOfContainers()
{
    const auto leftOut = [](const QString &container, const QStringList &what) {
        QStringList said;
        for (const QString &stream : what)
            said << stream + QStringLiteral(" cannot be stored in ") + container + QStringLiteral(": left out");
        return said;
    };
    const QString subtitles = QStringLiteral("Subtitle 3 (subrip, eng)|Subtitle 4 (subrip, deu)");
    const QString font = QStringLiteral("Attachment 5 (font.ttf)");
    static const QHash<QString, Keeps> keeps{
        {"mkv", {"subrip", Languages | Titles | Defaults | Forced, false, true, {}}},
        {"webm", {"webvtt", Languages | Titles | Defaults | Forced, false, true, leftOut("WEBM", {font})}},
        {"mp4", {"mov_text", Languages | Titles | Defaults | Forced, true, true, leftOut("MP4", {font})}},
        // Subtitles keep no forced mark in QuickTime's own form.
        {"mov", {"mov_text", Languages | Titles | Defaults, true, true, leftOut("MOV", {font})}},
        {"avi", {"", Titles, false, true,
                 leftOut("AVI", subtitles.split('|') << font) << "The 2 chapters cannot be stored in AVI: left out"}},
        {"wmv", {"", Languages, false, true, leftOut("WMV", subtitles.split('|') << font)}},
        {"mpg", {"", 0, false, false,
                 leftOut("MPG", subtitles.split('|') << font) << "The 2 chapters cannot be stored in MPG: left out"}},
        {"mp3", {"", 0, false, true, leftOut("MP3", QStringList{"Audio 2 (aac, deu)"} + subtitles.split('|') << font)}},
    };
    return keeps;
}

// One run of the tool on one input: its exit status, the lines it printed for the task after
// "Converting" (notes, then how it ended), with the folders written as IN and OUT, and the files
// it left in the output folder.
struct Conversion
{
    int exitCode = -1;
    QStringList said;
    QStringList files;
    QString output; // the one output's path
    QByteArray printed;
};

Conversion Convert(CliProgram &cli, const QString &profile, const QString &input, const QString &outFolder)
{
    cli.start({QStringLiteral("--profile"), profile, QStringLiteral("--output"), outFolder, input},
              QFileInfo(input).path());
    Conversion c;
    if (!cli.waitForEnd())
        return c;
    c.exitCode = cli.process.exitCode();
    c.printed = cli.process.readAllStandardOutput() + "\nstderr:\n" + cli.process.readAllStandardError();
    for (QString line : QString::fromUtf8(c.printed).split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("[1/1] ")) || line.startsWith(QLatin1String("[1/1] Converting ")))
            continue;
        line.replace(outFolder, QStringLiteral("OUT")).replace(QFileInfo(input).path(), QStringLiteral("IN"));
        c.said << line.mid(6);
    }
    c.files = QDir(outFolder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    if (c.files.size() == 1)
        c.output = QDir(outFolder).filePath(c.files.first());
    return c;
}

// A copy of a shipped profile with some of its choices changed ("Tracks=1": the Tracks list's
// second item), saved under a name of its own in the user's profile folder: with a program folder
// that can be written, its Profiles folder.
void SaveUserCopy(const CliProgram &cli, const QString &shipped, const QString &name, const QStringList &changes)
{
    const QString path = cli.folder.profiles() + name + QStringLiteral(".apf");
    QFile::remove(path);
    QVERIFY(QFile::copy(cli.folder.profiles() + shipped + QStringLiteral(".apf"), path));
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    auto *ini = new TNewInifile(path);
    for (const QString &change : changes) {
        const QString section = change.section(QLatin1Char('='), 0, 0);
        QVERIFY2(ini->ReadInteger(section, QStringLiteral("Index"), -1) >= 0, qPrintable(change));
        ini->WriteInteger(section, QStringLiteral("Index"), change.section(QLatin1Char('='), 1).toInt());
    }
    TNewInifile::SaveAndFree(ini);
}

} // namespace

class KeepStreamsTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_clips;
    QString clip(const QString &name) const { return m_clips.filePath(name); }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo(qEnvironmentVariable("TESSIVO_CLI")).isExecutable());
        QVERIFY(MakeFilm(clip("film.mkv")));
        const MediaContents film = Probe(clip("film.mkv"));
        QCOMPARE(film.described(Codecs | Languages | Titles | Defaults | Forced),
                 (QStringList{"video h264 default", "audio aac eng default", "audio aac deu \"Kommentar\"",
                              "subtitle subrip eng", "subtitle subrip deu forced", "attachment font.ttf font/ttf"}));
        QCOMPARE(film.chapters, (QStringList{"Anfang", "Ende"}));
        QCOMPARE(film.title, QStringLiteral("Der Film"));

        // A phone's clip: stored 320x240, shown turned by 90 degrees.
        QVERIFY(MakeClip(clip("upright.mp4"), 2, QStringLiteral("320x240"),
                         {"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac"}));
        QVERIFY(Ffmpeg({"-i", clip("upright.mp4"), "-c", "copy", "-metadata:s:v:0", "rotate=90", clip("phone.mp4")}));
        QCOMPARE(Probe(clip("phone.mp4")).described(Pictures), (QStringList{"video 320x240 turned 90", "audio"}));

        // HEVC and PCM: the sound does not fit an MP4 as it is.
        QVERIFY(MakeClip(clip("odd.mkv"), 2, QStringLiteral("320x240"),
                         {"-c:v", "libx265", "-preset", "ultrafast", "-x265-params", "log-level=error", "-c:a", "pcm_s16le"}));
        QCOMPARE(Probe(clip("odd.mkv")).described(Codecs), (QStringList{"video hevc", "audio pcm_s16le"}));
    }

    // Every shipped profile on film.mkv: each stream the container can hold is there, with what
    // the container keeps of its language, title and marks, and each it cannot hold is named once
    // on the task's line; the task ends complete.
    void everyShippedProfile_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("container");
        const QDir shipped(qEnvironmentVariable("TESSIVO_PROFILES"));
        const QStringList files = shipped.entryList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name);
        QVERIFY(files.size() >= 10);
        for (const QString &file : files) {
            const TNewInifile ini(shipped.filePath(file));
            QTest::newRow(qPrintable(QFileInfo(file).completeBaseName()))
                << QFileInfo(file).completeBaseName() << ProfileType(ini).toLower();
        }
    }

    void everyShippedProfile()
    {
        QFETCH(QString, profile);
        QFETCH(QString, container);
        QVERIFY2(KeepsOfContainers().contains(container), qPrintable("what " + container + " keeps is not known here"));
        const Keeps keeps = KeepsOfContainers().value(container);
        const ContainerStreams rules = ContainerStreamsFor(container);

        // What the container can hold of the input, as it can hold it.
        const MediaContents film = Probe(clip("film.mkv"));
        QStringList expected;
        int audio = 0;
        bool subtitleShown = false;
        for (StreamInfo s : film.streams) {
            if (s.kind == QLatin1String("video") && container == QLatin1String("mp3"))
                continue;
            if (s.kind == QLatin1String("audio") && audio++ > 0 && !rules.severalAudioTracks)
                continue;
            if (s.kind == QLatin1String("subtitle")) {
                if (rules.textSubtitles == TextSubtitles::None)
                    continue;
                s.codec = keeps.subtitleCodec;
                s.isDefault = s.isDefault || (keeps.firstSubtitleShown && !subtitleShown);
                subtitleShown = true;
            }
            if (s.kind == QLatin1String("attachment") && !rules.attachments)
                continue;
            expected << Describe(s, keeps.fields | Contents);
        }

        QTemporaryDir out;
        CliProgram cli;
        const Conversion c = Convert(cli, profile, clip("film.mkv"), out.path());
        QVERIFY2(c.exitCode == 0, c.printed.constData());
        QCOMPARE(c.said, keeps.said + QStringList{"Complete OUT/film." + container});
        QCOMPARE(c.files, QStringList{"film." + container});
        const MediaContents output = Probe(c.output);
        QCOMPARE(output.described(keeps.fields | Contents), expected);
        QCOMPARE(output.chapters, rules.chapters ? film.chapters : QStringList());
        QCOMPARE(output.title, keeps.title ? film.title : QString());
    }

    // What a profile, as shipped or as the user changed it, makes of an input: the streams of the
    // output (none: nothing written), its chapters, and the task's lines after "Converting".
    void profileOnInput_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QStringList>("changes"); // of a user's copy; none: the profile as shipped
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("streams");
        QTest::addColumn<QStringList>("chapters");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<bool>("copied"); // every stream's packets as they were

        const QString mkv = QStringLiteral("MKV - H.264 + AAC");
        const QString mp4 = QStringLiteral("MP4 - H.264 + AAC");
        const QString remux = QStringLiteral("MKV - Copy all tracks (no re-encoding)");
        const QStringList chapters{"Anfang", "Ende"};
        const QString turned = QStringLiteral("Video 0 is shown turned by 90 degrees, which MKV cannot keep when the "
                                              "video is copied: it plays as it is stored");
        QTest::newRow("MKV keeps both audio and both SubRip tracks")
            << mkv << QStringList{} << "film.mkv"
            << QStringList{"video h264 320x240", "audio aac eng", "audio aac deu \"Kommentar\"", "subtitle subrip eng",
                           "subtitle subrip deu", "attachment font.ttf font/ttf"}
            << chapters << QStringList{"Complete OUT/film.mkv"} << false;
        QTest::newRow("MP4 keeps both audio tracks and both subtitles as mov_text")
            << mp4 << QStringList{} << "film.mkv"
            << QStringList{"video h264 320x240", "audio aac eng", "audio aac deu \"Kommentar\"", "subtitle mov_text eng",
                           "subtitle mov_text deu"}
            << chapters
            << QStringList{"Attachment 5 (font.ttf) cannot be stored in MP4: left out", "Complete OUT/film.mp4"} << false;
        QTest::newRow("first audio track only")
            << mkv << QStringList{"Tracks=1"} << "film.mkv"
            << QStringList{"video h264 320x240", "audio aac eng", "subtitle subrip eng", "subtitle subrip deu",
                           "attachment font.ttf font/ttf"}
            << chapters << QStringList{"Complete OUT/film.mkv"} << false;
        QTest::newRow("no subtitles")
            << mkv << QStringList{"Tracks=2"} << "film.mkv"
            << QStringList{"video h264 320x240", "audio aac eng", "audio aac deu \"Kommentar\"",
                           "attachment font.ttf font/ttf"}
            << chapters << QStringList{"Complete OUT/film.mkv"} << false;
        QTest::newRow("audio disabled: none at all, and nothing said of it")
            << mkv << QStringList{"Disable Audio=1"} << "film.mkv"
            << QStringList{"video h264 320x240", "subtitle subrip eng", "subtitle subrip deu", "attachment font.ttf font/ttf"}
            << chapters << QStringList{"Complete OUT/film.mkv"} << false;
        QTest::newRow("remux: every stream copied")
            << remux << QStringList{} << "film.mkv"
            << QStringList{"video h264 320x240", "audio aac eng", "audio aac deu \"Kommentar\"", "subtitle subrip eng",
                           "subtitle subrip deu", "attachment font.ttf font/ttf"}
            << chapters << QStringList{"Complete OUT/film.mkv"} << true;
        QTest::newRow("a copy that does not fit fails at once, writing nothing")
            << mp4 << QStringList{"Video Codec=1", "Audio Codec=1"} << "odd.mkv" << QStringList{} << QStringList{}
            << QStringList{"Failed IN/odd.mkv: Audio 1 (pcm_s16le) cannot be copied into MP4 as it is: pick another "
                           "Audio Codec than \"Copy (no re-encoding)\"."}
            << false;
        QTest::newRow("a turned clip comes out upright") << mp4 << QStringList{} << "phone.mp4"
                                                          << QStringList{"video h264 240x320", "audio aac"} << QStringList{}
                                                          << QStringList{"Complete OUT/phone.mp4"} << false;
        QTest::newRow("a turned clip copied into MP4 stays turned")
            << mp4 << QStringList{"Video Codec=1"} << "phone.mp4" << QStringList{"video h264 320x240 turned 90", "audio aac"}
            << QStringList{} << QStringList{"Complete OUT/phone.mp4"} << false;
        QTest::newRow("a turned clip copied into MKV: said")
            << remux << QStringList{} << "phone.mp4" << QStringList{"video h264 320x240", "audio aac"} << QStringList{}
            << QStringList{turned, "Complete OUT/phone.mkv"} << true;
    }

    void profileOnInput()
    {
        QFETCH(QString, profile);
        QFETCH(QStringList, changes);
        QFETCH(QString, input);
        QFETCH(QStringList, streams);
        QFETCH(bool, copied);
        CliProgram cli;
        QString name = profile;
        if (!changes.isEmpty()) {
            name = QStringLiteral("Mine");
            SaveUserCopy(cli, profile, name, changes);
            if (QTest::currentTestFailed())
                return;
        }
        QTemporaryDir out;
        const Conversion c = Convert(cli, name, clip(input), out.path());
        QVERIFY2(c.exitCode == (streams.isEmpty() ? 1 : 0), c.printed.constData());
        QTEST(c.said, "said");
        if (streams.isEmpty()) {
            QCOMPARE(c.files, QStringList());
            return;
        }
        QCOMPARE(c.files.size(), 1);
        const MediaContents output = Probe(c.output);
        QCOMPARE(output.described(Codecs | Pictures | Languages | Titles), streams);
        QTEST(output.chapters, "chapters");
        if (!copied)
            return;
        // Not re-encoded: each stream's packets are those of the input.
        const MediaContents source = Probe(clip(input));
        QCOMPARE(output.streams.size(), source.streams.size());
        for (qsizetype i = 0; i < output.streams.size(); ++i) {
            QCOMPARE(output.streams.at(i).codec, source.streams.at(i).codec);
            QCOMPARE(Describe(output.streams.at(i), Contents), Describe(source.streams.at(i), Contents));
            const QByteArray packets = Packets(c.output, output.indexes.at(i));
            QVERIFY(!packets.isEmpty() || output.streams.at(i).kind == QLatin1String("attachment"));
            QVERIFY2(packets == Packets(clip(input), source.indexes.at(i)), qPrintable(Describe(output.streams.at(i), 0)));
        }
    }
};

QTEST_GUILESS_MAIN(KeepStreamsTest)
#include "tst_keepstreams.moc"
