// The batch engine on its own, in a program without windows.
#include "convert/ConversionEngine.h"
#include "convert/HardwareEncoders.h"
#include "tasks/TimeText.h"
#include "tests/support/FakeTranscoderLog.h"
#include "tests/support/FakeTranscoderScript.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "transcoder/TranscoderProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// The children of a process, read from /proc.
QList<qint64> ChildrenOf(qint64 parent)
{
    // Each numeric entry under /proc is a process id; other entries such as "self" or "sys" fail
    // toLongLong and are skipped.
    QList<qint64> children;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        // A process that ends between the listing and this read gives an empty stat. mid() then
        // yields an empty array that splits into one field, which the size check below rejects.
        const QByteArray stat = ReadAll(QStringLiteral("/proc/%1/stat").arg(pid));
        // "pid (name) state ppid ...": the name may hold blanks, so read after its last ")".
        const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == parent)
            children << pid;
    }
    // Only direct children are listed. A grandchild of the parent has another process as its ppid
    // and is left out.
    return children;
}

// What one run reported, in order.
struct RunLog
{
    // The engine is the context object of all four connections, so the lambdas stop being called
    // once the engine is destroyed. In every test here the RunLog is declared after its engine.
    explicit RunLog(ConversionEngine &engine)
    {
        QObject::connect(&engine, &ConversionEngine::jobStarted, &engine, [this, &engine](int job) {
            started << job;
            // The active count only rises when a job starts, so sampling it on each jobStarted
            // records the peak number of jobs running together.
            maxActive = std::max(maxActive, static_cast<int>(engine.activeJobs().size()));
        });
        QObject::connect(&engine, &ConversionEngine::jobFinished, &engine,
                         [this](int job, JobOutcome outcome, const QString &reason) {
                             // Keyed by the job's index in the list given to start(). A job
                             // reported twice would keep only its last outcome and reason.
                             outcomes[job] = outcome;
                             reasons[job] = reason;
                         });
        QObject::connect(&engine, &ConversionEngine::runFinished, &engine, [this](RunEnd end) { ends << end; });
        QObject::connect(&engine, &ConversionEngine::jobNote, &engine,
                         [this](int job, const QString &note) { notes[job] << note; });
    }
    bool waitForEnd(int timeoutMs = 30000)
    {
        // qWaitFor keeps the event loop turning, so process output and signals are delivered while
        // waiting. It returns false if runFinished has not come within the timeout.
        return QTest::qWaitFor([this] { return !ends.isEmpty(); }, timeoutMs);
    }
    QList<int> started;
    QMap<int, JobOutcome> outcomes;
    QMap<int, QString> reasons;
    QMap<int, QStringList> notes;
    QList<RunEnd> ends;
    int maxActive = 0;
};

// The fake transcoder's script, with an output folder beside its scratch folder.
struct Fake
{
    // The lines are key=value settings for the fake transcoder, one per line. An escaped "\n"
    // inside a value keeps multi-line output on its one script line.
    explicit Fake(const QByteArray &lines)
        : script(lines)
    {
    }

    // The input lies in the script's folder as name.avi. The output name defaults to the job's own
    // name. The profile arguments begin with a blank because the engine appends them directly
    // after the quoted input, as the command lines checked below show.
    ConversionJob job(const QString &name, double length = 5, const QString &outName = QString()) const
    {
        ConversionJob j;
        j.inputPath = script.path(name + QStringLiteral(".avi"));
        j.outputName = outName.isEmpty() ? name : outName;
        j.outputExtension = QStringLiteral(".mp4");
        j.length = length;
        j.profileArguments = QStringLiteral(" -c:v libx264");
        return j;
    }
    // Each run uses the fake transcoder and the separate output folder. rename chooses between
    // overwriting and renaming outputs that existed before the run.
    ConversionOptions options(int simultaneous, bool rename = false) const
    {
        ConversionOptions o;
        o.transcoderPath = FakeTranscoderPath();
        o.outputFolder = out.path();
        o.rename = rename;
        o.simultaneous = simultaneous;
        return o;
    }
    QString output(const QString &name) const { return out.filePath(name); }

    // Declared before out, so out is destroyed first and the fake's scratch folder outlives the
    // output folder.
    FakeTranscoderScript script;
    QTemporaryDir out;
};

// The same settings as Fake::options but with the real ffmpeg and any folder, for the tests that
// convert actual media.
ConversionOptions RealOptions(const QString &folder, int simultaneous)
{
    ConversionOptions o;
    o.transcoderPath = FfmpegPath();
    o.outputFolder = folder;
    o.simultaneous = simultaneous;
    return o;
}

ConversionJob RealJob(const QString &input, const QString &outName, double length, const QString &arguments)
{
    ConversionJob j;
    j.inputPath = input;
    j.outputName = outName;
    j.outputExtension = QStringLiteral(".mp4");
    j.length = length;
    j.profileArguments = arguments;
    return j;
}

// Every file in a folder, hidden ones too.
QStringList FilesIn(const QString &folder)
{
    // Hidden files are included so that dot-named temporary outputs and pass logs show up when a
    // test expects the folder to be empty.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// What each start wrote to: "-" (a measurement), "/dev/null" (an analysis) or the output.
QStringList PassTargets(const QList<QStringList> &starts)
{
    // Only starts whose first argument is "-y" are conversions. Output checks and probes are
    // skipped.
    QStringList targets;
    for (const QStringList &start : starts) {
        // An absolute last argument other than /dev/null is the output file and is reported as
        // "out". For example, [-y, -i, a.avi, ..., -] gives "-", and [..., /tmp/x/a.mp4] gives
        // "out".
        if (start.value(0) == QLatin1String("-y"))
            targets << (start.last().startsWith(QLatin1Char('/')) && start.last() != QLatin1String("/dev/null")
                            ? QStringLiteral("out")
                            : start.last());
    }
    return targets;
}

// The integrated loudness of a file by ffmpeg's ebur128 filter; NaN when it cannot be read.
double IntegratedLoudness(const QString &path)
{
    QProcess p;
    // Decodes only the first audio stream through ebur128 into the null muxer. The loudness report
    // goes to standard error.
    p.start(FfmpegPath(), {"-nostats", "-nostdin", "-i", path, "-map", "0:a:0", "-filter:a", "ebur128", "-f", "null", "-"});
    // A timeout returns NaN, and any comparison of NaN with a tolerance is false, so callers' qAbs
    // checks fail instead of passing.
    if (!p.waitForFinished(60000))
        return std::nan("");
    const QString text = QString::fromUtf8(p.readAllStandardError());
    // The search starts at the "Summary:" block so that it finds the whole file's integrated
    // value, not a running value printed along the way.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("I:\\s+(-?[0-9.]+) LUFS")).match(text, text.lastIndexOf(QStringLiteral("Summary:")));
    return m.hasMatch() ? m.captured(1).toDouble() : std::nan("");
}

// A child copy of this program that converts a long clip until it is killed.
int RunChild(const QString &folder, const QString &clip)
{
    // A 30 s clip at the veryslow preset keeps the transcoder busy long enough for the parent test
    // to find it and kill this process.
    ConversionEngine engine;
    engine.start({RealJob(clip, QStringLiteral("long"), 30, QStringLiteral(" -c:v libx264 -preset veryslow"))},
                 RealOptions(folder, 1));
    // Nothing here ends the event loop; the process stays in exec() until it is killed.
    return QCoreApplication::exec();
}

} // namespace

// Each _data slot fills the rows for the slot of the same name without the suffix, and qExec runs
// the test once per row. The groups cover scheduling and failures, then multi-pass encoding, then
// hardware and real-ffmpeg runs.
class EngineTest : public QObject
{
    Q_OBJECT

private slots:
    void jobsRunUpToTheChosenNumberInListOrder_data();
    void jobsRunUpToTheChosenNumberInListOrder();
    void aRunNeverReplacesItsOwnOutputs_data();
    void aRunNeverReplacesItsOwnOutputs();
    void anOutputNeverReplacesAnotherTasksInput();
    void outputShortOfItsLengthFailsAndIsKept_data();
    void outputShortOfItsLengthFailsAndIsKept();
    void startPastTheInputsEndFailsAtOnce_data();
    void startPastTheInputsEndFailsAtOnce();
    void inputWithoutPictureIsSaidInTheLog_data();
    void inputWithoutPictureIsSaidInTheLog();
    void streamsAreChosenFromTheInput_data();
    void streamsAreChosenFromTheInput();
    void stopWhileTheInputIsLookedAt_data();
    void stopWhileTheInputIsLookedAt();
    void stopKillsEveryTranscoderAndLeavesNoTemporaryFile();
    void timeCutAtAChunkBoundary_data();
    void timeCutAtAChunkBoundary();
    void failureKeepsTheOldOutputAndNamesIt_data();
    void failureKeepsTheOldOutputAndNamesIt();
    void startFailureEndsTheRun();
    void stopAfterTheLastJobLeavesTheRunFinished();
    void checkOfTheOutputIsBounded_data();
    void checkOfTheOutputIsBounded();
    void completeOutputTakesItsInputsDate_data();
    void completeOutputTakesItsInputsDate();

    // Tests of jobs that set a target size, a loudness or both, which run several transcoder
    // passes per job.
    void passesRunInOrderWithProgressOverAll_data();
    void passesRunInOrderWithProgressOverAll();
    void sizeOutsideTheBandIsEncodedOnceMore_data();
    void sizeOutsideTheBandIsEncodedOnceMore();
    void stopDuringAPassRemovesItsLogsAndOutput_data();
    void stopDuringAPassRemovesItsLogsAndOutput();
    void secondPassThatCannotSpendTheBitsRunsOnce();
    void failingPassFailsTheJobWithItsReason_data();
    void failingPassFailsTheJobWithItsReason();

    // Hardware encoder scheduling, then tests that run the real ffmpeg on generated clips.
    void hardwareEncodesRunAtMostTwoAtOnce_data();
    void hardwareEncodesRunAtMostTwoAtOnce();
    void realBatchTwoAtOnceWithLogs();
    void realVaapiTaskConvertsWithX264();
    void realTargetSizeAndLoudness_data();
    void realTargetSizeAndLoudness();
    void realFullDiskIsAFailure();
    void realKilledProgramLeavesNoTranscoder();
};

void EngineTest::jobsRunUpToTheChosenNumberInListOrder_data()
{
    QTest::addColumn<int>("simultaneous");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("two at once") << 2;
    QTest::newRow("more than jobs") << 4;
}

void EngineTest::jobsRunUpToTheChosenNumberInListOrder()
{
    QFETCH(int, simultaneous);
    // 60 ms between three chunks keeps each job running long enough for the next ones to start
    // beside it, so maxActive can reach the limit.
    Fake fake("delay_ms=60\nchunks=3");
    ConversionEngine engine;
    RunLog log(engine);
    double lastDone = 0;
    bool doneWentDown = false;
    // Over the whole run, doneSeconds may only grow; a single drop sets the flag for good.
    connect(&engine, &ConversionEngine::jobProgress, this, [&] {
        doneWentDown = doneWentDown || engine.doneSeconds() < lastDone;
        lastDone = engine.doneSeconds();
    });
    // The lengths add to 5 + 4 + 3 = 12 s, which is what doneSeconds and totalSeconds must both
    // show at the end.
    QVERIFY(engine.start({fake.job("a", 5), fake.job("b", 4), fake.job("c", 3)}, fake.options(simultaneous)));
    // A second start while a run is under way is refused and returns false; job "d" never runs.
    QVERIFY(!engine.start({fake.job("d")}, fake.options(1))); // one run at a time
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
    QCOMPARE(log.started, QList<int>({0, 1, 2}));
    // With 4 allowed but only 3 jobs, the peak is 3; with 1 or 2 it is the chosen number.
    QCOMPARE(log.maxActive, std::min(simultaneous, 3));
    for (int job = 0; job < 3; ++job)
        QCOMPARE(log.outcomes.value(job), JobOutcome::Complete);
    QVERIFY(!doneWentDown);
    QCOMPARE(engine.doneSeconds(), 12.0);
    QCOMPARE(engine.totalSeconds(), 12.0);
    for (const QString name : {"a", "b", "c"})
        QVERIFY(ReadAll(fake.output(name + QStringLiteral(".mp4"))).startsWith("FAKE-START\nFAKE-END"));
    // Temporary files exist only while a conversion writes; none may remain after the run.
    QVERIFY(TemporaryFilesIn(fake.out.path()).isEmpty());
    // Each job keeps its command line (naming the output) and what the transcoder printed.
    const JobLog jobLog = engine.log(1);
    // The command line has no program name. It is "-y", the quoted input, the profile arguments
    // and the quoted output, each introduced by a blank.
    QCOMPARE(jobLog.commandLine,
             QStringLiteral(" -y -i \"%1\" -c:v libx264 \"%2\"").arg(fake.script.path("b.avi"), fake.output("b.mp4")));
    // Job 1 was given 4 s, yet the captured output reports 00:00:05.00, the time the fake prints
    // for its 5 s.
    QVERIFY(jobLog.output.contains("time=00:00:05.00"));
}

void EngineTest::aRunNeverReplacesItsOwnOutputs_data()
{
    QTest::addColumn<bool>("rename");
    QTest::addColumn<int>("simultaneous");
    QTest::newRow("overwrite, one at a time") << false << 1;
    QTest::newRow("overwrite, two at once") << false << 2;
    QTest::newRow("rename, one at a time") << true << 1;
    QTest::newRow("rename, two at once") << true << 2;
}

// Overwriting is about files that were there before the run: the second task of one name gets
// the renamed output, whatever the choice, and its log says why.
void EngineTest::aRunNeverReplacesItsOwnOutputs()
{
    QFETCH(bool, rename);
    QFETCH(int, simultaneous);
    Fake fake("delay_ms=60\nchunks=2");
    ConversionEngine engine;
    RunLog log(engine);
    // Both tasks ask for clip.mp4. The second must become clip_2 whether or not renaming was
    // chosen, because the first one's output was not there before the run.
    QVERIFY(engine.start({fake.job("one", 5, "clip"), fake.job("two", 5, "clip")}, fake.options(simultaneous, rename)));
    QVERIFY(log.waitForEnd());
    // Two jobs, so the peak equals the allowed number: 1 or 2.
    QCOMPARE(log.maxActive, simultaneous);
    QCOMPARE(log.outcomes.value(0), JobOutcome::Complete);
    QCOMPARE(log.outcomes.value(1), JobOutcome::Complete);
    // The listing includes hidden files, so a temporary file left behind would also break this
    // comparison.
    QCOMPARE(QDir(fake.out.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
             QStringList({"clip.mp4", "clip_2.mp4"}));
    // The fake writes its input path into the output, which tells which task produced which file.
    QVERIFY(ReadAll(fake.output("clip.mp4")).contains("one.avi"));
    QVERIFY(ReadAll(fake.output("clip_2.mp4")).contains("two.avi"));
    // Tasks are counted from 1 in messages, while signals and engine.log() use indexes from 0. Job
    // 1 is "task 2" and names "task 1".
    const QStringList note{"The output is named clip_2.mp4, as clip.mp4 is the output of task 1 of this run."};
    QCOMPARE(log.notes.value(1), note);
    QCOMPARE(engine.log(1).notes, note);
    QCOMPARE(engine.log(0).notes, QStringList());
}

// An output folder that holds an input of the run: the first task's output would replace the
// second task's input before it is read.
void EngineTest::anOutputNeverReplacesAnotherTasksInput()
{
    Fake fake("delay_ms=0\nchunks=2");
    // The output folder already holds clip.mp4, which is also the second job's input.
    const QString second = fake.output("clip.mp4");
    WriteFile(second, "the second input");
    ConversionJob reader = fake.job("two", 5, "clip");
    reader.inputPath = second;
    ConversionEngine engine;
    RunLog log(engine);
    // One at a time, so the first job finishes before the second reads its input. Without the
    // renaming, the input would already be replaced.
    engine.start({fake.job("one", 5, "clip"), reader}, fake.options(1));
    QVERIFY(log.waitForEnd());
    QCOMPARE(ReadAll(second), QByteArray("the second input"));
    // The first output moves to clip_1 because clip.mp4 is another task's input.
    QVERIFY(ReadAll(fake.output("clip_1.mp4")).contains("one.avi"));
    // "FAKE-END" followed by the path shows that the second conversion read the original clip.mp4.
    // Its output went to clip_2.
    QVERIFY(ReadAll(fake.output("clip_2.mp4")).contains("FAKE-END " + second.toUtf8()));
    QCOMPARE(log.notes.value(0),
             QStringList{"The output is named clip_1.mp4, as clip.mp4 is the input of task 2 of this run."});
    QCOMPARE(log.notes.value(1), QStringList()); // its own input: the rule of old, nothing to say
    QCOMPARE(log.outcomes.value(1), JobOutcome::Complete);
}

// Each row fixes the job's length, the probed length of the input, the time the fake reaches, the
// expected failure reason, and whether the lengths arrive after the start.
void EngineTest::outputShortOfItsLengthFailsAndIsKept_data()
{
    QTest::addColumn<double>("length");      // the job's length
    QTest::addColumn<double>("inputLength"); // the input's probed length
    QTest::addColumn<QByteArray>("converted"); // what the transcoder reaches and the file holds
    QTest::addColumn<QString>("reason");     // empty: complete
    QTest::addColumn<bool>("late");          // the lengths come after the job has started
    // Only 4 of 100 s is far short and fails. The reason shows both times, with 100 s written as
    // 00:01:40.
    QTest::newRow("4 s of 100") << 100.0 << 100.0 << QByteArray("00:00:04.00")
                                << "The input ends early: 00:00:04 of 00:01:40 converted" << false;
    // 96 of 100 s and 8.5 of 10 s both complete, while 7.5 of 10 s fails. Small shortfalls pass.
    QTest::newRow("short by 4 %") << 100.0 << 100.0 << QByteArray("00:01:36.00") << "" << false;
    QTest::newRow("short by 15 %, 1.5 s") << 10.0 << 10.0 << QByteArray("00:00:08.50") << "" << false;
    QTest::newRow("short by 25 %, 2.5 s") << 10.0 << 10.0 << QByteArray("00:00:07.50")
                                          << "The input ends early: 00:00:07.5 of 00:00:10 converted" << false;
    // A job longer than its input is judged against the input: 60 s reached of a 60 s input
    // completes, and 30 s reached fails against 00:01:00.
    QTest::newRow("end beyond the input") << 300.0 << 60.0 << QByteArray("00:01:00.00") << "" << false;
    QTest::newRow("end beyond an input that ends early") << 300.0 << 60.0 << QByteArray("00:00:30.00")
                                                         << "The input ends early: 00:00:30 of 00:01:00 converted" << false;
    // A length of -1 is unknown, so the output is not judged at all.
    QTest::newRow("length not known") << -1.0 << -1.0 << QByteArray("00:00:04.00") << "" << false;
    // The lengths of a job that started before its input was probed.
    QTest::newRow("4 s of 100, told late") << 100.0 << 100.0 << QByteArray("00:00:04.00")
                                           << "The input ends early: 00:00:04 of 00:01:40 converted" << true;
    QTest::newRow("short by 4 %, told late") << 100.0 << 100.0 << QByteArray("00:01:36.00") << "" << true;
    QTest::newRow("length not known, told late") << -1.0 << -1.0 << QByteArray("00:00:04.00") << "" << true;
}

void EngineTest::outputShortOfItsLengthFailsAndIsKept()
{
    QFETCH(double, length);
    QFETCH(double, inputLength);
    QFETCH(QByteArray, converted);
    QFETCH(QString, reason);
    QFETCH(bool, late);
    // duration sets the time the fake reports reaching, which is what the engine compares with the
    // lengths.
    Fake fake("delay_ms=0\nchunks=3\nduration=" + converted);
    // An older file under the output's name. The short output replaces it anyway, as the check
    // further down shows.
    WriteFile(fake.output("clip.mp4"), "an older output");
    ConversionJob job = fake.job("clip", late ? -1 : length);
    // For the late rows both lengths are -1 and lengthPending is set, so the job starts before it
    // knows what it should reach.
    job.inputLength = late ? -1 : inputLength;
    job.lengthPending = late;
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({job, fake.job("next")}, fake.options(1));
    if (late) {
        // The finished output is not judged without the lengths; the next job waits with it.
        QVERIFY(QTest::qWaitFor([&] { return engine.awaitsLengths(0); }));
        QVERIFY(log.outcomes.isEmpty());
        QCOMPARE(log.started, QList<int>{0});
        // Giving both lengths lets the engine judge the finished output and move on to job 1.
        engine.setJobLengths(0, length, inputLength);
    }
    // In every row, job 1 still completes and the run ends as Finished, even after a failure.
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.outcomes.value(0), reason.isEmpty() ? JobOutcome::Complete : JobOutcome::Failed);
    QCOMPARE(log.reasons.value(0), reason);
    // What there is of the input is kept under the output's name either way.
    QVERIFY(ReadAll(fake.output("clip.mp4")).startsWith("FAKE-START\nFAKE-END"));
    QVERIFY(TemporaryFilesIn(fake.out.path()).isEmpty());
    QCOMPARE(log.outcomes.value(1), JobOutcome::Complete);
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
}

void EngineTest::startPastTheInputsEndFailsAtOnce_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<double>("inputLength");
    QTest::addColumn<QString>("reason"); // empty: it converts
    QTest::newRow("past the end") << "00:01:30" << 60.0
                                  << "The start 00:01:30 is past the end of the input (00:01:00): nothing was converted.";
    QTest::newRow("at the end") << "00:01:00" << 60.0
                                << "The start 00:01:00 is past the end of the input (00:01:00): nothing was converted.";
    QTest::newRow("before the end") << "00:00:59" << 60.0 << "";
    // With the input's length unknown, a start of 1:30 is not refused and the conversion runs.
    QTest::newRow("length not known") << "00:01:30" << -1.0 << "";
}

void EngineTest::startPastTheInputsEndFailsAtOnce()
{
    QFETCH(QString, start);
    QFETCH(double, inputLength);
    QFETCH(QString, reason);
    Fake fake("delay_ms=0\nchunks=2\nduration=00:00:01.00");
    ConversionJob cut = fake.job("cut", 1);
    cut.start = start;
    // start is the text passed to the transcoder; startSeconds is the value compared with
    // inputLength.
    cut.startSeconds = TimeToSeconds(start);
    cut.inputLength = inputLength;
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({cut, fake.job("next", 1)}, fake.options(1));
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.reasons.value(0), reason);
    QCOMPARE(log.outcomes.value(0), reason.isEmpty() ? JobOutcome::Complete : JobOutcome::Failed);
    // No transcoder, no output: it is not even said to start.
    QCOMPARE(log.started.contains(0), reason.isEmpty());
    // Each conversion is followed by one check of its output, so two jobs make 4 starts. A refused
    // job adds none, leaving only the 2 of "next".
    QCOMPARE(fake.script.starts().size(), reason.isEmpty() ? 4 : 2); // conversions and their checks
    // A refused job writes nothing, so cut.mp4 must not exist.
    QCOMPARE(QFileInfo::exists(fake.output("cut.mp4")), reason.isEmpty());
    QCOMPARE(log.outcomes.value(1), JobOutcome::Complete);
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
}

void EngineTest::inputWithoutPictureIsSaidInTheLog_data()
{
    QTest::addColumn<QByteArray>("streams"); // the input's stream lines as the transcoder reports them
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<bool>("said");
    // The escaped "\n" becomes a line break only in the fake's printed output, keeping the value
    // on one script line.
    const QByteArray sound("  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 kb/s\\n");
    const QByteArray picture("  Stream #0:0: Video: h264 (High), yuv420p(progressive), 320x240, 25 fps\\n");
    // The note is expected only when the input lacks a video stream and the arguments still ask
    // for video. A profile with -vn drops picture on purpose and gets no note.
    QTest::newRow("sound only, video profile") << sound << " -c:v libx264 -c:a aac" << true;
    QTest::newRow("sound only, picture dropped") << sound << " -vn -c:a libmp3lame" << false;
    QTest::newRow("picture and sound") << picture + sound << " -c:v libx264 -c:a aac" << false;
    QTest::newRow("picture only") << picture << " -c:v libx264" << false;
}

void EngineTest::inputWithoutPictureIsSaidInTheLog()
{
    QFETCH(QByteArray, streams);
    QFETCH(QString, arguments);
    QFETCH(bool, said);
    // The path need not exist. The fake reports this name and the streams through the chunk texts
    // below.
    const QString input = QStringLiteral("/nowhere/song.m4a");
    // The output's streams follow the input's and say nothing about it.
    Fake fake("delay_ms=0\nchunks=2\nchunk1=Input #0, mov,mp4,m4a from '" + input.toUtf8()
              + "':\\n  Duration: 00:00:05.00, start: 0.000000, bitrate: 70 kb/s\\n" + streams
              + "\nchunk2=Stream mapping:\\nOutput #0, mp4, to 'x.mp4':\\n"
                "  Stream #0:0: Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 kb/s\\n");
    // The job is given its own input path and profile arguments per row; the rest comes from
    // fake.job.
    ConversionJob job = fake.job("song");
    job.inputPath = input;
    job.profileArguments = arguments;
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({job}, fake.options(1));
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.outcomes.value(0), JobOutcome::Complete);
    const QStringList note{"The input has no picture: only its sound was converted."};
    // The note must appear both in the job's log and in the jobNote signal, or in neither.
    QCOMPARE(engine.log(0).notes, said ? note : QStringList());
    QCOMPARE(log.notes.value(0), said ? note : QStringList());
}

void EngineTest::streamsAreChosenFromTheInput_data()
{
    QTest::addColumn<bool>("mapStreams");
    // Each stream line has tab-separated fields: index, kind, codec and, where known, language and
    // subtitle type. ParseProbeDetails reads them.
    QTest::addColumn<QByteArray>("streams"); // the task list's description; empty: none
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("mapping");     // what the command line holds after the input
    QTest::addColumn<QStringList>("notes");
    QTest::addColumn<QString>("refusal");     // the job fails at once with it; empty: converts
    // Starts are counted as: one look at the input if the engine probes it, plus one conversion
    // and one check.
    QTest::addColumn<int>("starts");          // transcoders started: look, conversion, check
    QTest::addColumn<bool>("later");          // the streams come from a probe under way, after the start
    // Stream 0 is video, stream 1 is PCM audio and stream 2 is a picture-based subtitle.
    const QByteArray described = "stream\tindex=0\tkind=video\tcodec=hevc\n"
                                 "stream\tindex=1\tkind=audio\tcodec=pcm_s16le\tlanguage=eng\n"
                                 "stream\tindex=2\tkind=subtitle\tcodec=hdmv_pgs_subtitle\tlanguage=deu\tsubtitle=picture\n";
    // Without stream mapping, no -map is added and the arguments follow the input unchanged.
    QTest::newRow("off: the transcoder chooses") << false << described << " -c:v libx264" << " -c:v libx264"
                                                 << QStringList{} << "" << 2 << false;
    // Video and audio are mapped. The picture subtitle cannot go into MP4, so it is dropped with a
    // note.
    QTest::newRow("described by the task list")
        << true << described << " -c:v libx264" << " -map 0:0 -map 0:1 -c:v libx264"
        << QStringList{"Subtitle 2 (hdmv_pgs_subtitle, deu) cannot be stored in MP4: left out"} << "" << 2 << false;
    // Without a description, the engine probes the input first (3 starts). The fake's probe
    // reports a text subtitle, which is mapped and converted with mov_text.
    QTest::newRow("looked at first") << true << QByteArray() << " -c:v libx264"
                                     << " -map 0:0 -map 0:1 -map 0:2 -c:s mov_text -c:v libx264" << QStringList{} << ""
                                     << 3 << false;
    // Copying PCM audio into MP4 is refused before any start, so no file is written and 0 starts
    // are counted.
    QTest::newRow("copy that cannot go in")
        << true << described << " -c:v copy -c:a copy" << ""
        << QStringList{"Subtitle 2 (hdmv_pgs_subtitle, deu) cannot be stored in MP4: left out"}
        << "Audio 1 (pcm_s16le) cannot be copied into MP4 as it is: pick another Audio Codec than \"Copy (no re-encoding)\"."
        << 0 << false;
    // With the video copied, a size option cannot apply. -s is removed from the arguments and the
    // removal is noted.
    QTest::newRow("copy, size left out")
        << true << described << " -c:v copy -s 640x480 -c:a aac" << " -map 0:0 -map 0:1 -c:v copy -c:a aac"
        << QStringList{"The video is copied without re-encoding: -s 640x480 left out",
                       "Subtitle 2 (hdmv_pgs_subtitle, deu) cannot be stored in MP4: left out"}
        << "" << 2 << false;
    // The same outcome as the described row, but the streams arrive through setJobStreams after
    // start().
    QTest::newRow("described by the probe under way")
        << true << described << " -c:v libx264" << " -map 0:0 -map 0:1 -c:v libx264"
        << QStringList{"Subtitle 2 (hdmv_pgs_subtitle, deu) cannot be stored in MP4: left out"} << "" << 2 << true;
    // An empty description from the probe under way makes the engine probe the input itself, as in
    // the "looked at first" row.
    QTest::newRow("the probe under way could not tell: looked at")
        << true << QByteArray() << " -c:v libx264" << " -map 0:0 -map 0:1 -map 0:2 -c:s mov_text -c:v libx264"
        << QStringList{} << "" << 3 << true;
}

void EngineTest::streamsAreChosenFromTheInput()
{
    QFETCH(bool, mapStreams);
    QFETCH(QByteArray, streams);
    QFETCH(QString, arguments);
    QFETCH(QString, mapping);
    QFETCH(QStringList, notes);
    QFETCH(QString, refusal);
    QFETCH(int, starts);
    // The probe's report: the fake's video stream, then a sound and a text subtitle.
    Fake fake("delay_ms=0\nchunks=2\nprobe_streams="
              "  Stream #0:1(eng): Audio: aac (LC), 44100 Hz, stereo, fltp, 128 kb/s (default)\\n"
              "  Stream #0:2(eng): Subtitle: mov_text (tx3g / 0x67337874), 0 kb/s (default)\\n");
    ConversionJob job = fake.job("film");
    job.profileArguments = arguments;
    job.mapStreams = mapStreams;
    QFETCH(bool, later);
    // For the later rows the job starts with empty details and streamsPending set, so it must wait
    // for setJobStreams.
    job.streams = later ? ProbeDetails() : ParseProbeDetails(streams);
    job.streamsPending = later;
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({job}, fake.options(1));
    if (later) {
        // The job waits, starting nothing, until the streams come.
        QTest::qWait(200);
        QCOMPARE(fake.script.starts().size(), 0);
        engine.setJobStreams(0, ParseProbeDetails(streams));
    }
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.reasons.value(0), refusal);
    QCOMPARE(log.outcomes.value(0), refusal.isEmpty() ? JobOutcome::Complete : JobOutcome::Failed);
    QCOMPARE(log.notes.value(0), notes);
    QCOMPARE(fake.script.starts().size(), starts);
    QCOMPARE(QFileInfo::exists(fake.output("film.mp4")), refusal.isEmpty());
    // mapping holds the -map options and the profile arguments. The quoted output follows after
    // one blank.
    if (!mapping.isEmpty()) {
        const QString input = QStringLiteral(" -y -i \"%1\"").arg(job.inputPath);
        QVERIFY2(engine.log(0).commandLine.startsWith(input + mapping + QStringLiteral(" \"")),
                 qPrintable(engine.log(0).commandLine));
    }
}

void EngineTest::stopWhileTheInputIsLookedAt_data()
{
    QTest::addColumn<bool>("pending"); // a probe under way is to describe the input
    QTest::newRow("looked at by the engine") << false;
    QTest::newRow("waiting for the probe under way") << true;
}

void EngineTest::stopWhileTheInputIsLookedAt()
{
    QFETCH(bool, pending);
    // probe_hang makes any probe of the input never finish, so a job that probes is held at that
    // step.
    Fake fake("probe_hang=1\ndelay_ms=0");
    ConversionJob job = fake.job("film");
    job.mapStreams = true;
    job.streamsPending = pending;
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({job, fake.job("next")}, fake.options(1));
    // When waiting for a pending probe, nothing starts. Otherwise the one start is the engine's
    // own probe, which hangs.
    QTRY_COMPARE_WITH_TIMEOUT(fake.script.starts().size(), pending ? 0 : 1, 5000);
    // The job counts as active while its input is examined, even with no conversion started.
    QTRY_COMPARE_WITH_TIMEOUT(engine.activeJobs(), QList<int>{0}, 5000);
    engine.stop();
    QVERIFY(log.waitForEnd(5000));
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Stopped});
    // The outcome is Stopped, and the next job is never started.
    QCOMPARE(log.outcomes.value(0), JobOutcome::Stopped);
    QVERIFY(!log.started.contains(1));
    QCOMPARE(fake.script.starts().size(), pending ? 0 : 1); // no conversion began
    QVERIFY(QDir(fake.out.path()).isEmpty());
    // Streams that come after the stop start nothing.
    engine.setJobStreams(0, ParseProbeDetails("stream\tindex=0\tkind=video\tcodec=h264\n"));
    QTest::qWait(100);
    QCOMPARE(fake.script.starts().size(), pending ? 0 : 1);
}

void EngineTest::stopKillsEveryTranscoderAndLeavesNoTemporaryFile()
{
    // hang=1 leaves each transcoder running after its chunks. Three jobs with two allowed keep job
    // 2 waiting.
    Fake fake("hang=1\ndelay_ms=0\nchunks=3");
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({fake.job("a"), fake.job("b"), fake.job("c")}, fake.options(2));
    QTRY_COMPARE_WITH_TIMEOUT(engine.activeJobs().size(), 2, 5000);
    // A chunk count above zero for both jobs means both transcoders have started printing, so both
    // are really running.
    QTRY_VERIFY_WITH_TIMEOUT(engine.chunkCount(0) > 0 && engine.chunkCount(1) > 0, 5000);
    // Two temporary outputs, one for each running job, must exist before the stop.
    QTRY_COMPARE_WITH_TIMEOUT(TemporaryFilesIn(fake.out.path()).size(), 2, 5000);
    // The ids are read before stop(), because after it the transcoder objects may no longer be
    // there to ask.
    const QList<qint64> pids{engine.transcoder(0)->processId(), engine.transcoder(1)->processId()};
    engine.stop();
    engine.stop(); // a second stop changes nothing
    // Killed and reaped before stop() returns; their files are gone with them.
    for (qint64 pid : pids)
        QVERIFY(ProcessGone(pid));
    QVERIFY(TemporaryFilesIn(fake.out.path()).isEmpty());
    QVERIFY(log.waitForEnd(5000));
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Stopped});
    // Job 2 waited for a free slot and is never started; only jobs 0 and 1 get outcomes.
    QCOMPARE(log.started, QList<int>({0, 1}));
    QCOMPARE(log.outcomes.value(0), JobOutcome::Stopped);
    QCOMPARE(log.outcomes.value(1), JobOutcome::Stopped);
    // No partial file under any final name may remain either.
    QVERIFY(QDir(fake.out.path()).isEmpty());
}

void EngineTest::timeCutAtAChunkBoundary_data()
{
    // Each row's text is printed as a piece of its own, just before the piece starting with
    // "time=4.00". Whether that time counts depends on what precedes it.
    QTest::addColumn<QByteArray>("before"); // the end of the piece before "time=4.00 "
    QTest::addColumn<double>("position");
    // The piece ends in a carriage return or a blank, so "time=4.00" starts a field and sets
    // progress to 4 s.
    QTest::newRow("after a line end") << QByteArray("frame=1 time=00:00:01.00 b\\r") << 4.0;
    QTest::newRow("after a blank") << QByteArray("frame=1 ") << 4.0;
    // After "x" or "creation_", the same text is part of a longer word and must not be read as
    // progress.
    QTest::newRow("inside a word") << QByteArray("x") << 0.0;
    QTest::newRow("inside creation_") << QByteArray("creation_") << 0.0;
}

void EngineTest::timeCutAtAChunkBoundary()
{
    QFETCH(QByteArray, before);
    QFETCH(double, position);
    // chunk3 and chunk4 are printed separately, 80 ms apart, so the engine receives them as
    // separate reads.
    Fake fake("header=1\nchunks=2\ndelay_ms=80\nchunk3=" + before + "\nchunk4=time=4.00 bitrate=1\n");
    ConversionEngine engine;
    RunLog log(engine);
    double lastProgress = -1;
    // Keeps only the last reported position. The initial -1 fails the comparison if no progress is
    // emitted at all.
    connect(&engine, &ConversionEngine::jobProgress, this, [&](int, double seconds) { lastProgress = seconds; });
    engine.start({fake.job("a", 10)}, fake.options(1));
    QVERIFY(log.waitForEnd());
    // At least 4 chunks confirm that the two pieces were counted as separate reads.
    QVERIFY(engine.chunkCount(0) >= 4);
    // "time=1" of a first case's own piece counts: it is not at the boundary.
    QCOMPARE(lastProgress, std::max(position, before.contains("01.00") ? 1.0 : 0.0));
}

void EngineTest::failureKeepsTheOldOutputAndNamesIt_data()
{
    QTest::addColumn<QByteArray>("script");
    // The test replaces %OUT% with the final output path. Reasons must name that path, not a
    // temporary one.
    QTest::addColumn<QString>("reason"); // %OUT%: the output the user asked for
    // A nonzero exit fails the job with the transcoder's error line as its reason.
    QTest::newRow("exit status 1")
        << QByteArray("exit=1\nerror_line=%OUT%: Read-only file system") << "%OUT%: Read-only file system";
    // The exit status is 0, but the printed trailer error still fails the job, and that line
    // becomes the reason.
    QTest::newRow("exit status 0 after a failed trailer")
        << QByteArray("chunks=2\nchunk4=\\n[mp4 @ 0x1] Error writing trailer of %OUT%: No space left on device\\n")
        << "[mp4 @ 0x1] Error writing trailer of %OUT%: No space left on device";
    // The conversion reports success, but the row's script makes the check of the written file
    // fail. The reason begins with "The output file is incomplete:".
    QTest::newRow("exit status 0, no media in the file")
        << QByteArray("probe_fail_input=.part-")
        << "The output file is incomplete: %OUT%: Invalid data found when processing input";
}

void EngineTest::failureKeepsTheOldOutputAndNamesIt()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    Fake fake("delay_ms=0\n" + script);
    // A good file already under the final name must survive every kind of failure unchanged.
    WriteFile(fake.output("clip.mp4"), "a good older output");
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({fake.job("clip"), fake.job("next")}, fake.options(1));
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.outcomes.value(0), JobOutcome::Failed);
    QCOMPARE(log.reasons.value(0), QString(reason).replace(QStringLiteral("%OUT%"), fake.output("clip.mp4")));
    QCOMPARE(ReadAll(fake.output("clip.mp4")), QByteArray("a good older output"));
    QVERIFY(TemporaryFilesIn(fake.out.path()).isEmpty());
    // Job 1 still starts and the run ends as Finished.
    QCOMPARE(log.started, QList<int>({0, 1})); // a failed job does not end the run
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
}

void EngineTest::startFailureEndsTheRun()
{
    Fake fake("hang_input=first\ndelay_ms=0");
    ConversionEngine engine;
    RunLog log(engine);
    ConversionOptions options = fake.options(2);
    // The transcoder path names a file that is not in the script's folder, so the process cannot
    // be started.
    options.transcoderPath = fake.script.path(QStringLiteral("no-such-transcoder"));
    engine.start({fake.job("first"), fake.job("second"), fake.job("third")}, options);
    QVERIFY(log.waitForEnd(5000));
    // Unlike a failed conversion, a failed start ends the whole run as ProcessFailed. Jobs 1 and 2
    // never start, even though two may run at once.
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::ProcessFailed});
    QCOMPARE(log.started, QList<int>{0});
    QCOMPARE(log.outcomes.value(0), JobOutcome::Failed);
    QVERIFY(!log.reasons.value(0).isEmpty());
}

void EngineTest::stopAfterTheLastJobLeavesTheRunFinished()
{
    Fake fake("delay_ms=0\nchunks=2");
    ConversionEngine engine;
    RunLog log(engine);
    // The stop comes after the last job ended, before the run reported its end.
    connect(&engine, &ConversionEngine::jobFinished, this, [&engine](int job) {
        // Job 1 is the last job, so the stop comes after every job has its outcome but before
        // runFinished.
        if (job == 1)
            engine.stop();
    });
    engine.start({fake.job("a"), fake.job("b")}, fake.options(1));
    QVERIFY(log.waitForEnd(10000));
    // A stop with nothing left to stop must not turn a finished run into a Stopped one.
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
    QCOMPARE(log.outcomes.value(0), JobOutcome::Complete);
    QCOMPARE(log.outcomes.value(1), JobOutcome::Complete);
    QVERIFY(QFileInfo::exists(fake.output("b.mp4")));
    QVERIFY(!engine.isRunning());
}

void EngineTest::checkOfTheOutputIsBounded_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("reason"); // the start of the failed job's reason
    QTest::addColumn<int>("timeLimitMs");
    // A 300 ms limit on a check that never answers. The reason gives the limit in seconds, as 0.3
    // s.
    QTest::newRow("check never ends")
        << QByteArray("probe_hang=1")
        << "The output file could not be checked: the transcoder did not answer within 0.3 s." << 300;
    // The size bound must stop it, however slowly a loaded machine lets the flood arrive.
    QTest::newRow("check prints without end")
        << QByteArray("probe_flood=before") << "The output file is incomplete: " << 60000;
}

void EngineTest::checkOfTheOutputIsBounded()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, reason);
    QFETCH(int, timeLimitMs);
    Fake fake("delay_ms=0\n" + script);
    WriteFile(fake.output("clip.mp4"), "a good older output");
    ConversionEngine engine;
    // The limit is set before start() so that it applies to every check of the run.
    engine.setCheckTimeLimit(timeLimitMs);
    RunLog log(engine);
    engine.start({fake.job("clip"), fake.job("next")}, fake.options(1));
    // The wait allows twice the limit plus 15 s, one limit for each job's check and a margin for a
    // loaded machine.
    QVERIFY(log.waitForEnd(2 * timeLimitMs + 15000));
    QCOMPARE(log.outcomes.value(0), JobOutcome::Failed);
    // The script applies to every start, so the check of "next" fails too. Its output is not kept.
    QCOMPARE(log.outcomes.value(1), JobOutcome::Failed);
    QVERIFY2(reason.isEmpty() ? log.reasons.value(0).isEmpty() : log.reasons.value(0).contains(reason),
             qPrintable(log.reasons.value(0)));
    // The older file under clip.mp4 is untouched after the failed check.
    QCOMPARE(ReadAll(fake.output("clip.mp4")), QByteArray("a good older output"));
    QVERIFY(TemporaryFilesIn(fake.out.path()).isEmpty());
    QVERIFY(!QFileInfo::exists(fake.output("next.mp4")));
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
}

void EngineTest::completeOutputTakesItsInputsDate_data()
{
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("inputThere");
    QTest::addColumn<QByteArray>("converted"); // what the transcoder reaches of the job's 10 s
    QTest::addColumn<bool>("dated");           // the output has the input's modification time
    QTest::addColumn<QString>("note");         // the start of the job's note; empty: none
    // Each row gives whether the date is to be kept, whether the input file exists, how far the
    // fake gets, whether the output should carry the input's time, and the expected note.
    QTest::newRow("kept") << true << true << QByteArray("00:00:10.00") << true << "";
    QTest::newRow("not asked for") << false << true << QByteArray("00:00:10.00") << false << "";
    // Only a complete output is dated: one that falls short stays as the time it was written.
    QTest::newRow("kept, output short of its length") << true << true << QByteArray("00:00:04.00") << false << "";
    // The input file is never written, so its time cannot be read. The job still completes, with a
    // note that names the input.
    QTest::newRow("kept, input gone") << true << false << QByteArray("00:00:10.00") << false
                                      << "The input's modification time could not be given to the output: ";
}

void EngineTest::completeOutputTakesItsInputsDate()
{
    QFETCH(bool, keep);
    QFETCH(bool, inputThere);
    QFETCH(QByteArray, converted);
    QFETCH(bool, dated);
    QFETCH(QString, note);
    Fake fake("delay_ms=0\nchunks=2\nduration=" + converted);
    ConversionJob job = fake.job("clip", 10);
    job.inputLength = 10;
    // An old date with milliseconds, so that a time rounded to the second would not pass.
    const QDateTime old(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
    if (inputThere) {
        // The input is written, then opened read-write, because QFile::setFileTime works on an
        // open file.
        WriteFile(job.inputPath, "an input");
        QFile input(job.inputPath);
        QVERIFY(input.open(QIODevice::ReadWrite));
        QVERIFY(input.setFileTime(old, QFileDevice::FileModificationTime));
    }
    // keepInputDate is the option under test; everything else is the fake's defaults with one job
    // at a time.
    ConversionOptions options = fake.options(1);
    options.keepInputDate = keep;
    ConversionEngine engine;
    RunLog log(engine);
    // Two seconds before the start, to allow for file systems that store coarser times than the
    // clock.
    const QDateTime started = QDateTime::currentDateTimeUtc().addSecs(-2);
    engine.start({job}, options);
    QVERIFY(log.waitForEnd());
    // 10 of the job's 10 s completes. The 4 s row falls short and fails.
    QCOMPARE(log.outcomes.value(0), converted.startsWith("00:00:10") ? JobOutcome::Complete : JobOutcome::Failed);
    // Converted to UTC so it compares equal to the UTC time set on the input.
    const QDateTime written = QFileInfo(fake.output("clip.mp4")).fileTime(QFileDevice::FileModificationTime).toUTC();
    if (dated)
        QCOMPARE(written, old);
    else
        QVERIFY2(written >= started, qPrintable(written.toString(Qt::ISODateWithMs)));
    // A date that cannot be given is said in the log; the job is not failed for it.
    const QStringList notes = engine.log(0).notes;
    QCOMPARE(log.notes.value(0), notes);
    if (note.isEmpty()) {
        QCOMPARE(notes, QStringList());
    } else {
        // Exactly one note, which must begin with the expected text and name the input path.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes.first().startsWith(note) && notes.first().contains(job.inputPath), qPrintable(notes.first()));
    }
}

void EngineTest::passesRunInOrderWithProgressOverAll_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<double>("loudness");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QStringList>("passes");
    QTest::addColumn<double>("afterFirst"); // the job's position once its first pass is done
    QTest::addColumn<QString>("filter");    // in the encoding pass's arguments

    // 10 MB over the fake's 5 s leaves ~15.4 Mb/s; the fake writes about that (96 % of the target).
    QTest::newRow("loudness") << qint64(0) << -16.0 << QByteArray() << QStringList{"-", "out"} << 5 * 0.05 / 1.05
                              << "loudnorm=I=-16:TP=-1.5:LRA=11:measured_I=-35.00:";
    // A measured level of -inf (silence) gives no loudnorm filter. The file is converted as it is,
    // and the note count check below expects one note.
    QTest::newRow("silence: converted as it is") << qint64(0) << -16.0 << QByteArray("loudnorm_i=-inf")
                                                 << QStringList{"-", "out"} << 5 * 0.05 / 1.05 << "";
    // A target size alone: analysis then encoding. After the analysis, 5 × 0.5 / 1.5 ≈ 1.667 s.
    QTest::newRow("target size") << qint64(10'000'000) << 0.0 << QByteArray("size_factor=1.0")
                                 << QStringList{"/dev/null", "out"} << 5 * 0.5 / 1.5 << "";
    // Both passes before the encoding: 0.05 + 0.5 + 1 = 1.55, so after the measurement 5 × 0.05 /
    // 1.55 ≈ 0.161 s.
    QTest::newRow("both") << qint64(10'000'000) << -23.0 << QByteArray("size_factor=1.0")
                          << QStringList{"-", "/dev/null", "out"} << 5 * 0.05 / 1.55 << "loudnorm=I=-23:";
}

void EngineTest::passesRunInOrderWithProgressOverAll()
{
    QFETCH(qint64, target);
    QFETCH(double, loudness);
    QFETCH(QByteArray, script);
    QFETCH(QStringList, passes);
    QFETCH(double, afterFirst);
    QFETCH(QString, filter);
    Fake fake("delay_ms=20\nchunks=4\n" + script);
    ConversionEngine engine;
    RunLog log(engine);
    QList<double> positions;
    connect(&engine, &ConversionEngine::jobProgress, this, [&](int, double seconds) { positions << seconds; });
    ConversionJob job = fake.job("a", 5);
    // A target of 0 bytes and a loudness of 0 each mean that pass is not asked for.
    job.encode.targetBytes = target;
    job.encode.loudness = loudness;
    QVERIFY(engine.start({job}, fake.options(1)));
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.outcomes.value(0), JobOutcome::Complete);
    const QList<QStringList> starts = fake.script.starts();
    QCOMPARE(PassTargets(starts), passes);
    QString encoding; // the last conversion's arguments (the output's check comes after it)
    for (const QStringList &start : starts)
        encoding = start.value(0) == QLatin1String("-y") ? start.join(QLatin1Char(' ')) : encoding;
    // One note is expected only when loudness was asked for but no filter came of it, as in the
    // silence row.
    QVERIFY2(log.notes.value(0).size() == (filter.isEmpty() && loudness != 0 ? 1 : 0), qPrintable(log.notes.value(0).join('|')));
    QCOMPARE(encoding.contains(QStringLiteral("loudnorm")), !filter.isEmpty());
    if (!filter.isEmpty())
        QVERIFY2(encoding.contains(filter), qPrintable(encoding));
    // Progress goes up through every pass and ends at the job's length.
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    // Exact equality or a difference below 1e-9, since the computed position may differ from the
    // expectation in its last bits.
    QVERIFY(positions.contains(afterFirst) || std::any_of(positions.begin(), positions.end(), [&](double p) {
                return qAbs(p - afterFirst) < 1e-9;
            }));
    QCOMPARE(engine.doneSeconds(), 5.0);
    // Only the final output remains: no pass logs and no temporary file.
    QCOMPARE(FilesIn(fake.out.path()), QStringList{"a.mp4"});
    if (target)
        QVERIFY(QFileInfo(fake.output("a.mp4")).size() <= target);
    // The job's command line holds one line per pass, so the number of line breaks is one less
    // than the number of passes.
    QCOMPARE(engine.log(0).commandLine.count(QLatin1Char('\n')), passes.size() - 1);
}

void EngineTest::sizeOutsideTheBandIsEncodedOnceMore_data()
{
    // A comma list gives the fake's size factor for successive encodings. The band checked at the
    // end is 95 to 100 % of the target.
    QTest::addColumn<QByteArray>("factors"); // the fake's size against the bit rate, per encoding
    QTest::addColumn<JobOutcome>("outcome");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("lastNote");
    QTest::newRow("over, then inside") << QByteArray("1.05") << JobOutcome::Complete << true << "" << "encoding once more";
    QTest::newRow("under, then inside") << QByteArray("0.9") << JobOutcome::Complete << true << "" << "encoding once more";
    // Over the target on both encodings: the job fails, the reason gives the percentage, and no
    // file is kept.
    QTest::newRow("over twice: not kept") << QByteArray("1.05,1.2") << JobOutcome::Failed << false
                                          << "% of the target size, over it, and is not kept." << "encoding once more";
    // A still picture: the encoder cannot spend the bits; the file fits and is as good as it gets.
    QTest::newRow("under twice: complete, said") << QByteArray("0.5") << JobOutcome::Complete << true << ""
                                                 << "the encoder found no use for more bits";
}

void EngineTest::sizeOutsideTheBandIsEncodedOnceMore()
{
    QFETCH(QByteArray, factors);
    QFETCH(JobOutcome, outcome);
    QFETCH(bool, kept);
    QFETCH(QString, reason);
    QFETCH(QString, lastNote);
    Fake fake("delay_ms=5\nsize_factor=" + factors);
    ConversionEngine engine;
    RunLog log(engine);
    ConversionJob job = fake.job("a", 5);
    job.encode.targetBytes = 10'000'000;
    QVERIFY(engine.start({job}, fake.options(1)));
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.outcomes.value(0), outcome);
    QVERIFY2(reason.isEmpty() ? log.reasons.value(0).isEmpty() : log.reasons.value(0).contains(reason),
             qPrintable(log.reasons.value(0)));
    // Every row runs the analysis, one encoding and exactly one more encoding, never a third.
    QCOMPARE(PassTargets(fake.script.starts()), QStringList({"/dev/null", "out", "out"}));
    QVERIFY(!log.notes.value(0).isEmpty());
    // The first note always says the size missed and the job is encoded once more.
    QVERIFY(log.notes.value(0).first().contains(QStringLiteral("encoding once more")));
    QVERIFY2(log.notes.value(0).last().contains(lastNote), qPrintable(log.notes.value(0).join(QLatin1Char('\n'))));
    QCOMPARE(FilesIn(fake.out.path()), kept ? QStringList{"a.mp4"} : QStringList());
    // Never over the target; under its band only with the note.
    const qint64 size = QFileInfo(fake.output("a.mp4")).size();
    if (outcome == JobOutcome::Complete)
        QVERIFY2(size <= 10'000'000 && (size >= 9'500'000 || log.notes.value(0).size() == 2), qPrintable(QString::number(size)));
}

void EngineTest::stopDuringAPassRemovesItsLogsAndOutput_data()
{
    // hang_arg makes the fake hang on the start that contains that argument. "2" stops in the
    // encoding pass, the third start.
    QTest::addColumn<QByteArray>("hang");
    QTest::addColumn<int>("starts");
    QTest::newRow("in the measurement") << QByteArray("-") << 1;
    QTest::newRow("in the analysis") << QByteArray("/dev/null") << 2;
    QTest::newRow("in the encoding") << QByteArray("2") << 3;
}

void EngineTest::stopDuringAPassRemovesItsLogsAndOutput()
{
    QFETCH(QByteArray, hang);
    QFETCH(int, starts);
    // A target size and a loudness together give three passes: measurement, analysis and encoding.
    Fake fake("delay_ms=5\nsize_factor=1.0\nhang_arg=" + hang);
    ConversionEngine engine;
    RunLog log(engine);
    ConversionJob job = fake.job("a", 5);
    job.encode.targetBytes = 10'000'000;
    job.encode.loudness = -16;
    QVERIFY(engine.start({job}, fake.options(1)));
    // Waits until the chosen pass is running and the job has reported progress, so the stop lands
    // inside that pass.
    QVERIFY(QTest::qWaitFor([&] { return fake.script.starts().size() == starts && engine.position(0) > 0; }));
    if (starts > 1) // the analysis left its logs
        QVERIFY(QTest::qWaitFor([&] { return FilesIn(fake.out.path()).filter(QStringLiteral(".passlog-0.log")).size() == 2; }));
    engine.stop();
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.outcomes.value(0), JobOutcome::Stopped);
    // After the stop, the folder is empty: the pass logs and any partial output are removed.
    QCOMPARE(FilesIn(fake.out.path()), QStringList());
}

void EngineTest::failingPassFailsTheJobWithItsReason_data()
{
    QTest::addColumn<QByteArray>("fail");
    QTest::addColumn<int>("starts");
    QTest::newRow("the measurement") << QByteArray("-") << 1;
    QTest::newRow("the analysis") << QByteArray("/dev/null") << 2;
}

void EngineTest::failingPassFailsTheJobWithItsReason()
{
    QFETCH(QByteArray, fail);
    QFETCH(int, starts);
    // fail_arg makes the start containing that argument fail, printing the error line as its last
    // words.
    Fake fake("delay_ms=5\nsize_factor=1.0\nerror_line=Error initializing filter 'loudnorm'\nfail_arg=" + fail);
    ConversionEngine engine;
    RunLog log(engine);
    ConversionJob job = fake.job("a", 5);
    job.encode.targetBytes = 10'000'000;
    job.encode.loudness = -16;
    QVERIFY(engine.start({job, fake.job("b", 5)}, fake.options(1)));
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.outcomes.value(0), JobOutcome::Failed);
    // The failing pass's error line becomes the job's reason as it stands.
    QCOMPARE(log.reasons.value(0), QStringLiteral("Error initializing filter 'loudnorm'"));
    QCOMPARE(log.outcomes.value(1), JobOutcome::Complete); // the run goes on
    // The failing job's passes up to the failing one, plus the single encoding of job b. For
    // example, a failed measurement gives 1 + 1 = 2.
    QCOMPARE(PassTargets(fake.script.starts()).size(), starts + 1);
    // Job a leaves no logs and no partial file; only b's output remains.
    QCOMPARE(FilesIn(fake.out.path()), QStringList{"b.mp4"});
}

// x264 refuses a second pass whose bit rate a still picture cannot use ("2pass curve failed to
// converge"): the encoding runs once more in one pass, and the small file completes with notes.
void EngineTest::secondPassThatCannotSpendTheBitsRunsOnce()
{
    // A size far below the target, and the second pass (the start with "2") fails with x264's
    // convergence error.
    Fake fake("delay_ms=5\nsize_factor=0.2\nerror_line=[libx264 @ 0x1] Error: 2pass curve failed to converge\nfail_arg=2");
    ConversionEngine engine;
    RunLog log(engine);
    ConversionJob job = fake.job("a", 5);
    job.encode.targetBytes = 10'000'000;
    QVERIFY(engine.start({job}, fake.options(1)));
    QVERIFY(log.waitForEnd());
    QVERIFY2(log.outcomes.value(0) == JobOutcome::Complete, qPrintable(log.reasons.value(0)));
    const QList<QStringList> starts = fake.script.starts();
    QCOMPARE(PassTargets(starts), QStringList({"/dev/null", "out", "out"}));
    // The final encoding runs without any -pass option.
    QVERIFY(!starts.last().contains(QStringLiteral("-pass")));
    QCOMPARE(log.notes.value(0).size(), 2);
    QVERIFY(log.notes.value(0).at(0).contains(QStringLiteral("encoding once more in one pass")));
    QVERIFY(log.notes.value(0).at(1).contains(QStringLiteral("the encoder found no use for more bits")));
    QCOMPARE(FilesIn(fake.out.path()), QStringList{"a.mp4"});
}

void EngineTest::hardwareEncodesRunAtMostTwoAtOnce_data()
{
    QTest::addColumn<int>("simultaneous");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QList<int>>("startOrder");
    QTest::addColumn<int>("hardwareAtOnce");
    QTest::addColumn<int>("maxActive");
    // Jobs 0 to 3 choose h264_vaapi, job 4 libx264.
    QTest::newRow("usable: two at once, the software job goes by") << 4 << true << QList<int>{0, 1, 4, 2, 3} << 2 << 3;
    QTest::newRow("usable, one at a time: list order") << 1 << true << QList<int>{0, 1, 2, 3, 4} << 1 << 1;
    // An unusable encoder turns every job into a software encode, so all four start at once and no
    // hardware command line is counted.
    QTest::newRow("unusable: software encodes, no limit") << 4 << false << QList<int>{0, 1, 2, 3, 4} << 0 << 4;
}

void EngineTest::hardwareEncodesRunAtMostTwoAtOnce()
{
    QFETCH(int, simultaneous);
    QFETCH(bool, usable);
    QFETCH(QList<int>, startOrder);
    QFETCH(int, hardwareAtOnce);
    QFETCH(int, maxActive);
    Fake fake("delay_ms=80\nchunks=3");
    HardwareEncoderCheck check; // scripted: the answer is known before the run
    // Stores the answer for this transcoder and encoder in advance, so the engine uses it without
    // probing any device.
    check.remember(FakeTranscoderPath(), QStringLiteral("h264_vaapi"),
                   {usable, usable ? QString() : QStringLiteral("No VA display found")});
    ConversionEngine engine;
    engine.setEncoderCheck(&check);
    RunLog log(engine);
    int hardwareMax = 0;
    // On each start, counts the active jobs whose command line still names h264_vaapi. The largest
    // count is the number of hardware encodes at once.
    connect(&engine, &ConversionEngine::jobStarted, this, [&] {
        int hardware = 0;
        for (int job : engine.activeJobs())
            hardware += engine.log(job).commandLine.contains(QStringLiteral("h264_vaapi")) ? 1 : 0;
        hardwareMax = std::max(hardwareMax, hardware);
    });
    QList<ConversionJob> jobs;
    for (const QString name : {"a", "b", "c", "d"}) {
        jobs << fake.job(name);
        jobs.last().profileArguments = QStringLiteral(" -c:v h264_vaapi -s 640x480");
    }
    jobs << fake.job(QStringLiteral("e"));
    QVERIFY(engine.start(jobs, fake.options(simultaneous)));
    QVERIFY(log.waitForEnd());
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
    QCOMPARE(log.started, startOrder);
    QCOMPARE(hardwareMax, hardwareAtOnce);
    QCOMPARE(log.maxActive, maxActive);
    for (int job = 0; job < 5; ++job)
        QCOMPARE(log.outcomes.value(job), JobOutcome::Complete);
    const QString input = fake.script.path(QStringLiteral("a.avi"));
    const QString output = fake.output(QStringLiteral("a.mp4"));
    if (usable) {
        // When usable, the device option goes before -i, and -s becomes a scale, format=nv12 and
        // hwupload filter chain for the hardware encoder.
        QCOMPARE(engine.log(0).commandLine,
                 QStringLiteral(" -y -vaapi_device /dev/dri/renderD128 -i \"%1\" -c:v h264_vaapi "
                                "-vf scale=size=640x480,format=nv12,hwupload \"%2\"").arg(input, output));
        QVERIFY(log.notes.value(0).isEmpty());
    } else {
        // When not usable, h264_vaapi is replaced by libx264, -s stays as it is, and the note
        // gives the check's message.
        QCOMPARE(engine.log(0).commandLine, QStringLiteral(" -y -i \"%1\" -c:v libx264 -s 640x480 \"%2\"").arg(input, output));
        QCOMPARE(log.notes.value(0),
                 QStringList{QStringLiteral("h264_vaapi is not usable here: No VA display found; converted with libx264")});
    }
    // The software job gets no note in any row.
    QVERIFY(log.notes.value(4).isEmpty());
}

void EngineTest::realBatchTwoAtOnceWithLogs()
{
    QTemporaryDir in, out;
    QStringList clips;
    for (int i = 1; i <= 3; ++i) {
        clips << in.filePath(QStringLiteral("clip%1.mp4").arg(i));
        QVERIFY(MakeClip(clips.last(), 2.0));
    }
    ConversionEngine engine;
    RunLog log(engine);
    const QString arguments = QStringLiteral(" -c:v libx264 -preset ultrafast -pix_fmt yuv420p");
    QList<ConversionJob> jobs;
    for (int i = 0; i < 3; ++i)
        jobs << RealJob(clips[i], QStringLiteral("out%1").arg(i + 1), 2, arguments);
    // The third job starts 1 s in and is cut to 1 s, so the total is 2 + 2 + 1 = 5 s, matching
    // doneSeconds below.
    jobs[2].start = QStringLiteral("00:00:01.0");
    jobs[2].lengthLimit = 1;
    jobs[2].length = 1;
    engine.start(jobs, RealOptions(out.path(), 2));
    QVERIFY(log.waitForEnd(120000));
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
    // Three jobs with two allowed must reach a peak of exactly two.
    QCOMPARE(log.maxActive, 2);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(log.outcomes.value(i), JobOutcome::Complete);
        QVERIFY(engine.log(i).output.contains("Output #0"));
    }
    // The start and the cut length appear in the command line just before the quoted output.
    QVERIFY(engine.log(2).commandLine.contains(QStringLiteral(" -ss 00:00:01.0 -t 1 \"")));
    QCOMPARE(engine.doneSeconds(), 5.0);
    QVERIFY(TemporaryFilesIn(out.path()).isEmpty());
    QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList({"out1.mp4", "out2.mp4", "out3.mp4"}));
}

void EngineTest::realTargetSizeAndLoudness_data()
{
    QTest::addColumn<qint64>("target");
    QTest::addColumn<double>("loudness");
    QTest::newRow("target size inside its band") << qint64(1'000'000) << 0.0;
    QTest::newRow("a tone at -35 LUFS brought to -16") << qint64(0) << -16.0;
}

void EngineTest::realTargetSizeAndLoudness()
{
    QFETCH(qint64, target);
    QFETCH(double, loudness);
    QTemporaryDir dir;
    const QString clip = dir.filePath(QStringLiteral("clip.mkv"));
    // Busy picture; a 1 kHz tone that ebur128 measures at -35 LUFS.
    QProcess make;
    // An 8 s clip with a busy test picture and a stereo 1 kHz tone. The volume is set so the tone
    // measures about -35 LUFS, which the next check confirms.
    make.start(FfmpegPath(), {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25", "-f", "lavfi",
                              "-i", "sine=frequency=1000:sample_rate=48000", "-t", "8", "-af", "volume=-13.9dB", "-ac",
                              "2", "-c:v", "libx264", "-preset", "ultrafast", "-c:a", "pcm_s16le", clip});
    QVERIFY(make.waitForFinished(60000) && make.exitCode() == 0);
    // The input itself must measure within 0.5 LU of -35; otherwise the loudness row would test
    // nothing.
    QVERIFY(qAbs(IntegratedLoudness(clip) + 35) < 0.5);
    ConversionEngine engine;
    RunLog log(engine);
    ConversionJob job = RealJob(clip, QStringLiteral("out"), 8, QStringLiteral(" -c:v libx264 -preset veryfast -c:a aac -b:a 64k"));
    job.encode.targetBytes = target;
    job.encode.loudness = loudness;
    QVERIFY(engine.start({job}, RealOptions(dir.path(), 1)));
    QVERIFY(log.waitForEnd(120000));
    QVERIFY2(log.outcomes.value(0) == JobOutcome::Complete, qPrintable(log.reasons.value(0)));
    const QString output = dir.filePath(QStringLiteral("out.mp4"));
    if (target) {
        const qint64 size = QFileInfo(output).size();
        // The real encoder must land within the band: at most the target and at least 95 % of it.
        QVERIFY2(size <= target && size >= target * 95 / 100, qPrintable(QString::number(size)));
    }
    if (loudness != 0)
        QVERIFY2(qAbs(IntegratedLoudness(output) - loudness) <= 1, qPrintable(QString::number(IntegratedLoudness(output))));
    // Only the input and the output remain: no pass logs and no temporary file.
    QCOMPARE(FilesIn(dir.path()), QStringList({"clip.mkv", "out.mp4"}));
}

void EngineTest::realVaapiTaskConvertsWithX264()
{
    // No graphics device here: the session's own check finds that out, and the task converts all
    // the same.
    QTemporaryDir in, out;
    const QString clip = in.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(MakeClip(clip, 1.0));
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({RealJob(clip, QStringLiteral("vaapi"), 1,
                          QStringLiteral(" -c:v h264_vaapi -s 160x120 -pix_fmt yuv420p -preset ultrafast"))},
                 RealOptions(out.path(), 1));
    QVERIFY(log.waitForEnd(60000));
    QCOMPARE(log.ends, QList<RunEnd>{RunEnd::Finished});
    QCOMPARE(log.outcomes.value(0), JobOutcome::Complete);
    // Exactly one note: the reason h264_vaapi could not be used, followed by the fallback.
    QCOMPARE(log.notes.value(0).size(), 1);
    const QString note = log.notes.value(0).first();
    QVERIFY2(note.startsWith(QStringLiteral("h264_vaapi is not usable here: No VA display found")), qPrintable(note));
    QVERIFY2(note.endsWith(QStringLiteral("; converted with libx264")), qPrintable(note));
    QCOMPARE(engine.log(0).notes, log.notes.value(0));
    // The transcoder's own output confirms that libx264 did the encoding.
    QVERIFY(engine.log(0).output.contains("(libx264)"));
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("vaapi.mp4"))).size() > 0);
}

void EngineTest::realFullDiskIsAFailure()
{
    QTemporaryDir in, out;
    // Mounting needs privileges; without them the test is skipped rather than failed.
    if (::mount("tmpfs", QFile::encodeName(out.path()).constData(), "tmpfs", 0, "size=1m") != 0)
        QSKIP("a tmpfs cannot be mounted here (needs root)");
    // Declared after out, so it is destroyed first and the tmpfs is unmounted before the temporary
    // folder is removed.
    struct Unmount
    {
        QString path;
        ~Unmount() { ::umount(QFile::encodeName(path).constData()); }
    } unmount{out.path()};
    const QString clip = in.filePath(QStringLiteral("clip10.mp4"));
    QVERIFY(MakeClip(clip, 10.0, QStringLiteral("640x480")));
    const QString arguments = QStringLiteral(" -vcodec libx264 -acodec aac");
    // A good earlier output of the same conversion: the media data of the new one still fits
    // beside it, its index at the end does not, and ffmpeg then exits with 0.
    const QString earlier = in.filePath(QStringLiteral("earlier.mp4"));
    QProcess convert;
    // The earlier output comes from ffmpeg with the same arguments, so it matches in size what the
    // engine's conversion will need.
    convert.start(FfmpegPath(), QStringList{"-v", "error", "-y", "-i", clip} + arguments.split(' ', Qt::SkipEmptyParts)
                                    + QStringList{earlier});
    QVERIFY(convert.waitForFinished(60000) && convert.exitCode() == 0);
    // The filler takes most of the small tmpfs, leaving the room that the existing comment above
    // describes.
    WriteFile(out.filePath(QStringLiteral("filler")), QByteArray(760 * 1024, 'f'));
    const QString good = out.filePath(QStringLiteral("clip10.mp4"));
    // The earlier output sits under the final name in the full folder and must stay byte for byte
    // the same.
    QVERIFY(QFile::copy(earlier, good));
    ConversionEngine engine;
    RunLog log(engine);
    engine.start({RealJob(clip, QStringLiteral("clip10"), 10, arguments)}, RealOptions(out.path(), 1));
    QVERIFY(log.waitForEnd(120000));
    QCOMPARE(log.outcomes.value(0), JobOutcome::Failed);
    QVERIFY2(log.reasons.value(0).contains(QStringLiteral("No space left on device")), qPrintable(log.reasons.value(0)));
    // The reason must name the output the user asked for, never the temporary ".part-" file.
    QVERIFY2(!log.reasons.value(0).contains(QStringLiteral(".part-")), qPrintable(log.reasons.value(0)));
    QCOMPARE(ReadAll(good), ReadAll(earlier));
    QVERIFY(TemporaryFilesIn(out.path()).isEmpty());
}

void EngineTest::realKilledProgramLeavesNoTranscoder()
{
    QTemporaryDir in, out;
    const QString clip = in.filePath(QStringLiteral("long.mp4"));
    QVERIFY(MakeClip(clip, 30.0, QStringLiteral("640x480")));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The folder and the clip travel to the child in one environment variable, separated by a line
    // break. main() splits them again.
    env.insert(QStringLiteral("TESSIVO_ENGINE_CHILD"), out.path() + QLatin1Char('\n') + clip);
    child.setProcessEnvironment(env);
    // Starts this same test program. With the variable set, main() runs RunChild instead of the
    // tests.
    child.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(child.waitForStarted());
    const qint64 childPid = child.processId();
    QList<qint64> transcoders;
    // The assignment inside the condition keeps the last list of the child's children once both a
    // transcoder and a temporary file exist.
    QTRY_VERIFY_WITH_TIMEOUT(!(transcoders = ChildrenOf(childPid)).isEmpty() && !TemporaryFilesIn(out.path()).isEmpty(),
                             20000);
    ::kill(static_cast<pid_t>(childPid), SIGKILL);
    QVERIFY(child.waitForFinished(5000));
    // The transcoder asked to die with its parent.
    for (qint64 pid : transcoders)
        QTRY_VERIFY_WITH_TIMEOUT(ProcessGone(pid), 5000);
    const QStringList left = TemporaryFilesIn(out.path());
    QCOMPARE(left.size(), 1);
    // The temporary file left behind carries the killed child's process id after ".part-".
    QVERIFY(left[0].contains(QStringLiteral(".part-%1").arg(childPid)));

    // A later run that writes to the folder removes it; a file of a live process stays.
    const QString live = out.filePath(QStringLiteral(".other.part-%1.mp4").arg(::getppid()));
    WriteFile(live, "still being written");
    Fake fake("delay_ms=0\nchunks=1");
    ConversionEngine engine;
    RunLog log(engine);
    ConversionOptions options = fake.options(1);
    options.outputFolder = out.path();
    // The fake run writes into the same folder. Before it does, leftovers of dead processes are
    // removed.
    engine.start({fake.job("a")}, options);
    QVERIFY(log.waitForEnd());
    // Only the live process's file remains. The killed child's file and the fake run's own
    // temporary file are both gone.
    QCOMPARE(TemporaryFilesIn(out.path()), QStringList{QFileInfo(live).fileName()});
}

int main(int argc, char *argv[])
{
    // The application exists before the environment is read, so RunChild can use the event loop.
    QCoreApplication app(argc, argv);
    const QString child = qEnvironmentVariable("TESSIVO_ENGINE_CHILD");
    if (!child.isEmpty())
        return RunChild(child.section(QLatin1Char('\n'), 0, 0), child.section(QLatin1Char('\n'), 1));
    EngineTest test;
    // Records this source file's folder for QTest, which needs it since main() is written by hand
    // instead of with QTEST_MAIN.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_engine.moc"
