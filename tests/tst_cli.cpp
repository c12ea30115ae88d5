// The command-line tool: its option parser, the profile it takes, and the built program run
// without a display against the real ffmpeg.
#include "cli/CliBatch.h"
#include "cli/CliOptions.h"
#include "cli/CliProfile.h"
#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"
#include "tasks/TaskListModel.h"
#include "tests/support/CliProgram.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Tests the command-line tool in three ways: CliOptions is parsed directly from data rows,
// CliProfile loads profile files from a temporary program folder and configuration, and the built
// program is started through CliProgram against clips that ffmpeg makes. initTestCase must run
// first, since it makes the shared clips in m_clips that most tests read; makeOwnClips fills
// m_ownClips on first use for the outcome tests. Several tests write a bash probe worker into the
// program folder in place of the shipped one, pass it settings through the environment, and then
// read back what it logged. Each run is judged by its exit status, its printed lines, and which
// files are left in its output folder.
const QString Mp4Profile = QStringLiteral("MP4 - H.264 + AAC");

// Processes whose command line names the text (the transcoders a run started for a folder).
QList<qint64> ProcessesNaming(const QString &text)
{
    // Process ids whose command line holds the text; the caller removes the tool itself, whose own
    // arguments also name the output folder.
    QList<qint64> found;
    // Each numeric directory of /proc is one process; names such as "self" fail toLongLong and are
    // skipped by the ok check.
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        // /proc/<pid>/cmdline holds the arguments separated by NUL bytes, so a path given as one
        // argument still matches as a substring of the decoded text.
        if (ok && QString::fromUtf8(ReadAll(QStringLiteral("/proc/%1/cmdline").arg(pid))).contains(text))
            found << pid;
    }
    // An empty list is what the interrupt and closed-output tests compare against once the run has
    // ended.
    return found;
}

// The kinds of the file's streams, as ffprobe names them, joined by blanks.
QString StreamKinds(const QString &path)
{
    // ffprobe with -show_entries stream=codec_type and csv=p=0 prints one kind per line, so a file
    // with a picture and sound gives "video\naudio\n", joined here to "video audio".
    QProcess probe;
    probe.start(FfprobePath(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                QStringLiteral("stream=codec_type"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // On a 30 s timeout the result is an empty string, which never equals "audio", so the
    // sound-only check fails instead of waiting.
    if (!probe.waitForFinished(30000))
        return {};
    // SkipEmptyParts drops the trailing newline, so a file with only sound yields exactly "audio".
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

// A probe worker that answers with the real report. The first probe of each file named in TEST_HELD
// is answered only once a conversion has begun (the temporary file of TEST_WAIT_FOR, else of the
// file itself, is in TEST_OUT), or after 10 s; it logs which of the two it was. Other probes, and
// the checks of the finished outputs, it answers at once.
const QByteArray WorkerAnsweringOnceConverting = R"SH(#!/bin/bash
export LC_ALL=C
while IFS= read -r -d '' path; do
  path=${path#$'\001'} # a header-only request: answered with the full look here
  base=$(basename "$path"); base=${base%.*}
  case $base in .*.part-*) ;; *)
    if [ ! -e "$TEST_OUT.seen.$base" ] && [[ " $TEST_HELD " == *" $base "* ]]; then
      touch "$TEST_OUT.seen.$base"
      waitfor=${TEST_WAIT_FOR:-$base}; began=no
      for i in $(seq 200); do
        compgen -G "$TEST_OUT/.$waitfor.part-*" >/dev/null && { began=yes; break; }
        sleep 0.05
      done
      echo "$base $began" >> "$TEST_OUT.log"
    fi ;;
  esac
  report=$("$TEST_FFMPEG" -hide_banner -i "$path" 2>&1)
  printf 'TESSIVO-PROBE %d 0\n%sTESSIVO-PROBE-END\n' "${#report}" "$report"
done
)SH";

// A probe worker that logs each file it is asked about, one a line, and answers with the report
// of ffmpeg -i.
const QByteArray WorkerLoggingItsFiles = R"SH(#!/bin/bash
export LC_ALL=C
while IFS= read -r -d '' path; do
  path=${path#$'\001'} # a header-only request: answered with the full look here
  printf '%s\n' "$path" >> "$TEST_LOG"
  report=$("$TEST_FFMPEG" -hide_banner -i "$path" 2>&1)
  printf 'TESSIVO-PROBE %d 0\n%sTESSIVO-PROBE-END\n' "${#report}" "$report"
done
)SH";

// A probe worker that answers with the report of ffmpeg -i, but dies on the file TEST_DYING (not
// on its output), once some worker has answered (until then, a death may be the helper's fault).
const QByteArray WorkerDyingOnCrash = R"SH(#!/bin/bash
export LC_ALL=C
while IFS= read -r -d '' path; do
  path=${path#$'\001'} # a header-only request: answered with the full look here
  if [ "$path" = "$TEST_DYING" ]; then
    for i in $(seq 200); do [ -e "$TEST_ANSWERED" ] && break; sleep 0.05; done
    kill -KILL $$
  fi
  report=$("$TEST_FFMPEG" -hide_banner -i "$path" 2>&1)
  printf 'TESSIVO-PROBE %d 0\n%sTESSIVO-PROBE-END\n' "${#report}" "$report"
  touch "$TEST_ANSWERED"
done
)SH";

} // namespace

// Qt Test object whose private slots run in declaration order; the _data slots feed rows to the
// test slot of the same stem, and the private helpers below are not run as tests.
class CliTest : public QObject
{
    Q_OBJECT

private:
    // Holds the clips made once by initTestCase; it and its contents are removed when the test
    // object is destroyed at the end of main.
    QTemporaryDir m_clips;
    // makeOwnClips looks for song.mp4, the last clip it makes, to tell whether this folder is
    // already filled.
    QTemporaryDir m_ownClips; // made by the first test that needs them
    // A name such as "folder/one.MP4" becomes a path inside m_clips; the file need not exist.
    QString clip(const QString &name) const { return m_clips.filePath(name); }

private slots:
    // Any failure here stops the whole suite, since the later tests read these clips by name.
    void initTestCase()
    {
        // The program under test is named by an environment variable; without an executable file
        // there, nothing else can run.
        QVERIFY(QFileInfo(qEnvironmentVariable("TESSIVO_CLI")).isExecutable());
        // a.mp4 lasts 3 s; the run rows expect 3 s outputs from it and from its copies.
        QVERIFY(MakeClip(clip(QStringLiteral("a.mp4")), 3));
        // b.avi lasts 2 s at 320x240 in MPEG-4 part 2, so the batch rows mix containers, sizes and
        // codecs.
        QVERIFY(MakeClip(clip(QStringLiteral("b.avi")), 2, QStringLiteral("320x240"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}));
        QVERIFY(MakeClip(clip(QStringLiteral("c.mov")), 2));
        // long.mp4 lasts 60 s at 640x480, long enough that the interrupt and closed-output tests
        // can stop it while its transcoder is still writing.
        QVERIFY(MakeClip(clip(QStringLiteral("long.mp4")), 60, QStringLiteral("640x480")));
        // A second long clip lets two long conversions run at once with --jobs 2.
        QVERIFY(QFile::copy(clip(QStringLiteral("long.mp4")), clip(QStringLiteral("long2.mp4"))));
        // bad.mp4 has a video extension but text content, so it passes the extension check and
        // fails in the transcoder with "Invalid data".
        QFile bad(clip(QStringLiteral("bad.mp4")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("this is no video\n");
        bad.close();
        // folder/sub holds three.mp4, which the folder row expects not to be converted because
        // sub-folders are not entered.
        QDir(m_clips.path()).mkpath(QStringLiteral("folder/sub"));
        // The upper-case extension still counts as a video file: the folder row expects one.mp4
        // among the outputs.
        QVERIFY(QFile::copy(clip(QStringLiteral("a.mp4")), clip(QStringLiteral("folder/one.MP4"))));
        QVERIFY(QFile::copy(clip(QStringLiteral("b.avi")), clip(QStringLiteral("folder/two.avi"))));
        QVERIFY(QFile::copy(clip(QStringLiteral("a.mp4")), clip(QStringLiteral("folder/sub/three.mp4"))));
        // notes.txt is created empty by opening it for writing; the folder row expects no
        // notes.mp4, and its own row expects "not a supported video file".
        QFile notes(clip(QStringLiteral("folder/notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        // tone.flac is made with -vn, so it holds sound only, for the audio-profile and
        // target-size rows.
        QVERIFY(MakeClip(clip(QStringLiteral("tone.flac")), 2, QStringLiteral("320x240"), {QStringLiteral("-vn")}));
        // List files that are no lists: a pipe nobody writes to, and an endless device.
        QCOMPARE(mkfifo(QFile::encodeName(clip(QStringLiteral("pipe.tmp"))).constData(), 0600), 0);
        // zero.tmp is a symbolic link to /dev/zero, so only its target shows it is not a regular
        // file.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), clip(QStringLiteral("zero.tmp"))));
        // inputs.tmp names c.mov then a.mp4 with CRLF line ends; the list-file row expects exactly
        // these two inputs in this order, so the carriage returns must not stay in the names.
        QFile list(clip(QStringLiteral("inputs.tmp")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        // The QFile goes out of scope at the end of initTestCase, which closes it and flushes the
        // written names.
        list.write((clip(QStringLiteral("c.mov")) + QStringLiteral("\r\n") + clip(QStringLiteral("a.mp4")) + QStringLiteral("\r\n")).toUtf8());
    }

    // Rows for parse(); on rows with an error text, parse returns before QTEST, so the other
    // columns on those rows are never read.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // The check is a substring match, so "--jobs" accepts any message that names the option.
        QTest::addColumn<QString>("error"); // a part of the message; empty: accepted
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("jobs");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QStringList>("inputs");

        // Most rows expect the convert action, which is chosen when none of --help, --version or
        // --list-profiles is given.
        const int convert = int(CliOptions::Action::Convert);
        // --output and --end are given here only to show they are accepted; no column checks their
        // values.
        QTest::newRow("all options") << QStringList{"--profile", "P", "--output", "/o", "--jobs", "3", "--rename",
                                                    "--start", "00:00:05", "--end", "00:01:00", "a.mp4", "b.avi"}
                                     << "" << convert << "P" << 3 << true << "00:00:05" << QStringList{"a.mp4", "b.avi"};
        // Inputs may come before, between and after options, and --name=value gives the same
        // result as --name value, including a value with spaces.
        QTest::newRow("= form, inputs between options")
            << QStringList{"a.mp4", "--profile=MP4 - H.264 + AAC", "--jobs=2", "b.avi"} << "" << convert
            << "MP4 - H.264 + AAC" << 2 << false << "" << QStringList{"a.mp4", "b.avi"};
        // After "--", words that begin with dashes are taken as inputs, so "--rename" stays an
        // input and rename stays false.
        QTest::newRow("-- ends the options") << QStringList{"--profile", "P", "--", "--rename", "-x.mp4"} << ""
                                             << convert << "P" << 1 << false << "" << QStringList{"--rename", "-x.mp4"};
        // --overwrite alone is accepted and leaves rename false, since overwriting is what happens
        // without either flag.
        QTest::newRow("overwrite is the default") << QStringList{"--overwrite", "--profile", "P", "a.mp4"} << ""
                                                  << convert << "P" << 1 << false << "" << QStringList{"a.mp4"};
        // Listing profiles needs neither a profile nor inputs.
        QTest::newRow("list profiles") << QStringList{"--list-profiles"} << "" << int(CliOptions::Action::ListProfiles)
                                       << "" << 1 << false << "" << QStringList{};
        // --help is accepted even though profile and inputs are missing, and the earlier --jobs 2
        // is still recorded.
        QTest::newRow("help wins over missing parts") << QStringList{"--jobs", "2", "--help"} << ""
                                                      << int(CliOptions::Action::Help) << "" << 2 << false << ""
                                                      << QStringList{};
        QTest::newRow("version") << QStringList{"--version"} << "" << int(CliOptions::Action::Version) << "" << 1
                                 << false << "" << QStringList{};
        // Without --profile the convert action fails with "no profile".
        QTest::newRow("no profile") << QStringList{"a.mp4"} << "no profile" << convert << "" << 1 << false << ""
                                    << QStringList{"a.mp4"};
        // An empty value after "=" is treated like no profile at all.
        QTest::newRow("empty profile") << QStringList{"--profile=", "a.mp4"} << "no profile" << convert << "" << 1
                                       << false << "" << QStringList{"a.mp4"};
        // With a profile but no input, the error names the missing input.
        QTest::newRow("no inputs") << QStringList{"--profile", "P"} << "no input" << convert << "P" << 1 << false << ""
                                   << QStringList{};
        // A value-taking option as the last word has no value to read.
        QTest::newRow("value missing at the end") << QStringList{"a.mp4", "--profile"} << "--profile needs a value"
                                                  << convert << "" << 1 << false << "" << QStringList{"a.mp4"};
        // Zero jobs is refused by its option name; an unset jobs count on accepted rows reads as
        // 1.
        QTest::newRow("jobs zero") << QStringList{"--profile", "P", "--jobs", "0", "a.mp4"} << "--jobs" << convert
                                   << "P" << 0 << false << "" << QStringList{};
        // A non-numeric --jobs is refused with the same option name in the message.
        QTest::newRow("jobs not a number") << QStringList{"--profile", "P", "--jobs", "two", "a.mp4"} << "--jobs"
                                           << convert << "P" << 0 << false << "" << QStringList{};
        // --rename and --overwrite together are refused, whichever comes first.
        QTest::newRow("rename and overwrite") << QStringList{"--profile", "P", "--rename", "--overwrite", "a.mp4"}
                                              << "exclude each other" << convert << "P" << 1 << false << ""
                                              << QStringList{"a.mp4"};
        // An unknown option is reported with its full spelling.
        QTest::newRow("unknown option") << QStringList{"--profile", "P", "--fast", "a.mp4"} << "unknown option --fast"
                                        << convert << "P" << 1 << false << "" << QStringList{};
        // A flag given with "=value" is refused, not silently accepted.
        QTest::newRow("flag with a value") << QStringList{"--profile", "P", "--rename=1", "a.mp4"}
                                           << "--rename takes no value" << convert << "P" << 1 << false << ""
                                           << QStringList{};
    }

    // Parses each row's arguments with a fresh CliOptions; parse returns an empty string on
    // success or an error message, and on error rows only that message is checked.
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        CliOptions options;
        // parse fills the fields of options as it goes and returns the message.
        const QString message = options.parse(arguments);
        if (!error.isEmpty()) {
            // The message is printed on failure so a changed wording shows what was said.
            QVERIFY2(message.contains(error), qPrintable(message));
            return;
        }
        // A successful parse must return an empty string, not only a message without the expected
        // error.
        QCOMPARE(message, QString());
        // QTEST compares each field with the column of the same name in the current row.
        QTEST(int(options.action), "action");
        QTEST(options.profile, "profile");
        QTEST(options.jobs, "jobs");
        QTEST(options.rename, "rename");
        QTEST(options.start, "start");
        QTEST(options.inputs, "inputs");
    }

    // Rows for keepDate(); unlike parse_data, the flag is checked on the error row too.
    void keepDate_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("keepDate");
        QTest::newRow("asked for") << QStringList{"--profile", "P", "--keep-date", "a.mp4"} << "" << true;
        QTest::newRow("after the inputs") << QStringList{"--profile", "P", "a.mp4", "--keep-date"} << "" << true;
        QTest::newRow("not asked for") << QStringList{"--profile", "P", "a.mp4"} << "" << false;
        // When the flag is refused, keepDate is expected to stay false.
        QTest::newRow("with a value") << QStringList{"--profile", "P", "--keep-date=1", "a.mp4"}
                                      << "--keep-date takes no value" << false;
    }

    // One check covers both kinds of row: an empty error needs an empty message, otherwise the
    // message must contain the error.
    void keepDate()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        CliOptions options;
        const QString message = options.parse(arguments);
        QVERIFY2(error.isEmpty() ? message.isEmpty() : message.contains(error), qPrintable(message));
        // Runs after an error as well, so a refused --keep-date=1 must not have set the flag.
        QTEST(options.keepDate, "keepDate");
    }

    // The switches are those the window's run builds from a profile just shown, with the panel
    // untouched: each pick list at its stored choice, free texts as stored; the user's own profile
    // of the same name is the one taken.
    void parseSettings_data()
    {
        // Rows for parseSettings(); the settings column is compared only on accepted rows.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error"); // a part of the message; empty: accepted
        QTest::addColumn<QStringList>("settings"); // "Name|Choice" in order

        // --target-size becomes a setting named "Target Size" in its place among the --set
        // options; spaces around the name and the choice are trimmed, so "Loudness = -16 " gives
        // "Loudness|-16".
        QTest::newRow("--set and --target-size in order")
            << QStringList{"--set", "Quality=High", "--target-size=25M", "--set=Loudness = -16 ", "--profile", "P", "a.mp4"}
            << "" << QStringList{"Quality|High", "Target Size|25M", "Loudness|-16"};
        // Only the first "=" splits name from choice, so "Title=a=b" keeps "a=b" as the choice.
        QTest::newRow("a choice holding =") << QStringList{"--set", "Title=a=b", "--profile", "P", "a.mp4"} << ""
                                            << QStringList{"Title|a=b"};
        // A name is required before the "=".
        QTest::newRow("no name") << QStringList{"--set", "=High", "--profile", "P", "a.mp4"} << "--set takes \"Name=Choice\""
                                 << QStringList{};
        // A --set without any "=" is refused with the same message.
        QTest::newRow("no =") << QStringList{"--set", "Quality", "--profile", "P", "a.mp4"} << "--set takes" << QStringList{};
        // --list-parameters takes the profile name as its own value, so no --profile or input is
        // needed.
        QTest::newRow("list parameters") << QStringList{"--list-parameters", "MP4 - H.264 + AAC"} << "" << QStringList{};
        // An empty name after "=" is refused.
        QTest::newRow("list parameters of no profile") << QStringList{"--list-parameters="} << "needs a profile name"
                                                       << QStringList{};
    }

    // Compares the parsed settings, in order, as "Name|Choice" texts against the row.
    void parseSettings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        QFETCH(QStringList, settings);
        CliOptions options;
        const QString message = options.parse(arguments);
        if (!error.isEmpty()) {
            QVERIFY2(message.contains(error), qPrintable(message));
            return;
        }
        QCOMPARE(message, QString());
        QStringList parsed;
        // Each entry of options.settings is a pair that a structured binding splits into name and
        // choice.
        for (const auto &[name, choice] : options.settings)
            parsed << name + QLatin1Char('|') + choice;
        QCOMPARE(parsed, settings);
        // The action is checked only on the rows that start with --list-parameters.
        if (arguments.first() == QLatin1String("--list-parameters"))
            QCOMPARE(options.action, CliOptions::Action::ListParameters);
    }

    // Loads a profile by name from a program folder that holds the shipped profiles and a
    // configuration folder that holds a user profile of the same name.
    void profileAsTheWindowShowsIt()
    {
        // No transcoder is placed in the folder, since loading a profile does not run one.
        ProgramFolder folder(ProgramFolder::Transcoder::None);
        QTemporaryDir config;
        // A shipped profile with one list parameter whose stored Index 0 picks the first value,
        // "1".
        const QByteArray shipped = "[Main]\r\nType=mkv\r\nPara=1\r\n0=Only\r\n[Only]\r\nSort=1\r\ncmd=-x\r\n"
                                   "Caption=A,B,\r\nValue=1,2,\r\nIndex=0\r\n";
        // The same text is stored under two names: Mine is also in the user folder, Other is not.
        folder.write(QStringLiteral("Profiles/Mine.apf"), shipped);
        folder.write(QStringLiteral("Profiles/Other.apf"), shipped);
        // The user's Mine has five parameters: a list at Index 1, a free-text Title whose text is
        // in Caption, a read-only Fixed with one Value, Alone whose Value is a backslash before
        // the comma, and Empty whose Value is empty.
        const QByteArray own =
            "[Main]\r\nType=webm\r\nPara=5\r\n0=Bitrate\r\n1=Title\r\n2=Fixed\r\n3=Alone\r\n4=Empty\r\n"
            "[Bitrate]\r\nSort=1\r\nList=1\r\ncmd=-b:v\r\nCaption=Low,Mid,High,\r\nValue=1M,2M,3M,\r\nIndex=1\r\n"
            "[Title]\r\nSort=3\r\nList=0\r\ncmd=-metadata\r\nCaption=title=Holiday\r\n"
            "[Fixed]\r\nSort=2\r\nList=0\r\nReadOnly=1\r\ncmd=-ac\r\nCaption=Stereo\r\nValue=2\r\n"
            "[Alone]\r\nSort=3\r\ncmd=-an\r\nCaption=Yes,\r\nValue=\\,\r\n"
            "[Empty]\r\nSort=3\r\ncmd=-q\r\nCaption=Auto,\r\nValue=,\r\n";
        // The user's profiles folder inside the temporary configuration.
        QDir(config.path()).mkpath(QStringLiteral("Profiles"));
        QFile ownFile(config.filePath(QStringLiteral("Profiles/Mine.apf")));
        QVERIFY(ownFile.open(QIODevice::WriteOnly));
        ownFile.write(own);
        ownFile.close();
        // User locations built from the program folder and the temporary configuration folder, so
        // Load sees both sets of profiles.
        const StorageLocations user = StorageLocations::ForUser(folder.path(), config.path() + QStringLiteral("/"), config.path());

        // Both folders hold Mine; the .webm type shows the user's file was taken.
        const CliProfile mine = CliProfile::Load(user, QStringLiteral("Mine"));
        QCOMPARE(mine.outputExtension, QStringLiteral(".webm"));
        // Expected: Bitrate at Index 1 gives "2M", Title gives its caption text, Fixed gives "2",
        // Alone gives the switch alone and Empty adds nothing; the order follows the numbered
        // entries of [Main], not the Sort values.
        QCOMPARE(mine.arguments, QStringLiteral(" -b:v 2M -metadata title=Holiday -ac 2 -an "));
        // Other exists only among the shipped profiles.
        const CliProfile other = CliProfile::Load(user, QStringLiteral("Other"));
        QCOMPARE(other.outputExtension, QStringLiteral(".mkv"));
        // Expected text has no trailing space, unlike Mine's.
        QCOMPARE(other.arguments, QStringLiteral(" -x 1"));
        // The file itself, read the same way (the engine's benchmark takes its profile so).
        const CliProfile file = CliProfile::LoadFile(config.filePath(QStringLiteral("Profiles/Mine.apf")));
        // The same file read by path gives the same extension and arguments as the lookup by name.
        QCOMPARE(file.outputExtension, mine.outputExtension);
        QCOMPARE(file.arguments, mine.arguments);

        // A stored choice outside its list cannot be shown, so nothing is built.
        folder.write(QStringLiteral("Profiles/Broken.apf"), "[Main]\r\nPara=1\r\n0=P\r\n[P]\r\nSort=1\r\ncmd=-x\r\nCaption=A,\r\nValue=1,\r\nIndex=4\r\n");
        // Loading such a profile throws something derived from std::exception instead of building
        // arguments.
        QVERIFY_THROWS_EXCEPTION(std::exception, CliProfile::Load(user, QStringLiteral("Broken")));
    }

    // Rows for run(), each a whole run of the built tool with its own temporary output folder.
    void run_data()
    {
        QTest::addColumn<QStringList>("arguments"); // "OUT" is the output folder, "CLIPS/" the clips' folder
        QTest::addColumn<int>("exitStatus");
        // Durations are compared within 0.3 s.
        QTest::addColumn<QStringList>("outputs");  // name=seconds (approximately) the output must hold
        QTest::addColumn<QStringList>("absent");   // names that must not be in the output folder
        // stdoutHas is a regular expression; stderrHas is a plain substring.
        QTest::addColumn<QString>("stdoutHas"); // a pattern
        QTest::addColumn<QString>("stderrHas");

        // Shared prefix: the MP4 profile with its output going to the run's folder.
        const QStringList profile{"--profile", Mp4Profile, "--output", "OUT"};
        // Each output keeps its input's base name with the profile's extension, so b.avi gives
        // b.mp4.
        QTest::newRow("good batch") << profile + QStringList{"CLIPS/a.mp4", "CLIPS/b.avi"} << 0
                                    << QStringList{"a.mp4=3", "b.mp4=2"} << QStringList{}
                                    << "\\[2/2\\] Complete" << "";
        // A failed file is an error: it is said on standard error.
        QTest::newRow("a failing input among good ones")
            << profile + QStringList{"CLIPS/a.mp4", "CLIPS/bad.mp4", "CLIPS/b.avi"} << 1
            << QStringList{"a.mp4=3", "b.mp4=2"} << QStringList{"bad.mp4"} << "\\[1/3\\] Complete.*\\[3/3\\] Complete"
            << "[2/3] Failed CLIPS/bad.mp4: CLIPS/bad.mp4: Invalid data";
        // "[2/3] Converting" printed before "[1/3] Complete" shows the second conversion began
        // before the first ended.
        QTest::newRow("two at once") << profile + QStringList{"--jobs", "2", "CLIPS/a.mp4", "CLIPS/b.avi", "CLIPS/c.mov"}
                                     << 0 << QStringList{"a.mp4=3", "b.mp4=2", "c.mp4=2"} << QStringList{}
                                     << "\\[2/3\\] Converting.*\\[1/3\\] Complete" << "";
        // Only files directly in the folder are taken: one.MP4 and two.avi, not sub/three.mp4 or
        // notes.txt.
        QTest::newRow("a folder: its video files, not its sub-folders")
            << profile + QStringList{"CLIPS/folder"} << 0 << QStringList{"one.mp4=3", "two.mp4=2"}
            << QStringList{"three.mp4", "notes.mp4"} << "\\[2/2\\] Complete" << "";
        // When a list file is given, b.avi on the same command line is not converted, and the
        // list's first input, c.mov, is task 1.
        QTest::newRow("a list file names the inputs; the other arguments are not read")
            << profile + QStringList{"CLIPS/inputs.tmp", "CLIPS/b.avi"} << 0 << QStringList{"c.mp4=2", "a.mp4=3"}
            << QStringList{"b.mp4"} << "\\[1/2\\] Converting CLIPS/c.mov" << "";
        // The same start and end apply to both inputs.
        QTest::newRow("start and end for every input")
            << profile + QStringList{"--start", "00:00:01", "--end", "00:00:02.4", "CLIPS/a.mp4", "CLIPS/c.mov"} << 0
            << QStringList{"a.mp4=1", "c.mp4=1"} << QStringList{} << "" << "";
        // Start 2.2 s: a.mp4 (3 s) gives 0.8 s, while b.avi (2 s) starts past its end, fails and
        // produces no file.
        QTest::newRow("a start beyond one input fails that input, converting nothing")
            << profile + QStringList{"--start", "00:00:02.2", "CLIPS/a.mp4", "CLIPS/b.avi"} << 1
            << QStringList{"a.mp4=0.8"} << QStringList{"b.mp4"} << "\\[1/2\\] Complete"
            << "[2/2] Failed CLIPS/b.avi: The start 00:00:02.2 is past the end of the input (00:00:02";
        // An unreadable start is warned about and ignored, so the whole 2 s is converted and the
        // run ends 0.
        QTest::newRow("a time that is no time falls back")
            << profile + QStringList{"--start", "abc", "CLIPS/b.avi"} << 0 << QStringList{"b.mp4=2"} << QStringList{}
            << "" << "--start \"abc\" is not a time";
        // A profile name that differs in punctuation is unknown; the run ends 2 and writes
        // nothing.
        QTest::newRow("unknown profile") << QStringList{"--profile", "MP4 H.264 + AAC", "--output", "OUT", "CLIPS/a.mp4"}
                                         << 2 << QStringList{} << QStringList{"a.mp4"} << ""
                                         << "unknown profile \"MP4 H.264 + AAC\"";
        // An input that cannot be taken is said and passed over; the others convert, the end is 1.
        QTest::newRow("missing file") << profile + QStringList{"CLIPS/gone.mp4", "CLIPS/a.mp4"} << 1
                                      << QStringList{"a.mp4=3"} << QStringList{} << "\\[1/1\\] Complete"
                                      << "CLIPS/gone.mp4: no such file";
        // The only input is refused, so no task runs and the run ends 1.
        QTest::newRow("unsupported file") << profile + QStringList{"CLIPS/folder/notes.txt"} << 1 << QStringList{}
                                          << QStringList{} << "" << "not a supported video file";
        // The audio profile gives tone.mp3, still 2 s long.
        QTest::newRow("an audio file through an audio profile")
            << QStringList{"--profile", "MP3 - Audio Only", "--output", "OUT", "CLIPS/tone.flac"} << 0
            << QStringList{"tone.mp3=2"} << QStringList{} << "\\[1/1\\] Complete" << "";
        // A pipe that no one writes to is refused as a list file, and the run ends 1.
        QTest::newRow("a list file that is a pipe") << profile + QStringList{"CLIPS/pipe.tmp"} << 1 << QStringList{}
                                                    << QStringList{} << "" << "CLIPS/pipe.tmp\". It is not a regular file";
        // The link is followed, and its target, /dev/zero, is refused the same way.
        QTest::newRow("a list file that is a link to /dev/zero")
            << profile + QStringList{"CLIPS/zero.tmp"} << 1 << QStringList{} << QStringList{} << ""
            << "CLIPS/zero.tmp\". It is not a regular file";
        // A missing output folder is a usage error: exit 2.
        QTest::newRow("output folder missing")
            << QStringList{"--profile", Mp4Profile, "--output", "OUT/nowhere", "CLIPS/a.mp4"} << 2 << QStringList{}
            << QStringList{} << "" << "OUT/nowhere\" does not exist";
        // A value-taking option at the end is the parser's error, and the tool ends 2.
        QTest::newRow("bad usage") << QStringList{"--profile", Mp4Profile, "--jobs"} << 2 << QStringList{}
                                   << QStringList{} << "" << "--jobs needs a value";
        // The pattern begins with a newline, so it checks the listed lines from MKV copy to MP4
        // H.265 in this order and leaves the line before them unchecked.
        QTest::newRow("list profiles") << QStringList{"--list-profiles"} << 0 << QStringList{} << QStringList{}
                                       << "\nMKV - Copy all tracks \\(no re-encoding\\)\nMKV - H\\.264 \\+ AAC\nMOV - H\\.264 \\+ AAC\n"
                                          "MP3 - Audio Only\nMP4 - H\\.264 \\+ AAC\nMP4 - H\\.265 \\+ AAC\n"
                                       << "";
        // Names are matched regardless of case: "bit rate" sets the profile's Bit Rate parameter,
        // and the run succeeds.
        QTest::newRow("a choice of a parameter by caption, by value and as text of one's own")
            << profile + QStringList{"--set", "Video Size=640X480", "--set", "bit rate=500k", "--target-size", "30M", "CLIPS/b.avi"}
            << 0 << QStringList{"b.mp4=2"} << QStringList{} << "\\[1/1\\] Complete" << "";
        // The line that names the cause, not the audio encoder closing down after it.
        QTest::newRow("a picture size the scaler refuses")
            << profile + QStringList{"--set", "Video Size=99999x99999", "CLIPS/b.avi"} << 1 << QStringList{}
            << QStringList{} << ""
            << "] Picture size 99999x99999 is invalid\n";
        // 999 GB over a 2 s input needs a rate no encoder reaches, so the task fails with the rate
        // it would ask for.
        QTest::newRow("a target size no encoder reaches, refused before it runs")
            << profile + QStringList{"--target-size", "999G", "CLIPS/b.avi"} << 1 << QStringList{} << QStringList{}
            << ""
            << "[1/1] Failed CLIPS/b.avi: The target size of 999 GB is too large for 2.0 s: it asks for ";
        // 30 kB over 2 s of sound is reached through the audio bit rate alone, so the task
        // completes.
        QTest::newRow("sound alone meets a target size through its bit rate")
            << profile + QStringList{"--target-size", "30k", "CLIPS/tone.flac"} << 0 << QStringList{"tone.mp4=2"}
            << QStringList{} << "\\[1/1\\] Complete"
            << "";
        // 5 MB over 2 s of sound asks more than the sound can take, so the task fails.
        QTest::newRow("a target size the sound cannot reach")
            << profile + QStringList{"--target-size", "5M", "CLIPS/tone.flac"} << 1 << QStringList{} << QStringList{}
            << ""
            << "[1/1] Failed CLIPS/tone.flac: The target size of 5 MB is too large for 2.0 s: it asks for ";
        // A choice the list lacks is a usage error: exit 2, and the message lists every choice of
        // Quality.
        QTest::newRow("a choice the parameter does not have")
            << profile + QStringList{"--set", "Quality=Best", "CLIPS/a.mp4"} << 2 << QStringList{} << QStringList{} << ""
            << "Quality has no choice \"Best\"; the choices: High, Good, Small, Bit rate";
        // The message lists the profile's parameters so the user can pick one.
        QTest::newRow("a parameter the profile does not have")
            << profile + QStringList{"--set", "Speed=Fast", "CLIPS/a.mp4"} << 2 << QStringList{} << QStringList{} << ""
            << "the profile has no parameter \"Speed\"; its parameters: Video Codec, Video Size, Bit Rate, Quality,";
        // A text of one's own is one value: the rest of it never becomes another output.
        QTest::newRow("a text of one's own that would add an output")
            << profile + QStringList{"--set", "Video Size=320x240 -y OUT/injected.mp4", "CLIPS/a.mp4"} << 2
            << QStringList{} << QStringList{"injected.mp4", "a.mp4"} << ""
            << "parameter \"Video Size\" cannot take \"320x240 -y OUT/injected.mp4\"";
        // A target size that does not parse is refused before any run, with exit 2.
        QTest::newRow("a target size that is no size")
            << profile + QStringList{"--target-size", "big", "CLIPS/a.mp4"} << 2 << QStringList{} << QStringList{} << ""
            << "The target size \"big\" is not a size";
        // Each line shows a parameter's choices with the stored one in brackets; "(any text)"
        // marks parameters that also take text of one's own.
        QTest::newRow("list parameters") << QStringList{"--list-parameters", Mp4Profile} << 0 << QStringList{} << QStringList{}
                                         << "^Video Codec: \\[H\\.264\\], Copy \\(no re-encoding\\), H\\.264 \\(VAAPI\\),.*"
                                            "\nVideo Size: \\[Original Size\\], 320x240, .*, Custom Size, \\(any text\\)\n"
                                            "Bit Rate: \\[Auto\\], 500 kbps, .*\nQuality: High, \\[Good\\], Small, Bit rate\n"
                                            "Target Size: \\[Off\\], 10 MB, .*, 4\\.4 GB, Custom size, \\(any text\\)\n.*"
                                            "\nLoudness: \\[Off\\], Broadcast \\(EBU R128: -23 LUFS\\), Streaming \\(-16 LUFS\\)\n"
                                         << "";
        // Listing parameters of an unknown profile ends 2.
        QTest::newRow("list parameters of an unknown profile")
            << QStringList{"--list-parameters", "Nothing"} << 2 << QStringList{} << QStringList{} << ""
            << "unknown profile \"Nothing\"";
        // The end of 1 s and the fastest speed keep this AV1 run short; the output keeps the MKV
        // extension.
        QTest::newRow("the AV1 profile at its fastest")
            << QStringList{"--profile", "MKV - AV1 (SVT-AV1) + Opus", "--output", "OUT", "--set", "Encoding Speed=12",
                           "--end", "00:00:01", "CLIPS/a.mp4"}
            << 0 << QStringList{"a.mkv=1"} << QStringList{} << "\\[1/1\\] Complete" << "";
        // The help text must hold the --keep-date line in this exact layout.
        QTest::newRow("help") << QStringList{"--help"} << 0 << QStringList{} << QStringList{}
                              << "\n  --keep-date +give each output the modification time of its input\n" << "";
    }

    // A profile someone shares, with an output of its own in a stored value, is refused at load:
    // the transcoder never starts, and nothing is written.
    void storedValueWithAnOutputIsRefused()
    {
        // The injected output path points into this folder, so any file it held would show there.
        QTemporaryDir out;
        CliProgram cli;
        const QString injected = out.filePath(QStringLiteral("stored.mp4"));
        // The stored Index 0 picks plain libx264, yet the run is refused, so every stored value is
        // checked at load, not only the chosen one.
        cli.folder.write(QStringLiteral("Profiles/Shared.apf"),
                         "[Main]\r\nType=mp4\r\nPara=1\r\n0=Video Codec\r\n[Video Codec]\r\nSort=1\r\nList=1\r\n"
                         "cmd=-c:v\r\nCaption=H.264,Other,\r\nValue=libx264,libx264 -y "
                             + injected.toUtf8() + ",\r\nIndex=0\r\n");
        // Started in m_clips with a profile written into CliProgram's own program folder.
        cli.start({"--profile", "Shared", "--output", out.path(), clip(QStringLiteral("a.mp4"))}, m_clips.path());
        QVERIFY(cli.waitForEnd());
        const QString said = QString::fromUtf8(cli.process.readAllStandardError());
        // A refused profile is a usage error: exit 2.
        QCOMPARE(cli.process.exitCode(), 2);
        // The message names the parameter and quotes the injected path.
        QVERIFY2(said.contains(QStringLiteral("parameter \"Video Codec\""))
                     && said.contains(QLatin1Char('"') + injected + QLatin1Char('"')),
                 qPrintable(said));
        // Hidden is included so a temporary file would also fail the comparison.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // x264 writes its settings into the stream: the rate control it ran with shows there.
    void qualityReachesTheEncoder_data()
    {
        // Each row adds its --set options after the common ones.
        QTest::addColumn<QStringList>("settings");
        QTest::addColumn<QString>("x264Has"); // a pattern of x264's settings text

        // High gives constant rate factor 18.
        QTest::newRow("High") << QStringList{"Quality=High"} << " rc=crf .* crf=18\\.0 ";
        // Small gives constant rate factor 28.
        QTest::newRow("Small") << QStringList{"Quality=Small"} << " rc=crf .* crf=28\\.0 ";
        // With a bit rate set, average bit rate at 500 replaces the quality's rate factor, even
        // with Quality=High.
        QTest::newRow("a bit rate wins") << QStringList{"Quality=High", "Bit Rate=500 kbps"} << " rc=abr .* bitrate=500 ";
    }

    // Converts the first second of a.mp4 and reads x264's settings text from the output bytes.
    void qualityReachesTheEncoder()
    {
        QFETCH(QStringList, settings);
        QFETCH(QString, x264Has);
        QTemporaryDir out;
        // Ultrafast and --end 00:00:01 keep each encode short.
        QStringList arguments{"--profile", Mp4Profile, "--output", out.path(), "--set", "Encoding Speed=Ultrafast", "--end", "00:00:01"};
        for (const QString &setting : settings)
            arguments << QStringLiteral("--set") << setting;
        CliProgram cli;
        // The input is appended after all --set options.
        cli.start(arguments << clip(QStringLiteral("a.mp4")), m_clips.path());
        QVERIFY(cli.waitForEnd());
        // On failure the tool's stderr is shown.
        QVERIFY2(cli.process.exitCode() == 0, cli.process.readAllStandardError().constData());
        QFile output(out.filePath(QStringLiteral("a.mp4")));
        QVERIFY(output.open(QIODevice::ReadOnly));
        const QByteArray bytes = output.readAll();
        // x264 stores a text block starting "x264 - core" in the stream; its absence means another
        // encoder was used.
        const qsizetype at = bytes.indexOf("x264 - core");
        QVERIFY(at >= 0);
        // The settings text runs from the marker to the next NUL byte.
        const QString text = QString::fromLatin1(bytes.mid(at, bytes.indexOf('\0', at) - at));
        QVERIFY2(QRegularExpression(x264Has).match(text).hasMatch(), qPrintable(text));
    }

    // Runs one run_data row: substitutes real paths, starts the tool, then checks exit status,
    // streams, output durations and leftover files.
    void run()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, outputs);
        QFETCH(QStringList, absent);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        QTemporaryDir out;
        // OUT becomes the output folder and "CLIPS/" the clips folder with its slash, in the
        // arguments and in the expected texts, so "CLIPS/bad.mp4" in a message matches the full
        // path printed.
        const auto place = [&](QString text) {
            return text.replace(QStringLiteral("OUT"), out.path()).replace(QStringLiteral("CLIPS/"), m_clips.path() + QStringLiteral("/"));
        };
        for (QString &argument : arguments)
            argument = place(argument);

        CliProgram cli;
        // The tool runs with m_clips as its working folder.
        cli.start(arguments, m_clips.path());
        QVERIFY(cli.waitForEnd());
        const QString stdOut = QString::fromUtf8(cli.process.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(cli.process.readAllStandardError());
        // Both streams together, printed on any failure below.
        const QByteArray said = ("stdout:\n" + stdOut + "\nstderr:\n" + stdErr).toUtf8();
        QFETCH(int, exitStatus);
        QVERIFY2(cli.process.exitCode() == exitStatus, said.constData());
        // Dot matches newlines, so one pattern can span lines; an empty pattern matches any
        // output.
        const QRegularExpression expected(place(stdoutHas), QRegularExpression::DotMatchesEverythingOption);
        QVERIFY2(expected.match(stdOut).hasMatch(), said.constData());
        // Substring check; an empty stderrHas is contained in any text.
        QVERIFY2(stdErr.contains(place(stderrHas)), said.constData());
        for (const QString &output : outputs) {
            // The file name is the part before "=".
            const QString path = out.filePath(output.section(QLatin1Char('='), 0, 0));
            const double seconds = MediaSeconds(path);
            // For "a.mp4=0.8", a duration between 0.5 and 1.1 s exclusive passes.
            QVERIFY2(qAbs(seconds - output.section(QLatin1Char('='), 1).toDouble()) < 0.3,
                     qPrintable(QStringLiteral("%1 lasts %2 s\n").arg(path).arg(seconds) + QString::fromUtf8(said)));
        }
        // Files a row names as absent must not exist, even if the count below would match.
        for (const QString &name : absent)
            QVERIFY2(!QFileInfo::exists(out.filePath(name)), qPrintable(name));
        // Nothing but the outputs is left behind.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), outputs.size());
    }

    // Outputs that used to be lost or reported as converted when they were not. "CLIPS/" is a
    // folder of clips of this test's own: film.avi (2 s) and film.mp4 (3 s), one base name;
    // cut.mkv, 10 s cut to its first 20 %; song.mp4, 3 s of sound and no picture.
    void outcomes_data()
    {
        // Rows for outcomes(); both streams are merged, so patterns see stderr lines in the order
        // written.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitStatus");
        // "song.mp4=3+sound only" means 3 s long with an audio stream and nothing else.
        QTest::addColumn<QStringList>("outputs"); // name=seconds (approximately); "+sound only": no picture
        QTest::addColumn<QString>("stdoutHas");   // a pattern
        QTest::addColumn<QString>("stdoutLacks"); // a pattern; empty: none

        const QStringList profile{"--profile", Mp4Profile, "--output", "OUT"};
        // Expected when a second input has the same base name as an earlier task's output.
        const QString renamed = "\\[2/2\\] The output is named film_2\\.mp4, as film\\.mp4 is the output of task 1 of this run\\.";
        // film.avi (2 s) takes film.mp4; film.mp4 (3 s) is renamed film_2.mp4 because task 1
        // already uses that name.
        QTest::newRow("one base name, one at a time")
            << profile + QStringList{"CLIPS/film.avi", "CLIPS/film.mp4"} << 0 << QStringList{"film.mp4=2", "film_2.mp4=3"}
            << "\\[2/2\\] Converting CLIPS/film.mp4 -> OUT/film_2.mp4\n" + renamed << "";
        // With two jobs, the naming does not depend on which conversion finishes first.
        QTest::newRow("one base name, two at once")
            << profile + QStringList{"--jobs", "2", "CLIPS/film.avi", "CLIPS/film.mp4"} << 0
            << QStringList{"film.mp4=2", "film_2.mp4=3"} << renamed << "";
        // cut.mkv keeps a fifth of its bytes: its output is kept at about 1.5 s, the task is
        // Failed, and stdoutLacks ensures it is not also reported Complete.
        QTest::newRow("a file cut short fails, what there is of it kept")
            << profile + QStringList{"CLIPS/cut.mkv", "CLIPS/film.avi"} << 1 << QStringList{"cut.mp4=1.5", "film.mp4=2"}
            << "\\[1/2\\] Failed CLIPS/cut.mkv: The input ends early: 00:00:0[0-9.]+ of 00:00:10[0-9.]* converted\n"
               ".*1 of 2 files converted"
            << "\\[1/2\\] Complete";
        // A start of 5 s on a 3 s input fails before conversion, so no "Converting" line appears.
        QTest::newRow("a start past the end converts nothing")
            << profile + QStringList{"--start", "00:00:05", "CLIPS/film.mp4"} << 1 << QStringList{}
            << "\\[1/1\\] Failed CLIPS/film.mp4: The start 00:00:05 is past the end of the input \\(00:00:03[0-9.]*\\): "
               "nothing was converted\\."
            << "Converting";
        // A video profile on sound alone completes, with a note that only the sound was converted.
        QTest::newRow("sound only through a video profile")
            << profile + QStringList{"CLIPS/song.mp4"} << 0 << QStringList{"song.mp4=3+sound only"}
            << "\\[1/1\\] The input has no picture: only its sound was converted\\.\n\\[1/1\\] Complete" << "";
    }

    // Runs one outcomes_data row against m_ownClips with merged output.
    void outcomes()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitStatus);
        QFETCH(QStringList, outputs);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stdoutLacks);
        // QVERIFY inside a helper returns only from the helper, so the failure is checked here
        // before going on.
        makeOwnClips();
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir out;
        // As in run(), but CLIPS/ points to the folder made by makeOwnClips.
        const auto place = [&](QString text) {
            return text.replace(QStringLiteral("OUT"), out.path())
                .replace(QStringLiteral("CLIPS/"), m_ownClips.path() + QStringLiteral("/"));
        };
        for (QString &argument : arguments)
            argument = place(argument);
        CliProgram cli;
        // Results and failed files in the order they came.
        cli.process.setProcessChannelMode(QProcess::MergedChannels);
        cli.start(arguments, m_ownClips.path());
        QVERIFY(cli.waitForEnd());
        // An empty stdoutLacks means no pattern must be absent.
        checkOutcome(cli, out, exitStatus, outputs, place(stdoutHas), stdoutLacks.isEmpty() ? QString() : place(stdoutLacks));
    }

    // The conversions start without waiting for the probes of the list, and a length that comes
    // after its conversion began still finds an input that ends early. A profile that keeps every
    // track looks at each input before its conversion, but never waits for the other inputs.
    void conversionsDoNotWaitForTheProbes_data()
    {
        // Without a Tracks parameter the profile uses a copy of the shipped MP4 profile with that
        // section removed.
        QTest::addColumn<bool>("keepsTracks"); // the profile has a "Tracks" choice
        // Base names whose first probe the worker holds back.
        QTest::addColumn<QString>("held");
        // Whose temporary output the worker waits for; empty means each held file waits for its
        // own.
        QTest::addColumn<QString>("waitFor");
        // Expected worker log: a base name and whether a conversion had begun before the 10 s wait
        // ran out.
        QTest::addColumn<QByteArray>("log");
        // Both inputs are held until their own conversion writes, so "yes" for each shows the
        // conversions began without their probes.
        QTest::newRow("streams as the transcoder picks them") << false << "cut film" << "" << QByteArray("cut yes\nfilm yes\n");
        // Only film is held, until cut's conversion writes; "film yes" shows cut's conversion
        // began while film's probe was still unanswered.
        QTest::newRow("every track kept") << true << "film" << "cut" << QByteArray("film yes\n");
    }

    // Runs cut.mkv then film.avi with the holding worker and checks the outcome and the worker's
    // log.
    void conversionsDoNotWaitForTheProbes()
    {
        QFETCH(bool, keepsTracks);
        QFETCH(QString, held);
        QFETCH(QString, waitFor);
        makeOwnClips();
        if (QTest::currentTestFailed())
            return;
        QTemporaryDir out;
        CliProgram cli;
        QString profile = Mp4Profile;
        if (!keepsTracks) {
            // The shipped profile without its last parameter, "Tracks".
            QByteArray text = ReadAll(cli.folder.file(QStringLiteral("Profiles/") + Mp4Profile + QStringLiteral(".apf")));
            // Cuts the text at "[Tracks]", removing that section and anything after it.
            text.truncate(text.indexOf("[Tracks]"));
            // The parameter count and the entry for index 20 must match the removed section.
            text.replace("Para=21", "Para=20").replace("20=Tracks\r\n", "");
            profile = QStringLiteral("Streams as picked");
            // Saved under a new name, so the shipped profile stays as it is.
            cli.folder.write(QStringLiteral("Profiles/") + profile + QStringLiteral(".apf"), text);
        }
        // The probe worker's path in the program folder; the test script replaces it.
        const QString worker = cli.folder.file(QStringLiteral("tessivo-probe"));
        QFile::remove(worker);
        cli.folder.write(QStringLiteral("tessivo-probe"), WorkerAnsweringOnceConverting);
        // The script must be executable by its owner to be started as a worker.
        QFile::setPermissions(worker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = cli.process.processEnvironment();
        // The worker's seen markers and log are written as siblings of the output folder,
        // out.path() plus a suffix, so they are not counted as outputs.
        env.insert(QStringLiteral("TEST_OUT"), out.path());
        env.insert(QStringLiteral("TEST_FFMPEG"), FfmpegPath());
        // A space-separated list, matched with blanks around each name in the script.
        env.insert(QStringLiteral("TEST_HELD"), held);
        env.insert(QStringLiteral("TEST_WAIT_FOR"), waitFor);
        cli.process.setProcessEnvironment(env);
        cli.process.setProcessChannelMode(QProcess::MergedChannels);
        // cut.mkv first, so it is task 1 and its early end gives the expected failure line.
        cli.start({QStringLiteral("--profile"), profile, QStringLiteral("--output"), out.path(),
                   m_ownClips.filePath(QStringLiteral("cut.mkv")), m_ownClips.filePath(QStringLiteral("film.avi"))},
                  m_ownClips.path());
        QVERIFY(cli.waitForEnd());
        // cut fails having ended early, film completes, and the run ends 1 whatever order the
        // probes answered in.
        checkOutcome(cli, out, 1, {QStringLiteral("cut.mp4=1.5"), QStringLiteral("film.mp4=2")},
                     QStringLiteral("\\[1/2\\] Failed %1/cut.mkv: The input ends early: 00:00:0[0-9.]+ of 00:00:10[0-9.]* "
                                    "converted\n.*\\[2/2\\] Complete")
                         .arg(m_ownClips.path()),
                     QString());
        // The log beside the output folder, as TEST_OUT plus ".log".
        QFile log(out.path() + QStringLiteral(".log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        // Compared byte for byte with the row's expected log.
        QTEST(log.readAll(), "log");
        // These sibling files are outside the temporary folder, so they are removed by hand for
        // the next row.
        log.remove();
        for (const QString &seen : {QStringLiteral("cut"), QStringLiteral("film")})
            QFile::remove(out.path() + QStringLiteral(".seen.") + seen);
    }

    // The tool's tasks are a task list as the window keeps one: a row per input in the order
    // named, with its output name, the times given, and the status its conversion ended with.
    void tasksInTheList_data()
    {
        // Rows for tasksInTheList(); arguments name clips by file name only.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitStatus");
        // An empty start time column is not compared.
        QTest::addColumn<QStringList>("rows"); // input|output name|start time|status

        // Rows keep the order given; the failed input keeps its row with status Failed.
        QTest::newRow("converted and failed")
            << QStringList{"a.mp4", "bad.mp4", "b.avi"} << 1
            << QStringList{"a.mp4|a||Complete", "bad.mp4|bad||Failed", "b.avi|b||Complete"};
        // The start given once shows on each row.
        QTest::newRow("a start for every input, after the probes")
            << QStringList{"--start", "00:00:01", "c.mov", "a.mp4"} << 0
            << QStringList{"c.mov|c|00:00:01|Complete", "a.mp4|a|00:00:01|Complete"};
    }

    // Runs CliBatch inside the test process and reads its task list after the finished signal.
    void tasksInTheList()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitStatus);
        QFETCH(QStringList, rows);
        // A program folder with the shipped profiles copied into it.
        ProgramFolder folder;
        folder.copyShippedProfiles();
        QTemporaryDir out;
        // Words with a dot but no colon are clip names; "00:00:01" has a colon and stays a time.
        for (QString &argument : arguments) {
            if (argument.contains(QLatin1Char('.')) && !argument.contains(QLatin1Char(':')))
                argument = clip(argument);
        }
        CliOptions options;
        // Parsing must succeed, or the batch has nothing to run.
        QCOMPARE(options.parse(QStringList{"--profile", Mp4Profile, "--output", out.path()} + arguments), QString());
        // Progress and messages go to /dev/null; only the task list is checked.
        std::FILE *sink = std::fopen("/dev/null", "w");
        QVERIFY(sink);
        {
            // Scoped so the batch is destroyed before the sink is closed.
            CliBatch batch(StorageLocations::BesideProgram(folder.path()), sink, sink, false);
            QSignalSpy finished(&batch, &CliBatch::finished);
            // The test requires an empty optional from start, then waits for the finished signal.
            QCOMPARE(batch.start(options), std::optional<int>());
            // Up to 120 s for the whole batch.
            QVERIFY(finished.wait(120000));
            // The first argument of the first finished signal is the run's exit status.
            QCOMPARE(finished.first().first().toInt(), exitStatus);
            const TaskListModel &tasks = batch.tasks();
            QCOMPARE(tasks.count(), rows.size());
            for (int row = 0; row < tasks.count(); ++row) {
                const QStringList expected = rows.at(row).split(QLatin1Char('|'));
                // The stored record of a row holds input path, output name, start time and status.
                const ltvItemData &record = tasks.record(row);
                QCOMPARE(record.InputPath, clip(expected.at(0)));
                QCOMPARE(record.OutName, expected.at(1));
                // Rows with no start time skip this check.
                if (!expected.at(2).isEmpty())
                    QCOMPARE(record.StartTime, expected.at(2));
                QCOMPARE(record.Status, expected.at(3));
                // No row is left showing a percentage once its conversion has ended.
                QVERIFY(!tasks.marks(row).progress.isValid());
            }
        }
        std::fclose(sink);
    }

    // Each input is probed once: a conversion that takes the input's streams waits for the probe
    // the tool has already asked for instead of asking for another.
    void eachInputProbedOnce_data()
    {
        // Rows for eachInputProbedOnce(); with two inputs and two jobs, both conversions start
        // while probes may still be pending.
        QTest::addColumn<QStringList>("inputs");
        QTest::addColumn<int>("jobs");
        QTest::newRow("one input") << QStringList{"a.mp4"} << 1;
        QTest::newRow("two at once") << QStringList{"a.mp4", "c.mov"} << 2;
    }

    // Replaces the probe worker with one that logs every path it is asked about, then counts each
    // input's requests.
    void eachInputProbedOnce()
    {
        QFETCH(QStringList, inputs);
        QFETCH(int, jobs);
        QTemporaryDir out;
        CliProgram cli;
        const QString worker = cli.folder.file(QStringLiteral("tessivo-probe"));
        QFile::remove(worker);
        cli.folder.write(QStringLiteral("tessivo-probe"), WorkerLoggingItsFiles);
        QFile::setPermissions(worker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The log lives in CliProgram's program folder, not in the output folder.
        const QString log = cli.folder.file(QStringLiteral("asked.log"));
        QProcessEnvironment env = cli.process.processEnvironment();
        env.insert(QStringLiteral("TEST_LOG"), log);
        env.insert(QStringLiteral("TEST_FFMPEG"), FfmpegPath());
        cli.process.setProcessEnvironment(env);
        // The MKV H.264 profile, with the row's number of jobs.
        QStringList arguments{"--profile", "MKV - H.264 + AAC", "--jobs", QString::number(jobs), "--output", out.path()};
        for (const QString &input : inputs)
            arguments << clip(input);
        cli.start(arguments, m_clips.path());
        QVERIFY(cli.waitForEnd());
        // On failure the tool's stdout is shown.
        QVERIFY2(cli.process.exitCode() == 0, cli.process.readAllStandardOutput().constData());
        // One line per request; a header-only request is logged with its leading byte removed, so
        // it counts the same as a full one.
        const QStringList asked = QString::fromUtf8(ReadAll(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (const QString &input : inputs)
            QVERIFY2(asked.count(clip(input)) == 1, qPrintable(asked.join(QLatin1Char('\n'))));
    }

    // An input whose probe failed is said, on the error stream and as a JSON event; it is
    // converted all the same, and the run ends 1.
    void anInputNotProbedIsReported()
    {
        // Inputs go in their own folder so the worker can pick out one by its full path.
        QTemporaryDir in;
        QTemporaryDir out;
        const QString good = in.filePath(QStringLiteral("a.mp4"));
        const QString crash = in.filePath(QStringLiteral("crash.mp4"));
        QVERIFY(QFile::copy(clip(QStringLiteral("a.mp4")), good));
        // crash.mp4 is an exact copy of a.mp4, so only the worker's reaction tells them apart.
        QVERIFY(QFile::copy(clip(QStringLiteral("a.mp4")), crash));
        CliProgram cli;
        const QString worker = cli.folder.file(QStringLiteral("tessivo-probe"));
        QFile::remove(worker);
        cli.folder.write(QStringLiteral("tessivo-probe"), WorkerDyingOnCrash);
        QFile::setPermissions(worker, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = cli.process.processEnvironment();
        env.insert(QStringLiteral("TEST_FFMPEG"), FfmpegPath());
        // The worker touches this file after each answer; the crash waits for it, up to 10 s.
        env.insert(QStringLiteral("TEST_ANSWERED"), in.filePath(QStringLiteral("answered")));
        // Compared with the requested path as a whole, so only this input kills the worker.
        env.insert(QStringLiteral("TEST_DYING"), crash);
        cli.process.setProcessEnvironment(env);
        // --json makes stdout a stream of JSON events, one per line.
        cli.start({"--json", "--profile", Mp4Profile, "--output", out.path(), good, crash}, m_clips.path());
        QVERIFY(cli.waitForEnd());
        const QByteArray stdOut = cli.process.readAllStandardOutput();
        const QString stdErr = QString::fromUtf8(cli.process.readAllStandardError());
        const QByteArray said = "stdout:\n" + stdOut + "\nstderr:\n" + stdErr.toUtf8();
        // The run ends 1 because one input was not probed, even though both convert.
        QVERIFY2(cli.process.exitCode() == 1, said.constData());
        // The worker dies each time it is asked about crash.mp4, and the expected text reports the
        // probe ending twice and the input converted without its length.
        QVERIFY2(stdErr.contains(QStringLiteral("tessivo-cli: %1: not probed (the probe ended twice while reading "
                                                "it); converted without its length\n")
                                     .arg(crash)),
                 said.constData());
        QStringList notProbed;
        int complete = -1;
        // Lines that are not JSON give an empty object, whose event value matches neither name.
        for (const QByteArray &line : stdOut.split('\n')) {
            const QJsonObject event = QJsonDocument::fromJson(line).object();
            if (event.value(QStringLiteral("event")) == QStringLiteral("not_probed"))
                notProbed << QStringLiteral("%1 %2: %3")
                                 .arg(event.value(QStringLiteral("index")).toInt())
                                 .arg(event.value(QStringLiteral("input")).toString(),
                                      event.value(QStringLiteral("reason")).toString());
            if (event.value(QStringLiteral("event")) == QStringLiteral("run_finished"))
                complete = event.value(QStringLiteral("complete")).toInt();
        }
        // Index 2 is the second input named; exactly one not_probed event is expected.
        QCOMPARE(notProbed, QStringList{QStringLiteral("2 %1: the probe ended twice while reading it").arg(crash)});
        // Both inputs count as complete despite the failed probe.
        QCOMPARE(complete, 2);
    }

private:
    // Makes the clips of the outcome tests once; song.mp4 is made last, so its presence means the
    // rest exist.
    void makeOwnClips()
    {
        if (!QFileInfo::exists(m_ownClips.filePath(QStringLiteral("song.mp4")))) {
            // film.avi (2 s, MPEG-4 part 2) and film.mp4 (3 s) share a base name for the naming
            // rows.
            QVERIFY(MakeClip(m_ownClips.filePath(QStringLiteral("film.avi")), 2, QStringLiteral("320x240"),
                             {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}));
            QVERIFY(MakeClip(m_ownClips.filePath(QStringLiteral("film.mp4")), 3));
            const QString cut = m_ownClips.filePath(QStringLiteral("cut.mkv"));
            // A 10 s clip, cut below to a fifth of its bytes so it ends early.
            QVERIFY(MakeClip(cut, 10));
            QFile file(cut);
            // Dropping the tail of the file leaves a readable start and no proper end.
            QVERIFY(file.resize(file.size() / 5));
            QProcess sound;
            // 3 s of a 440 Hz sine encoded as AAC, with no picture, for the sound-only row.
            sound.start(FfmpegPath(), {"-v", "error", "-f", "lavfi", "-i", "sine=frequency=440:duration=3", "-c:a", "aac",
                                       m_ownClips.filePath(QStringLiteral("song.mp4"))});
            // Up to 60 s; a non-zero exit also fails.
            QVERIFY(sound.waitForFinished(60000) && sound.exitCode() == 0);
        }
    }

    // What a run of the tool printed and left: its exit status, what its output has and lacks
    // (patterns; both streams in the order written, as the run merges them), and exactly the
    // outputs named (name=seconds, "+sound only": no picture).
    void checkOutcome(CliProgram &cli, const QTemporaryDir &out, int exitStatus, const QStringList &outputs,
                      const QString &stdoutHas, const QString &stdoutLacks)
    {
        // The patterns rely on merged streams, so a caller that forgot to merge fails here.
        QCOMPARE(cli.process.processChannelMode(), QProcess::MergedChannels);
        const QString stdOut = QString::fromUtf8(cli.process.readAllStandardOutput());
        const QByteArray said = ("output:\n" + stdOut).toUtf8();
        QVERIFY2(cli.process.exitCode() == exitStatus, said.constData());
        // Dot-all regular expression over the merged output.
        const auto matches = [&](const QString &pattern) {
            return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption).match(stdOut).hasMatch();
        };
        QVERIFY2(matches(stdoutHas), said.constData());
        // An empty stdoutLacks skips this check.
        QVERIFY2(stdoutLacks.isEmpty() || !matches(stdoutLacks), said.constData());
        QStringList names;
        for (const QString &output : outputs) {
            const QString name = output.section(QLatin1Char('='), 0, 0);
            const QString path = out.filePath(name);
            const double seconds = MediaSeconds(path);
            // The length of a cut file depends on where its last whole frame lies.
            const double tolerance = name == QLatin1String("cut.mp4") ? 1.0 : 0.3;
            // The expected seconds are the text between "=" and "+", so "3+sound only" gives 3.
            QVERIFY2(qAbs(seconds - output.section(QLatin1Char('='), 1).section(QLatin1Char('+'), 0, 0).toDouble()) < tolerance,
                     qPrintable(QStringLiteral("%1 lasts %2 s\n").arg(path).arg(seconds) + QString::fromUtf8(said)));
            // Sound-only outputs must have one audio stream and no other kind.
            if (output.endsWith(QLatin1String("+sound only")))
                QCOMPARE(StreamKinds(path), QStringLiteral("audio"));
            names << name;
        }
        // Nothing but the outputs is left behind.
        names.sort();
        // Sorted names against the folder listing sorted by name: an extra output or a hidden
        // partial file fails.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    }

private slots:
    // An existing output is kept with --rename (the new one gets its position), replaced otherwise.
    void renameOrOverwrite_data()
    {
        // Rows for renameOrOverwrite(); "converted" names the file that must hold the new 3 s
        // output.
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("converted");
        // With --rename, the existing a.mp4 stays and the new output is a_2.mp4.
        QTest::addRow("--rename") << "--rename" << "a_2.mp4";
        // With --overwrite the existing file is replaced.
        QTest::addRow("--overwrite") << "--overwrite" << "a.mp4";
        // Without either flag, it is replaced too.
        QTest::addRow("default") << "" << "a.mp4";
    }

    // b.avi gives b.mp4 with no clash; a.mp4 clashes with a file "kept" already in the output
    // folder.
    void renameOrOverwrite()
    {
        QFETCH(QString, choice);
        QFETCH(QString, converted);
        QTemporaryDir out;
        WriteFile(out.filePath(QStringLiteral("a.mp4")), "kept");
        QStringList arguments{"--profile", Mp4Profile, "--output", out.path(), clip(QStringLiteral("b.avi")),
                              clip(QStringLiteral("a.mp4"))};
        // The flag comes after the inputs, which the parser accepts.
        if (!choice.isEmpty())
            arguments << choice;
        CliProgram cli;
        cli.start(arguments, m_clips.path());
        QVERIFY(cli.waitForEnd());
        // A rename or a replacement is not a failure.
        QCOMPARE(cli.process.exitCode(), 0);
        QVERIFY(qAbs(MediaSeconds(out.filePath(converted)) - 3) < 0.3);
        // "kept" remains in a.mp4 exactly when the new output went to another name.
        QCOMPARE(ReadAll(out.filePath(QStringLiteral("a.mp4"))) == "kept", converted != QStringLiteral("a.mp4"));
    }

    // The input's modification time reaches the converted file with --keep-date only, and the
    // input itself is left as it was.
    void keepDateInARealRun_data()
    {
        // Rows for keepDateInARealRun(); "dated" says whether the input's time must reach the
        // output.
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<bool>("dated");
        QTest::newRow("--keep-date") << QStringList{"--keep-date"} << true;
        QTest::newRow("default") << QStringList{} << false;
    }

    // Converts a copy of b.avi whose modification time is set to a fixed moment in the past.
    void keepDateInARealRun()
    {
        QFETCH(QStringList, option);
        QFETCH(bool, dated);
        QTemporaryDir in;
        QTemporaryDir out;
        const QString input = in.filePath(QStringLiteral("old.avi"));
        QVERIFY(QFile::copy(clip(QStringLiteral("b.avi")), input));
        // A fixed UTC moment with milliseconds; the dated row compares it exactly.
        const QDateTime old(QDate(2003, 4, 5), QTime(6, 7, 8, 900), Qt::UTC);
        {
            // Opened read-write so setFileTime can change it; closed at the end of the block,
            // before the run.
            QFile file(input);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        }
        CliProgram cli;
        // Two seconds before the start, so a file system with coarse times still passes the
        // undated check.
        const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-2);
        cli.start(QStringList{"--profile", Mp4Profile, "--output", out.path(), input} + option, m_clips.path());
        QVERIFY(cli.waitForEnd());
        QCOMPARE(cli.process.exitCode(), 0);
        const QString output = out.filePath(QStringLiteral("old.mp4"));
        QVERIFY(qAbs(MediaSeconds(output) - 2) < 0.3);
        const QDateTime written = QFileInfo(output).fileTime(QFileDevice::FileModificationTime).toUTC();
        // With --keep-date the output's time equals the input's, milliseconds included.
        if (dated)
            QCOMPARE(written, old);
        else
            QVERIFY2(written >= started, qPrintable(written.toString(Qt::ISODateWithMs)));
        // The input's own time must be unchanged in both rows.
        QCOMPARE(QFileInfo(input).fileTime(QFileDevice::FileModificationTime).toUTC(), old);
    }

    // A transcoder that is there but cannot be run: no probe starts, every input goes on without a
    // length, and the run says the transcoder could not be started. Thousands of inputs on a small
    // stack: a failed probe start must not cost a level of calls.
    void probesThatCannotStart()
    {
        // Inputs go in their own folder; the output folder must end up empty.
        QTemporaryDir in;
        QTemporaryDir out;
        QByteArray names;
        // 3000 symbolic links to a.mp4, named clip0.mp4 onward and listed with CRLF ends in one
        // list file.
        for (int i = 0; i < 3000; ++i) {
            const QString name = in.filePath(QStringLiteral("clip%1.mp4").arg(i));
            QVERIFY(QFile::link(clip(QStringLiteral("a.mp4")), name));
            names += name.toUtf8() + "\r\n";
        }
        const QString list = in.filePath(QStringLiteral("inputs.tmp"));
        WriteFile(list, names);
        CliProgram cli;
        // The transcoder's path in CliProgram's program folder.
        const QString transcoder = cli.folder.transcoder();
        QFile::remove(transcoder);
        // A script with an interpreter that does not exist: it can be marked executable, but
        // starting it fails.
        cli.folder.write(StorageLocations::TranscoderName(), "#!/nonexistent/interpreter\n");
        // The execute bit is added so the file is "there" but not runnable.
        QFile::setPermissions(transcoder, QFile::permissions(transcoder) | QFileDevice::ExeOwner);
        // Runs in the child before exec: a 512 KiB stack, so a nested call per failed probe start
        // across 3000 inputs would overflow it.
        cli.process.setChildProcessModifier([] {
            const rlimit stack{512 * 1024, 512 * 1024};
            ::setrlimit(RLIMIT_STACK, &stack);
        });
        cli.start({"--profile", Mp4Profile, "--output", out.path(), list}, m_clips.path());
        QVERIFY(cli.waitForEnd());
        const QString said = QString::fromUtf8(cli.process.readAllStandardOutput() + cli.process.readAllStandardError());
        // Only the last 2000 characters are shown on failure, since each of the 3000 inputs may
        // print a line.
        QVERIFY2(cli.process.exitCode() == 1, qPrintable(said.right(2000)));
        // The run must say why no transcoder ran.
        QVERIFY2(said.contains(QStringLiteral("the transcoder could not be started")), qPrintable(said.right(2000)));
        // No input is converted, and no partial file is left.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Ctrl+C mid-run: the transcoder is killed, its temporary file removed, the tool ends with 130.
    void interrupt_data()
    {
        // Rows for interrupt(); the expected count of live transcoders equals jobs.
        QTest::addColumn<int>("jobs");
        QTest::addRow("one at a time") << 1;
        QTest::addRow("two at once") << 2;
    }

    // Starts three inputs, waits until a transcoder is writing, sends SIGINT, and checks the exit
    // status and that nothing remains.
    void interrupt()
    {
        QFETCH(int, jobs);
        QTemporaryDir out;
        CliProgram cli;
        // The two 60 s clips first, so conversions are still running when the signal comes.
        cli.start({"--profile", Mp4Profile, "--output", out.path(), "--jobs", QString::number(jobs),
                   clip(QStringLiteral("long.mp4")), clip(QStringLiteral("long2.mp4")), clip(QStringLiteral("a.mp4"))},
                  m_clips.path());
        // The process id is needed for the signal and to remove the tool from the process list.
        QVERIFY(cli.process.waitForStarted());
        // Under way once a transcoder writes its temporary file.
        QTRY_VERIFY_WITH_TIMEOUT(!TemporaryFilesIn(out.path()).isEmpty(), 60000);
        // Every process naming the output folder, which includes the tool itself.
        QList<qint64> transcoders = ProcessesNaming(out.path());
        transcoders.removeAll(cli.process.processId());
        // With one job one transcoder runs, with two jobs two.
        QCOMPARE(transcoders.size(), jobs);
        ::kill(static_cast<pid_t>(cli.process.processId()), SIGINT);
        // The tool must end by itself after SIGINT.
        QVERIFY(cli.waitForEnd());
        const QString said = QString::fromUtf8(cli.process.readAllStandardOutput() + cli.process.readAllStandardError());
        // 130 is the exit status the test requires after SIGINT.
        QVERIFY2(cli.process.exitCode() == 130, qPrintable(said));
        // Task 1 must be reported as stopped.
        QVERIFY2(said.contains(QStringLiteral("[1/3] Stop")), qPrintable(said));
        // The temporary files of the stopped conversions must be removed.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // No transcoder naming the output folder is left running.
        QCOMPARE(ProcessesNaming(out.path()), QList<qint64>());
    }

    // A name whose bytes are not UTF-8 (made on a system with another encoding) is converted all
    // the same, from a folder or a list file, and named with replacement characters.
    void namesThatAreNotUtf8()
    {
        // The oddly named input is made here; the list file and outputs go to out.
        QTemporaryDir in;
        QTemporaryDir out;
        // The name is built as raw bytes, so it cannot pass through the QString-based file
        // functions unchanged.
        const QByteArray path = QFile::encodeName(in.path()) + "/a\xff\xfe.mp4";
        QVERIFY(QFile::copy(clip(QStringLiteral("a.mp4")), in.filePath(QStringLiteral("plain"))));
        // Renamed with rename on the encoded bytes, since only the byte form holds the name.
        QCOMPARE(::rename(QFile::encodeName(in.filePath(QStringLiteral("plain"))).constData(), path.constData()), 0);
        // The list file names the input by its raw bytes and a newline.
        QFile list(out.filePath(QStringLiteral("inputs.tmp")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write(path + "\n");
        list.close();
        // fromUtf8 turns the bytes into replacement characters; the output must carry that name.
        const QString shownName = QString::fromUtf8("a\xff\xfe");
        // First the folder as the input, then the list file, each with a new CliProgram.
        for (const QString &input : {in.path(), list.fileName()}) {
            CliProgram cli;
            // --end 00:00:01 keeps each conversion short.
            cli.start({"--profile", Mp4Profile, "--output", out.path(), "--end", "00:00:01", input}, m_clips.path());
            QVERIFY(cli.waitForEnd());
            const QString said = QString::fromUtf8(cli.process.readAllStandardOutput()
                                                   + cli.process.readAllStandardError());
            QVERIFY2(cli.process.exitCode() == 0, qPrintable(said));
            // The printed path, decoded the same way, must appear in the output.
            QVERIFY2(said.contains(QString::fromUtf8(path)), qPrintable(said));
            const QString output = out.filePath(shownName + QStringLiteral(".mp4"));
            // Just over half a second shows a real 1 s output was written.
            QVERIFY2(MediaSeconds(output) > 0.5, qPrintable(said));
            // Removed so the second pass writes its own output under the same name.
            QVERIFY(QFile::remove(output));
        }
    }
    // Piped into a reader that stops early (as "| head -n 1"): the closed output ends the run
    // as a termination signal does, with nothing unfinished left behind.
    void closedOutputStopsTheRun()
    {
        // The output folder checked for leftovers after the run ends.
        QTemporaryDir out;
        int pipeEnds[2];
        // Close-on-exec keeps the pipe from leaking into the child except through the descriptor
        // copied onto its stdout.
        QCOMPARE(::pipe2(pipeEnds, O_CLOEXEC), 0);
        const int writeEnd = pipeEnds[1];
        CliProgram cli;
        // In the child, the write end becomes stdout; dup2 clears close-on-exec on the copy, so it
        // survives exec.
        cli.process.setChildProcessModifier([writeEnd] { ::dup2(writeEnd, STDOUT_FILENO); });
        // Two long clips, so the run is still converting when the reader goes away.
        cli.start({"--profile", Mp4Profile, "--output", out.path(), clip(QStringLiteral("long.mp4")),
                   clip(QStringLiteral("long2.mp4"))},
                  m_clips.path());
        ::close(writeEnd);
        // Reads one byte at a time up to the first newline, waiting at most 60 s for each byte.
        QByteArray firstLine;
        char c = 0;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        while (!firstLine.endsWith('\n') && ::poll(&readable, 1, 60000) == 1 && ::read(pipeEnds[0], &c, 1) == 1)
            firstLine += c;
        // The first line must be task 1's "Converting" line.
        QVERIFY2(firstLine.startsWith("[1/2] Converting"), firstLine.constData());
        // Waits until a transcoder writes, then closes the read end while work is under way.
        QTRY_VERIFY_WITH_TIMEOUT(!TemporaryFilesIn(out.path()).isEmpty(), 60000);
        ::close(pipeEnds[0]);

        // Not killed by SIGPIPE (a crash exit's code is the signal's number).
        QVERIFY2(cli.waitForEnd(), qPrintable(QStringLiteral("ended by signal %1").arg(cli.process.exitCode())));
        // Stderr is still read through QProcess, so the tool's messages there can be shown.
        const QString said = QString::fromUtf8(cli.process.readAllStandardError());
        // An ordinary exit with status 128 plus SIGPIPE, as a shell reports a process ended by
        // that signal.
        QVERIFY2(cli.process.exitCode() == 128 + SIGPIPE, qPrintable(said));
        // Nothing unfinished may remain in the output folder.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        // No transcoder naming the output folder may still run.
        QCOMPARE(ProcessesNaming(out.path()), QList<qint64>());
    }
};

// A hand-written main in place of QTEST_MAIN, so the application object exists before the test
// object is made.
int main(int argc, char *argv[])
{
    // QProcess waits and QSignalSpy::wait need the event loop of a QCoreApplication.
    QCoreApplication app(argc, argv);
    // Created after the application object and destroyed before it, removing m_clips and
    // m_ownClips on the way.
    CliTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_cli.moc"
