/*
 * Tests the check that stands between a profile and the transcoder command line.
 * BuildProfileArguments reads a profile file, checks its values and returns the argument text, or
 * throws TessivoError naming the profile, the parameter and the refused word. Most tests write a
 * small profile through the Profile helper into a temporary folder that init makes fresh, and a
 * Shown callback supplies what the panel shows for each parameter. Other tests run
 * CheckProfileValues and the lower-level words and scan functions over the shipped profiles found
 * through TESSIVO_PROFILES, and compare takesValue with how the real transcoder, found through
 * TESSIVO_FFMPEG, reads each of its options.
 */
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "profiles/TranscoderArgumentCheck.h"
#include "storage/TNewInifile.h"
#include "tests/support/CoreTestApplication.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// What a profile may hand the transcoder: stored values may carry several options but never a
// file of their own or an option, format, filter or setting that reads or writes one; a text the
// user entered is one value of its switch's kind.
class TestTranscoderArgumentCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before each test function, so every test starts with a new empty
    // temporary folder.
    void init();

    void storedValueRefused_data();
    void storedValueRefused();
    void typedValueRefused_data();
    void typedValueRefused();
    void accepted_data();
    void accepted();
    void refusedWhenShownToo();
    void shippedItemsPass_data();
    void shippedItemsPass();
    void shippedProfilesPass_data();
    void shippedProfilesPass();
    void optionsReadAsTheTranscoderReadsThem();

private:
    // Writes the content to Test.apf in the folder init made and returns its path; every call
    // within one test uses that same path.
    QString writeProfile(const QByteArray &content);

    // Replaced in init; assigning a new folder deletes the previous QTemporaryDir, which removes
    // its folder.
    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

// A profile "Test" with one pick list P (cmd, the given item values, the first item shown) and a
// free text F with the given switch.
QByteArray Profile(const QByteArray &cmd, const QByteArray &value, const QByteArray &freeCmd = "-metadata")
{
    // P is a pick list whose one caption and one value are each followed by a comma, with Index=0
    // choosing that item; F is an editable free text whose caption and value are empty. Lines end
    // in CRLF, and cmd and value are pasted in as they are, so a row can put several words or a
    // form feed into them.
    return "[Main]\r\nType=mp4\r\nPara=2\r\n0=P\r\n1=F\r\n[P]\r\nSort=1\r\nList=1\r\ncmd=" + cmd
           + "\r\nCaption=Chosen,\r\nValue=" + value
           + ",\r\nIndex=0\r\n[F]\r\nSort=3\r\nList=0\r\nReadOnly=0\r\ncmd=" + freeCmd + "\r\nCaption=\r\nValue=\r\n";
}

// The returned callback answers P with its caption Chosen, every other Advanced parameter with the
// typed text and all the rest with an empty text.
ProfileRowValue Shown(const QString &freeText)
{
    return [freeText](ProfileGroup group, const QString &name) {
        if (name == QLatin1String("P"))
            return QStringLiteral("Chosen");
        return group == ProfileGroup::Advanced ? freeText : QString();
    };
}

// Lists the .apf files of the folder named by TESSIVO_PROFILES in name order;
// shippedItemsPass_data fails when this list is empty.
QStringList ShippedProfiles()
{
    QStringList paths;
    const QDir shipped(qEnvironmentVariable("TESSIVO_PROFILES"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name))
        paths << shipped.filePath(name);
    return paths;
}

} // namespace

void TestTranscoderArgumentCheck::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

QString TestTranscoderArgumentCheck::writeProfile(const QByteArray &content)
{
    const QString path = FDir->filePath(QStringLiteral("Test.apf"));
    WriteFile(path, content);
    return path;
}

// Each row gives the switch and the item value of P and the word the error message must quote; the
// groups are words taken as files, options, formats, encoder library settings and filters that
// touch files.
void TestTranscoderArgumentCheck::storedValueRefused_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("word");

    // Words the transcoder would take as files.
    QTest::newRow("an output after the size")
        << QByteArray("-s") << QByteArray("320x240 -y /tmp/injected.mp4") << "/tmp/injected.mp4";
    QTest::newRow("an output after the codec")
        << QByteArray("-c:v") << QByteArray("libx265 -tag:v hvc1 out.mkv") << "out.mkv";
    // A lone dash as a word would name standard output as a file.
    QTest::newRow("standard output") << QByteArray("-c:a") << QByteArray("aac -") << "-";
    QTest::newRow("after a switch") << QByteArray("-an") << QByteArray("x.mp4") << "x.mp4";
    QTest::newRow("after a switch with no") << QByteArray("-nostdin") << QByteArray("x.mp4") << "x.mp4";
    QTest::newRow("after a switch with no, stream given")
        << QByteArray("-noautorotate") << QByteArray("x.mp4") << "x.mp4";
    QTest::newRow("end of options") << QByteArray("-c:v") << QByteArray("copy -- x.mp4") << "--";
    // A backslash value stands for no value, as shippedItemsPass_data shows by turning it into an
    // empty text; -b:v then has nothing after it and would take the next parameter's switch as its
    // value.
    QTest::newRow("option without its value") << QByteArray("-b:v") << QByteArray("\\") << "-b:v";
    // Found by fuzzing: white space other than a blank stays in the word, so this is an unknown
    // option that would take the next parameter's switch as its value.
    QTest::newRow("a switch with a form feed") << QByteArray("-vn\f") << QByteArray("\\") << "-vn\f";
    // -metadata takes -y as its value, so x.mp4 is left over as a file.
    QTest::newRow("a value taking the next option") << QByteArray("-metadata") << QByteArray("-y x.mp4") << "x.mp4";
    // Options that read or write files or open devices.
    QTest::newRow("input") << QByteArray("-i") << QByteArray("/etc/passwd") << "-i";
    QTest::newRow("input after a value") << QByteArray("-c:v") << QByteArray("libx264 -i /etc/passwd") << "-i";
    QTest::newRow("pass log") << QByteArray("-passlogfile") << QByteArray("/tmp/log") << "-passlogfile";
    // -pass is refused even with a plain number; the word reported is the option itself.
    QTest::newRow("pass") << QByteArray("-pass") << QByteArray("1") << "-pass";
    QTest::newRow("vstats") << QByteArray("-vstats") << QByteArray("\\") << "-vstats";
    QTest::newRow("vstats file") << QByteArray("-vstats_file") << QByteArray("/tmp/v") << "-vstats_file";
    QTest::newRow("report") << QByteArray("-report") << QByteArray("\\") << "-report";
    QTest::newRow("progress") << QByteArray("-progress") << QByteArray("/tmp/p") << "-progress";
    QTest::newRow("sdp file") << QByteArray("-sdp_file") << QByteArray("/tmp/s") << "-sdp_file";
    QTest::newRow("attach") << QByteArray("-attach") << QByteArray("/etc/passwd") << "-attach";
    QTest::newRow("dump attachment") << QByteArray("-dump_attachment:t:0") << QByteArray("/tmp/a")
                                     << "-dump_attachment:t:0";
    QTest::newRow("filter script") << QByteArray("-filter_script:v") << QByteArray("/tmp/f") << "-filter_script:v";
    QTest::newRow("complex filter script")
        << QByteArray("-filter_complex_script") << QByteArray("/tmp/f") << "-filter_complex_script";
    QTest::newRow("preset file") << QByteArray("-fpre") << QByteArray("/tmp/p.ffpreset") << "-fpre";
    QTest::newRow("video preset") << QByteArray("-vpre") << QByteArray("slow") << "-vpre";
    QTest::newRow("device") << QByteArray("-init_hw_device") << QByteArray("vaapi=a:/dev/dri/renderD128")
                            << "-init_hw_device";
    QTest::newRow("segment list") << QByteArray("-segment_list") << QByteArray("/tmp/l.m3u8") << "-segment_list";
    QTest::newRow("hls segments") << QByteArray("-hls_segment_filename") << QByteArray("/tmp/%d.ts")
                                  << "-hls_segment_filename";
    // Formats that write beside the output.
    QTest::newRow("hls") << QByteArray("-f") << QByteArray("hls") << "hls";
    QTest::newRow("segment") << QByteArray("-c:v") << QByteArray("copy -f segment") << "segment";
    QTest::newRow("tee") << QByteArray("-f") << QByteArray("tee") << "tee";
    // Settings handed to the encoder libraries.
    QTest::newRow("x265 csv") << QByteArray("-x265-params") << QByteArray("crf=20:csv=/tmp/c.csv") << "csv";
    QTest::newRow("x265 analysis") << QByteArray("-x265-params") << QByteArray("analysis-save=/tmp/a")
                                   << "analysis-save";
    QTest::newRow("x264 stats") << QByteArray("-x264-params") << QByteArray("stats=/tmp/s") << "stats";
    QTest::newRow("x264 options") << QByteArray("-x264opts") << QByteArray("qpfile=/tmp/q") << "qpfile";
    QTest::newRow("svt-av1 film grain table")
        << QByteArray("-svtav1-params") << QByteArray("fgs-table=/tmp/t") << "fgs-table";
    // Quoting a setting name does not hide it, and the error names it without the quotes.
    QTest::newRow("quoted setting") << QByteArray("-x265-params") << QByteArray("'csv'=/tmp/c") << "csv";
    // Filters that read or write files or load code.
    QTest::newRow("movie") << QByteArray("-vf") << QByteArray("movie=/etc/passwd") << "movie";
    QTest::newRow("amovie") << QByteArray("-af") << QByteArray("amovie=/tmp/a.wav,volume=2") << "amovie";
    QTest::newRow("subtitles") << QByteArray("-vf") << QByteArray("yadif,subtitles=/tmp/s.srt") << "subtitles";
    QTest::newRow("lut3d") << QByteArray("-filter:v") << QByteArray("lut3d=/tmp/c.cube") << "lut3d";
    QTest::newRow("sendcmd in a complex graph")
        << QByteArray("-filter_complex") << QByteArray("null;sendcmd=f=/tmp/c") << "sendcmd";
    QTest::newRow("lavfi zmq") << QByteArray("-lavfi") << QByteArray("zmq") << "zmq";
    QTest::newRow("frei0r") << QByteArray("-vf") << QByteArray("frei0r=/tmp/lib.so") << "frei0r";
    QTest::newRow("ladspa") << QByteArray("-af") << QByteArray("ladspa=f=/tmp/lib.so") << "ladspa";
    QTest::newRow("dnn") << QByteArray("-vf") << QByteArray("dnn_processing=model=/tmp/m") << "dnn_processing";
    QTest::newRow("drawtext font file") << QByteArray("-vf") << QByteArray("drawtext=text=a:fontfile=/tmp/f.ttf")
                                        << "drawtext";
    QTest::newRow("drawtext font file by position")
        << QByteArray("-vf") << QByteArray("drawtext=/tmp/f.ttf") << "drawtext";
    QTest::newRow("psnr statistics") << QByteArray("-vf") << QByteArray("psnr=stats_file=/tmp/p") << "psnr";
    QTest::newRow("metadata file") << QByteArray("-vf") << QByteArray("metadata=mode=print:file=/tmp/m") << "metadata";
    QTest::newRow("any file setting") << QByteArray("-vf") << QByteArray("scale=320:240,null=filename=/tmp/x")
                                      << "null";
    // A backslash inside the name, quotes around it or an @ instance name do not hide a filter,
    // and the error names the bare filter.
    QTest::newRow("escaped name") << QByteArray("-vf") << QByteArray("mo\\vie=/etc/passwd") << "movie";
    QTest::newRow("quoted name") << QByteArray("-vf") << QByteArray("'movie'=/etc/passwd") << "movie";
    QTest::newRow("named instance") << QByteArray("-vf") << QByteArray("null@a,movie@b=/etc/passwd") << "movie";
    // The switch is scanned as well, so a cmd of several words is checked like a value.
    QTest::newRow("in the switch itself") << QByteArray("-i /etc/passwd -c:v") << QByteArray("libx264") << "-i";
}

void TestTranscoderArgumentCheck::storedValueRefused()
{
    QFETCH(QByteArray, cmd);
    QFETCH(QByteArray, value);
    QFETCH(QString, word);
    const QString path = writeProfile(Profile(cmd, value));
    // Kept to compare with the file after the refusal.
    const QByteArray before = ReadAll(path);
    try {
        const QString arguments = BuildProfileArguments(path, Shown(QString()));
        QFAIL(qPrintable(QStringLiteral("built: ") + arguments));
    } catch (const TessivoError &e) {
        // The error must quote the profile name, parameter P and the refused word; QFAIL runs only
        // when no exception came.
        QVERIFY2(e.message().contains(QStringLiteral("\"Test\"")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QStringLiteral("parameter \"P\"")), qPrintable(e.message()));
        QVERIFY2(e.message().contains(QLatin1Char('"') + word + QLatin1Char('"')), qPrintable(e.message()));
    }
    // Refused before anything was written back.
    QCOMPARE(ReadAll(path), before);
}

// F's switch fixes the kind of typed value, as the rows show: a WxH size with positive decimal
// numbers, a frame rate whose fraction has a non-zero denominator, a bit rate that is not a word,
// an aspect without blanks, whole non-negative numbers for sample rate and channels, a single word
// for text that does not begin with a dash, and a filter checked like a stored one.
void TestTranscoderArgumentCheck::typedValueRefused_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QString>("typed");

    QTest::newRow("size with an output") << QByteArray("-s") << "320x240 -y /tmp/injected.mp4";
    QTest::newRow("size not WxH") << QByteArray("-s") << "hd720";
    QTest::newRow("size of zero") << QByteArray("-s") << "0x240";
    QTest::newRow("negative size") << QByteArray("-s") << "-320x240";
    QTest::newRow("size in hexadecimal") << QByteArray("-s") << "$140x240";
    QTest::newRow("frame rate with an option") << QByteArray("-r") << "25 -i x";
    QTest::newRow("frame rate fraction of zero") << QByteArray("-r") << "25/0";
    QTest::newRow("bit rate word") << QByteArray("-b:v") << "fast";
    QTest::newRow("aspect with blanks") << QByteArray("-aspect") << "16 : 9";
    QTest::newRow("sample rate decimal") << QByteArray("-ar") << "44.1";
    QTest::newRow("channels negative") << QByteArray("-ac") << "-2";
    QTest::newRow("text with a blank") << QByteArray("-metadata") << "title=Two words";
    QTest::newRow("text that is an option") << QByteArray("-metadata") << "-y";
    QTest::newRow("text with a tab") << QByteArray("-metadata") << "a\tb";
    QTest::newRow("filter that reads a file") << QByteArray("-vf") << "movie=/etc/passwd";
}

void TestTranscoderArgumentCheck::typedValueRefused()
{
    QFETCH(QByteArray, cmd);
    QFETCH(QString, typed);
    // P gets a harmless stored value, so only the typed text can cause the refusal.
    const QString path = writeProfile(Profile("-c:v", "libx264", cmd));
    try {
        const QString arguments = BuildProfileArguments(path, Shown(typed));
        QFAIL(qPrintable(QStringLiteral("built: ") + arguments));
    } catch (const TessivoError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("parameter \"F\"")), qPrintable(e.message()));
        // The error quotes the typed text as it was given.
        QVERIFY2(e.message().contains(typed), qPrintable(e.message()));
    }
}

// Each parameter adds a blank, its switch, a blank and its value: " -an" plus a blank and an empty
// value, then " -b:v 2500k", gives two blanks between them, and blanks typed around a value are
// kept. An empty typed text leaves F out entirely.
void TestTranscoderArgumentCheck::accepted_data()
{
    QTest::addColumn<QByteArray>("cmd");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("freeCmd");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    QTest::newRow("codec with its tag") << QByteArray("-c:v") << QByteArray("libx265 -tag:v hvc1") << QByteArray("-s")
                                        << "640x480"
                                        << " -c:v libx265 -tag:v hvc1 -s 640x480";
    QTest::newRow("codec with a preset") << QByteArray("-c:v") << QByteArray("libx264 -preset slow -crf 20")
                                         << QByteArray("-r") << "30000/1001"
                                         << " -c:v libx264 -preset slow -crf 20 -r 30000/1001";
    QTest::newRow("switch alone") << QByteArray("-an") << QByteArray("\\") << QByteArray("-b:v") << "2500k"
                                  << " -an  -b:v 2500k";
    QTest::newRow("switch with no") << QByteArray("-noautorotate") << QByteArray("\\") << QByteArray("-aspect")
                                    << "16:9"
                                    << " -noautorotate  -aspect 16:9";
    QTest::newRow("filters") << QByteArray("-vf") << QByteArray("scale=320:240;setsar=1") << QByteArray("-ar")
                             << "48000"
                             << " -vf scale=320:240;setsar=1 -ar 48000";
    // drawtext without a font file and ametadata that only prints pass, though other rows refuse
    // both filters when they name a file.
    QTest::newRow("text without a file") << QByteArray("-vf") << QByteArray("drawtext=text=hello:fontsize=20")
                                         << QByteArray("-crf") << "23.5"
                                         << " -vf drawtext=text=hello:fontsize=20 -crf 23.5";
    QTest::newRow("metadata printed") << QByteArray("-af") << QByteArray("ametadata=print") << QByteArray("-ac") << "2"
                                      << " -af ametadata=print -ac 2";
    QTest::newRow("encoder settings") << QByteArray("-x265-params") << QByteArray("crf=20:bframes=4")
                                      << QByteArray("-aspect") << "1.78"
                                      << " -x265-params crf=20:bframes=4 -aspect 1.78";
    QTest::newRow("flags and maps") << QByteArray("-movflags") << QByteArray("+faststart -map 0:v -map 0:a")
                                    << QByteArray("-metadata") << "title=Holiday"
                                    << " -movflags +faststart -map 0:v -map 0:a -metadata title=Holiday";
    QTest::newRow("a format of one file") << QByteArray("-f") << QByteArray("matroska") << QByteArray("-metadata") << ""
                                          << " -f matroska";
    QTest::newRow("blanks around a typed size")
        << QByteArray("-an") << QByteArray("\\") << QByteArray("-s") << " 640x480 "
        << " -an  -s  640x480 ";
}

void TestTranscoderArgumentCheck::accepted()
{
    QFETCH(QByteArray, cmd);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, freeCmd);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const QString path = writeProfile(Profile(cmd, value, freeCmd));
    try {
        QCOMPARE(BuildProfileArguments(path, Shown(typed)), expected);
    } catch (const TessivoError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

void TestTranscoderArgumentCheck::refusedWhenShownToo()
{
    // An item that is not chosen is refused all the same, and so is a stored free text of the
    // wrong kind where the panel would show it.
    QByteArray content = Profile("-c:v", "libx264,libx265 /tmp/x.mp4");
    content.replace("Caption=Chosen,", "Caption=Chosen,Other,");
    const QString path = writeProfile(content);
    TNewInifile ini(path);
    QVERIFY_THROWS_EXCEPTION(TessivoError, CheckProfileValues(ini, false));

    // F's stored caption is a size followed by -y and an output path, text the panel would show as
    // typed.
    const QString typed = writeProfile(
        Profile("-c:v", "libx264", "-s").replace("Caption=\r\n", "Caption=1x1 -y x.mp4\r\n"));
    TNewInifile free(typed);
    CheckProfileValues(free, false); // the editor shows it, to be put right
    // With true, the stored caption of F is checked as if typed, and it is refused.
    QVERIFY_THROWS_EXCEPTION(TessivoError, CheckProfileValues(free, true));
}

// Makes one row for each non-empty item of every shipped profile: a pick list pairs each value
// with the caption at the same position, and a free text uses its value when read-only and its
// caption otherwise. Parameters without a switch are skipped, and a backslash value becomes an
// empty text, so the row holds the switch and a trailing blank.
void TestTranscoderArgumentCheck::shippedItemsPass_data()
{
    QTest::addColumn<QString>("switches");
    const QStringList profiles = ShippedProfiles();
    // A QVERIFY failing in a data function fails the test, so a TESSIVO_PROFILES folder without
    // profiles cannot pass with no rows.
    QVERIFY(!profiles.isEmpty());
    for (const QString &path : profiles) {
        const TNewInifile ini(path);
        const int count = ProfileParameterCount(ini);
        ProfileGroup group = ProfileGroup::Advanced;
        for (int i = 0; i < count; ++i) {
            const ProfileParameter p = ReadProfileParameter(ini, i, group);
            // ReadProfileParameter takes the group found so far, so the group is carried from each
            // parameter to the next.
            group = p.group;
            const QStringList values = p.isList ? SplitItemList(p.value)
                                                : QStringList{p.readOnly ? p.value : p.caption};
            const QStringList captions = p.isList ? SplitItemList(p.caption) : QStringList{p.caption};
            for (qsizetype k = 0; k < values.size(); ++k) {
                if (p.cmd.isEmpty() || values.at(k).isEmpty())
                    continue;
                const QString value = values.at(k) == QLatin1String("\\") ? QString() : values.at(k);
                // A row name joins the profile's base name, the parameter name and the item
                // caption; captions.value(k) gives an empty caption when the caption list is
                // shorter.
                QTest::addRow("%s / %s / %s", qPrintable(QFileInfo(path).completeBaseName()), qPrintable(p.name),
                              qPrintable(captions.value(k)))
                    << p.cmd + QLatin1Char(' ') + value;
            }
        }
    }
}

void TestTranscoderArgumentCheck::shippedItemsPass()
{
    QFETCH(QString, switches);
    const TranscoderArgumentCheck::Finding finding = TranscoderArgumentCheck::scan(
        TranscoderArgumentCheck::words(switches));
    // A Finding converts to true when scan refused a word, and that word goes into the failure
    // message.
    QVERIFY2(!finding, qPrintable(finding.word));
}

void TestTranscoderArgumentCheck::shippedProfilesPass_data()
{
    QTest::addColumn<QString>("path");
    // One row for each shipped profile, named by its base name.
    for (const QString &path : ShippedProfiles())
        QTest::newRow(qPrintable(QFileInfo(path).completeBaseName())) << path;
}

void TestTranscoderArgumentCheck::shippedProfilesPass()
{
    QFETCH(QString, path);
    const TNewInifile ini(path); // dropped unwritten
    try {
        // The whole profile is checked, stored free texts included.
        CheckProfileValues(ini, true);
    } catch (const TessivoError &e) {
        QFAIL(qPrintable(e.message()));
    }
}

void TestTranscoderArgumentCheck::optionsReadAsTheTranscoderReadsThem()
{
    // Every option the transcoder lists, as it reads one alone at the end of its command line:
    // "Missing argument" when it takes a value.
    const QString ffmpeg = qEnvironmentVariable("TESSIVO_FFMPEG");
    QProcess help;
    help.start(ffmpeg, {QStringLiteral("-hide_banner"), QStringLiteral("-h"), QStringLiteral("full")});
    QVERIFY(help.waitForFinished(30000));
    const QString text = QString::fromUtf8(help.readAllStandardOutput());
    // Only the help text before the AVCodecContext AVOptions heading is searched, and each line
    // that starts with a dash there gives one option, duplicates dropped.
    const QString listed = text.left(text.indexOf(QStringLiteral("AVCodecContext AVOptions")));
    static const QRegularExpression line(QStringLiteral("^(-[^ ]+)"), QRegularExpression::MultilineOption);
    QStringList options;
    for (QRegularExpressionMatchIterator it = line.globalMatch(listed); it.hasNext();) {
        const QString option = it.next().captured(1);
        if (!options.contains(option))
            options << option;
    }
    // More than 150 options shows that the help run worked; a failing help output would leave too
    // few options for the comparison to mean anything.
    QVERIFY(options.size() > 150);
    // Two switches beginning with no and two options with a stream specifier are added to the
    // listed ones.
    options << QStringLiteral("-nostdin") << QStringLiteral("-noautorotate") << QStringLiteral("-c:v")
            << QStringLiteral("-b:a");

    QStringList differ;
    // A few at once: each start of the transcoder mostly waits for its libraries.
    constexpr qsizetype Batch = 12;
    // Each batch of 12 is started together and then awaited in start order, so runs[k] belongs to
    // options.at(first + k).
    for (qsizetype first = 0; first < options.size(); first += Batch) {
        std::vector<std::unique_ptr<QProcess>> runs;
        for (qsizetype i = first; i < std::min(first + Batch, options.size()); ++i) {
            auto run = std::make_unique<QProcess>();
            // In a folder of its own: some options write there ("-report").
            run->setWorkingDirectory(FDir->path());
            // Standard input comes from the null device, so no run waits on the test's own input.
            run->setStandardInputFile(QProcess::nullDevice());
            // Channels are merged so the missing-argument message is found whichever stream
            // carries it.
            run->setProcessChannelMode(QProcess::MergedChannels);
            run->start(ffmpeg, {QStringLiteral("-hide_banner"), options.at(i)});
            runs.push_back(std::move(run));
        }
        for (qsizetype k = 0; k < qsizetype(runs.size()); ++k) {
            QVERIFY(runs[k]->waitForFinished(30000));
            const QString option = options.at(first + k);
            const bool missing = runs[k]->readAll().contains("Missing argument for option");
            // A mismatch either way is collected, so the final compare lists every differing
            // option at once.
            if (TranscoderArgumentCheck::takesValue(option) != missing)
                differ << option + (missing ? QStringLiteral(" takes a value") : QStringLiteral(" takes none"));
        }
    }
    QCOMPARE(differ, QStringList());
}

TESSIVO_CORE_TEST_MAIN(TestTranscoderArgumentCheck)
#include "tst_transcoderargumentcheck.moc"
