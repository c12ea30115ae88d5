// The command-line tool as other command-line tools behave: results on standard output, errors
// and failed files on standard error, --quiet and --verbose, JSON events for scripts, a manual
// page that names the options --help names, and bash completion.
#include "cli/CliJobOutput.h"
#include "tests/support/CliProgram.h"
#include "tests/support/CoreTestApplication.h"
#include "tests/support/FakeTranscoderScript.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString Mp4Profile = QStringLiteral("MP4 - H.264 + AAC");

QString Env(const char *name)
{
    return qEnvironmentVariable(name);
}

// The options named by entry lines: "-q, --quiet  text", "--set NAME=CHOICE", "--".
QSet<QString> OptionsIn(const QString &entry)
{
    // An option starts at the line's start or after a space, comma or quote, is one or two dashes,
    // a letter, then letters or dashes, or is a bare "--", and must end at a space, comma, quote,
    // "=" or the end. So "-q, --quiet  text" gives {"-q", "--quiet"} and "--set NAME=CHOICE" gives
    // only {"--set"}, since NAME has no dash before it.
    static const QRegularExpression option(QStringLiteral("(?:^|[ ,\"])(--?[A-Za-z][A-Za-z-]*|--)(?=[ ,\"=]|$)"));
    // A set, so an option named twice in one entry, or in two entries, counts once.
    QSet<QString> options;
    for (auto match = option.globalMatch(entry); match.hasNext();)
        options.insert(match.next().captured(1));
    return options;
}

QStringList Sorted(const QSet<QString> &set)
{
    // QSet has no order; sorting makes the comparison of two sets and the listing in a failure
    // message come out the same every run.
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

// Runs the tool to its end; false when it did not end by itself.
bool Run(CliProgram &cli, const QStringList &arguments, const QString &workingDirectory)
{
    // The caller reads the streams and exit code only after this returns true.
    cli.start(arguments, workingDirectory);
    return cli.waitForEnd();
}

} // namespace

class CliConventionsTest : public QObject
{
    Q_OBJECT

private:
    // Holds the inputs for every test function and serves as their working directory; it lives as
    // long as the test object, so the clips made in initTestCase stay for all tests.
    QTemporaryDir m_clips;

private slots:
    void initTestCase()
    {
        // TESSIVO_CLI must name the built tool; every later test would fail for unclear reasons
        // without it.
        QVERIFY(QFileInfo(Env("TESSIVO_CLI")).isExecutable());
        // The 10 is the length jsonEvents checks in the converted output, within 0.3 seconds.
        QVERIFY(MakeClip(m_clips.filePath(QStringLiteral("tiny.mp4")), 10));
        // The fake transcoder probes and converts these by name only.
        WriteFile(m_clips.filePath(QStringLiteral("good.mp4")), "not read");
        WriteFile(m_clips.filePath(QStringLiteral("bad.mp4")), "not read");
    }

    // The transcoder's pieces become its lines, wherever the pieces were cut; the rates are those
    // of its last progress line.
    void jobOutput_data()
    {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<QStringList>("lines"); // with what finish() gives last
        // jobOutput maps an absent rate to -1 through value_or, so these columns can hold a plain
        // double.
        QTest::addColumn<double>("fps");        // -1: none
        QTest::addColumn<double>("speed");      // -1: none

        // The first piece ends inside "bitr", so the frame=50 line is held until the second piece
        // brings its "\r"; "fps=" is then cut again and completed by the third piece. The rates
        // are 31 and 2.45 from the last line, not 25 and 2.4 from the first.
        QTest::newRow("progress lines cut anywhere, ended by carriage returns")
            << QByteArrayList{"Press [q] to stop\nframe=   50 fps= 25 q=28.0 size=  0kB time=00:00:02.00 bitr",
                              "ate=   0.0kbits/s speed=2.4x    \rframe=  100 fps=",
                              "31 q=28.0 size=  1kB time=00:00:04.00 bitrate=1.0kbits/s speed=2.45x    \r"}
            << QStringList{"Press [q] to stop",
                           "frame=   50 fps= 25 q=28.0 size=  0kB time=00:00:02.00 bitrate=   0.0kbits/s speed=2.4x",
                           "frame=  100 fps=31 q=28.0 size=  1kB time=00:00:04.00 bitrate=1.0kbits/s speed=2.45x"}
            << 31.0 << 2.45;
        // A number that reads as zero is still a rate, so fps is 0; "N/A" is no number, so speed
        // stays absent.
        QTest::newRow("a rate not known yet")
            << QByteArrayList{"frame=    0 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    \r"}
            << QStringList{"frame=    0 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A"} << 0.0
            << -1.0;
        // A line without frame= still gives a speed; "1.23e+03x" reads as 1230. The "\r\n" ends
        // one line, not two.
        QTest::newRow("sound only: no frame rate; a speed in exponent form")
            << QByteArrayList{"size=     512kB time=00:10:00.00 bitrate=   7.0kbits/s speed=1.23e+03x    \r\n"}
            << QStringList{"size=     512kB time=00:10:00.00 bitrate=   7.0kbits/s speed=1.23e+03x"} << -1.0 << 1230.0;
        // These lines carry "fps" and "speed=" text yet yield no rates; the blank line made by
        // "\r\n\r\n" is not handed on.
        QTest::newRow("the input's description is no progress line")
            << QByteArrayList{"  Stream #0:0: Video: h264, yuv420p, 320x240, 25 fps, 25 tbr\r\n\r\n",
                              "  title: speed=9x fps=9\n"}
            << QStringList{"  Stream #0:0: Video: h264, yuv420p, 320x240, 25 fps, 25 tbr", "  title: speed=9x fps=9"}
            << -1.0 << -1.0;
        // Nothing ends this piece, so only finish() gives the line.
        QTest::newRow("a last line without its end")
            << QByteArrayList{"[libx264 @ 0x55] width not divisible by 2 (321x241)"}
            << QStringList{"[libx264 @ 0x55] width not divisible by 2 (321x241)"} << -1.0 << -1.0;
        // "speed=" with nothing after it yields no speed, while fps=12 on the same line still
        // counts.
        QTest::newRow("a value cut off at a line's end is no rate")
            << QByteArrayList{"frame=1 fps=12 speed=\r"} << QStringList{"frame=1 fps=12 speed="} << 12.0 << -1.0;
    }

    void jobOutput()
    {
        QFETCH(QByteArrayList, pieces);
        QFETCH(QStringList, lines);
        QFETCH(double, fps);
        QFETCH(double, speed);
        // A fresh parser for each row, so held text and rates from one row never reach the next.
        CliJobOutput output;
        QStringList got;
        for (const QByteArray &piece : pieces)
            got += output.add(piece);
        got += output.finish();
        QCOMPARE(got, lines);
        QCOMPARE(output.fps().value_or(-1), fps);
        QCOMPARE(output.speed().value_or(-1), speed);
    }

    // A line the transcoder never ends is handed on in parts, not held whole.
    void jobOutputWithoutLineEnds()
    {
        CliJobOutput output;
        // 64 pieces of 4096 bytes are 262144 characters with no line end anywhere.
        const QByteArray piece(4096, 'x');
        qsizetype handedOn = 0;
        for (int i = 0; i < 64; ++i) {
            for (const QString &line : output.add(piece)) {
                // Each line handed on stays within the limit, so the parser never grows one line
                // without bound.
                QVERIFY(line.size() <= CliJobOutput::LineLimit);
                handedOn += line.size();
            }
        }
        for (const QString &line : output.finish())
            handedOn += line.size();
        // The sum must equal 64 × 4096 = 262144, so the cutting neither drops nor repeats a
        // character.
        QCOMPARE(handedOn, 64 * piece.size());
    }

    // What goes where: results on standard output; errors, failed files, progress and the
    // transcoder's lines on standard error. One input converts, one fails.
    void streams_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitStatus");
        // Patterns are regular expressions; "CLIPS/" and "OUT" in them are swapped for the real
        // folders before matching.
        QTest::addColumn<QStringList>("stdoutHas"); // patterns
        QTest::addColumn<QStringList>("stdoutLacks");
        QTest::addColumn<QStringList>("stderrHas");
        QTest::addColumn<QStringList>("stderrLacks");

        // The "^" and "$" make these the very start and end of standard output.
        const QStringList results{
            "^\\[1/2\\] Converting CLIPS/good\\.mp4 -> OUT/good\\.mp4\n\\[1/2\\] Complete OUT/good\\.mp4\n",
            "\n1 of 2 files converted into OUT\n$"};
        // Text that belongs on standard error and must never reach standard output in the rows
        // that use this list.
        const QStringList noErrors{"Failed", "Progress", "tessivo-cli:", "Invalid data"};
        // The failed file goes with its index and the transcoder's own reason.
        const QString failure = "\\[2/2\\] Failed CLIPS/bad\\.mp4: bad: Invalid data found when processing input\n";
        // Exit status 1 since one of the two files fails; the end line of progress goes to
        // standard error, while the results and the transcoder's lines stay off it.
        QTest::newRow("default") << QStringList{} << 1 << results << noErrors
                                 << QStringList{failure, "\nProgress +100% elapsed "}
                                 << QStringList{"Converting", "Complete", "files converted", "Stream mapping"};
        // "." matches any character, so lacking it means standard output is empty; the failure is
        // still reported.
        QTest::newRow("--quiet") << QStringList{"--quiet"} << 1 << QStringList{} << QStringList{"."}
                                 << QStringList{failure} << QStringList{"Progress", "Converting", "Stream mapping"};
        QTest::newRow("-q") << QStringList{"-q"} << 1 << QStringList{} << QStringList{"."} << QStringList{failure}
                            << QStringList{"Progress", "Converting", "Stream mapping"};
        // With --verbose each transcoder line comes on standard error prefixed by the file's index
        // and name, the failing file's error line too; "Converting" still stays on standard output
        // only.
        QTest::newRow("--verbose")
            << QStringList{"--verbose"} << 1 << results << noErrors + QStringList{"Stream mapping", "frame="}
            << QStringList{failure, "\n\\[1/2\\] good\\.mp4: Stream mapping:\n",
                           "\n\\[1/2\\] good\\.mp4: frame= +125 fps=0\\.0 .* speed=50x\n",
                           "\n\\[2/2\\] bad\\.mp4: bad: Invalid data found when processing input\n"}
            << QStringList{"Converting"};
        QTest::newRow("-v") << QStringList{"-v"} << 1 << results << noErrors
                            << QStringList{"\n\\[1/2\\] good\\.mp4: Stream mapping:\n"} << QStringList{};
        // One JSON object per line: output starts with "{", ends with "}\n", and "\n[^{]" rules
        // out any line after the first starting otherwise. Progress is not drawn on standard error
        // in this mode.
        QTest::newRow("--json") << QStringList{"--json"} << 1 << QStringList{"^\\{.*\\}\n$"}
                                << QStringList{"Failed", "Progress", "tessivo-cli:", "Converting", "\n[^{]"}
                                << QStringList{failure} << QStringList{"Progress"};
        // Contradicting options are a usage error with status 2, and nothing is converted, so no
        // file fails and standard output is empty.
        QTest::newRow("--quiet and --verbose")
            << QStringList{"-q", "--verbose"} << 2 << QStringList{} << QStringList{"."}
            << QStringList{"--quiet and --verbose exclude each other"} << QStringList{"Failed"};
    }

    void streams()
    {
        QFETCH(QStringList, options);
        // The rows expect good.mp4 to convert and bad.mp4 to fail with "bad: Invalid data found
        // when processing input".
        FakeTranscoderScript script("fail_input=bad\n");
        CliProgram cli(ProgramFolder::Transcoder::Fake);
        QTemporaryDir out;
        // Inputs are given as absolute paths while the working directory is the clips folder.
        QVERIFY(Run(cli,
                    QStringList{"--profile", Mp4Profile, "--output", out.path()} + options
                        + QStringList{m_clips.filePath(QStringLiteral("good.mp4")),
                                      m_clips.filePath(QStringLiteral("bad.mp4"))},
                    m_clips.path()));
        const QString stdOut = QString::fromUtf8(cli.process.readAllStandardOutput());
        const QString stdErr = QString::fromUtf8(cli.process.readAllStandardError());
        // Both streams, printed with any failed check so the run can be read without rerunning it.
        const QByteArray said = ("stdout:\n" + stdOut + "\nstderr:\n" + stdErr).toUtf8();
        QFETCH(int, exitStatus);
        QVERIFY2(cli.process.exitCode() == exitStatus, said.constData());
        // Takes the pattern by value, so the row's data is left as it was; the real paths are
        // escaped so their dots and slashes match only themselves.
        const auto place = [&](QString pattern) {
            return pattern
                .replace(QStringLiteral("CLIPS/"), QRegularExpression::escape(m_clips.path() + QStringLiteral("/")))
                .replace(QStringLiteral("OUT"), QRegularExpression::escape(out.path()));
        };
        const auto found = [&](const QString &text, const QString &pattern) {
            // DotMatchesEverythingOption lets ".*" span lines, as the "--json" and "--verbose"
            // patterns need.
            return QRegularExpression(place(pattern), QRegularExpression::DotMatchesEverythingOption)
                .match(text)
                .hasMatch();
        };
        QFETCH(QStringList, stdoutHas);
        QFETCH(QStringList, stdoutLacks);
        QFETCH(QStringList, stderrHas);
        QFETCH(QStringList, stderrLacks);
        // Each failure message carries the pattern that failed and both streams.
        for (const QString &pattern : stdoutHas)
            QVERIFY2(found(stdOut, pattern), qPrintable(pattern + "\n" + said));
        for (const QString &pattern : stdoutLacks)
            QVERIFY2(!found(stdOut, pattern), qPrintable(pattern + "\n" + said));
        for (const QString &pattern : stderrHas)
            QVERIFY2(found(stdErr, pattern), qPrintable(pattern + "\n" + said));
        for (const QString &pattern : stderrLacks)
            QVERIFY2(!found(stdErr, pattern), qPrintable(pattern + "\n" + said));
    }

    // --json: standard output parses line by line, each event with its fields, in the order of
    // the run, the run's counts matching its exit status.
    void jsonEvents_data()
    {
        // False runs the real transcoder, true the fake one driven by the script column.
        QTest::addColumn<bool>("fake");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("reason"); // empty: none
        QTest::addColumn<int>("exitStatus");
        QTest::addColumn<QString>("rates"); // "fps speed" one progress event must give; "any": some speed

        // A real conversion of the 10-second clip: it completes, exits 0, and some progress event
        // must report a speed above zero.
        QTest::newRow("a tiny clip through ffmpeg") << false << QByteArray() << "tiny.mp4"
                                                    << "complete"
                                                    << "" << 0 << "any";
        // The error line is expected back as the reason; the progress line in the script must
        // surface as one event with fps 25 and speed 2.4.
        QTest::newRow("a failing transcoder")
            << true
            << QByteArray("delay_ms=300\nexit=1\nerror_line=[aac @ 0x1] Too many bits per frame\n"
                          "chunk3=frame=   50 fps= 25 q=28.0 size=   0kB time=00:00:02.00 bitrate=   0.0kbits/s "
                          "speed=2.4x    \\r\n")
            << "good.mp4"
            << "failed"
            << "[aac @ 0x1] Too many bits per frame" << 1 << "25 2.4";
    }

    void jsonEvents()
    {
        QFETCH(bool, fake);
        QFETCH(QByteArray, script);
        QFETCH(QString, input);
        QFETCH(QString, outcome);
        QFETCH(QString, reason);
        QFETCH(int, exitStatus);
        QFETCH(QString, rates);
        FakeTranscoderScript fakeScript(script);
        CliProgram cli(fake ? ProgramFolder::Transcoder::Fake : ProgramFolder::Transcoder::Real);
        QTemporaryDir out;
        const QString inputPath = m_clips.filePath(input);
        // A single input, so every event's index and file count are 1.
        QVERIFY(Run(cli, {"--json", "--profile", Mp4Profile, "--output", out.path(), inputPath}, m_clips.path()));
        const QByteArray stdOut = cli.process.readAllStandardOutput();
        const QByteArray said = "stdout:\n" + stdOut + "\nstderr:\n" + cli.process.readAllStandardError();
        QVERIFY2(cli.process.exitCode() == exitStatus, said.constData());
        // The last event also ends its line, so a reader waiting for "\n" never waits for ever.
        QVERIFY2(stdOut.endsWith('\n'), said.constData());

        QStringList events;
        bool ratesSeen = false;
        // Splitting after the final newline leaves an empty last piece, skipped here.
        for (const QByteArray &line : stdOut.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            // Every non-empty line must parse on its own and be an object.
            QVERIFY2(error.error == QJsonParseError::NoError && document.isObject(), line.constData());
            const QJsonObject event = document.object();
            const QString name = event.value(QStringLiteral("event")).toString();
            events << name;
            const auto keys = [&event] {
                QStringList k = event.keys();
                k.sort();
                return k;
            };
            if (name == QLatin1String("task_started")) {
                // An exact key set: a new or missing field fails, so scripts can rely on the
                // names.
                QCOMPARE(keys(), (QStringList{"event", "files", "index", "input", "output"}));
                QCOMPARE(event.value(QStringLiteral("index")).toInt(), 1);
                QCOMPARE(event.value(QStringLiteral("files")).toInt(), 1);
                QCOMPARE(event.value(QStringLiteral("input")).toString(), inputPath);
                // The output is named from the input's complete base name plus ".mp4" in the
                // output folder: good.mp4 becomes OUT/good.mp4.
                QCOMPARE(event.value(QStringLiteral("output")).toString(),
                         out.filePath(QFileInfo(input).completeBaseName() + QStringLiteral(".mp4")));
            } else if (name == QLatin1String("progress")) {
                QCOMPARE(keys(), (QStringList{"event", "fps", "index", "percent", "remaining", "speed"}));
                QCOMPARE(event.value(QStringLiteral("index")).toInt(), 1);
                const QJsonValue percent = event.value(QStringLiteral("percent"));
                QVERIFY2(percent.isNull()
                             || (percent.isDouble() && percent.toDouble() == percent.toInt() && percent.toInt() >= 0
                                 && percent.toInt() <= 100),
                         line.constData());
                const QJsonValue remaining = event.value(QStringLiteral("remaining"));
                // Null, or a whole number not below zero.
                QVERIFY2(remaining.isNull()
                             || (remaining.isDouble() && remaining.toDouble() == remaining.toInt()
                                 && remaining.toInt() >= 0),
                         line.constData());
                for (const char *rate : {"fps", "speed"}) {
                    const QJsonValue value = event.value(QLatin1String(rate));
                    // A rate is null when unknown, never negative.
                    QVERIFY2(value.isNull() || (value.isDouble() && value.toDouble() >= 0), line.constData());
                }
                const QJsonValue fps = event.value(QStringLiteral("fps"));
                const QJsonValue speed = event.value(QStringLiteral("speed"));
                // With "any", one event with speed above zero is enough; otherwise fps and speed
                // are printed as "%1 %2", so 25.0 and 2.4 give "25 2.4", and a null reads as 0.
                if (rates == QLatin1String("any"))
                    ratesSeen = ratesSeen || speed.toDouble() > 0;
                else
                    ratesSeen = ratesSeen || QStringLiteral("%1 %2").arg(fps.toDouble()).arg(speed.toDouble()) == rates;
            } else if (name == QLatin1String("task_finished")) {
                QCOMPARE(keys(), (QStringList{"event", "index", "outcome", "output", "reason"}));
                QCOMPARE(event.value(QStringLiteral("index")).toInt(), 1);
                QCOMPARE(event.value(QStringLiteral("outcome")).toString(), outcome);
                const QJsonValue why = event.value(QStringLiteral("reason"));
                // An empty reason column demands a JSON null, not an empty string.
                QVERIFY2(reason.isEmpty() ? why.isNull() : why.toString() == reason, line.constData());
                const QString output = event.value(QStringLiteral("output")).toString();
                // Even a failed task names its output in the output folder.
                QCOMPARE(QFileInfo(output).path(), out.path());
                if (outcome == QLatin1String("complete"))
                    QVERIFY(qAbs(MediaSeconds(output) - 10) < 0.3);
            } else if (name == QLatin1String("run_finished")) {
                QCOMPARE(keys(), (QStringList{"complete", "event", "exit_status", "failed", "files", "passed_over",
                                              "stopped"}));
                QCOMPARE(event.value(QStringLiteral("files")).toInt(), 1);
                // Counts follow the single task's outcome; no task is stopped or passed over in
                // these rows.
                QCOMPARE(event.value(QStringLiteral("complete")).toInt(), outcome == QLatin1String("complete") ? 1 : 0);
                QCOMPARE(event.value(QStringLiteral("failed")).toInt(), outcome == QLatin1String("failed") ? 1 : 0);
                QCOMPARE(event.value(QStringLiteral("stopped")).toInt(), 0);
                QCOMPARE(event.value(QStringLiteral("passed_over")).toInt(), 0);
                QCOMPARE(event.value(QStringLiteral("exit_status")).toInt(), exitStatus);
            } else {
                // Any event name not handled above fails the test with the line.
                QFAIL(line.constData());
            }
        }
        // Started, its progress, finished, then the run's end, each once but the progress.
        QVERIFY2(QRegularExpression(QStringLiteral("^task_started (progress )+task_finished run_finished$"))
                     .match(events.join(QLatin1Char(' ')))
                     .hasMatch(),
                 said.constData());
        // At least one progress event must have carried the rates the row asks for.
        QVERIFY2(ratesSeen, said.constData());
    }

    // Where the program folder cannot be written, the user's own profiles are those the window
    // saves, in ~/.config/Tessivo/Profiles, as the manual page says.
    void usersOwnProfilesAreTheWindows()
    {
        CliProgram cli;
        QTemporaryDir config;
        // The shipped MP4 profile serves as the contents of both user profiles.
        const QByteArray profile = ReadAll(cli.folder.profiles() + Mp4Profile + QStringLiteral(".apf"));
        WriteFile(config.filePath(QStringLiteral("Tessivo/Profiles/Saved In The Window.apf")), profile);
        // A profile under the tool's own name in the configuration folder, which must not be
        // listed.
        WriteFile(config.filePath(QStringLiteral("tessivo-cli/Profiles/Not The Window's.apf")), profile);
        QProcessEnvironment env = cli.process.processEnvironment();
        // XDG_CONFIG_HOME moves the user's configuration folder into the temporary one, so the
        // real home is not read.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        cli.process.setProcessEnvironment(env);
        const QFileDevice::Permissions writable = QFile::permissions(cli.folder.path());
        // Read and enter but no write for anyone, so the program folder cannot be written.
        QVERIFY(QFile::setPermissions(cli.folder.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                             | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                             | QFileDevice::ReadOther | QFileDevice::ExeOther));
        const bool ended = Run(cli, {QStringLiteral("--list-profiles")}, m_clips.path());
        // The permissions are put back before QVERIFY, which would return early and leave the
        // folder read-only.
        QFile::setPermissions(cli.folder.path(), writable);
        QVERIFY(ended);
        const QStringList names = QString::fromUtf8(cli.process.readAllStandardOutput()).split(QLatin1Char('\n'));
        QVERIFY2(names.contains(QStringLiteral("Saved In The Window")), qPrintable(names.join(QLatin1Char('\n'))));
        QVERIFY(!names.contains(QStringLiteral("Not The Window's")));
        // The shipped profiles stay listed beside the user's.
        QVERIFY(names.contains(Mp4Profile));
    }

    // Every option --help names has its entry in the manual page's OPTIONS, and the other way round.
    void manPageNamesTheOptionsOfHelp()
    {
        CliProgram cli;
        QVERIFY(Run(cli, {QStringLiteral("--help")}, m_clips.path()));
        QCOMPARE(cli.process.exitCode(), 0);
        QSet<QString> help;
        // A help entry is a line indented by two spaces and starting with a dash; the capture ends
        // at the two spaces before the description or at the line's end.
        static const QRegularExpression entry(QStringLiteral("^  (-\\S.*?)(?:  |$)"));
        for (const QString &line : QString::fromUtf8(cli.process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
            const QRegularExpressionMatch match = entry.match(line);
            if (match.hasMatch())
                help += OptionsIn(match.captured(1));
        }

        const QStringList page = QString::fromUtf8(
                                     ReadAll(Env("TESSIVO_MAN_SOURCES") + QStringLiteral("/tessivo-cli.1")))
                                     .split(QLatin1Char('\n'));
        const qsizetype begin = page.indexOf(QStringLiteral(".SH OPTIONS"));
        QVERIFY(begin >= 0);
        QSet<QString> manual;
        // Walks the OPTIONS section up to the next ".SH"; "i + 1 < size" keeps the line after a
        // ".TP", the entry's tag, inside the page.
        for (qsizetype i = begin + 1; i + 1 < page.size() && !page.at(i).startsWith(QLatin1String(".SH")); ++i) {
            if (page.at(i) == QLatin1String(".TP"))
                manual += OptionsIn(QString(page.at(i + 1)).replace(QStringLiteral("\\-"), QStringLiteral("-")));
        }
        // At least 20 options, so a parse that found nothing in both places cannot pass as two
        // equal empty sets.
        QVERIFY2(help.size() >= 20, qPrintable(Sorted(help).join(QLatin1Char(' '))));
        QCOMPARE(Sorted(manual), Sorted(help));
    }

    // The pages format without a warning, and the installed copies are the pages compressed
    // without a name or a time stamp (the same bytes from every build).
    void manPages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("tessivo-cli") << "tessivo-cli.1";
        QTest::newRow("tessivo") << "tessivo.1";
    }

    void manPages()
    {
        QFETCH(QString, page);
        const QString source = Env("TESSIVO_MAN_SOURCES") + QLatin1Char('/') + page;
        QProcess groff;
        // "-ww" turns on every warning and "-z" discards the formatted text, so only warnings and
        // errors reach standard error.
        groff.start(QStringLiteral("groff"), {"-man", "-Tutf8", "-ww", "-z", source});
        QVERIFY(groff.waitForFinished(60000));
        QCOMPARE(groff.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(groff.readAllStandardError()), QString());

        const QString built = Env("TESSIVO_MAN_BUILT") + QLatin1Char('/') + page + QStringLiteral(".gz");
        const QByteArray compressed = ReadAll(built);
        QVERIFY(compressed.size() > 10);
        // A gzip stream starts with 1f 8b and method 08, deflate.
        QCOMPARE(compressed.left(3), QByteArray("\x1f\x8b\x08", 3));
        // Flag bit 0x08 would mean a stored file name.
        QCOMPARE(compressed.at(3) & 0x08, 0);                // no file name
        // Bytes 4 to 7 are the modification time; zero means none is stored.
        QCOMPARE(compressed.mid(4, 4), QByteArray(4, '\0')); // no time stamp
        QProcess gunzip;
        gunzip.start(QStringLiteral("gzip"), {"-dc", built});
        QVERIFY(gunzip.waitForFinished(60000));
        // The installed page must decompress to the source byte for byte.
        QCOMPARE(gunzip.readAllStandardOutput(), ReadAll(source));
    }

    // The completion offers the options, the profile names (the user's own too, quoted as the
    // command line needs them) and the parameters of the profile named before --set.
    void completion_data()
    {
        QTest::addColumn<QStringList>("words"); // after the command; the last is the word completed
        // Compared after sorting, so the order bash is given does not matter.
        QTest::addColumn<QStringList>("offered");

        QTest::newRow("options") << QStringList{"--j"} << QStringList{"--jobs", "--json"};
        QTest::newRow("every long option")
            << QStringList{"--"}
            << QStringList{
                   "--end",           "--help",   "--jobs",        "--json",    "--keep-date", "--list-parameters",
                   "--list-profiles", "--output", "--overwrite",   "--profile", "--quiet",     "--rename",
                   "--set",           "--start",  "--target-size", "--verbose", "--version"};
        QTest::newRow("options after others") << QStringList{"--json", "a.mp4", "--qu"} << QStringList{"--quiet"};
        // Spaces and only spaces are escaped with backslashes, and both MP4 profiles share the
        // typed start.
        QTest::newRow("profile names, escaped")
            << QStringList{"--profile", "MP4"} << QStringList{"MP4\\ -\\ H.264\\ +\\ AAC", "MP4\\ -\\ H.265\\ +\\ AAC"};
        // The test writes this profile into the program folder's Profiles before running bash.
        QTest::newRow("a profile of the user's own") << QStringList{"--profile", "Mine"} << QStringList{"Mine\\ Own"};
        // bash splits "--profile=MP3" at "=", so the completion sees three words and must still
        // know the profile is being named.
        QTest::newRow("after --profile=")
            << QStringList{"--profile", "=", "MP3"} << QStringList{"MP3\\ -\\ Audio\\ Only"};
        // A word opened with a quote is completed as one quoted name, not escaped.
        QTest::newRow("in quotes") << QStringList{"--profile", "\"MKV - H"} << QStringList{"\"MKV - H.264 + AAC\""};
        QTest::newRow("typed with backslashes")
            << QStringList{"--list-parameters", "MP4\\ -\\ H.26"}
            << QStringList{"MP4\\ -\\ H.264\\ +\\ AAC", "MP4\\ -\\ H.265\\ +\\ AAC"};
        // The parameters come from the profile named earlier on the line and are offered with "="
        // so a choice can follow.
        QTest::newRow("the profile's parameters")
            << QStringList{"--profile", "MP4\\ -\\ H.264\\ +\\ AAC", "--set", "Qu"} << QStringList{"Quality="};
        QTest::newRow("no profile, no parameters") << QStringList{"--set", "Qu"} << QStringList{};
        // The command substitution must stay text: the test then checks that no EVALUATED file
        // appeared; ${IFS} gives it a space without splitting the word.
        QTest::newRow("a word that is not evaluated")
            << QStringList{"--profile", "$(touch${IFS}EVALUATED)", "--set", ""} << QStringList{};
    }

    void completion()
    {
        QFETCH(QStringList, words);
        QFETCH(QStringList, offered);
        CliProgram cli;
        // A profile of the user's own, read from the program folder the completion is pointed at.
        cli.folder.write(QStringLiteral("Profiles/Mine Own.apf"),
                         ReadAll(cli.folder.profiles() + Mp4Profile + QStringLiteral(".apf")));
        // The working directory of bash, where an evaluated "touch" would leave its file.
        QTemporaryDir here;
        // The function bash would call, as the script registers it for the command.
        const QString script = QStringLiteral(R"SH(
source "$1"; shift
function=$(complete -p tessivo-cli | sed -E 's/.*-F ([^ ]+).*/\1/')
COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
COMPREPLY=()
"$function"
printf '%s\n' "${COMPREPLY[@]}"
)SH");
        QProcess bash;
        bash.setWorkingDirectory(here.path());
        // "bash" becomes $0 and the completion script $1; after the shift, the tool's path and the
        // words are COMP_WORDS, with the cursor at the end of the last word.
        bash.start(QStringLiteral("bash"),
                   QStringList{"--norc", "-c", script, "bash", Env("TESSIVO_COMPLETION"), cli.path} + words);
        QVERIFY(bash.waitForFinished(60000));
        // The completion must print no error, even for words it cannot complete.
        QCOMPARE(QString::fromUtf8(bash.readAllStandardError()), QString());
        QStringList got = QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        got.sort();
        QCOMPARE(got, offered);
        // The word in the "not evaluated" row was never run as a command.
        QVERIFY(!QFileInfo::exists(here.filePath(QStringLiteral("EVALUATED"))));
    }
};

TESSIVO_CORE_TEST_MAIN(CliConventionsTest)

#include "tst_cliconventions.moc"
