// The probe workers as the program uses them: files handed out over a pool of long-running
// workers, answers kept in step, and every way a worker can fail costing one file and nothing
// else. Scripted workers give exact control; the real one is tried where it is built.

#include "tasks/ProbeDetails.h"
#include "tasks/ProbeQueue.h"
#include "tasks/ProbeReport.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "transcoder/ProbeFrame.h"
#include "transcoder/ProbeWorkerPool.h"
#include "transcoder/TranscoderProcess.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A worker in bash that speaks the protocol: an answer with the path's name in the report, or,
// when the path holds one of these words, the fault it names.
const QByteArray ScriptedWorker = R"SH(#!/bin/bash
[ -n "$TESSIVO_WORKER_PIDS" ] && echo $$ >> "$TESSIVO_WORKER_PIDS"
answer() { printf 'TESSIVO-PROBE %d %d\n%s%sTESSIVO-PROBE-END\n' "${#1}" "${#2}" "$1" "$2"; }
while IFS= read -r -d '' path; do
  case "$path" in
    *hang*) exec sleep 60 ;;
    *crash*) kill -SEGV $$ ;;
    *garbage*) printf 'this is not a frame\n' ;;
    *oversize*) printf 'TESSIVO-PROBE 99999999 0\n' ;;
    *badend*) printf 'TESSIVO-PROBE 2 0\nokTESSIVO-PROBE-EN\n\n' ;;
    *exit*) exit 3 ;;
    *nomem*) exit 12 ;;
    *) answer "Input #0, avi, from '$path':
  Duration: 00:00:07.00, start: 0.000000, bitrate: 100 kb/s
  Stream #0:0: Video: mpeg4, yuv420p, 640x360, 25 fps
" "$(printf 'stream\tindex=0\tkind=video\nchapters\tcount=0\n')" ;;
  esac
done
)SH";

// Writes the script under the name the pool looks for and makes it owner-executable, returning its
// path. Each test that wants the scripted worker calls this before the pool for its transcoder
// first starts a worker.
QString AddWorker(const ProgramFolder &folder, const QByteArray &script)
{
    const QString path = folder.write(ProbeWorkerPool::HelperName(), script);
    // Without the execute bit the helper counts as unusable. The "not executable" row of
    // aBrokenHelperFallsBackToTheTranscoder relies on skipping exactly this step.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Probes the files through a queue as the task list does and collects each one's report.
struct QueueRun
{
    // Keyed by the file's index in the list given to ProbeQueue::add. QHash::insert replaces, so a
    // repeated answer for one index still counts once in size().
    QHash<int, QString> reports;
    QHash<int, QByteArray> details;
    // Only aFailingWorkerCostsOneFile reads this: every file, the failing one included, must
    // report that its probe started.
    QHash<int, bool> started;
    QHash<int, TranscoderProbe::Failure> failures;
};

// Builds a queue, records every probed signal into a QueueRun, adds all paths, runs the optional
// callback while the probes are under way, then waits up to 30 s. A missing answer only logs a
// warning, so callers catch it by comparing reports.size() with the number of paths.
QueueRun ProbeAll(const QString &transcoder, const QStringList &paths, int timeLimitMs = 20000,
                  const std::function<void()> &whileRunning = {}, bool headerOnly = false)
{
    // Declared before the queue so it is destroyed after it. The lambda holds run by reference and
    // must not outlive it; tying the connection to &queue ends it with the queue.
    QueueRun run;
    ProbeQueue queue(transcoder, 2, timeLimitMs);
    queue.setHeaderOnly(headerOnly);
    QObject::connect(&queue, &ProbeQueue::probed, &queue,
                     [&run](int index, bool started, const QString &report, const QByteArray &details,
                            TranscoderProbe::Failure failure) {
                         run.reports.insert(index, report);
                         run.details.insert(index, details);
                         run.started.insert(index, started);
                         run.failures.insert(index, failure);
                     });
    queue.add(paths);
    if (whileRunning)
        whileRunning();
    // Done once each path has an answer of any kind, failures included. Those come through probed
    // like any report.
    if (!QTest::qWaitFor([&] { return run.reports.size() == paths.size(); }, 30000))
        qWarning("not every file was answered");
    return run;
}

// QHash::value yields an empty string for an index never answered. The parser then gets an empty
// report, and tests read an empty duration as "no length".
QString LengthOf(const QueueRun &run, const QStringList &paths, int index)
{
    return ParseProbeReport(run.reports.value(index), paths.at(index)).duration;
}

// Least significant byte first. For example, 8000 (0x1F40) becomes the bytes 40 1F 00 00.
QByteArray Le32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// One second of 8 kHz 8-bit mono sound, then a LIST chunk whose INFO tag claims 2 GB, which the
// demuxer allocates and zeroes before it finds the file ends. 8 KB in all.
QByteArray WavClaimingGigabytes()
{
    // Four 32-bit words make a 16-byte format body, so its size field, taken from format.size(),
    // is 16.
    QByteArray format = Le32(0x00010001) + Le32(8000) + Le32(8000) + Le32(0x00080001);
    // The INAM size is claim − 12 because the LIST size also covers "INFO", "INAM" and the INAM
    // size field, 4 bytes each. The tag therefore claims all the rest: 1999999988 bytes, against
    // 16 that are really there.
    const quint32 claim = 2000000000;
    // Body length: 4 ("WAVE") + 24 (fmt chunk) + 8008 (data chunk) + 36 (LIST chunk as written) =
    // 8072.
    const QByteArray body = "WAVE" + ("fmt " + Le32(quint32(format.size())) + format) + "data" + Le32(8000)
                            + QByteArray(8000, char(128)) + "LIST" + Le32(claim) + "INFO" + "INAM" + Le32(claim - 12)
                            + QByteArray(16, 'x');
    // The RIFF size counts everything after its own field, here 8072, so the whole file is 8080
    // bytes.
    return "RIFF" + Le32(quint32(body.size())) + body;
}

// The largest the process's resident memory has been, in kB; -1 when it cannot be read.
qint64 PeakMemoryKb(qint64 pid)
{
    // Reads /proc on Linux. A process that has already gone cannot be opened and yields −1.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // A line such as "VmHWM:\t  123456 kB" goes through mid(6) and trimmed() to "123456 kB".
    // Splitting on spaces then leaves 123456.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

// Each private slot runs as one test function. A slot ending in _data fills the rows that its
// namesake runs once per row.
class ProbePoolTest : public QObject
{
    Q_OBJECT

private slots:
    void frames_data();
    void frames();
    void aFrameArrivesInPieces();
    void details();
    void answersStayInStepOverFewWorkers();
    void requestsSayHowFarToLook_data();
    void requestsSayHowFarToLook();
    void aFailingWorkerCostsOneFile_data();
    void aFailingWorkerCostsOneFile();
    void aWorkerKilledMidAddCostsOneFile_data();
    void aWorkerKilledMidAddCostsOneFile();
    void aBrokenHelperFallsBackToTheTranscoder_data();
    void aBrokenHelperFallsBackToTheTranscoder();
    void aHelperAnsweringNonsenseIsGivenUp();
    void filesTooLargeForAWorkerDoNotGiveItUp();
    void aFileClaimingGigabytesCostsNoGigabytes();
    void aDroppedFileIsNotAnswered();
    void anUrgentFileGoesBeforeThoseWaiting();
    void workersDieWithTheProgram();
};

// A frame is "TESSIVO-PROBE <report bytes> <details bytes>\n", then the report, then the details,
// then "TESSIVO-PROBE-END\n". In the first row, 5 and 3 cut "hellod\ty" into "hello" and "d\ty".
// Rows expected to break carry empty report and details.
void ProbePoolTest::frames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("state");
    QTest::addColumn<QByteArray>("report");
    QTest::addColumn<QByteArray>("details");
    // Stored as int so that states fit a plain int column and QCOMPARE prints numbers.
    const int incomplete = int(ProbeFrame::State::Incomplete);
    const int complete = int(ProbeFrame::State::Complete);
    const int broken = int(ProbeFrame::State::Broken);
    QTest::newRow("report and details") << QByteArray("TESSIVO-PROBE 5 3\nhellod\tyTESSIVO-PROBE-END\n") << complete
                                        << QByteArray("hello") << QByteArray("d\ty");
    QTest::newRow("empty") << QByteArray("TESSIVO-PROBE 0 0\nTESSIVO-PROBE-END\n") << complete << QByteArray()
                           << QByteArray();
    // The counts, not a search for the marker, decide where the report ends. The 18 is the length
    // of "TESSIVO-PROBE-END\n", so the first marker is report text and only the second one closes
    // the frame.
    QTest::newRow("report holding the end marker")
        << QByteArray("TESSIVO-PROBE 18 0\nTESSIVO-PROBE-END\nTESSIVO-PROBE-END\n") << complete
        << QByteArray("TESSIVO-PROBE-END\n") << QByteArray();
    QTest::newRow("nothing yet") << QByteArray() << incomplete << QByteArray() << QByteArray();
    // Three of the five announced bytes are present. Too short is Incomplete, not Broken.
    QTest::newRow("body on its way") << QByteArray("TESSIVO-PROBE 5 0\nhel") << incomplete << QByteArray()
                                     << QByteArray();
    QTest::newRow("not a frame") << QByteArray("Input #0, avi\n") << broken << QByteArray() << QByteArray();
    // A header line still unended after 100 digits must already read as Broken. Waiting on it as
    // Incomplete is not accepted.
    QTest::newRow("a header without end") << QByteArray("TESSIVO-PROBE ").append(100, '1') << broken << QByteArray()
                                          << QByteArray();
    QTest::newRow("a count that is not one") << QByteArray("TESSIVO-PROBE -5 0\n") << broken << QByteArray()
                                             << QByteArray();
    QTest::newRow("one count") << QByteArray("TESSIVO-PROBE 5\n") << broken << QByteArray() << QByteArray();
    // Found by the fuzzer: a second way of writing the same frame.
    QTest::newRow("a count with a leading zero")
        << QByteArray("TESSIVO-PROBE 05 3\nhellod\tyTESSIVO-PROBE-END\n") << broken << QByteArray() << QByteArray();
    // Rejected from the header alone, before any body bytes arrive: the announced sizes exceed
    // what a frame may hold.
    QTest::newRow("larger than a frame may be") << QByteArray("TESSIVO-PROBE 4194304 1\n") << broken
                                                << QByteArray() << QByteArray();
    // "TESSIVO-PROBE-EN\n\n" is 18 bytes, as long as the right marker. The reader sees a full
    // frame whose end does not match.
    QTest::newRow("wrong end") << QByteArray("TESSIVO-PROBE 2 0\nokTESSIVO-PROBE-EN\n\n") << broken << QByteArray()
                               << QByteArray();
    // The first end byte already differs from the marker, so the frame is Broken without waiting
    // for the rest of it.
    QTest::newRow("wrong end, early") << QByteArray("TESSIVO-PROBE 2 0\nokXESS") << broken << QByteArray()
                                      << QByteArray();
    // One stray byte after a complete frame makes the whole buffer Broken. A buffer holds exactly
    // one frame.
    QTest::newRow("more after the frame") << QByteArray("TESSIVO-PROBE 0 0\nTESSIVO-PROBE-END\nx") << broken
                                          << QByteArray() << QByteArray();
}

// QTEST compares the value it is given with the column of the same name in the current row.
void ProbePoolTest::frames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, state);
    const ProbeFrame frame = ReadProbeFrame(bytes);
    QCOMPARE(int(frame.state), state);
    QTEST(frame.report, "report");
    QTEST(frame.details, "details");
}

// The worker's output can arrive cut anywhere. Every strict prefix, from zero bytes to one byte
// short of the final newline, must read Incomplete and never Broken. Counts: "Input #0...\n" is 12
// bytes and "abc\n" is 4.
void ProbePoolTest::aFrameArrivesInPieces()
{
    const QByteArray whole("TESSIVO-PROBE 12 4\nInput #0...\nabc\nTESSIVO-PROBE-END\n");
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        QCOMPARE(int(ReadProbeFrame(whole.left(cut)).state), int(ProbeFrame::State::Incomplete));
    QCOMPARE(int(ReadProbeFrame(whole).state), int(ProbeFrame::State::Complete));
}

// The details are tab-separated key=value lines. The checks cover percent escapes (%09 tab, %25
// percent, %0A newline), an unknown key ("later") and an unknown line kind ("newer"), neither of
// which costs a stream. An empty input leaves known false.
void ProbePoolTest::details()
{
    const QByteArray lines = "stream\tindex=0\tkind=video\tcodec=h264\tlanguage=und\ttitle=\tdefault=1\tforced=0\n"
                             "stream\tindex=1\tkind=audio\tcodec=aac\tlanguage=deu\ttitle=Kommentar%09100%25\tdefault=0"
                             "\tforced=0\tchannels=6\tlayout=5.1(side)\tlater=whatever\n"
                             "stream\tindex=2\tkind=subtitle\tcodec=subrip\tlanguage=eng\ttitle=Line%0Atwo\tdefault=0"
                             "\tforced=1\tsubtitle=text\n"
                             "stream\tindex=3\tkind=attachment\tcodec=ttf\tfilename=font.ttf\tmimetype=font/ttf\n"
                             "newer\tsomething\n"
                             "chapters\tcount=12\n";
    const ProbeDetails d = ParseProbeDetails(lines);
    QVERIFY(d.known);
    QCOMPARE(d.chapters, 12);
    QCOMPARE(d.streams.size(), 4);
    QCOMPARE(d.streams[0].kind, QStringLiteral("video"));
    QVERIFY(d.streams[0].isDefault);
    QCOMPARE(d.streams[1].title, QStringLiteral("Kommentar\t100%"));
    QCOMPARE(d.streams[1].channels, 6);
    QCOMPARE(d.streams[1].layout, QStringLiteral("5.1(side)"));
    QCOMPARE(d.streams[2].title, QStringLiteral("Line\ntwo"));
    QVERIFY(d.streams[2].forced);
    QCOMPARE(d.streams[2].subtitle, QStringLiteral("text"));
    QCOMPARE(d.streams[3].fileName, QStringLiteral("font.ttf"));
    QVERIFY(!ParseProbeDetails(QByteArray()).known);
}

// 61 files go over at most two workers. Each report must name its own path, so an answer credited
// to the wrong request would show up as a mismatched name.
void ProbePoolTest::answersStayInStepOverFewWorkers()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    QStringList paths;
    for (int i = 0; i < 60; ++i)
        paths << QStringLiteral("/clips/clip %1, take \"%2\".avi").arg(i).arg(i * 7);
    // The script reads requests ending in NUL (read -d ''), so a newline is an ordinary character
    // of the name.
    paths << QStringLiteral("/clips/two\nlines.avi");

    const QueueRun run = ProbeAll(folder.transcoder(), paths);
    QCOMPARE(run.reports.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        QVERIFY2(run.reports[i].contains(QStringLiteral("from '%1':").arg(paths[i])), qPrintable(run.reports[i]));
        QCOMPARE(LengthOf(run, paths, i), QStringLiteral("00:00:07.00"));
        // The parser keeps the space before the size, hence " 640x360".
        QCOMPARE(ParseProbeReport(run.reports[i], paths[i]).frameSize, QStringLiteral(" 640x360"));
        QVERIFY(run.details[i].startsWith("stream\tindex=0\tkind=video\n"));
    }
    // Two workers served them all: no process a file.
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(folder.transcoder());
    QVERIFY(pool);
    QVERIFY(pool->workerCount() <= 2);
}

// The script echoes the request it read into the report's "from '...':" line, so each row checks
// the bytes actually sent. Header-only requests start with the one-byte mark.
void ProbePoolTest::requestsSayHowFarToLook_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("headerOnly");
    QTest::addColumn<QByteArray>("request");
    // A single byte holding ProbeHeaderOnlyMark.
    const QByteArray mark(1, ProbeHeaderOnlyMark);
    QTest::newRow("full look") << "/clips/a.avi" << false << QByteArray("/clips/a.avi");
    QTest::newRow("header only") << "/clips/a.avi" << true << mark + "/clips/a.avi";
    // A relative name that starts with the mark itself is not taken for a header-only request.
    QTest::newRow("name starting with the mark") << QString::fromLatin1(mark + "a.avi") << false << "./" + mark + "a.avi";
    QTest::newRow("the same, header only") << QString::fromLatin1(mark + "a.avi") << true << mark + "./" + mark + "a.avi";
}

void ProbePoolTest::requestsSayHowFarToLook()
{
    QFETCH(QString, path);
    QFETCH(bool, headerOnly);
    QFETCH(QByteArray, request);
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    const QueueRun run = ProbeAll(folder.transcoder(), {path}, 20000, {}, headerOnly);
    // Compared as Latin-1 bytes, because the request column holds raw bytes, the mark among them.
    QVERIFY2(run.reports.value(0).toLatin1().contains("from '" + request + "':"), qPrintable(run.reports.value(0)));
}

// The fault word goes into the third of six paths. Faults that lose the file expect no length and
// a reason. Faults where the worker writes nonsense expect the fake transcoder's 00:00:05.00 and
// no failure, which shows the file was probed again by the transcoder.
void ProbePoolTest::aFailingWorkerCostsOneFile_data()
{
    QTest::addColumn<QString>("fault");
    // What the file gets: no length and why, or the length the transcoder itself reports, when
    // the worker wrote nonsense.
    QTest::addColumn<QString>("length");
    QTest::addColumn<TranscoderProbe::Failure>("failure");
    using F = TranscoderProbe::Failure;
    // The script sleeps 60 s, far past the 1500 ms limit that the test below passes.
    QTest::newRow("hangs past the time limit") << "hang" << QString() << F::TimedOut;
    QTest::newRow("crashes, also when tried again") << "crash" << QString() << F::WorkerLost;
    QTest::newRow("writes what is not a frame") << "garbage" << QString("00:00:05.00") << F::None;
    QTest::newRow("announces more than a frame may hold") << "oversize" << QString("00:00:05.00") << F::None;
    QTest::newRow("ends a frame wrongly") << "badend" << QString("00:00:05.00") << F::None;
    QTest::newRow("exits, also when tried again") << "exit" << QString() << F::WorkerLost;
    QTest::newRow("runs out of memory") << "nomem" << QString() << F::OutOfMemory;
}

// With a 1500 ms limit the hang row ends quickly. Every file other than index 2 must keep the
// scripted worker's 00:00:07.00, so one fault touches no neighbour.
void ProbePoolTest::aFailingWorkerCostsOneFile()
{
    QFETCH(QString, fault);
    QFETCH(QString, length);
    QFETCH(TranscoderProbe::Failure, failure);
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    const QStringList paths{QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"),
                            QStringLiteral("/v/%1.avi").arg(fault), QStringLiteral("/v/d.avi"),
                            QStringLiteral("/v/e.avi"), QStringLiteral("/v/f.avi")};

    const QueueRun run = ProbeAll(folder.transcoder(), paths, 1500);
    QCOMPARE(run.reports.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        QVERIFY(run.started[i]);
        QCOMPARE(LengthOf(run, paths, i), i == 2 ? length : QStringLiteral("00:00:07.00"));
        QCOMPARE(run.failures[i], i == 2 ? failure : TranscoderProbe::Failure::None);
    }
    // The worker was replaced, not given up on.
    QVERIFY(ProbeWorkerPool::ForTranscoder(folder.transcoder()));
}

void ProbePoolTest::aWorkerKilledMidAddCostsOneFile_data()
{
    QTest::addColumn<bool>("realWorker");
    QTest::newRow("scripted worker") << false;
    QTest::newRow("tessivo-probe") << true;
}

void ProbePoolTest::aWorkerKilledMidAddCostsOneFile()
{
    QFETCH(bool, realWorker);
    // The real row needs the built worker. ProbeWorkerPath returns empty when there is none.
    if (realWorker && ProbeWorkerPath().isEmpty())
        QSKIP("no probe worker was built");
    const ProgramFolder folder(realWorker ? ProgramFolder::Transcoder::Real : ProgramFolder::Transcoder::Fake);
    if (!realWorker)
        AddWorker(folder, ScriptedWorker);
    const QString transcoder = folder.transcoder();
    QTemporaryDir inputs;
    QStringList paths;
    if (realWorker) {
        const QString clip = inputs.filePath(QStringLiteral("clip.mkv"));
        QVERIFY(MakeClip(clip, 1, QStringLiteral("64x48")));
        // Twelve symbolic links to one clip give twelve distinct paths with one known length.
        for (int i = 0; i < 12; ++i) {
            paths << inputs.filePath(QStringLiteral("clip%1.mkv").arg(i));
            QVERIFY(QFile::link(clip, paths.last()));
        }
        // A file that is never ready: the worker waits in it until it is killed.
        paths[5] = inputs.filePath(QStringLiteral("hang.mkv"));
        // Opening a FIFO for reading blocks until a writer opens it, and none ever does. The
        // worker therefore stays inside file 5.
        QCOMPARE(::mkfifo(QFile::encodeName(paths[5]).constData(), 0600), 0);
    } else {
        for (int i = 0; i < 12; ++i)
            paths << QStringLiteral("/v/clip%1.avi").arg(i);
        paths[5] = QStringLiteral("/v/hang.avi");
    }
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(transcoder);
    QVERIFY(pool);
    // One worker: the one that holds the waiting file is the one killed.
    const int limit = pool->workerLimit();
    // With one worker, files go strictly in order: 0–4 are answered, then that worker holds file 5
    // while file 6 waits.
    pool->setWorkerLimit(1);

    QueueRun run;
    ProbeQueue queue(transcoder, 2, 20000);
    connect(&queue, &ProbeQueue::probed, this,
            [&run](int index, bool, const QString &report, const QByteArray &) { run.reports.insert(index, report); });
    queue.add(paths);
    QVERIFY(QTest::qWaitFor([&] { return run.reports.size() == 5; }));
    // The extra 200 ms show that nothing beyond file 5 is answered while the only worker is stuck.
    QTest::qWait(200);
    QCOMPARE(run.reports.size(), 5);
    const QList<qint64> workers = pool->workerProcessIds();
    QCOMPARE(workers.size(), 1);
    // From outside, as the system would kill it. A fresh worker tries the file once more; it is
    // killed too.
    ::kill(pid_t(workers.first()), SIGKILL);
    QList<qint64> again;
    // A replacement with a new process id appears, and still only five answers exist. File 5 is
    // retried by the new worker, not given up after the first loss.
    QVERIFY(QTest::qWaitFor([&] {
        again = pool->workerProcessIds();
        return again.size() == 1 && again.first() != workers.first();
    }));
    QCOMPARE(run.reports.size(), 5);
    ::kill(pid_t(again.first()), SIGKILL);
    // After the second kill, file 5 gets its (empty) answer and files 6–11 complete on yet another
    // worker.
    QVERIFY(QTest::qWaitFor([&] { return run.reports.size() == paths.size(); }));
    // Puts back the limit that was read before changing it.
    pool->setWorkerLimit(limit);

    // Only file 5 lacks a length: each kill cost that file alone.
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(LengthOf(run, paths, i).isEmpty(), i == 5);
    QVERIFY(!pool->workerProcessIds().contains(workers.first()));
    QVERIFY(!pool->workerProcessIds().contains(again.first()));
}

void ProbePoolTest::aBrokenHelperFallsBackToTheTranscoder_data()
{
    QTest::addColumn<QByteArray>("helper");
    QTest::addColumn<bool>("executable");
    QTest::newRow("not executable") << ScriptedWorker << false;
    QTest::newRow("its libraries are missing") << QByteArray("#!/bin/sh\nexit 127\n") << true;
    QTest::newRow("dies before any answer") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << true;
    // The literal is split after "\x7f" because a hex escape would otherwise also swallow the "E",
    // which is a hex digit.
    QTest::newRow("not a program") << QByteArray("\x7f" "ELF garbage") << true;
}

// Four ways a helper can fail before it ever answers. All must fall back to probing each file with
// the transcoder.
void ProbePoolTest::aBrokenHelperFallsBackToTheTranscoder()
{
    QFETCH(QByteArray, helper);
    QFETCH(bool, executable);
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    // Written here rather than through AddWorker so that the "not executable" row can keep the
    // execute bit off.
    const QString path = folder.write(ProbeWorkerPool::HelperName(), helper);
    if (executable)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList paths{QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"), QStringLiteral("/v/c.avi"),
                            QStringLiteral("/v/d.avi"), QStringLiteral("/v/e.avi")};

    // One line in the log says so, once.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Probing each file with the transcoder: "
                                                                         "the probe helper .*tessivo-probe cannot be used")));
    const QueueRun run = ProbeAll(folder.transcoder(), paths);
    QCOMPARE(run.reports.size(), paths.size());
    // The fake transcoder's own report, for every file, the first ones included.
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(LengthOf(run, paths, i), QStringLiteral("00:00:05.00"));
}

// A helper that answered once and then writes nonsense: its files go to the transcoder, and after
// three in a row so does every file; not a worker started for each.
void ProbePoolTest::aHelperAnsweringNonsenseIsGivenUp()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    QTemporaryDir scratch;
    const QString starts = scratch.filePath(QStringLiteral("workers"));
    // Set before the pool starts any worker, so each worker inherits it and appends its process id
    // to the file when it starts.
    qputenv("TESSIVO_WORKER_PIDS", QFile::encodeName(starts));
    // Unsets the variable when the test leaves by any route, so later tests' workers record
    // nothing.
    const auto restore = qScopeGuard([] { qunsetenv("TESSIVO_WORKER_PIDS"); });
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(folder.transcoder());
    QVERIFY(pool);
    // One worker: the good answer comes first.
    pool->setWorkerLimit(1);
    QStringList paths{QStringLiteral("/v/a.avi")};
    for (int i = 0; i < 12; ++i)
        paths << QStringLiteral("/v/garbage%1.avi").arg(i);

    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Probing each file with the transcoder: the "
                                                           "probe helper .*tessivo-probe cannot be used "
                                                           "\\(its workers write what is not an answer\\)")));
    const QueueRun run = ProbeAll(folder.transcoder(), paths);
    QCOMPARE(run.reports.size(), paths.size());
    QCOMPARE(LengthOf(run, paths, 0), QStringLiteral("00:00:07.00"));
    for (int i = 1; i < paths.size(); ++i) {
        QCOMPARE(LengthOf(run, paths, i), QStringLiteral("00:00:05.00"));
        QCOMPARE(run.failures[i], TranscoderProbe::Failure::None);
    }
    // After three nonsense answers in a row the pool for this transcoder is dropped, and
    // ForTranscoder returns null.
    QVERIFY(!ProbeWorkerPool::ForTranscoder(folder.transcoder()));
    const QList<QByteArray> started = ReadAll(starts).split('\n');
    // Each start writes one line ending in a newline, so split leaves one empty element at the
    // end: "1\n2\n3\n" gives four parts, three starts.
    QVERIFY2(started.size() - 1 <= 4, ReadAll(starts).constData());
}

// Workers that run out of memory on the first files, before any has answered: the files fail,
// the helper is kept for the others.
void ProbePoolTest::filesTooLargeForAWorkerDoNotGiveItUp()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(folder.transcoder());
    QVERIFY(pool);
    // One worker makes the three nomem files the first requests, before any answer at all.
    pool->setWorkerLimit(1);
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << (i < 3 ? QStringLiteral("/v/nomem%1.wav") : QStringLiteral("/v/clip%1.avi")).arg(i);

    const QueueRun run = ProbeAll(folder.transcoder(), paths);
    QCOMPARE(run.reports.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        // Unlike a helper that dies before answering, workers that exit for lack of memory cost
        // just those files. They get OutOfMemory and no fallback, and the helper stays.
        QCOMPARE(LengthOf(run, paths, i), i < 3 ? QString() : QStringLiteral("00:00:07.00"));
        QCOMPARE(run.failures[i], i < 3 ? TranscoderProbe::Failure::OutOfMemory : TranscoderProbe::Failure::None);
    }
    QVERIFY(ProbeWorkerPool::ForTranscoder(folder.transcoder()));
}

// A sound file whose tag claims 2 GB: the worker may not take that much, and probes the file
// without the tag; the files beside it keep their lengths.
void ProbePoolTest::aFileClaimingGigabytesCostsNoGigabytes()
{
    // Needs the built worker and the real transcoder. The scripted worker has no memory bound to
    // test.
    if (ProbeWorkerPath().isEmpty())
        QSKIP("no probe worker was built");
    const ProgramFolder folder(ProgramFolder::Transcoder::Real);
    QTemporaryDir inputs;
    const QString clip = inputs.filePath(QStringLiteral("clip.mkv"));
    QVERIFY(MakeClip(clip, 1, QStringLiteral("64x48")));
    QStringList paths;
    // Odd indices are the 8080-byte sound files, and even indices are links to the one clip.
    for (int i = 0; i < 6; ++i) {
        if (i % 2) {
            paths << inputs.filePath(QStringLiteral("tag%1.wav").arg(i));
            WriteFile(paths.last(), WavClaimingGigabytes());
        } else {
            paths << inputs.filePath(QStringLiteral("clip%1.mkv").arg(i));
            QVERIFY(QFile::link(clip, paths.last()));
        }
    }

    const QueueRun run = ProbeAll(folder.transcoder(), paths);
    QCOMPARE(run.reports.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i)
        QVERIFY2(LengthOf(run, paths, i) == (i % 2 ? QStringLiteral("00:00:01.00") : LengthOf(run, paths, 0))
                     && !LengthOf(run, paths, 0).isEmpty(),
                 qPrintable(run.reports.value(i)));
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(folder.transcoder());
    QVERIFY(pool);
    const QList<qint64> workers = pool->workerProcessIds();
    QVERIFY(!workers.isEmpty());
    for (const qint64 worker : workers) {
        const qint64 peak = PeakMemoryKb(worker);
        // The peak must be positive (the file was readable) and below 1100 × 1024 = 1126400 kB,
        // far under what the tag claims.
        QVERIFY2(peak > 0 && peak < 1100 * 1024, qPrintable(QStringLiteral("%1 kB").arg(peak)));
#ifndef __SANITIZE_ADDRESS__
        // The bound is the worker's own.
        const QString limits = QString::fromLatin1(ReadAll(QStringLiteral("/proc/%1/limits").arg(worker)));
        QVERIFY2(limits.contains(QRegularExpression(QStringLiteral("Max address space +1073741824 "))),
                 qPrintable(limits));
#endif
    }
}

// Six probes each hand one file to the pool. Probe 0 is the one already taken by a worker when the
// others are stopped or deleted.
void ProbePoolTest::aDroppedFileIsNotAnswered()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    const QString transcoder = folder.transcoder();
    QList<TranscoderProbe *> probes;
    QStringList answered;
    for (int i = 0; i < 6; ++i) {
        auto *probe = new TranscoderProbe(this);
        // Only non-empty reports count, so a stopped probe may still signal done with an empty
        // one.
        connect(probe, &TranscoderProbe::done, this, [&answered, probe](const QString &report) {
            if (!report.isEmpty())
                answered << probe->inputPath();
        });
        QVERIFY(probe->start(transcoder, QStringLiteral("/v/%1.avi").arg(i)));
        probes << probe;
    }
    // One in hand and one waiting are stopped, one waiting is destroyed.
    probes[0]->StopTranscoder();
    probes[4]->StopTranscoder();
    // takeAt removes probe 5 from the list, so the deletion disconnects its lambda, and qDeleteAll
    // below does not delete it twice.
    delete probes.takeAt(5);
    QVERIFY(QTest::qWaitFor([&] { return answered.size() == 3; }));
    // The extra 200 ms let any late answer for the stopped or deleted files arrive and fail the
    // comparison.
    QTest::qWait(200);
    // Sorted because the order in which the three answers arrive is not fixed.
    answered.sort();
    QCOMPARE(answered, (QStringList{"/v/1.avi", "/v/2.avi", "/v/3.avi"}));
    qDeleteAll(probes);
}

void ProbePoolTest::anUrgentFileGoesBeforeThoseWaiting()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    const QString transcoder = folder.transcoder();
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(transcoder);
    QVERIFY(pool);
    // One worker makes the order of answers exactly the order in which files leave the wait.
    pool->setWorkerLimit(1);
    QStringList order;
    QList<TranscoderProbe *> probes;
    for (int i = 0; i < 6; ++i) {
        auto *probe = new TranscoderProbe(this);
        // The last one is the check of a finished output, which a run waits on.
        probe->setUrgent(i == 5);
        connect(probe, &TranscoderProbe::done, this, [&order, probe] { order << probe->inputPath(); });
        QVERIFY(probe->start(transcoder, QStringLiteral("/v/%1.avi").arg(i)));
        probes << probe;
    }
    QVERIFY(QTest::qWaitFor([&] { return order.size() == 6; }));
    // The first was in hand already.
    QCOMPARE(order, (QStringList{"/v/0.avi", "/v/5.avi", "/v/1.avi", "/v/2.avi", "/v/3.avi", "/v/4.avi"}));
    qDeleteAll(probes);
}

void ProbePoolTest::workersDieWithTheProgram()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    QTemporaryDir scratch;
    const QString pids = scratch.filePath(QStringLiteral("workers"));
    // A window whose add waits on a worker, killed as the system would kill it.
    QProcess window;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TESSIVO_WORKER_PIDS"), pids);
    window.setProcessEnvironment(env);
    // The name holds "hang", so the scripted worker execs sleep. exec keeps the process id, so the
    // id it recorded is the one left hanging.
    const QString input = scratch.filePath(QStringLiteral("hang.avi"));
    QFile(input).open(QIODevice::WriteOnly);
    // Starts a separate program named by TESSIVO_RUN_BATCH, given the program folder, the scratch
    // folder and the input. Killing that program is what must take the worker down with it.
    window.start(qEnvironmentVariable("TESSIVO_RUN_BATCH"), {folder.path(), scratch.path(), input});
    QVERIFY(window.waitForStarted());
    qint64 worker = 0;
    QVERIFY(QTest::qWaitFor([&] {
        QFile f(pids);
        // The variable reaches the child program's workers through env, so the first recorded id
        // appears once a worker has started.
        worker = f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLongLong() : 0;
        return worker > 0;
    }, 20000));
    // Signal 0 only checks that the process exists before the program is killed.
    QCOMPARE(::kill(pid_t(worker), 0), 0);
    // On Unix QProcess::kill sends SIGKILL, which cannot be caught, so the program gets no chance
    // to stop its workers itself.
    window.kill();
    QVERIFY(window.waitForFinished());
    QVERIFY2(QTest::qWaitFor([worker] {
        // kill with signal 0 also succeeds for a zombie. A process that is still listed counts as
        // gone when its state field, after the name in parentheses, is Z.
        if (::kill(pid_t(worker), 0) != 0)
            return true;
        // Gone but not yet reaped by whoever adopted it.
        QFile stat(QStringLiteral("/proc/%1/stat").arg(worker));
        return stat.open(QIODevice::ReadOnly) && stat.readAll().contains(") Z ");
    }, 5000), "the worker outlived the program");
}

int main(int argc, char *argv[])
{
    // QCoreApplication provides the event loop that signals, QProcess and qWaitFor need.
    QCoreApplication app(argc, argv);
    ProbePoolTest tc;
    // Lets QFINDTESTDATA look up files relative to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_probepool.moc"
