/*
 * Tests command building and the running of a transcoder child process, mostly against a fake
 * transcoder script whose behaviour each test sets through key=value lines and which records the
 * arguments and the process id of each start. ProbeCommand and ConversionCommand build a
 * TranscoderCommand holding a display text and the argument list actually passed.
 * TranscoderProcess is constructed with a chunk size limit and started with a program path and a
 * command. It emits chunkRead for the output it reads and finished with the exit code, a stopped
 * flag and the last error line. StopTranscoder and destruction end a running child, and
 * TranscoderProbe runs a probe and emits done with its report.
 */
#include "storage/StorageLocations.h"
#include "tests/support/CoreTestApplication.h"
#include "tests/support/FakeTranscoderScript.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "transcoder/TranscoderCommand.h"
#include "transcoder/TranscoderProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

class TranscoderTest : public QObject
{
    Q_OBJECT

private slots:
    void probeCommandText_data();
    void probeCommandText();
    void conversionCommandText_data();
    void conversionCommandText();
    void chunksNeverExceedTheLimit_data();
    void chunksNeverExceedTheLimit();
    void exitStatusAndLastErrorLine();
    void stopKillsAHangingTranscoderAndReapsIt();
    void stopWhenNothingRunsDoesNothing();
    void destroyingTheProcessKillsTheTranscoder();
    void startFailure_data();
    void startFailure();
    void severalProbesAtOnce();
    void probeWithTheRealTranscoder();
};

// The display text wraps the path in double quotes and escapes nothing, as the quote-inside row
// shows; the second half of the test checks that the argument list still keeps the path whole.
void TranscoderTest::probeCommandText_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "/v/a.avi" << " -i \"/v/a.avi\"";
    QTest::newRow("blanks") << "/my videos/a b.avi" << " -i \"/my videos/a b.avi\"";
    QTest::newRow("non-ASCII") << QStringLiteral("/v/Café ñ 日本.mp4") << QStringLiteral(" -i \"/v/Café ñ 日本.mp4\"");
    QTest::newRow("leading dash") << "-y.avi" << " -i \"-y.avi\"";
    QTest::newRow("quote inside") << "/v/it's \"x\".avi" << " -i \"/v/it's \"x\".avi\"";
}

void TranscoderTest::probeCommandText()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    const TranscoderCommand command = ProbeCommand(path);
    QCOMPARE(command.text, text);

    FakeTranscoderScript script("duration=00:00:05.00");
    TranscoderProcess process(TranscoderProcess::ProbeChunk);
    QSignalSpy finished(&process, &TranscoderProcess::finished);
    QCOMPARE(process.start(FakeTranscoderPath(), command), TranscoderProcess::StartResult::Started);
    // Waiting for finished before reading starts() makes sure the script has run and recorded its
    // arguments.
    QVERIFY(finished.wait(5000));
    // The path reached the transcoder as one argument, untouched.
    QCOMPARE(script.starts(), QList<QStringList>({QStringList{QStringLiteral("-i"), path}}));
}

// Each row gives both the display text and the argument list, in the order -y, -i and input,
// profile arguments, task options, output: profile and task options split at blanks into separate
// arguments, while the paths stay single arguments even with blanks, non-ASCII letters or a
// leading dash.
void TranscoderTest::conversionCommandText_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("profileArgs");
    QTest::addColumn<QString>("taskOptions");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("no profile, no options")
        << "/in/a.avi" << "" << "" << "/out/a.mp4" << " -y -i \"/in/a.avi\" \"/out/a.mp4\""
        << QStringList{"-y", "-i", "/in/a.avi", "/out/a.mp4"};
    QTest::newRow("profile and options")
        << "/in/a.avi" << " -vcodec libx264 -s 320x240" << " -ss 00:00:01.5 -t 84" << "/out/a.mp4"
        << " -y -i \"/in/a.avi\" -vcodec libx264 -s 320x240 -ss 00:00:01.5 -t 84 \"/out/a.mp4\""
        << QStringList{"-y", "-i", "/in/a.avi", "-vcodec", "libx264", "-s", "320x240", "-ss", "00:00:01.5", "-t",
                       "84", "/out/a.mp4"};
    QTest::newRow("blanks and non-ASCII")
        << QStringLiteral("/in/Ünï cødé/clip 1.avi") << " -b:v 800k" << "" << QStringLiteral("/out dir/clip 1.mp4")
        << QStringLiteral(" -y -i \"/in/Ünï cødé/clip 1.avi\" -b:v 800k \"/out dir/clip 1.mp4\"")
        << QStringList{QStringLiteral("-y"), QStringLiteral("-i"), QStringLiteral("/in/Ünï cødé/clip 1.avi"),
                       QStringLiteral("-b:v"), QStringLiteral("800k"), QStringLiteral("/out dir/clip 1.mp4")};
    QTest::newRow("leading dashes") << "-in.avi" << "" << " -t 3" << "-out.mp4"
                                    << " -y -i \"-in.avi\" -t 3 \"-out.mp4\""
                                    << QStringList{"-y", "-i", "-in.avi", "-t", "3", "-out.mp4"};
}

void TranscoderTest::conversionCommandText()
{
    QFETCH(QString, input);
    QFETCH(QString, profileArgs);
    QFETCH(QString, taskOptions);
    QFETCH(QString, output);
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);

    const TranscoderCommand command = ConversionCommand(input, profileArgs, taskOptions, output);
    QCOMPARE(command.text, text);
    QCOMPARE(command.arguments, arguments);

    FakeTranscoderScript script("write_output=0\nchunks=1\ndelay_ms=0");
    TranscoderProcess process(TranscoderProcess::ConversionChunk);
    QSignalSpy finished(&process, &TranscoderProcess::finished);
    QCOMPARE(process.start(FakeTranscoderPath(), command), TranscoderProcess::StartResult::Started);
    QVERIFY(finished.wait(5000));
    QCOMPARE(script.starts(), QList<QStringList>({arguments}));
}

// The limit is the chunk size given to the constructor; the tiny row of 7 bytes forces many chunks
// out of the same output.
void TranscoderTest::chunksNeverExceedTheLimit_data()
{
    QTest::addColumn<int>("limit");
    QTest::newRow("conversion") << int(TranscoderProcess::ConversionChunk);
    QTest::newRow("probe") << int(TranscoderProcess::ProbeChunk);
    QTest::newRow("tiny") << 7;
}

void TranscoderTest::chunksNeverExceedTheLimit()
{
    QFETCH(int, limit);
    // The 20000-byte burst is what the startsWith and size checks below look for, and because all
    // chunks are joined, the time= text is found even when a chunk boundary cuts through it.
    FakeTranscoderScript script("burst_bytes=20000\nheader=0\nchunks=2\ndelay_ms=0\nwrite_output=0");
    TranscoderProcess process(limit);
    QByteArray all;
    int largest = 0;
    bool afterFinish = false;
    bool finishedOnce = false;
    // Joins the chunks in order, tracks the largest one and notes any chunk that arrives after
    // finished, which must never happen.
    connect(&process, &TranscoderProcess::chunkRead, this, [&](const QByteArray &chunk) {
        all += chunk;
        largest = qMax(largest, int(chunk.size()));
        afterFinish = afterFinish || finishedOnce;
    });
    QSignalSpy finished(&process, &TranscoderProcess::finished);
    connect(&process, &TranscoderProcess::finished, this, [&] { finishedOnce = true; });
    QCOMPARE(process.start(FakeTranscoderPath(), ConversionCommand("/in/a.avi", "", "", "/out/a.mp4")),
             TranscoderProcess::StartResult::Started);
    QVERIFY(finished.wait(5000));
    // Every chunk stays within the limit, and at least one non-empty chunk came through.
    QVERIFY(largest <= limit);
    QVERIFY(largest > 0);
    QVERIFY(!afterFinish);
    QVERIFY(all.startsWith("abcdefghijklmnopqrstuvwxyzabc"));
    QVERIFY(all.size() > 20000);
    QVERIFY(all.contains("time=00:00:05.00 "));
    // finished is emitted exactly once for the run.
    QCOMPARE(finished.count(), 1);
}

// A run that fails on its own hands finished its exit code, false for the stopped flag and the
// last error line of its output; stoppedByUs stays false because nothing stopped it.
void TranscoderTest::exitStatusAndLastErrorLine()
{
    FakeTranscoderScript script("exit=3\nerror_line=[libx264 @ 0x1] width not divisible by 2 (321x241)\ndelay_ms=0");
    TranscoderProcess process(TranscoderProcess::ConversionChunk);
    QSignalSpy finished(&process, &TranscoderProcess::finished);
    QCOMPARE(process.start(FakeTranscoderPath(), ConversionCommand("/in/a.avi", "", "", script.path("a.mp4"))),
             TranscoderProcess::StartResult::Started);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.at(0).at(0).toInt(), 3);
    QCOMPARE(finished.at(0).at(1).toBool(), false);
    QCOMPARE(finished.at(0).at(2).toString(), QStringLiteral("[libx264 @ 0x1] width not divisible by 2 (321x241)"));
    QVERIFY(!process.stoppedByUs());
    QVERIFY(!process.isRunning());
}

void TranscoderTest::stopKillsAHangingTranscoderAndReapsIt()
{
    FakeTranscoderScript script("hang=1\ndelay_ms=0\nchunks=1");
    TranscoderProcess process(TranscoderProcess::ConversionChunk);
    QSignalSpy finished(&process, &TranscoderProcess::finished);
    QSignalSpy chunks(&process, &TranscoderProcess::chunkRead);
    QCOMPARE(process.start(FakeTranscoderPath(), ConversionCommand("/in/a.avi", "", "", script.path("a.mp4"))),
             TranscoderProcess::StartResult::Started);
    // Waiting for a chunk and for the recorded pid makes sure the hanging child is really running
    // before it is stopped.
    QTRY_VERIFY_WITH_TIMEOUT(chunks.count() > 0 && script.pid() > 0, 5000);
    const qint64 pid = script.pid();
    // The pid the script recorded must match the process's own, so ProcessGone below checks the
    // right child.
    QCOMPARE(pid, process.processId());

    QElapsedTimer clock;
    clock.start();
    process.StopTranscoder();
    // StopTranscoder must return within a second; the elapsed time goes into the failure message.
    QVERIFY2(clock.elapsed() < 1000, qPrintable(QString::number(clock.elapsed())));
    // finished() came from within the stop, and the child is reaped: no zombie left behind.
    QCOMPARE(finished.count(), 1);
    QVERIFY(finished.at(0).at(1).toBool());
    QVERIFY(process.stoppedByUs());
    QVERIFY(!process.isRunning());
    QVERIFY(ProcessGone(pid));

    process.StopTranscoder(); // twice is harmless
    // The second stop emits no second finished.
    QCOMPARE(finished.count(), 1);
}

// With no child ever started, a stop emits nothing and leaves stoppedByUs false.
void TranscoderTest::stopWhenNothingRunsDoesNothing()
{
    TranscoderProcess process(TranscoderProcess::ConversionChunk);
    QSignalSpy finished(&process, &TranscoderProcess::finished);
    process.StopTranscoder();
    QCOMPARE(finished.count(), 0);
    QVERIFY(!process.stoppedByUs());
}

// Leaving the inner block destroys the process while its child hangs; the destructor must end the
// child so that its pid is gone by the check below.
void TranscoderTest::destroyingTheProcessKillsTheTranscoder()
{
    FakeTranscoderScript script("hang=1\ndelay_ms=0\nchunks=1");
    qint64 pid = 0;
    {
        TranscoderProcess process(TranscoderProcess::ConversionChunk);
        QCOMPARE(process.start(FakeTranscoderPath(), ConversionCommand("/in/a.avi", "", "", script.path("a.mp4"))),
                 TranscoderProcess::StartResult::Started);
        QTRY_VERIFY_WITH_TIMEOUT(script.pid() > 0, 5000);
        pid = script.pid();
    }
    QVERIFY(ProcessGone(pid));
}

// Four ways the program path can fail: no file, a file without execute permission, a folder with
// the program's name, and a file with execute permission whose content is not a program.
void TranscoderTest::startFailure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("not executable") << "not executable";
    QTest::newRow("folder") << "folder";
    QTest::newRow("executable, not a program") << "not a program";
}

void TranscoderTest::startFailure()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    // The missing row makes nothing, so this path stays absent inside the empty temporary folder.
    QString program = dir.filePath(StorageLocations::TranscoderName());
    if (kind == QLatin1String("not executable")) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a program");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(StorageLocations::TranscoderName()));
    } else if (kind == QLatin1String("not a program")) {
        // Runnable by its permissions, yet the system cannot start it: no pipe is missing.
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\x01\x02 not a program\n");
        file.close();
        QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    TranscoderProcess process(TranscoderProcess::ConversionChunk);
    QSignalSpy finished(&process, &TranscoderProcess::finished);
    // A failed start returns ProcessFailed at once with an error text, leaves nothing running and
    // never emits finished, even after 50 ms of event processing.
    QCOMPARE(process.start(program, ConversionCommand("/in/a.avi", "", "", "/out/a.mp4")),
             TranscoderProcess::StartResult::ProcessFailed);
    QVERIFY(!process.isRunning());
    QVERIFY(!process.startErrorText().isEmpty());
    QTest::qWait(50);
    QCOMPARE(finished.count(), 0);

    TranscoderProbe probe;
    // TranscoderProbe reports the same failure by returning false from start.
    QVERIFY(!probe.start(program, QStringLiteral("/in/a.avi")));
}

// Four probes run at the same time against one script; each report is stored under its own probe's
// input path, so a report handed to the wrong probe fails the per-path checks below.
void TranscoderTest::severalProbesAtOnce()
{
    FakeTranscoderScript script("duration=00:01:23.40\nsize=640x480");
    QList<TranscoderProbe *> probes;
    QMap<QString, QString> reports;
    for (int i = 0; i < 4; ++i) {
        auto *probe = new TranscoderProbe(this);
        connect(probe, &TranscoderProbe::done, this,
                [&reports, probe](const QString &report) { reports.insert(probe->inputPath(), report); });
        QVERIFY(probe->start(FakeTranscoderPath(), QStringLiteral("/clips/clip %1.avi").arg(i)));
        probes << probe;
    }
    QTRY_COMPARE_WITH_TIMEOUT(reports.size(), 4, 5000);
    for (int i = 0; i < 4; ++i) {
        const QString report = reports.value(QStringLiteral("/clips/clip %1.avi").arg(i));
        QVERIFY(report.contains(QStringLiteral("from '/clips/clip %1.avi':").arg(i)));
        QVERIFY(report.contains(QStringLiteral("  Duration: 00:01:23.40, start: 0.000000")));
        QVERIFY(report.contains(QStringLiteral(", 640x480 [SAR 1:1 DAR 4:3]")));
    }
    qDeleteAll(probes);
}

// Uses the real transcoder on a clip made with 1.0 and 160x120 and a non-ASCII file name, which
// the report must quote unchanged and show with its duration and size.
void TranscoderTest::probeWithTheRealTranscoder()
{
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip é.mp4"));
    QVERIFY(MakeClip(clip, 1.0, QStringLiteral("160x120"), {}, false));
    TranscoderProbe probe;
    QSignalSpy done(&probe, &TranscoderProbe::done);
    QVERIFY(probe.start(FfmpegPath(), clip));
    // The 20-second wait leaves room for the real transcoder to start up.
    QVERIFY(done.wait(20000));
    const QString report = done.first().first().toString();
    QVERIFY2(report.contains(QStringLiteral("from '%1':").arg(clip)), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Duration: 00:00:01.00")));
    QVERIFY(report.contains(QStringLiteral("160x120")));
}

TESSIVO_CORE_TEST_MAIN(TranscoderTest)
#include "tst_transcoder.moc"
