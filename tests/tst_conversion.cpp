/*
 * Tests the conversion run of the main window: first the pure helpers the run is built from (task
 * options, progress parsing, percentages, remaining time, output naming and temporary paths), as
 * data-driven rows, then a whole TMainForm driven by Start and Stop clicks against a scripted fake
 * transcoder, and last against the real one. Each run test builds a RunFixture, which owns the
 * window, a temporary program folder and separate input and output folders. It writes the fake
 * transcoder's script, appends rows straight into the task model, clicks Start and waits for
 * runEnded. The fake transcoder leaves its argument lists and process id in files in the input
 * folder, which starts() and pid() read back. Message boxes, folder opening and power requests are
 * recorded in TestServices, so their outcomes are checked without real dialogs.
 */
#include "app/TConversionRun.h"
#include "app/TMainForm.h"
#include "app/TSplitterPanel.h"
#include "convert/ConversionEngine.h"
#include "convert/ConversionOutput.h"
#include "convert/ConversionProgress.h"
#include "convert/ConversionTaskOptions.h"
#include "platform/TerminationSignals.h"
#include "platform/TessivoError.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "settings/TSettingForm.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskLog.h"
#include "tasks/TaskRecordIO.h"
#include "tasks/TimeText.h"
#include "tests/support/AddEnded.h"
#include "tests/support/ArgumentsProfile.h"
#include "tests/support/FakeTranscoderLog.h"
#include "tests/support/FakeTranscoderScript.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace {

// A main window on a temporary program folder with an output folder of its own; rows are put
// into the task list directly.
struct RunFixture
{
    // Builds the program folder with the fake or the real transcoder. With shippedProfiles the
    // shipped profile files are copied in before the window exists, so the window's profile list
    // already holds them when it is made.
    explicit RunFixture(ProgramFolder::Transcoder transcoder = ProgramFolder::Transcoder::Fake,
                        bool shippedProfiles = false)
        : folder(transcoder)
    {
        if (shippedProfiles)
            folder.copyShippedProfiles();
        form = std::make_unique<TMainForm>(folder.path(), ts.services, QStringList());
        form->show();
        // Tests click buttons and check isVisible(), so the window must be exposed first. A failed
        // QVERIFY here records the failure and returns from the constructor early.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Typed without the trailing separator: the run adds it.
        form->edtOutputdir->setText(outputFolder());
        // Outputs are planned with .mp4 unless a profile change sets another extension, as
        // realShippedProfileThroughThePanel shows for .mkv.
        form->OutputExtension = QStringLiteral(".mp4");
    }

    TConversionRun *run() const { return form->ConversionRun; }
    // Inputs live in `in` and outputs in `out`, so a listing of the output folder sees only what
    // the run wrote.
    QString outputFolder() const { return out.path(); }
    QString output(const QString &name) const { return out.filePath(name); }
    QString input(const QString &name) const { return in.filePath(name); }

    void script(const QByteArray &lines)
    {
        // Rewrites the script file in the program folder. failureMarksTaskAndGoesOn and twoAtOnce
        // change it between two runs of one window and get the new behaviour.
        folder.write(QStringLiteral("fake_transcoder.script"), FakeTranscoderScriptText(lines, argvFile(), pidFile()));
    }
    // The argument and pid files sit in the input folder so that they never appear in the output
    // folder listings that the tests compare exactly.
    QString argvFile() const { return in.filePath(QStringLiteral("argv.txt")); }
    QString pidFile() const { return in.filePath(QStringLiteral("pid.txt")); }
    // toLongLong gives 0 on empty or unparsable text, so tests wait for pid() > 0 before they rely
    // on it.
    qint64 pid() const { return ReadAll(pidFile()).toLongLong(); }
    // The conversions started; the run's check of each finished file (" -i" path) is left out.
    QList<QStringList> starts() const
    {
        QList<QStringList> conversions;
        // Keeps only the argument lists whose first element is -y. Conversion command lines begin
        // that way, as commandLinesAndArguments shows.
        for (const QStringList &args : FakeTranscoderStarts(argvFile()))
            if (args.value(0) == QLatin1String("-y"))
                conversions << args;
        return conversions;
    }

    // A row as adding the file would make it; start and end change the clip as the options do.
    void addRow(const QString &inputPath, const QString &length, const QString &start = QStringLiteral("00:00:00.0"),
                const QString &end = QString(), const QString &outName = QString(), const QString &outExt = QStringLiteral(".mp4"))
    {
        ltvItemData r;
        r.InputPath = inputPath;
        r.LengthText = length;
        r.FrameSize = QStringLiteral(" 320x240");
        // "OK" is the ready status; rows the run never reaches keep it, which many tests check.
        r.Status = QStringLiteral("OK");
        // Without an explicit name the output takes the input's name minus its last suffix; for
        // example completeBaseName turns "my clip é.avi" into "my clip é".
        r.OutName = outName.isEmpty() ? QFileInfo(inputPath).completeBaseName() : outName;
        r.OutExt = outExt;
        // The range covers the whole input, from zero to the length text.
        r.RangeStart = QStringLiteral("00:00:00.0");
        r.RangeEnd = length;
        r.StartTime = start;
        r.EndTime = end.isEmpty() ? length : end;
        // A row counts as changed when its start is not zero or an end was given. Example: length
        // 00:00:05.5, start 00:00:01.5 and no end give EndTime 00:00:05.5 and a ClipLength of 5.5
        // − 1.5 = 4 seconds through SecondsToTimeText. With nothing moved, ClipLength is the
        // length text unchanged, even "N/A".
        const bool changed = start != QLatin1String("00:00:00.0") || !end.isEmpty();
        r.ClipLength = changed ? SecondsToTimeText(TimeToSeconds(r.EndTime) - TimeToSeconds(start)) : length;
        // Appends straight to the model, bypassing the add path and its probe. Enabling the list
        // commands then does what adding files would do before Start is clicked.
        form->Tasks->append(r);
        form->SetListCommandsEnabled(true);
    }
    // Column 3 holds the row's status text, such as OK, Converting, Complete, Failed or Stop.
    QString status(int row) const { return form->ltvTask->model()->index(row, 3).data().toString(); }

    // Clicks Start and waits for the run to end.
    bool startAndWait(int timeoutMs = 20000)
    {
        // The spy exists before the click, so a run that ends during the click's own handling is
        // still counted. That is why count() is checked before waiting.
        QSignalSpy ended(run(), &TConversionRun::runEnded);
        QTest::mouseClick(form->tbtnStart, Qt::LeftButton);
        return ended.count() > 0 || ended.wait(timeoutMs);
    }

    // Idle here means: run state 0, elapsed timer stopped, the centre panel shown in place of the
    // progress panel, Start enabled, Stop disabled and the task list usable again.
    void verifyIdle() const
    {
        QCOMPARE(run()->RunState, 0);
        QVERIFY(!form->timerTime->isActive());
        QVERIFY(form->panBottomCenter->isVisible());
        QVERIFY(!form->panBottomLeft->isVisible());
        QVERIFY(form->tbtnStart->isEnabled());
        QVERIFY(!form->tbtnStop->isEnabled());
        QVERIFY(form->ltvTask->isEnabled());
        QVERIFY(!run()->IsConverting());
    }

    // Members are destroyed in reverse order, so the form goes first, then the folders, then the
    // services the form was built on.
    TestServices ts;
    ProgramFolder folder;
    QTemporaryDir in;
    QTemporaryDir out;
    std::unique_ptr<TMainForm> form;

    // The switches the next Start builds: a profile that has exactly these, picked in the window.
    void setProfileArguments(const QString &arguments) { QVERIFY(PickArgumentsProfile(*form, folder, arguments)); }
};

// Takes every free file descriptor away for as long as it lives, so that no pipe can be made.
class DescriptorsExhausted
{
public:
    // Lowers the soft open-file limit to 16 above the highest open descriptor, then opens
    // /dev/null until open fails, so every slot below the limit is taken. Example: with
    // descriptors up to 40 open, the limit becomes 56 and descriptors up to 55 get filled.
    DescriptorsExhausted()
    {
        // The old limits are kept so that the destructor can restore them.
        getrlimit(RLIMIT_NOFILE, &m_old);
        int highest = 0;
        // /proc/self/fd has one entry per open descriptor, named by its number. toInt gives 0 for
        // any other name, which cannot raise the maximum.
        for (const QString &name : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries))
            highest = std::max(highest, name.toInt());
        rlimit lowered = m_old;
        // A limit just above what is open keeps the number of descriptors the loop must open
        // small.
        lowered.rlim_cur = static_cast<rlim_t>(highest + 16);
        setrlimit(RLIMIT_NOFILE, &lowered);
        // The loop ends at the first failed open, once the lowered limit is reached.
        for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;)
            m_fds << fd;
    }
    ~DescriptorsExhausted()
    {
        // Closes every descriptor taken and then restores the saved limits, so later tests can
        // make pipes again.
        for (int fd : m_fds)
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_old);
    }

private:
    // Zero-initialised until the constructor's getrlimit fills it.
    rlimit m_old{};
    QList<int> m_fds;
};

} // namespace

// Qt Test runs these private slots in declaration order; each slot named X_data supplies the rows
// that slot X then runs once per row. initTestCase runs once before all of them.
class ConversionTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Pieces the run is built from.
    void taskOptions_data();
    void taskOptions();
    void progressTime_data();
    void progressTime();
    void progressPercent_data();
    void progressPercent();
    void remainingSeconds_data();
    void remainingSeconds();
    void outputPlan_data();
    void outputPlan();
    void temporaryOutputKeepsFolderAndExtension();

    // The run, with the fake transcoder.
    void outputFolderMissing();
    void progressSkipsTwoChunksAndStopEndsTheRun();
    void commandLinesAndArguments();
    void failureMarksTaskAndGoesOn();
    void unreadableLengthCountsMinusOne();
    void renameTakesNextFreeIndexAndOutputExtension();
    void inputIsNeverItsOwnOutput();
    void inputsOfOneNameGiveTwoOutputs_data();
    void inputsOfOneNameGiveTwoOutputs();
    void keepInputDateFromTheSettings_data();
    void keepInputDateFromTheSettings();
    void endOfRunActions_data();
    void endOfRunActions();
    void timerShowsElapsedAndRemaining();
    void stopWhileIdleDoesNothing();
    void stopBetweenTasksStopsTheNextTask();
    void finishedTasksCarryTheirOutcome_data();
    void finishedTasksCarryTheirOutcome();
    void startFailureReturnsToIdle();
    void pipeFailureReturnsToIdle();
    void argumentErrorLeavesTheWindowIdle();
    void typedTextThatAddsAnOutputIsRefused();
    void storedValueThatAddsAnOutputIsRefused();
    void closingTheWindowDuringARun();
    void terminationSignalClosesTheWindow_data();
    void terminationSignalClosesTheWindow();
    void twoAtOnce();
    void eachConvertingRowShowsItsOwnProgress_data();
    void eachConvertingRowShowsItsOwnProgress();

    // The run with the real transcoder.
    void realBatch();
    void realStopInTheMiddle();
    void realShippedProfileThroughThePanel();
    void realRunLogsTheInputsStreams_data();
    void realRunLogsTheInputsStreams();
};

void ConversionTest::initTestCase()
{
    // Closing a main window in these tests must not end the test program.
    QApplication::setQuitOnLastWindowClosed(false);
}

void ConversionTest::taskOptions_data()
{
    // Rows pin ConversionTaskOptions' rounding of -t: the clip's seconds round half to even, so
    // 83.5 gives 84, 82.5 gives 82 and 82.4 gives 82. With the start at 10.5 and a clip of 79.5,
    // the clip rounds up to the even 80. An unchanged clip, or an unreadable length, adds no -t,
    // and the start text goes into -ss as typed.
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QString>("options");
    QTest::newRow("nothing changed") << "00:01:30.0" << "00:00:00.0" << "00:01:30.0" << "";
    QTest::newRow("start moved") << "00:01:30.0" << "00:00:10.5" << "00:01:19.5" << " -ss 00:00:10.5 -t 80";
    QTest::newRow("only end moved, half up to even") << "00:01:30.0" << "00:00:00.0" << "00:01:23.5" << " -t 84";
    QTest::newRow("half down to even") << "00:01:30.0" << "00:00:00.0" << "00:01:22.5" << " -t 82";
    QTest::newRow("below half") << "00:01:30.0" << "00:00:00.0" << "00:01:22.4" << " -t 82";
    QTest::newRow("start text passed unchanged") << "00:01:30.0" << "0:0:5" << "00:01:30.0" << " -ss 0:0:5";
    QTest::newRow("unreadable length") << "N/A" << "00:00:00.0" << "N/A" << "";
}

void ConversionTest::taskOptions()
{
    QFETCH(QString, length);
    QFETCH(QString, start);
    QFETCH(QString, clip);
    QFETCH(QString, options);
    // Only the start text and the seconds fields are set. The options are made from these alone,
    // with the range starting at 0.
    ltvItemData r;
    r.StartTime = start;
    r.StartSec = TimeToSeconds(start);
    r.RangeStartSec = 0;
    r.LengthSec = TimeToSeconds(length);
    r.ClipLengthSec = TimeToSeconds(clip);
    QCOMPARE(ConversionTaskOptions(r), options);
}

void ConversionTest::progressTime_data()
{
    QTest::addColumn<QByteArray>("chunk");
    // A time counts only as a whole lowercase "time=" field whose value a space or line end
    // closes. The largest of several wins, while creation_time metadata, N/A, negative times and
    // values cut off at the chunk's end count for nothing.
    QTest::addColumn<double>("seconds"); // -1: none
    QTest::newRow("ffmpeg progress line")
        << QByteArray("frame=  720 fps=0.0 q=28.0 size=       0kB time=00:00:26.80 bitrate=   0.0kbits/s speed=53.2x    \r")
        << 26.8;
    QTest::newRow("plain seconds") << QByteArray("x time=3.00 y") << 3.0;
    QTest::newRow("largest of several lines")
        << QByteArray("size=1kB time=00:00:01.00 bitrate=1\rsize=2kB time=00:00:04.50 bitrate=1\rsize=2kB time=00:00:02.00 b\r")
        << 4.5;
    QTest::newRow("creation_time is metadata") << QByteArray("    creation_time   : 2023-01-02T03:04:05.000000Z\n") << -1.0;
    QTest::newRow("creation_time= is no field") << QByteArray("creation_time=00:00:09.00 \n") << -1.0;
    QTest::newRow("cut off at the chunk's end") << QByteArray("frame=1 time=00:00:03.00") << -1.0;
    QTest::newRow("not available") << QByteArray("frame=1 time=N/A bitrate=N/A\r") << -1.0;
    QTest::newRow("letter case counts") << QByteArray("Time=3.00 \r") << -1.0;
    QTest::newRow("negative start time") << QByteArray("time=-577014:32:22.77 bitrate=\r") << -1.0;
    QTest::newRow("line start") << QByteArray("time=00:01:00.00\n") << 60.0;
}

void ConversionTest::progressTime()
{
    QFETCH(QByteArray, chunk);
    QFETCH(double, seconds);
    const std::optional<double> found = ProgressTimeIn(chunk);
    if (seconds < 0) {
        QVERIFY(!found.has_value());
    } else {
        QVERIFY(found.has_value());
        QCOMPARE(*found, seconds);
    }
}

void ConversionTest::progressPercent_data()
{
    // Percent is part / whole × 100, rounded half to even and held between 0 and 100. Examples:
    // 3/24 is 12.5, giving 12; 27/200 is 13.5, giving 14. A whole of 0 or below gives 0.
    QTest::addColumn<double>("part");
    QTest::addColumn<double>("whole");
    QTest::addColumn<int>("percent");
    QTest::newRow("quarter") << 3.0 << 12.0 << 25;
    QTest::newRow("12.5 to even") << 3.0 << 24.0 << 12;
    QTest::newRow("13.5 to even") << 27.0 << 200.0 << 14;
    QTest::newRow("beyond the end held at 100") << 30.0 << 12.0 << 100;
    QTest::newRow("unknown length held at 0") << 3.0 << -1.0 << 0;
    QTest::newRow("no length") << 3.0 << 0.0 << 0;
}

void ConversionTest::progressPercent()
{
    QFETCH(double, part);
    QFETCH(double, whole);
    QFETCH(int, percent);
    QCOMPARE(ProgressPercent(part, whole), percent);
}

void ConversionTest::remainingSeconds_data()
{
    QTest::addColumn<int>("elapsed");
    QTest::addColumn<int>("percent");
    // By these rows, remaining time is elapsed × (100 − percent) / percent, rounded. Examples: 30
    // s at 25% gives 30 × 75 / 25 = 90; 1 s at 3% gives 97 / 3 ≈ 32.3, so 32; 0% gives no
    // estimate.
    QTest::addColumn<int>("remaining"); // -1: no estimate
    QTest::newRow("a quarter in 30 s") << 30 << 25 << 90;
    QTest::newRow("rounded") << 1 << 3 << 32;
    QTest::newRow("done") << 40 << 100 << 0;
    QTest::newRow("nothing done yet") << 30 << 0 << -1;
}

void ConversionTest::remainingSeconds()
{
    QFETCH(int, elapsed);
    QFETCH(int, percent);
    QFETCH(int, remaining);
    QCOMPARE(RemainingSeconds(elapsed, percent).value_or(-1), remaining);
}

void ConversionTest::outputPlan_data()
{
    // Renaming tries the suffix _N starting at the row number plus one and counts up past taken
    // names: row 2 tries clip_3, and with clip_3 and clip_4 taken it reaches clip_5. Overwriting
    // keeps clip.mp4 unless that path is the input file itself, in which case a suffixed name is
    // formed even when overwriting.
    QTest::addColumn<QStringList>("existing"); // files in the output folder before the run
    QTest::addColumn<bool>("rename");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("inputName"); // "" for an input elsewhere
    QTest::addColumn<QString>("expected");
    QTest::newRow("free name") << QStringList() << true << 0 << "" << "clip.mp4";
    QTest::newRow("exists, overwrite") << QStringList{"clip.mp4"} << false << 2 << "" << "clip.mp4";
    QTest::newRow("exists, rename, row 3") << QStringList{"clip.mp4"} << true << 2 << "" << "clip_3.mp4";
    QTest::newRow("formed name exists too") << QStringList{"clip.mp4", "clip_3.mp4", "clip_4.mp4"} << true << 2 << ""
                                            << "clip_5.mp4";
    QTest::newRow("input itself, overwrite") << QStringList{"clip.mp4"} << false << 0 << "clip.mp4" << "clip_1.mp4";
    QTest::newRow("input itself, rename") << QStringList{"clip.mp4", "clip_1.mp4"} << true << 0 << "clip.mp4"
                                          << "clip_2.mp4";
    QTest::newRow("input named through a link") << QStringList{"real.mp4"} << false << 1 << "link:clip.mp4"
                                                << "clip_2.mp4";
}

void ConversionTest::outputPlan()
{
    QFETCH(QStringList, existing);
    QFETCH(bool, rename);
    QFETCH(int, row);
    QFETCH(QString, inputName);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    // The folder is passed with its trailing separator, so expected paths are formed by plain
    // concatenation.
    const QString folder = dir.path() + QLatin1Char('/');
    for (const QString &name : existing)
        WriteFile(folder + name, "existing " + name.toUtf8());
    // An input outside the temporary folder can never match any candidate name.
    QString input = QStringLiteral("/nowhere/clip.avi");
    if (inputName.startsWith(QLatin1String("link:"))) {
        // The output name is a link to the input file: one file under two names.
        QVERIFY(QFile::link(folder + QStringLiteral("real.mp4"), folder + inputName.mid(5)));
        input = folder + QStringLiteral("real.mp4");
    } else if (!inputName.isEmpty()) {
        // The same folder written another way.
        QVERIFY(QDir(folder).mkdir(QStringLiteral("sub")));
        // sub/../ names the same folder with different text, so a plain string comparison of paths
        // would miss the match.
        input = folder + QStringLiteral("sub/../") + inputName;
    }
    const OutputPlan plan = PlanOutputPath(folder, QStringLiteral("clip"), QStringLiteral(".mp4"), input, row, rename);
    QCOMPARE(plan.path, folder + expected);
    // The renamed flag is true exactly when the planned name differs from clip.mp4.
    QCOMPARE(plan.renamed, expected != QLatin1String("clip.mp4"));
    for (const QString &name : existing)
        QCOMPARE(ReadAll(folder + name), "existing " + name.toUtf8());
}

void ConversionTest::temporaryOutputKeepsFolderAndExtension()
{
    QTemporaryDir dir;
    const QString output = dir.filePath(QStringLiteral("my.clip.mp4"));
    // The temporary path stays in the output's folder and keeps only the last suffix, so it is mp4
    // even with the dotted base my.clip.
    const QString temporary = TemporaryOutputPath(output);
    QCOMPARE(QFileInfo(temporary).path(), dir.path());
    QCOMPARE(QFileInfo(temporary).suffix(), QStringLiteral("mp4"));
    QVERIFY(temporary != output);
    // Planning the temporary name does not leave a file behind at it.
    QVERIFY(!QFileInfo::exists(temporary));
    // Taking the first name shows that the next call steps past names that already exist.
    WriteFile(temporary, "taken");
    const QString second = TemporaryOutputPath(output);
    QVERIFY(second != temporary);
    QCOMPARE(QFileInfo(second).suffix(), QStringLiteral("mp4"));
}

void ConversionTest::outputFolderMissing()
{
    RunFixture f;
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    // A subfolder that does not exist; Start must refuse the run before any task begins.
    f.form->edtOutputdir->setText(f.outputFolder() + QStringLiteral("/gone"));
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].kind, QStringLiteral("information"));
    QCOMPARE(f.ts.messages.boxes[0].caption, QStringLiteral("Output path does not exist"));
    QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("The output path does not exist. Please specify another one."));
    QVERIFY(f.form->edtOutputdir->hasFocus());
    // The wait gives any queued task start a chance to show; the row must still read OK
    // afterwards.
    QTest::qWait(50);
    QCOMPARE(f.status(0), QStringLiteral("OK"));
    QVERIFY(f.form->tbtnStart->isEnabled());
    QCOMPARE(f.run()->RunState, 0);
}

void ConversionTest::progressSkipsTwoChunksAndStopEndsTheRun()
{
    RunFixture f;
    // Two tasks of 12 s. The first two chunks would show 75% if they counted; the third says 3 s,
    // the fourth a smaller time; then the transcoder hangs until it is stopped.
    f.script("header=0\nchunks=4\ndelay_ms=250\nduration=00:00:12.00\nhang_input=first\n"
             "chunk1=frame=1 time=00:00:09.00 bitrate=1\\r\n"
             "chunk2=frame=2 time=10.00 bitrate=1\\r\n"
             "chunk3=frame=3 fps=0.0 time=3.00 bitrate=1\\r\n"
             "chunk4=frame=4 fps=0.0 time=00:00:02.00 bitrate=1\\r\n");
    f.addRow(f.input(QStringLiteral("first.avi")), QStringLiteral("00:00:12.0"));
    f.addRow(f.input(QStringLiteral("second.avi")), QStringLiteral("00:00:12.0"));
    QSignalSpy ended(f.run(), &TConversionRun::runEnded);
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    QVERIFY(f.form->panBottomLeft->isVisible());
    QVERIFY(!f.form->panBottomCenter->isVisible());
    QVERIFY(!f.form->tbtnStart->isEnabled());
    QVERIFY(f.form->tbtnStop->isEnabled());
    QVERIFY(f.form->timerTime->isActive());
    // The total is the sum of both clip lengths: 12 + 12 = 24 seconds.
    QCOMPARE(f.run()->Engine()->totalSeconds(), 24.0);

    // After the third chunk (3 s) the current bar is 3/12 = 25%, and the total bar is 3/24 =
    // 12.5%, which rounds half to even to 12.
    QTRY_COMPARE_WITH_TIMEOUT(f.run()->Engine()->chunkCount(0), 3, 10000);
    QCOMPARE(f.status(0), QStringLiteral("Converting"));
    QCOMPARE(f.form->labConvertingFile->text(), QStringLiteral("first.avi"));
    QCOMPARE(f.form->pgbCurrent->value(), 25);
    QCOMPARE(f.form->pgbTotal->value(), 12);
    QCOMPARE(f.form->labCurProgress->text(), QStringLiteral("25%"));
    QCOMPARE(f.form->labTotalProgress->text(), QStringLiteral("12%"));
    // The fourth chunk reports 2 s; the bar stays at 25 and TaskPosition stays at 3, so a smaller
    // time never moves progress back.
    QTRY_COMPARE_WITH_TIMEOUT(f.run()->Engine()->chunkCount(0), 4, 10000);
    QCOMPARE(f.form->pgbCurrent->value(), 25);
    QCOMPARE(f.run()->TaskPosition, 3.0);

    const qint64 pid = f.pid();
    QVERIFY(pid > 0);
    // The temporary file exists while the transcoder writes it; Stop must remove it.
    const QString temporary = f.run()->TemporaryPath;
    QVERIFY(QFileInfo::exists(temporary));
    QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton);
    QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton); // a second press changes nothing
    // Stop ends the transcoder process itself, not just the run's bookkeeping.
    QVERIFY(ProcessGone(pid));
    QVERIFY(ended.count() > 0 || ended.wait(5000));

    QCOMPARE(f.status(0), QStringLiteral("Stop"));
    QCOMPARE(f.status(1), QStringLiteral("OK"));
    // Only the first task ever started; the second keeps OK instead of being marked Stop.
    QCOMPARE(f.starts().size(), 1);
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].kind, QStringLiteral("information"));
    QCOMPARE(f.ts.messages.boxes[0].caption, QStringLiteral("Cancel"));
    QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("The Coversion is canceled."));
    // A stopped task leaves neither its temporary file nor a final output.
    QVERIFY(!QFileInfo::exists(temporary));
    QVERIFY(!QFileInfo::exists(f.output(QStringLiteral("first.mp4"))));
    QVERIFY(TemporaryFilesIn(f.outputFolder()).isEmpty());
    f.verifyIdle();
    // The bars keep their last values.
    QCOMPARE(f.form->pgbCurrent->value(), 25);
}

void ConversionTest::commandLinesAndArguments()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=2");
    // Profile arguments begin with a space, as the run puts them straight after the input switch.
    f.setProfileArguments(QStringLiteral(" -vcodec libx264 -s 320x240"));
    const QString a = f.input(QStringLiteral("my clip é.avi"));
    const QString b = f.input(QStringLiteral("-b.avi"));
    // Starting at 1.5 s in a 5.5 s input leaves a 4 s clip, so this row gets -ss 00:00:01.5 -t 4.
    f.addRow(a, QStringLiteral("00:00:05.5"), QStringLiteral("00:00:01.5"));
    f.addRow(b, QStringLiteral("00:00:05.5"));
    QStringList lines;
    // CommandLine holds only the latest task's line, so it is read at each taskFinished.
    connect(f.run(), &TConversionRun::taskFinished, this, [&](int) { lines << f.run()->CommandLine; });
    QVERIFY(f.startAndWait());

    const QString out = f.outputFolder() + QLatin1Char('/');
    // The logged command line quotes its paths and names the final output, while the real argument
    // list ends with the temporary path, as the loop below checks.
    QCOMPARE(lines, QStringList({QStringLiteral(" -y -i \"%1\" -vcodec libx264 -s 320x240 -ss 00:00:01.5 -t 4 \"%2\"")
                                     .arg(a, out + QStringLiteral("my clip é.mp4")),
                                 QStringLiteral(" -y -i \"%1\" -vcodec libx264 -s 320x240 \"%2\"")
                                     .arg(b, out + QStringLiteral("-b.mp4"))}));
    const QList<QStringList> starts = f.starts();
    QCOMPARE(starts.size(), 2);
    // The name with a space and é arrives as one argument, and "-b.avi" after -i arrives as a
    // path, not a switch.
    QCOMPARE(starts[0].mid(0, 9), QStringList({"-y", "-i", a, "-vcodec", "libx264", "-s", "320x240", "-ss", "00:00:01.5"}));
    QCOMPARE(starts[0].mid(9, 2), QStringList({"-t", "4"}));
    QCOMPARE(starts[1].mid(0, 7), QStringList({"-y", "-i", b, "-vcodec", "libx264", "-s", "320x240"}));
    // Eight arguments: -y, -i and the input, the four profile switches, and the temporary output.
    // There is no -ss or -t, as nothing moved.
    QCOMPARE(starts[1].size(), 8);
    // The transcoder writes into a temporary file beside the output, with its extension.
    for (const QStringList &args : starts) {
        const QFileInfo temporary(args.last());
        QCOMPARE(temporary.path(), f.outputFolder());
        QCOMPARE(temporary.suffix(), QStringLiteral("mp4"));
        QVERIFY(!temporary.exists());
    }
    // The fake transcoder writes FAKE-START and FAKE-END with its input path. Finding that content
    // at the final name, with the temporary gone, shows the temporary file's content ended up
    // there.
    QCOMPARE(ReadAll(out + QStringLiteral("my clip é.mp4")), "FAKE-START\nFAKE-END " + a.toUtf8() + "\n");
    QVERIFY(QFileInfo::exists(out + QStringLiteral("-b.mp4")));
    QCOMPARE(f.status(0), QStringLiteral("Complete"));
    QCOMPARE(f.status(1), QStringLiteral("Complete"));
}

void ConversionTest::failureMarksTaskAndGoesOn()
{
    RunFixture f;
    // fail_input=bad makes the fake transcoder fail for the input whose name holds "bad".
    f.script("delay_ms=0\nchunks=3\nfail_input=bad");
    f.addRow(f.input(QStringLiteral("one.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("bad.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("three.avi")), QStringLiteral("00:00:05.0"));
    // An older output at the failing task's name must survive the failure untouched.
    WriteFile(f.output(QStringLiteral("bad.mp4")), "an older output");
    QVERIFY(f.startAndWait());

    QCOMPARE(f.status(0), QStringLiteral("Complete"));
    QCOMPARE(f.status(1), QStringLiteral("Failed"));
    QCOMPARE(f.status(2), QStringLiteral("Complete"));
    // The failed row's tool tip carries the transcoder's error line; a completed row has none.
    QCOMPARE(f.form->ltvTask->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("bad: Invalid data found when processing input"));
    QCOMPARE(f.form->ltvTask->model()->index(0, 0).data(Qt::ToolTipRole).toString(), QString());
    // Its log ends with the reason.
    TaskLog log;
    QVERIFY(TaskLogOf(f.form->ltvTask->tasks(), 1, log));
    QCOMPARE(log.Notes, QStringList{QStringLiteral("bad: Invalid data found when processing input")});
    QCOMPARE(ReadAll(f.output(QStringLiteral("bad.mp4"))), QByteArray("an older output"));
    QVERIFY(QFileInfo::exists(f.output(QStringLiteral("three.mp4"))));
    QVERIFY(TemporaryFilesIn(f.outputFolder()).isEmpty());
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].caption, QStringLiteral("Complete"));
    // The closing message counts the failed tasks against all tasks of the run.
    QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("The coversion is completed, but 1 of 3 tasks failed."));
    // Both bars end at 100 even when one task failed.
    QCOMPARE(f.form->pgbTotal->value(), 100);
    QCOMPARE(f.form->pgbCurrent->value(), 100);
    f.verifyIdle();

    // A later run starts every task again, and clears the old tool tip of a task that now works.
    f.script("delay_ms=0\nchunks=3");
    f.ts.messages.boxes.clear();
    QVERIFY(f.startAndWait());
    QCOMPARE(f.status(1), QStringLiteral("Complete"));
    QCOMPARE(f.form->ltvTask->model()->index(1, 0).data(Qt::ToolTipRole).toString(), QString());
    QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("The coversion is completed successfully."));
}

void ConversionTest::unreadableLengthCountsMinusOne()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=4\nduration=00:00:05.00");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:12.0"));
    f.addRow(f.input(QStringLiteral("b.avi")), QStringLiteral("N/A"));
    QStringList lines;
    connect(f.run(), &TConversionRun::taskFinished, this, [&](int) { lines << f.run()->CommandLine; });
    QVERIFY(f.startAndWait());
    // The row with the unreadable length counts as −1 second in the total: 12 + (−1) = 11.
    QCOMPARE(f.run()->Engine()->totalSeconds(), 11.0);
    QCOMPARE(f.status(1), QStringLiteral("Complete"));
    // The N/A row gets no -t, as its clip length cannot be known.
    QVERIFY(!lines.value(1).contains(QStringLiteral(" -t ")));
    // Its own bar never moves, whatever times the transcoder reports.
    QCOMPARE(f.form->pgbCurrent->value(), 0);
    QCOMPARE(f.form->labCurProgress->text(), QStringLiteral("0%"));
}

void ConversionTest::renameTakesNextFreeIndexAndOutputExtension()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    // With renaming chosen, clip.avi at row 1 tries clip_2 first; that name is taken, so it gets
    // clip_3.
    f.form->SettingForm->rdbRename->setChecked(true);
    WriteFile(f.output(QStringLiteral("clip.mp4")), "keep 1");
    WriteFile(f.output(QStringLiteral("clip_2.mp4")), "keep 2");
    f.addRow(f.input(QStringLiteral("other.avi")), QStringLiteral("00:00:05.0"));
    // Added before any profile was shown: no extension of its own.
    f.addRow(f.input(QStringLiteral("clip.avi")), QStringLiteral("00:00:05.0"), QStringLiteral("00:00:00.0"), QString(),
             QString(), QString());
    QVERIFY(f.startAndWait());
    QCOMPARE(ReadAll(f.output(QStringLiteral("clip.mp4"))), QByteArray("keep 1"));
    QCOMPARE(ReadAll(f.output(QStringLiteral("clip_2.mp4"))), QByteArray("keep 2"));
    QVERIFY(ReadAll(f.output(QStringLiteral("clip_3.mp4"))).startsWith("FAKE-START"));
    QCOMPARE(f.status(1), QStringLiteral("Complete"));

    // Overwriting chosen: the existing file is replaced, and only when the transcoder succeeded.
    f.form->SettingForm->rdbOverWrite->setChecked(true);
    QVERIFY(f.startAndWait());
    QVERIFY(ReadAll(f.output(QStringLiteral("clip.mp4"))).startsWith("FAKE-START"));
}

void ConversionTest::inputIsNeverItsOwnOutput()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    // The input sits in the output folder under the name the output would take.
    const QString input = f.output(QStringLiteral("clip.mp4"));
    WriteFile(input, "the input");
    QVERIFY(QDir(f.outputFolder()).mkdir(QStringLiteral("sub")));
    // The output folder written so that its text differs from the input's folder.
    f.form->edtOutputdir->setText(f.outputFolder() + QStringLiteral("/sub/.."));
    f.addRow(input, QStringLiteral("00:00:05.0"));
    QVERIFY(f.startAndWait());
    QCOMPARE(ReadAll(input), QByteArray("the input"));
    // As row 0 it takes the suffix _1 although overwriting is chosen.
    QVERIFY(QFileInfo::exists(f.output(QStringLiteral("clip_1.mp4"))));
    QCOMPARE(f.starts().size(), 1);
    // The last argument is the temporary file, which must not be the input either.
    QVERIFY(!SameFile(f.starts()[0].last(), input));
}

void ConversionTest::inputsOfOneNameGiveTwoOutputs_data()
{
    QTest::addColumn<int>("simultaneous");
    QTest::newRow("one at a time") << 1;
    QTest::newRow("two at once") << 2;
}

// film.avi and film.mp4 with overwriting chosen (the default): the second output used to replace
// the first, and both rows said "Complete".
void ConversionTest::inputsOfOneNameGiveTwoOutputs()
{
    QFETCH(int, simultaneous);
    RunFixture f;
    // A 60 ms delay lets both tasks overlap when two run at once.
    f.script("delay_ms=60\nchunks=2");
    QVERIFY(f.form->SettingForm->rdbOverWrite->isChecked());
    // The same outcome is expected whether the tasks run one at a time or together.
    f.form->SettingForm->speSimultaneous->setValue(simultaneous);
    f.addRow(f.input(QStringLiteral("film.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("film.mp4")), QStringLiteral("00:00:05.0"));
    QVERIFY(f.startAndWait());
    QCOMPARE(f.status(0), QStringLiteral("Complete"));
    QCOMPARE(f.status(1), QStringLiteral("Complete"));
    QVERIFY(ReadAll(f.output(QStringLiteral("film.mp4"))).contains("film.avi"));
    QVERIFY(ReadAll(f.output(QStringLiteral("film_2.mp4"))).contains("film.mp4"));
    // QDir::Hidden makes hidden temporary leftovers show too; only the two outputs may remain.
    QCOMPARE(QDir(f.outputFolder()).entryList(QDir::Files | QDir::Hidden), QStringList({"film.mp4", "film_2.mp4"}));
    TaskLog log;
    QVERIFY(TaskLogOf(f.form->ltvTask->tasks(), 1, log));
    // The note explains the renaming with the 1-based task number of the earlier task.
    const QString note = QStringLiteral("The output is named film_2.mp4, as film.mp4 is the output of task 1 of this run.");
    QCOMPARE(log.Notes, QStringList{note});
    QVERIFY(log.CommandLine.endsWith(QStringLiteral("film_2.mp4\"")));
    // The log text ends with the note after a blank line.
    QVERIFY(log.Text().endsWith(QStringLiteral("\n\n") + note + QLatin1Char('\n')));
    QVERIFY(TaskLogOf(f.form->ltvTask->tasks(), 0, log));
    QCOMPARE(log.Notes, QStringList());
    QCOMPARE(f.ts.messages.boxes.value(0).text, QStringLiteral("The coversion is completed successfully."));
}

void ConversionTest::keepInputDateFromTheSettings_data()
{
    QTest::addColumn<bool>("checked");
    QTest::newRow("checked") << true;
    QTest::newRow("not checked") << false;
}

// The run takes the General page's box as it stands when Start is pressed.
void ConversionTest::keepInputDateFromTheSettings()
{
    QFETCH(bool, checked);
    RunFixture f;
    f.script("delay_ms=0\nchunks=2");
    const QString input = f.input(QStringLiteral("clip.avi"));
    WriteFile(input, "an input");
    // A fixed UTC time including 80 ms; the exact comparison below shows the output got the
    // input's modification time in full.
    const QDateTime old(QDate(2002, 3, 4), QTime(5, 6, 7, 80), Qt::UTC);
    {
        QFile file(input);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
    }
    f.form->SettingForm->chkKeepDate->setChecked(checked);
    f.addRow(input, QStringLiteral("00:00:05.0"));
    QVERIFY(f.startAndWait());
    QCOMPARE(f.status(0), QStringLiteral("Complete"));
    const QDateTime written =
        QFileInfo(f.output(QStringLiteral("clip.mp4"))).fileTime(QFileDevice::FileModificationTime).toUTC();
    // The times match only when the box was checked.
    QCOMPARE(written == old, checked);
}

void ConversionTest::endOfRunActions_data()
{
    // Rows show the order of end actions. Exiting or turning off replaces the message and the
    // folder opening and closes the window; turning off also makes one power request.
    QTest::addColumn<bool>("openDir");
    QTest::addColumn<bool>("exitChosen");
    QTest::addColumn<bool>("turnOff");
    QTest::addColumn<bool>("message");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<bool>("closed");
    QTest::newRow("message only") << false << false << false << true << false << false;
    QTest::newRow("message, then open") << true << false << false << true << true << false;
    QTest::newRow("exit wins over open") << true << true << false << false << false << true;
    QTest::newRow("turn off wins") << true << true << true << false << false << true;
}

void ConversionTest::endOfRunActions()
{
    QFETCH(bool, openDir);
    QFETCH(bool, exitChosen);
    QFETCH(bool, turnOff);
    QFETCH(bool, message);
    QFETCH(bool, opened);
    QFETCH(bool, closed);
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    f.form->SettingForm->chkOpenDir->setChecked(openDir);
    f.form->SettingForm->chkExit->setChecked(exitChosen);
    f.form->SettingForm->chkTurnoff->setChecked(turnOff);
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    QVERIFY(f.startAndWait());
    QCOMPARE(f.ts.messages.boxes.size(), message ? 1 : 0);
    if (message) {
        QCOMPARE(f.ts.messages.boxes[0].kind, QStringLiteral("information"));
        QCOMPARE(f.ts.messages.boxes[0].caption, QStringLiteral("Complete"));
        QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("The coversion is completed successfully."));
        f.verifyIdle();
    }
    QCOMPARE(f.ts.desktop.opened, opened ? QStringList{f.outputFolder()} : QStringList());
    QCOMPARE(f.ts.power.requests, turnOff ? 1 : 0);
    QCOMPARE(f.form->isVisible(), !closed);
    // Closing saved the preferences, so Preferences.ini names an output path.
    if (closed) // closing saved the preferences
        QVERIFY(f.folder.read(QStringLiteral("Preferences.ini")).contains("Output Path="));
}

void ConversionTest::timerShowsElapsedAndRemaining()
{
    RunFixture f;
    TConversionRun *run = f.run();
    // timerTimeTimer is called directly, so the tick is checked without waiting on the timer.
    run->ElapsedSeconds = 29;
    f.form->pgbTotal->setValue(25);
    f.form->timerTimeTimer();
    // One tick adds a second: 29 becomes 30. With the total bar at 25% the estimate is 30 × 75 /
    // 25 = 90, shown as 00:01:30.
    QCOMPARE(run->ElapsedSeconds, 30);
    QCOMPARE(run->RemainingSeconds, 90);
    QCOMPARE(f.form->labElapsed->text(), QStringLiteral("00:00:30"));
    QCOMPARE(f.form->labRemaining->text(), QStringLiteral("00:01:30"));
    // With the total at 0% the earlier estimate stays.
    f.form->pgbTotal->setValue(0);
    f.form->timerTimeTimer();
    QCOMPARE(run->RemainingSeconds, 90);
    // The label follows the stored value: 0 seconds shows as 00:00:00.
    run->RemainingSeconds = 0;
    f.form->timerTimeTimer();
    QCOMPARE(f.form->labRemaining->text(), QStringLiteral("00:00:00"));

    // The timer drives the tick during a run.
    f.script("hang=1\ndelay_ms=0\nchunks=1");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    // Start resets the elapsed count to 0 before the first tick.
    QCOMPARE(run->ElapsedSeconds, 0);
    QTRY_COMPARE_WITH_TIMEOUT(f.form->labElapsed->text(), QStringLiteral("00:00:01"), 3000);
    QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton);
    // QTRY_COMPARE waits, with its default timeout, for the stop to bring the run back to idle.
    QTRY_COMPARE(run->RunState, 0);
}

void ConversionTest::stopWhileIdleDoesNothing()
{
    RunFixture f;
    // Calls the Stop handler with no run going; it must show no cancel message and leave the state
    // at 0.
    f.run()->tbtnStopClick();
    QCOMPARE(f.run()->RunState, 0);
    QVERIFY(f.ts.messages.boxes.isEmpty());
}

void ConversionTest::finishedTasksCarryTheirOutcome_data()
{
    QTest::addColumn<QStringList>("inputs");
    // The stopped row lists no outcome for c.avi, which never starts, so only two outcomes come
    // back.
    QTest::addColumn<QList<int>>("outcomes"); // JobOutcome of each row, in the order they end
    QTest::addColumn<QStringList>("statuses");
    const int complete = int(JobOutcome::Complete);
    const int failed = int(JobOutcome::Failed);
    const int stopped = int(JobOutcome::Stopped);
    QTest::newRow("complete, then failed") << QStringList{QStringLiteral("a.avi"), QStringLiteral("bad.avi")}
                                           << QList<int>{complete, failed}
                                           << QStringList{QStringLiteral("Complete"), QStringLiteral("Failed")};
    QTest::newRow("stopped") << QStringList{QStringLiteral("a.avi"), QStringLiteral("hang.avi"), QStringLiteral("c.avi")}
                             << QList<int>{complete, stopped}
                             << QStringList{QStringLiteral("Complete"), QStringLiteral("Stop"), QStringLiteral("OK")};
}

// How a task ended reaches the window as a value, in the order the tasks end; the words are only
// the row's.
void ConversionTest::finishedTasksCarryTheirOutcome()
{
    QFETCH(QStringList, inputs);
    QFETCH(QList<int>, outcomes);
    QFETCH(QStringList, statuses);
    RunFixture f;
    // One script serves every row: inputs named "bad" fail and inputs named "hang" hang until
    // stopped.
    f.script("delay_ms=0\nchunks=2\nfail_input=bad\nhang_input=hang");
    for (const QString &input : inputs)
        f.addRow(f.input(input), QStringLiteral("00:00:05.0"));
    QList<int> told;
    connect(f.run(), &TConversionRun::taskStarted, this, [&](int row) {
        if (inputs.at(row).startsWith(QLatin1String("hang")))
            QTimer::singleShot(100, f.form.get(), [&f] { QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton); });
    });
    connect(f.run(), &TConversionRun::taskFinished, this, [&](int row, JobOutcome outcome) {
        // Rows end in list order here, so each finished row's index equals the number already
        // reported.
        QCOMPARE(row, int(told.size()));
        told << int(outcome);
    });
    QVERIFY(f.startAndWait());
    QCOMPARE(told, outcomes);
    for (int row = 0; row < statuses.size(); ++row)
        QCOMPARE(f.status(row), statuses.at(row));
    const int failedCount = int(std::count(told.begin(), told.end(), int(JobOutcome::Failed)));
    // FailedCount matches the number of Failed outcomes the signals carried.
    QCOMPARE(f.run()->FailedCount, failedCount);
}

void ConversionTest::stopBetweenTasksStopsTheNextTask()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("b.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("c.avi")), QStringLiteral("00:00:05.0"));
    // Stop arrives after the first transcoder has ended, before the second task starts.
    connect(f.run(), &TConversionRun::taskFinished, this, [&](int row) {
        // Clicking Stop inside the first taskFinished lands between the first transcoder's end and
        // the second task's start.
        if (row == 0)
            QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton);
    });
    QVERIFY(f.startAndWait());
    QCOMPARE(f.status(0), QStringLiteral("Complete"));
    // The next row is marked Stop without ever starting, which the single recorded start confirms.
    // The row after it keeps OK.
    QCOMPARE(f.status(1), QStringLiteral("Stop"));
    QCOMPARE(f.status(2), QStringLiteral("OK"));
    QCOMPARE(f.starts().size(), 1);
    QVERIFY(!QFileInfo::exists(f.output(QStringLiteral("b.mp4"))));
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].caption, QStringLiteral("Cancel"));
    // A cancelled run does not open the output folder.
    QVERIFY(f.ts.desktop.opened.isEmpty());
    f.verifyIdle();
}

void ConversionTest::startFailureReturnsToIdle()
{
    RunFixture f;
    // Gone after start-up, which would otherwise say so at once.
    QVERIFY(QFile::remove(f.folder.transcoder()));
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("b.avi")), QStringLiteral("00:00:05.0"));
    // The first task fails to start; the run ends there and the second row stays OK.
    QVERIFY(f.startAndWait());
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].kind, QStringLiteral("plain"));
    QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("Error on CreateProcess()"));
    QCOMPARE(f.status(0), QStringLiteral("Failed"));
    QCOMPARE(f.status(1), QStringLiteral("OK"));
    f.verifyIdle();
}

void ConversionTest::pipeFailureReturnsToIdle()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    QSignalSpy ended(f.run(), &TConversionRun::runEnded);
    // The click only schedules the task, so the descriptors are taken before the task tries to
    // make its pipes.
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    {
        // The task starts from the event loop, while no descriptor is free.
        DescriptorsExhausted exhausted;
        // Waiting runs the event loop while no descriptor is free, so the task's start fails
        // inside this block.
        QVERIFY(ended.wait(5000));
    }
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].kind, QStringLiteral("plain"));
    QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("Error On CreatePipe()"));
    f.verifyIdle();
    // With descriptors back, the same task converts.
    f.ts.messages.boxes.clear();
    // The same window and row convert once descriptors are back, so the failure left no state
    // behind.
    QVERIFY(f.startAndWait());
    QCOMPARE(f.status(0), QStringLiteral("Complete"));
}

void ConversionTest::argumentErrorLeavesTheWindowIdle()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    // A profile whose value list is shorter than its caption list, showing the item it lacks.
    f.folder.write(QStringLiteral("Profiles/Short.apf"), "[Main]\r\nPara=1\r\n0=P\r\n[P]\r\nSort=1\r\ncmd=-q\r\n"
                                                         "Caption=A,B,C,D,\r\nValue=a,b,\r\nIndex=3\r\n");
    f.form->RefreshProfileList();
    f.form->cmbProfile->setCurrentIndex(f.form->cmbProfile->findText(QStringLiteral("Short")));
    f.form->cmbProfileChange();
    // The panel shows caption D although no value exists for it.
    QCOMPARE(TProfilePanel::RowValue(f.form->ProfilePanel->vleVideo, QStringLiteral("P")), QStringLiteral("D"));
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    QTest::qWait(100);
    // The error reaches the error list, no transcoder starts, and every control used for editing
    // stays enabled.
    QCOMPARE(f.ts.messages.errors(), QStringList{QStringLiteral("List index out of bounds (3)")});
    QVERIFY(f.starts().isEmpty());
    QCOMPARE(f.status(0), QStringLiteral("OK"));
    f.verifyIdle();
    QVERIFY(f.form->gpbProfile->isEnabled());
    QVERIFY(f.form->panSplitter->isEnabled());
    QVERIFY(f.form->tbtnAddFile->isEnabled());
    QVERIFY(f.form->tbtnSetting->isEnabled());
}

// A text typed into a free-text row is one value of its switch: the rest never becomes an output.
void ConversionTest::typedTextThatAddsAnOutputIsRefused()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    // A free-text row (List=0, ReadOnly=0) for the -s switch, which the user may type into.
    f.folder.write(QStringLiteral("Profiles/Sized.apf"),
                   "[Main]\r\nPara=1\r\n0=Frame\r\n[Frame]\r\nSort=1\r\nList=0\r\n"
                   "ReadOnly=0\r\ncmd=-s\r\nCaption=320x240\r\nValue=320x240\r\n");
    f.form->RefreshProfileList();
    f.form->cmbProfile->setCurrentIndex(f.form->cmbProfile->findText(QStringLiteral("Sized")));
    f.form->cmbProfileChange();
    TValueListEditor *video = f.form->ProfilePanel->vleVideo;
    const int row = video->FindRow(QStringLiteral("Frame"));
    QVERIFY(row >= 0);
    video->setFocus();
    video->setCurrentIndex(video->model()->index(row, 1));
    // The cast calls QAbstractItemView::edit(index) to open the row's editor, whatever
    // TValueListEditor declares.
    static_cast<QAbstractItemView *>(video)->edit(video->model()->index(row, 1));
    // The editor is found by its object name, ValueEditor.
    auto *editor = video->findChild<QLineEdit *>(QStringLiteral("ValueEditor"));
    QVERIFY(editor);
    const QString injected = f.output(QStringLiteral("injected.mp4"));
    editor->selectAll();
    // The typed text tries to append "-y" and a second output path after the frame size.
    QTest::keyClicks(editor, QStringLiteral("320x240 -y ") + injected);
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been processed.
    QTRY_COMPARE(TProfilePanel::RowValue(video, QStringLiteral("Frame")), QStringLiteral("320x240 -y ") + injected);

    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    QTest::qWait(100);
    const QStringList errors = f.ts.messages.errors();
    QCOMPARE(errors.size(), 1);
    // The error names the row and the whole refused value.
    QVERIFY2(
        errors.first().contains(QStringLiteral("\"Frame\" cannot take \"320x240 -y ") + injected + QLatin1Char('"')),
        qPrintable(errors.first()));
    QVERIFY(f.starts().isEmpty());
    // No file was written at the injected path.
    QVERIFY(!QFileInfo::exists(injected));
    QCOMPARE(f.status(0), QStringLiteral("OK"));
    f.verifyIdle();
}

// A shared profile whose stored value adds an output is refused when shown and when used.
void ConversionTest::storedValueThatAddsAnOutputIsRefused()
{
    RunFixture f;
    f.script("delay_ms=0\nchunks=1");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    const QString injected = f.output(QStringLiteral("stored.mp4"));
    // The stored value of Video Codec carries "-y" and a path after the codec name.
    f.folder.write(QStringLiteral("Profiles/Shared.apf"),
                   "[Main]\r\nPara=1\r\n0=Video Codec\r\n[Video Codec]\r\nSort=1\r\ncmd=-c:v\r\n"
                   "Caption=H.264,\r\nValue=libx264 -y "
                       + injected.toUtf8() + ",\r\nIndex=0\r\n");
    f.form->RefreshProfileList();
    f.form->cmbProfile->setCurrentIndex(f.form->cmbProfile->findText(QStringLiteral("Shared")));
    // Emitting activated mimics a user picking the profile, which loads and shows it.
    QMetaObject::invokeMethod(f.form->cmbProfile, "activated", Q_ARG(int, f.form->cmbProfile->currentIndex()));
    // The expected message quotes the row, its whole switch with value, and the path it holds.
    const QString said = QStringLiteral("parameter \"Video Codec\", \"-c:v libx264 -y %1\" holds \"%1\"").arg(injected);
    QCOMPARE(f.ts.messages.errors().size(), 1);
    QVERIFY2(f.ts.messages.errors().first().contains(said), qPrintable(f.ts.messages.errors().first()));
    // The refused row is not shown in the panel at all.
    QCOMPARE(f.form->ProfilePanel->vleVideo->FindRow(QStringLiteral("Video Codec")), -1);

    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    QTest::qWait(100);
    // Start refuses the profile again and adds a second error of the same text, so no transcoder
    // starts.
    QCOMPARE(f.ts.messages.errors().size(), 2);
    QVERIFY2(f.ts.messages.errors().last().contains(said), qPrintable(f.ts.messages.errors().last()));
    QVERIFY(f.starts().isEmpty());
    QVERIFY(!QFileInfo::exists(injected));
    f.verifyIdle();
}

void ConversionTest::closingTheWindowDuringARun()
{
    RunFixture f;
    f.script("hang=1\ndelay_ms=0\nchunks=2");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("b.avi")), QStringLiteral("00:00:05.0"));
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    // Waits until the transcoder is running, has written its pid, and its temporary file exists.
    QTRY_VERIFY_WITH_TIMEOUT(f.run()->IsConverting() && f.pid() > 0 && QFileInfo::exists(f.run()->TemporaryPath), 5000);
    const qint64 pid = f.pid();
    // Closing mid-run ends the transcoder, marks the row Stop, removes the temporary file, saves
    // the preferences and shows no message.
    f.form->close();
    QVERIFY(ProcessGone(pid));
    QCOMPARE(f.status(0), QStringLiteral("Stop"));
    QCOMPARE(f.status(1), QStringLiteral("OK"));
    QVERIFY(TemporaryFilesIn(f.outputFolder()).isEmpty());
    QVERIFY(!QFileInfo::exists(f.output(QStringLiteral("a.mp4"))));
    QVERIFY(f.folder.read(QStringLiteral("Preferences.ini")).contains("Output Path="));
    // The wait lets any queued next task start; the start count must still be 1.
    QTest::qWait(100);
    QCOMPARE(f.starts().size(), 1); // no later task started
    QCOMPARE(f.run()->RunState, 0);
    QVERIFY(f.ts.messages.boxes.isEmpty());
}

void ConversionTest::terminationSignalClosesTheWindow_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void ConversionTest::terminationSignalClosesTheWindow()
{
    QFETCH(int, signalNumber);
    RunFixture f;
    f.script("hang=1\ndelay_ms=0\nchunks=2");
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    // Wired as the program wires it.
    TerminationSignals termination;
    QVERIFY(termination.isInstalled());
    connect(&termination, &TerminationSignals::received, f.form.get(), &QWidget::close);
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.run()->IsConverting() && f.pid() > 0 && QFileInfo::exists(f.run()->TemporaryPath), 5000);
    const qint64 pid = f.pid();
    ::raise(signalNumber);
    QTRY_VERIFY_WITH_TIMEOUT(!f.form->isVisible(), 5000);
    QVERIFY(ProcessGone(pid));
    QCOMPARE(f.status(0), QStringLiteral("Stop"));
    QVERIFY(TemporaryFilesIn(f.outputFolder()).isEmpty());
    QVERIFY(f.folder.read(QStringLiteral("Preferences.ini")).contains("Output Path="));
    QCOMPARE(f.run()->RunState, 0);
}

void ConversionTest::twoAtOnce()
{
    // The skip message states that with one core the run converts one task at a time, so two never
    // overlap.
    if (QThread::idealThreadCount() < 2)
        QSKIP("one processor core: one conversion at a time");
    RunFixture f;
    f.script("delay_ms=100\nchunks=4");
    f.form->SettingForm->speSimultaneous->setValue(2);
    for (const QString name : {"a", "b", "c"})
        f.addRow(f.input(name + QStringLiteral(".avi")), QStringLiteral("00:00:05.0"));
    int mostConverting = 0;
    QList<int> totals;
    // At each task start the converting rows are counted. A maximum of 2 shows the third task
    // waits for a free slot.
    connect(f.run(), &TConversionRun::taskStarted, this, [&] {
        int converting = 0;
        for (int row = 0; row < 3; ++row)
            converting += f.status(row) == QLatin1String("Converting");
        mostConverting = std::max(mostConverting, converting);
    });
    // Every value the total bar takes is recorded: at least six, never decreasing, ending at 100.
    connect(f.form->pgbTotal, &QProgressBar::valueChanged, this, [&](int value) { totals << value; });
    QVERIFY(f.startAndWait());
    QCOMPARE(mostConverting, 2);
    for (int row = 0; row < 3; ++row)
        QCOMPARE(f.status(row), QStringLiteral("Complete"));
    QVERIFY(totals.size() >= 6);
    QVERIFY(std::is_sorted(totals.begin(), totals.end()));
    QCOMPARE(totals.last(), 100);
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].kind, QStringLiteral("information"));

    // Stop ends both transcoders at once and leaves none of their files.
    f.ts.messages.boxes.clear();
    // With hang=1 both transcoders stay running until Stop.
    f.script("hang=1\ndelay_ms=0\nchunks=2");
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    // Two temporary files show that both transcoders are writing.
    QTRY_COMPARE_WITH_TIMEOUT(TemporaryFilesIn(f.outputFolder()).size(), 2, 5000);
    QList<qint64> pids;
    // The process ids come from the engine's active jobs, one per converting row.
    for (int row : f.run()->Engine()->activeJobs())
        pids << f.run()->Engine()->transcoder(row)->processId();
    QCOMPARE(pids.size(), 2);
    QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton);
    for (qint64 pid : pids)
        QVERIFY(ProcessGone(pid));
    QVERIFY(TemporaryFilesIn(f.outputFolder()).isEmpty());
    QTRY_COMPARE(f.run()->RunState, 0);
    QCOMPARE(f.status(0), QStringLiteral("Stop"));
    QCOMPARE(f.status(1), QStringLiteral("Stop"));
    // Row 2 keeps its Complete from the first run, as Stop came before it could start again.
    QCOMPARE(f.status(2), QStringLiteral("Complete")); // not started again
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].caption, QStringLiteral("Cancel"));
}

void ConversionTest::eachConvertingRowShowsItsOwnProgress_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QStringList>("statuses");
    QTest::newRow("both complete") << QByteArray() << false << QStringList{"Complete", "Complete"};
    // %B%: the second input's path.
    QTest::newRow("the second fails at its end") << QByteArray("fail_arg=%B%") << false << QStringList{"Complete", "Failed"};
    QTest::newRow("stopped while the second waits at its end")
        << QByteArray("hang_input=b.mkv") << true << QStringList{"Complete", "Stop"};
}

// Two tasks at once: each row's Status cell carries its own percentage while it converts, and
// the label names both files.
void ConversionTest::eachConvertingRowShowsItsOwnProgress()
{
    QFETCH(QByteArray, script);
    QFETCH(bool, stop);
    QFETCH(QStringList, statuses);
    if (QThread::idealThreadCount() < 2)
        QSKIP("one processor core: one conversion at a time");
    RunFixture f;
    f.form->SettingForm->speSimultaneous->setValue(2);
    f.addRow(f.input(QStringLiteral("a.avi")), QStringLiteral("00:00:05.0"));
    f.addRow(f.input(QStringLiteral("b.mkv")), QStringLiteral("00:00:05.0"));
    // Replaces the %B% placeholder with the second input's full path before the script is written.
    f.script("delay_ms=60\nchunks=8\n" + script.replace("%B%", f.input(QStringLiteral("b.mkv")).toUtf8()));
    const auto progressOf = [&f](int row) {
        // TaskProgressRole holds the percentage while a row converts and is invalid otherwise.
        return f.form->ltvTask->model()->index(row, TaskStatusColumn).data(TaskProgressRole);
    };

    // What each row's cell was told, in order, and how often the engine reported each job.
    QList<QVariant> shown[2];
    int reports[2] = {0, 0};
    QStringList labelsWhileTwoRun;
    QStringList tipsWhileTwoRun;
    QSet<QString> spokenWhileConverting[2];
    connect(f.form->ltvTask->model(), &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &topLeft, const QModelIndex &, const QList<int> &roles) {
                // Records each progress change per row, including the final change that clears it.
                if (roles.contains(TaskProgressRole))
                    shown[topLeft.row()] << topLeft.data(TaskProgressRole);
            });
    connect(f.run()->Engine(), &ConversionEngine::jobProgress, this, [&](int job) {
        // Jobs map to rows 0 and 1 here, so the job number indexes both arrays.
        ++reports[job];
        // The label and tool tip are sampled only while both rows show progress.
        if (progressOf(0).isValid() && progressOf(1).isValid()) {
            labelsWhileTwoRun << f.form->labConvertingFile->text();
            tipsWhileTwoRun << f.form->labConvertingFile->toolTip();
        }
        if (progressOf(job).isValid())
            spokenWhileConverting[job]
                << f.form->ltvTask->model()->index(job, TaskStatusColumn).data(Qt::AccessibleTextRole).toString();
    });

    QSignalSpy ended(f.run(), &TConversionRun::runEnded);
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    if (stop) {
        // hang_input holds the second transcoder at its end, so the test waits for row 0 to
        // complete and row 1 to reach 100 before clicking Stop.
        QTRY_VERIFY_WITH_TIMEOUT(f.status(0) == QLatin1String("Complete") && progressOf(1) == QVariant(100), 10000);
        // The one left converting is named alone.
        QCOMPARE(f.form->labConvertingFile->text(), QStringLiteral("b.mkv"));
        QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton);
    }
    QVERIFY(ended.count() > 0 || ended.wait(20000));

    QVERIFY(!labelsWhileTwoRun.isEmpty());
    for (const QString &label : std::as_const(labelsWhileTwoRun))
        QCOMPARE(label, QStringLiteral("2 files: a.avi, b.mkv"));
    for (const QString &tip : std::as_const(tipsWhileTwoRun))
        QCOMPARE(tip, QStringLiteral("a.avi\nb.mkv"));
    const QRegularExpression spoken(QStringLiteral("^Converting, \\d{1,3} %$"));
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(f.status(row), statuses[row]);
        QVERIFY(!progressOf(row).isValid());
        // A screen reader hears the percentage while the bar shows, and the status alone after.
        QVERIFY(!spokenWhileConverting[row].isEmpty());
        for (const QString &text : std::as_const(spokenWhileConverting[row]))
            QVERIFY2(spoken.match(text).hasMatch(), qPrintable(text));
        // After the run the status cell has no accessible text of its own.
        QVERIFY(!f.form->ltvTask->model()->index(row, TaskStatusColumn).data(Qt::AccessibleTextRole).isValid());
        // From 0 up to the end, each percentage once, then gone; never more often than reported.
        QVERIFY2(shown[row].size() >= 4, qPrintable(QString::number(shown[row].size())));
        QVERIFY(!shown[row].last().isValid());
        QList<int> percents;
        // The last entry is the clearing change, so it is left out of the percentages.
        for (qsizetype i = 0; i + 1 < shown[row].size(); ++i)
            percents << shown[row][i].toInt();
        QCOMPARE(percents.first(), 0);
        QCOMPARE(percents.last(), 100);
        // greater_equal finds the first pair where a value does not rise; finding none means the
        // percentages strictly increase, so each is shown once.
        QVERIFY(std::adjacent_find(percents.begin(), percents.end(), std::greater_equal<int>()) == percents.end());
        // Changes after the initial 0 never outnumber the engine's reports for that job.
        QVERIFY(percents.size() - 1 <= reports[row]);
    }
}

void ConversionTest::realBatch()
{
    RunFixture f(ProgramFolder::Transcoder::Real);
    f.setProfileArguments(QStringLiteral(" -c:v libx264 -preset ultrafast -pix_fmt yuv420p"));
    // With renaming on, kept.mp4 at row 3 becomes kept_4 because kept.mp4 already exists in the
    // output folder.
    f.form->SettingForm->rdbRename->setChecked(true);
    const QString cut = f.input(QStringLiteral("cut.mp4"));
    const QString odd = f.input(QStringLiteral("odd.mkv"));
    const QString named = f.input(QStringLiteral("named.mp4"));
    const QString kept = f.input(QStringLiteral("kept.mp4"));
    QVERIFY(MakeClip(cut, 4.0));
    // The odd-sized ffv1 clip is the row expected to fail under these profile switches.
    QVERIFY(MakeClip(odd, 2.0, QStringLiteral("321x241"), {QStringLiteral("-c:v"), QStringLiteral("ffv1")}, false));
    QVERIFY(MakeClip(named, 2.0));
    QVERIFY(MakeClip(kept, 2.0));
    WriteFile(f.output(QStringLiteral("kept.mp4")), "not to be touched");

    // A cut from 1.0 s to 3.0 s must give about 2 s of output, within 0.15 s.
    f.addRow(cut, QStringLiteral("00:00:04.00"), QStringLiteral("00:00:01.0"), QStringLiteral("00:00:03.0"));
    f.addRow(odd, QStringLiteral("00:00:02.00"));
    f.addRow(named, QStringLiteral("00:00:02.00"), QStringLiteral("00:00:00.0"), QString(), QStringLiteral("new name"));
    f.addRow(kept, QStringLiteral("00:00:02.00"));
    QVERIFY(f.startAndWait(120000));

    QCOMPARE(f.status(0), QStringLiteral("Complete"));
    QCOMPARE(f.status(1), QStringLiteral("Failed"));
    QCOMPARE(f.status(2), QStringLiteral("Complete"));
    QCOMPARE(f.status(3), QStringLiteral("Complete"));
    // The line that says what went wrong, not ffmpeg's closing summary.
    QVERIFY2(f.form->ltvTask->model()
                 ->index(1, 3)
                 .data(Qt::ToolTipRole)
                 .toString()
                 .startsWith(QStringLiteral("Error initializing output stream")),
             qPrintable(f.form->ltvTask->model()->index(1, 3).data(Qt::ToolTipRole).toString()));
    QVERIFY(qAbs(MediaSeconds(f.output(QStringLiteral("cut.mp4"))) - 2.0) < 0.15);
    QVERIFY(qAbs(MediaSeconds(f.output(QStringLiteral("new name.mp4"))) - 2.0) < 0.15);
    QVERIFY(qAbs(MediaSeconds(f.output(QStringLiteral("kept_4.mp4"))) - 2.0) < 0.15);
    QCOMPARE(ReadAll(f.output(QStringLiteral("kept.mp4"))), QByteArray("not to be touched"));
    QVERIFY(!QFileInfo::exists(f.output(QStringLiteral("odd.mp4"))));
    QVERIFY(TemporaryFilesIn(f.outputFolder()).isEmpty());
    QCOMPARE(f.form->pgbCurrent->value(), 100);
    QCOMPARE(f.form->pgbTotal->value(), 100);
    QCOMPARE(f.form->labTotalProgress->text(), QStringLiteral("100%"));
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    // A real run with a failed task shows its closing message as a warning.
    QCOMPARE(f.ts.messages.boxes[0].kind, QStringLiteral("warning"));
    QCOMPARE(f.ts.messages.boxes[0].text, QStringLiteral("The coversion is completed, but 1 of 4 tasks failed."));
    f.verifyIdle();
}

void ConversionTest::realStopInTheMiddle()
{
    RunFixture f(ProgramFolder::Transcoder::Real);
    // The veryslow preset on a 30 s 640x480 clip keeps the transcoder busy long enough to stop it
    // mid-clip.
    f.setProfileArguments(QStringLiteral(" -c:v libx264 -preset veryslow"));
    const QString longClip = f.input(QStringLiteral("long.mp4"));
    const QString later = f.input(QStringLiteral("later.mp4"));
    QVERIFY(MakeClip(longClip, 30.0, QStringLiteral("640x480")));
    QVERIFY(MakeClip(later, 1.0));
    f.addRow(longClip, QStringLiteral("00:00:30.00"));
    f.addRow(later, QStringLiteral("00:00:01.00"));
    QSignalSpy ended(f.run(), &TConversionRun::runEnded);
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    // Progress arrives from ffmpeg's own "time=" lines.
    QTRY_VERIFY_WITH_TIMEOUT(f.form->pgbCurrent->value() > 0, 30000);
    QVERIFY(f.form->pgbTotal->value() > 0);
    // Transcoder() gives the single running process when one task converts at a time.
    const qint64 pid = f.run()->Transcoder()->processId();
    QVERIFY(QFileInfo::exists(f.run()->TemporaryPath));
    QTest::mouseClick(f.form->tbtnStop, Qt::LeftButton);
    QVERIFY(ProcessGone(pid));
    QVERIFY(ended.count() > 0 || ended.wait(5000));
    QCOMPARE(f.status(0), QStringLiteral("Stop"));
    QCOMPARE(f.status(1), QStringLiteral("OK"));
    QVERIFY(!QFileInfo::exists(f.output(QStringLiteral("long.mp4"))));
    QVERIFY(TemporaryFilesIn(f.outputFolder()).isEmpty());
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes[0].caption, QStringLiteral("Cancel"));
    f.verifyIdle();
}

void ConversionTest::realShippedProfileThroughThePanel()
{
    RunFixture f(ProgramFolder::Transcoder::Real, true);
    const int index = f.form->cmbProfile->findText(QStringLiteral("MKV - H.264 + AAC"));
    QVERIFY(index >= 0);
    f.form->cmbProfile->setCurrentIndex(index);
    f.form->cmbProfileChange();
    // Picking the shipped MKV profile sets the output extension to .mkv, which the command line
    // then ends with.
    QCOMPARE(f.form->OutputExtension, QStringLiteral(".mkv"));
    const QString clip = f.input(QStringLiteral("clip.avi"));
    QVERIFY(MakeClip(clip, 1.0, QStringLiteral("320x240"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}));
    f.addRow(clip, QStringLiteral("00:00:01.00"));
    QVERIFY(f.startAndWait(60000));
    QCOMPARE(f.status(0), QStringLiteral("Complete"));
    // The profile's switches, built through the panel, hold a video codec switch.
    QVERIFY(f.run()->ProfileArguments.contains(QStringLiteral(" -c:v ")));
    QVERIFY(f.run()->CommandLine.endsWith(QStringLiteral("clip.mkv\"")));
    QVERIFY(qAbs(MediaSeconds(f.output(QStringLiteral("clip.mkv"))) - 1.0) < 0.15);
}

void ConversionTest::realRunLogsTheInputsStreams_data()
{
    // The input's file name selects how the test makes it; clip.mp4 is made with sound, silent.mp4
    // without.
    QTest::addColumn<QString>("input"); // film.mkv (MakeFilm), or a clip MakeClip makes, with or without sound
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("summary"); // the row's tool tip once the input was added
    QTest::addColumn<QStringList>("notes"); // the task's log after the run

    // The summary uses middle dots between stream kinds, and it opens the notes after "Input
    // streams: ".
    const QString film = QString::fromUtf8("Audio: eng aac 2ch, deu aac 2ch · Subtitles: eng, deu · 2 chapters · 1 attachment");
    QTest::newRow("a film into MKV") << "film.mkv" << "MKV - H.264 + AAC" << film
                                     << QStringList{"Input streams: " + film};
    QTest::newRow("a film into MP4: what is left out follows")
        << "film.mkv" << "MP4 - H.264 + AAC" << film
        << QStringList{"Input streams: " + film, "Attachment 5 (font.ttf) cannot be stored in MP4: left out"};
    QTest::newRow("a clip with sound") << "clip.mp4" << "MKV - H.264 + AAC" << "Audio: aac 1ch"
                                       << QStringList{"Input streams: Audio: aac 1ch"};
    // A picture without sound has no summary and adds no notes to the log.
    QTest::newRow("a picture alone: nothing to tell") << "silent.mp4" << "MKV - H.264 + AAC" << "" << QStringList{};
}

// An input added to the list is described by its probe: the row's tool tip sums up its tracks,
// and the task's log after a run begins with that summary.
void ConversionTest::realRunLogsTheInputsStreams()
{
    QFETCH(QString, input);
    QFETCH(QString, profile);
    QFETCH(QString, summary);
    RunFixture f(ProgramFolder::Transcoder::Real, true);
    const QString path = f.input(input);
    if (input == QLatin1String("film.mkv"))
        QVERIFY(MakeFilm(path));
    else
        QVERIFY(MakeClip(path, 1.0, QStringLiteral("320x240"), {}, input == QLatin1String("clip.mp4")));
    f.form->cmbProfile->setCurrentIndex(f.form->cmbProfile->findText(profile));
    f.form->cmbProfileChange();
    // Unlike addRow, this goes through the window's add path, so the input is probed.
    f.form->AddTaskFiles({path});
    // AddEnded waits for the add to finish; the list commands are then enabled as addRow does.
    QVERIFY(AddEnded(*f.form));
    f.form->SetListCommandsEnabled(true);
    // The probe may take a while on a real file; the row reads OK once it is described.
    QTRY_COMPARE_WITH_TIMEOUT(f.status(0), QStringLiteral("OK"), 30000);
    const QAbstractItemModel *list = f.form->ltvTask->model();
    QCOMPARE(list->index(0, 0).data(Qt::ToolTipRole).toString(), summary);

    QVERIFY(f.startAndWait(60000));
    QVERIFY2(f.status(0) == QStringLiteral("Complete"), qPrintable(list->index(0, 3).data(Qt::ToolTipRole).toString()));
    TaskLog log;
    QVERIFY(TaskLogOf(f.form->Tasks, 0, log));
    // QTEST compares the notes with the row's "notes" column.
    QTEST(log.Notes, "notes");
}

TESSIVO_TEST_MAIN(ConversionTest)
#include "tst_conversion.moc"
