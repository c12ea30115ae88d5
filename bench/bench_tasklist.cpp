// Task list benchmark.
//  (a) Adding 200 clips, each probed by the probe workers and, in a second window, by "ffmpeg -i"
//      a file, against running "ffmpeg -i" on each of them one after another from a shell; and the
//      longest stall of the event loop during the adds.
//  (b) 10,000 rows (added without probing): the add, Remove of 5,000 selected rows, Move Up of a
//      block of 1,000, Clear, Undo of that Clear; and the peak resident memory after them; then
//      the longest stall of the event loop while two tasks of a 10,000-row list convert at once
//      (the scripted fake transcoder, progress every 20 ms). Each step is timed until
//      the window is free again; then, apart, the window's work for the queue file that the step
//      caused (reading the changed rows; the file itself is written beside the window).
//  (c) with --queue-rounds N: (b) N times with the queue file kept and N times without (the
//      keeper finished at once), alternately, and the medians side by side.
//  (d) with --list N: a list file of N real clips added through the probe workers, until every
//      row is in place.
// Usage: bench_tasklist [clips] [--rows-only] [--no-queue] [--queue-rounds N] [--list N]
//        (runs in the offscreen platform unless told otherwise)

#include "app/TApplication.h"
#include "app/TConversionRun.h"
#include "app/TMainForm.h"
#include "bench/QuietServices.h"
#include "platform/Services.h"
#include "settings/TSettingForm.h"
#include "tasks/TaskInputNames.h"
#include "tasks/TaskQueueKeeper.h"
#include "tasks/TaskRecordIO.h"
#include "tests/support/AddEnded.h"
#include "tests/support/ArgumentsProfile.h"
#include "tests/support/ProgramFolder.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QItemSelection>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeView>

// The same source measures the list before it became a model and after: it asks only what any
// view of the list answers.
#if __has_include("tasks/TaskListView.h")
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#define TESSIVO_LIST_MODEL 1
#else
#include <QTreeWidget>
#endif

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

long PeakRssKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

double Ms(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Selects rows [first, last] of the list in one go.
void SelectRows(QTreeView *list, const QList<std::pair<int, int>> &ranges)
{
    QItemSelection selection;
    for (const auto &[first, last] : ranges)
        selection.select(list->model()->index(first, 0), list->model()->index(last, list->model()->columnCount() - 1));
    list->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// One step's times: until the window is free again, and the window's work for the queue file
// that followed.
struct StepTimes
{
    double ms = 0;
    double queueMs = 0;
};

struct RowTimes
{
    StepTimes add, remove, moveUp, moveDown, clear, undoClear;
    double writeBeside = 0; // the longest write of the queue file, beside the window
    int left = 0;
    int rowsBeforeClear = 0;
};

// Lets the queue file catch up with the list and returns the time the window spent on it.
double SettleQueue(TMainForm &form, RowTimes &times)
{
    TaskQueueKeeper *queue = form.TaskQueue;
    double busy = 0;
    while (!queue->IsIdle()) {
        QElapsedTimer t;
        t.start();
        QCoreApplication::processEvents();
        busy += Ms(t);
        if (!queue->IsIdle())
            QThread::usleep(200);
    }
    if (queue->IsActive())
        times.writeBeside = std::max(times.writeBeside, queue->LastWriteMs());
    return busy;
}

RowTimes BenchManyRows(Services &services, bool keepQueue)
{
    const ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString programFolder = folder.path();
    TMainForm form(programFolder, services, {});
    // Without the queue file: the keeper stops following the list before the first row.
    if (!keepQueue)
        form.TaskQueue->Finish(false);
    form.show();
    QCoreApplication::processEvents();
    QTreeView *list = form.ltvTask;
    RowTimes times;

    QStringList paths;
    for (int i = 0; i < 10000; ++i)
        paths << QStringLiteral("/videos/holiday/clip%1.avi").arg(i, 5, 10, QLatin1Char('0'));

    QElapsedTimer t;
    t.start();
    form.AddTaskFiles(paths);
    AddEnded(form, 3600000);
    form.SetListCommandsEnabled(true);
    QCoreApplication::processEvents();
    times.add.ms = Ms(t);
    times.add.queueMs = SettleQueue(form, times);

    // Every other row: the selection in its most scattered form.
    QList<std::pair<int, int>> everyOther;
    for (int i = 0; i < 10000; i += 2)
        everyOther.append({i, i});
    SelectRows(list, everyOther);
    t.start();
    form.tbtnRemoveClick();
    QCoreApplication::processEvents();
    times.remove.ms = Ms(t);
    times.remove.queueMs = SettleQueue(form, times);
    times.left = list->model()->rowCount();

    // Back to 10,000 rows, then a block of 1,000 in the middle.
    QStringList more;
    for (int i = 0; i < 5000; ++i)
        more << QStringLiteral("/videos/more/clip%1.avi").arg(i, 5, 10, QLatin1Char('0'));
    form.AddTaskFiles(more);
    AddEnded(form, 3600000);
    QCoreApplication::processEvents();
    SettleQueue(form, times);
    SelectRows(list, {{4000, 4999}});
    t.start();
    form.tbtnUpClick();
    QCoreApplication::processEvents();
    times.moveUp.ms = Ms(t);
    times.moveUp.queueMs = SettleQueue(form, times);

    t.start();
    form.tbtnDownClick();
    QCoreApplication::processEvents();
    times.moveDown.ms = Ms(t);
    times.moveDown.queueMs = SettleQueue(form, times);

    times.rowsBeforeClear = list->model()->rowCount();
    t.start();
    form.tbtnClearClick();
    QCoreApplication::processEvents();
    times.clear.ms = Ms(t);
    times.clear.queueMs = SettleQueue(form, times);

    t.start();
    form.mniUndoClick();
    QCoreApplication::processEvents();
    times.undoClear.ms = Ms(t);
    times.undoClear.queueMs = SettleQueue(form, times);
    return times;
}

void PrintManyRows(const RowTimes &times, bool keepQueue)
{
    std::printf("(b) 10,000 rows without probing, queue file %s (goal < 1000 ms each, < 100 MB);\n"
                "    after each step, the window's work for the queue file:\n",
                keepQueue ? "kept" : "not kept");
    std::printf("    add 10,000 rows          %8.1f ms  + %5.1f ms\n", times.add.ms, times.add.queueMs);
    std::printf("    Remove 5,000 selected    %8.1f ms  + %5.1f ms  (every other row; %d left)\n", times.remove.ms,
                times.remove.queueMs, times.left);
    std::printf("    Move Up 1,000 block      %8.1f ms  + %5.1f ms\n", times.moveUp.ms, times.moveUp.queueMs);
    std::printf("    Move Down 1,000 block    %8.1f ms  + %5.1f ms\n", times.moveDown.ms, times.moveDown.queueMs);
    std::printf("    Clear %d rows         %8.1f ms  + %5.1f ms\n", times.rowsBeforeClear, times.clear.ms,
                times.clear.queueMs);
    std::printf("    Undo of that Clear       %8.1f ms  + %5.1f ms\n", times.undoClear.ms, times.undoClear.queueMs);
    if (keepQueue)
        std::printf("    queue file written beside %7.1f ms  (the longest write)\n", times.writeBeside);
    std::printf("    peak resident memory     %8.1f MB\n", double(PeakRssKb()) / 1024.0);
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

// The same steps with and without the queue file, alternately, so that a change of the
// machine's load hits both alike.
void CompareQueue(Services &services, int rounds)
{
    QList<RowTimes> with;
    QList<RowTimes> without;
    for (int i = 0; i < rounds; ++i) {
        with << BenchManyRows(services, true);
        without << BenchManyRows(services, false);
    }
    auto median = [](const QList<RowTimes> &all, auto value) {
        QList<double> values;
        for (const RowTimes &t : all)
            values << value(t);
        return Median(values);
    };
    std::printf("(c) queue file kept against not kept, medians of %d rounds (goal: ratio <= 1.10 for add and Remove)\n",
                rounds);
    std::printf("    until the window is free:    kept  not kept  ratio | with its queue work:  kept  ratio\n");
    const struct
    {
        const char *name;
        StepTimes RowTimes::*step;
    } steps[] = {{"add 10,000 rows      ", &RowTimes::add},    {"Remove 5,000 selected", &RowTimes::remove},
                 {"Move Up 1,000 block  ", &RowTimes::moveUp}, {"Move Down 1,000 block", &RowTimes::moveDown},
                 {"Clear 10,000 rows    ", &RowTimes::clear},  {"Undo of that Clear   ", &RowTimes::undoClear}};
    for (const auto &s : steps) {
        const double free = median(with, [&](const RowTimes &t) { return (t.*s.step).ms; });
        const double base = median(without, [&](const RowTimes &t) { return (t.*s.step).ms; });
        const double work = median(with, [&](const RowTimes &t) { return (t.*s.step).ms + (t.*s.step).queueMs; });
        std::printf("    %s %8.1f %8.1f %6.2f  |              %8.1f %6.2f\n", s.name, free, base,
                    base > 0 ? free / base : 0.0, work, base > 0 ? work / base : 0.0);
    }
    std::printf("    queue file written beside %7.1f ms  (median of each round's longest write)\n",
                median(with, [](const RowTimes &t) { return t.writeBeside; }));
}

// Puts rows into the list as an add would, without probing: each lasts `length`.
void PutRows(TMainForm &form, const QStringList &paths, const QString &length)
{
    QVector<ltvItemData> records;
    for (const QString &path : paths) {
        ltvItemData r;
        r.InputPath = path;
        r.LengthText = r.RangeEnd = r.ClipLength = r.EndTime = length;
        r.RangeStart = r.StartTime = QStringLiteral("00:00:00.0");
        r.Status = QStringLiteral("OK");
        r.OutName = QFileInfo(path).completeBaseName();
        r.OutExt = QStringLiteral(".mp4");
        records << r;
    }
#ifdef TESSIVO_LIST_MODEL
    form.Tasks->append(records);
#else
    QList<QTreeWidgetItem *> items;
    for (const ltvItemData &r : std::as_const(records)) {
        auto *item = new QTreeWidgetItem;
        WriteTaskItem(item, r);
        items << item;
    }
    form.ltvTask->addTopLevelItems(items);
#endif
    form.SetListCommandsEnabled(true);
}

// The window's longest stall while two tasks convert at once in a list of 10,000 rows. The fake
// transcoder reports a second of conversion in 50 pieces, one every 20 ms; the run is stopped
// after a few seconds. The stall watch wakes the window every 5 ms.
double BenchTwoAtOnce(Services &services)
{
    QTemporaryDir work;
    const QString script = work.filePath(QStringLiteral("fake.script"));
    QFile scriptFile(script);
    if (!scriptFile.open(QIODevice::WriteOnly))
        return -1;
    scriptFile.write("duration=00:00:01.00\nchunks=50\ndelay_ms=20\n");
    scriptFile.close();
    qputenv("TESSIVO_FAKE_SCRIPT", QFile::encodeName(script));
    QDir(work.path()).mkpath(QStringLiteral("in"));
    QDir(work.path()).mkpath(QStringLiteral("out"));
    QStringList paths;
    for (int i = 0; i < 10000; ++i) {
        const QString path = work.filePath(QStringLiteral("in/clip%1.avi").arg(i, 5, 10, QLatin1Char('0')));
        // Only the first tasks are reached before the Stop.
        if (i < 50) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write("x");
        }
        paths << path;
    }

    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    TMainForm form(folder.path(), services, {});
    form.show();
    QCoreApplication::processEvents();
    PutRows(form, paths, QStringLiteral("00:00:01.00"));
    form.edtOutputdir->setText(work.filePath(QStringLiteral("out")));
    form.SettingForm->chkOpenDir->setChecked(false);
    form.SettingForm->speSimultaneous->setValue(2);
    if (!PickArgumentsProfile(form, folder, QStringLiteral(" -c:v mpeg4")))
        qFatal("the arguments profile is not shown");
    QCoreApplication::processEvents();
    RowTimes unused;
    SettleQueue(form, unused);

    QSignalSpy ended(form.ConversionRun, &TConversionRun::runEnded);
    QElapsedTimer gap;
    double longest = 0;
    QTimer watch;
    watch.setTimerType(Qt::PreciseTimer);
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        longest = std::max(longest, Ms(gap) - 5.0);
        gap.restart();
    });
    QTimer::singleShot(4000, &form, [&form] { form.tbtnStopClick(); });
    gap.start();
    watch.start();
    form.tbtnStartClick();
    if (ended.isEmpty())
        ended.wait(600000);
    watch.stop();
    qunsetenv("TESSIVO_FAKE_SCRIPT");
    return longest;
}

// The rows whose Length the probe filled in.
int RowsWithLength(const TMainForm &form)
{
    int rows = 0;
    const QAbstractItemModel *list = form.ltvTask->model();
    for (int i = 0; i < list->rowCount(); ++i)
        rows += list->index(i, 1).data().toString().isEmpty() ? 0 : 1;
    return rows;
}

void BenchProbing(Services &services, int clips)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        std::printf("(a) skipped: no ffmpeg\n");
        return;
    }
    QTemporaryDir clipDir;
    const QString first = clipDir.filePath(QStringLiteral("clip000.mp4"));
    QProcess make;
    make.setStandardInputFile(QProcess::nullDevice());
    make.start(ffmpeg, {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=3", "-f",
                        "lavfi", "-i", "sine=duration=3", "-shortest", first});
    if (!make.waitForFinished(60000) || make.exitCode() != 0) {
        std::printf("(a) skipped: clip could not be made\n");
        return;
    }
    QStringList files{first};
    for (int i = 1; i < clips; ++i) {
        const QString f = clipDir.filePath(QStringLiteral("clip%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
        QFile::copy(first, f);
        files << f;
    }

    // The ffmpeg found on PATH, the one the shell runs; one window probes with the probe workers
    // beside it, the other with the transcoder itself, one process a file, as before the workers.
    const ProgramFolder workerFolder(ProgramFolder::Transcoder::None);
    QFile::link(ffmpeg, workerFolder.transcoder());
    const bool haveWorker = !ProbeWorkerPath().isEmpty()
                            && QFile::link(ProbeWorkerPath(), workerFolder.file(QStringLiteral("tessivo-probe")));
    const ProgramFolder transcoderFolder(ProgramFolder::Transcoder::None);
    QFile::link(ffmpeg, transcoderFolder.transcoder());
    TMainForm workerForm(workerFolder.path(), services, {});
    TMainForm transcoderForm(transcoderFolder.path(), services, {});
    workerForm.show();
    transcoderForm.show();
    QCoreApplication::processEvents();

    // The event loop's longest gap while an add runs.
    QElapsedTimer sinceTick;
    double longestStall = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longestStall = std::max(longestStall, Ms(sinceTick));
        sinceTick.start();
    });
    struct Add
    {
        double ms = 0;
        double stall = 0;
    };
    auto add = [&](TMainForm &form, const QStringList &paths, Add &into) {
        longestStall = 0;
        tick.start();
        sinceTick.start();
        QElapsedTimer t;
        t.start();
        form.AddTaskFiles(paths);
        AddEnded(form, 3600000);
        into.ms += Ms(t);
        // The stall that ends with the add's end counts too.
        into.stall = std::max({into.stall, longestStall, Ms(sinceTick)});
        tick.stop();
    };

    // Two rounds, each method on one half of the clips and then on the other, so that a change of
    // the machine's load hits all alike.
    double sequential = 0;
    Add withWorkers;
    Add withTranscoder;
    const qsizetype half = files.size() / 2;
    const QStringList halves[2] = {files.mid(0, half), files.mid(half)};
    for (int round = 0; round < 2; ++round) {
        QProcess shell;
        shell.setStandardInputFile(QProcess::nullDevice());
        QStringList args{QStringLiteral("-c"),
                         QStringLiteral("for f in \"$@\"; do \"%1\" -i \"$f\" 2>/dev/null; done").arg(ffmpeg),
                         QStringLiteral("sh")};
        args << halves[round];
        QElapsedTimer t;
        t.start();
        shell.start(QStringLiteral("/bin/sh"), args);
        shell.waitForFinished(-1);
        sequential += Ms(t);
        add(workerForm, halves[1 - round], withWorkers);
        add(transcoderForm, halves[round], withTranscoder);
    }

    std::printf("(a) %d clips, each probed once, %d at once:\n", clips, QThread::idealThreadCount());
    std::printf("    ffmpeg -i one after another (sh)  %8.0f ms\n", sequential);
    std::printf("    task list add, probe workers      %8.0f ms  (%d rows with a length)%s\n", withWorkers.ms,
                RowsWithLength(workerForm), haveWorker ? "" : "  [no worker built: the transcoder probed]");
    std::printf("    task list add, ffmpeg -i a file   %8.0f ms  (%d rows with a length)\n", withTranscoder.ms,
                RowsWithLength(transcoderForm));
    std::printf("    workers against the shell         %8.2f     (goal <= 0.10: 2 s for 200 clips)\n",
                withWorkers.ms / sequential);
    std::printf("    longest event-loop stall          %8.1f ms  with workers (goal <= 30 ms), %.1f ms without\n",
                withWorkers.stall, withTranscoder.stall);
}

// A list file of many real clips, added as the window adds its command line's list: until every
// row is in place with its length.
void BenchListOfClips(Services &services, int rows)
{
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty() || ProbeWorkerPath().isEmpty()) {
        std::printf("(d) skipped: no ffmpeg or no probe worker\n");
        return;
    }
    // A few kinds of clips, each linked many times under names of its own.
    QTemporaryDir clipDir;
    const QStringList kinds{QStringLiteral("mp4"), QStringLiteral("mkv"), QStringLiteral("avi"),
                            QStringLiteral("webm"), QStringLiteral("m4a")};
    QStringList sources;
    for (const QString &kind : kinds) {
        const QString path = clipDir.filePath(QStringLiteral("source.") + kind);
        QProcess make;
        make.setStandardInputFile(QProcess::nullDevice());
        QStringList args{"-v", "error", "-y", "-f", "lavfi", "-i", "sine=duration=2"};
        if (kind != QLatin1String("m4a"))
            args = QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2",
                               "-f", "lavfi", "-i", "sine=duration=2", "-shortest"};
        make.start(ffmpeg, args << path);
        if (!make.waitForFinished(60000) || make.exitCode() != 0) {
            std::printf("(d) skipped: a clip could not be made\n");
            return;
        }
        sources << path;
    }
    QByteArray list;
    for (int i = 0; i < rows; ++i) {
        const QString source = sources.at(i % sources.size());
        const QString name =
            clipDir.filePath(QStringLiteral("clip%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(QFileInfo(source).suffix()));
        QFile::link(source, name);
        list += name.toUtf8() + "\r\n";
    }
    const QString listPath = clipDir.filePath(QStringLiteral("inputs.tmp"));
    QFile listFile(listPath);
    if (!listFile.open(QIODevice::WriteOnly) || listFile.write(list) != list.size()) {
        std::printf("(d) skipped: the list could not be written\n");
        return;
    }
    listFile.close();

    const ProgramFolder folder(ProgramFolder::Transcoder::None);
    QFile::link(ffmpeg, folder.transcoder());
    QFile::link(ProbeWorkerPath(), folder.file(QStringLiteral("tessivo-probe")));
    TMainForm form(folder.path(), services, {});
    form.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    form.AddTaskFiles(ReadInputListFile(listPath));
    AddEnded(form, 3600000);
    const double ms = Ms(t);
    std::printf("(d) a list of %d real clips through the probe workers: %.0f ms until every row is in place"
                " (%d rows with a length; goal <= 10 s)\n",
                rows, ms, RowsWithLength(form));
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QuietServices quiet;
    Services &services = quiet.services;
    TApplication app(argc, argv);
    int clips = 200;
    bool rowsOnly = false;
    int listRows = 0;
    bool keepQueue = true;
    int queueRounds = 0;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--rows-only"))
            rowsOnly = true;
        else if (args[i] == QLatin1String("--list") && i + 1 < args.size())
            listRows = args[++i].toInt();
        else if (args[i] == QLatin1String("--no-queue"))
            keepQueue = false;
        else if (args[i] == QLatin1String("--queue-rounds") && i + 1 < args.size())
            queueRounds = args[++i].toInt();
        else
            clips = args[i].toInt();
    }

    if (queueRounds > 0) {
        CompareQueue(services, queueRounds);
        return 0;
    }
    if (listRows > 0) {
        BenchListOfClips(services, listRows);
        return 0;
    }
    PrintManyRows(BenchManyRows(services, keepQueue), keepQueue);
    std::printf("    longest stall, 2 at once %8.1f ms  (10,000 rows; fake transcoder, progress every 20 ms)\n",
                BenchTwoAtOnce(services));
    if (!rowsOnly)
        BenchProbing(services, clips);
    return 0;
}
