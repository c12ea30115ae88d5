// The probe workers as the program uses them: files handed out over a pool of long-running
// workers, answers kept in step, and every way a worker can fail costing one file and nothing
// else. Scripted workers give exact control; the real one is tried where it is built.

#include "convert/ProbeWorkerPool.h"
#include "convert/TranscoderProcess.h"
#include "tasks/ProbeQueue.h"
#include "tasks/ProbeReport.h"
#include "tests/support/ProgramFolder.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// A worker in bash that speaks the protocol: an answer with the path's name in the report, or,
// when the path holds one of these words, the fault it names.
const QByteArray ScriptedWorker = R"SH(#!/bin/bash
answer() { printf 'TESSIVO-PROBE %d %d\n%s%sTESSIVO-PROBE-END\n' "${#1}" "${#2}" "$1" "$2"; }
while IFS= read -r -d '' path; do
  case "$path" in
    *hang*) sleep 60 ;;
    *crash*) kill -SEGV $$ ;;
    *garbage*) printf 'this is not a frame\n' ;;
    *oversize*) printf 'TESSIVO-PROBE 99999999 0\n' ;;
    *badend*) printf 'TESSIVO-PROBE 2 0\nokTESSIVO-PROBE-EN\n\n' ;;
    *exit*) exit 3 ;;
    *) answer "Input #0, avi, from '$path':
  Duration: 00:00:07.00, start: 0.000000, bitrate: 100 kb/s
  Stream #0:0: Video: mpeg4, yuv420p, 640x360, 25 fps
" "$(printf 'stream\tindex=0\tkind=video\nchapters\tcount=0\n')" ;;
  esac
done
)SH";

QString AddWorker(const ProgramFolder &folder, const QByteArray &script)
{
    const QString path = folder.write(ProbeWorkerPool::HelperName(), script);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// Probes the files through a queue as the task list does and collects each one's report.
struct QueueRun
{
    QHash<int, QString> reports;
    QHash<int, QByteArray> details;
    QHash<int, bool> started;
};

QueueRun ProbeAll(const QString &transcoder, const QStringList &paths, int timeLimitMs = 20000,
                  const std::function<void()> &whileRunning = {})
{
    QueueRun run;
    ProbeQueue queue(transcoder, 2, timeLimitMs);
    QObject::connect(&queue, &ProbeQueue::probed, &queue,
                     [&run](int index, bool started, const QString &report, const QByteArray &details) {
                         run.reports.insert(index, report);
                         run.details.insert(index, details);
                         run.started.insert(index, started);
                     });
    queue.add(paths);
    if (whileRunning)
        whileRunning();
    if (!QTest::qWaitFor([&] { return run.reports.size() == paths.size(); }, 30000))
        qWarning("not every file was answered");
    return run;
}

QString LengthOf(const QueueRun &run, const QStringList &paths, int index)
{
    return ParseProbeReport(run.reports.value(index), paths.at(index)).duration;
}

} // namespace

class ProbeWorkersTest : public QObject
{
    Q_OBJECT

private slots:
    void answersStayInStepOverFewWorkers();
    void aFailingWorkerCostsOneFile_data();
    void aFailingWorkerCostsOneFile();
    void aWorkerKilledMidAddCostsOneFile();
    void aBrokenHelperFallsBackToTheTranscoder_data();
    void aBrokenHelperFallsBackToTheTranscoder();
    void aDroppedFileIsNotAnswered();
};

void ProbeWorkersTest::answersStayInStepOverFewWorkers()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    QStringList paths;
    for (int i = 0; i < 60; ++i)
        paths << QStringLiteral("/clips/clip %1, take \"%2\".avi").arg(i).arg(i * 7);
    paths << QStringLiteral("/clips/two\nlines.avi");

    const QueueRun run = ProbeAll(folder.file(QStringLiteral("wmaspi.dll")), paths);
    QCOMPARE(run.reports.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        QVERIFY2(run.reports[i].contains(QStringLiteral("from '%1':").arg(paths[i])), qPrintable(run.reports[i]));
        QCOMPARE(LengthOf(run, paths, i), QStringLiteral("00:00:07.00"));
        QCOMPARE(ParseProbeReport(run.reports[i], paths[i]).frameSize, QStringLiteral(" 640x360"));
        QVERIFY(run.details[i].startsWith("stream\tindex=0\tkind=video\n"));
    }
    // Two workers served them all: no process a file.
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(folder.file(QStringLiteral("wmaspi.dll")));
    QVERIFY(pool);
    QVERIFY(pool->workerCount() <= 2);
}

void ProbeWorkersTest::aFailingWorkerCostsOneFile_data()
{
    QTest::addColumn<QString>("fault");
    QTest::newRow("hangs past the time limit") << "hang";
    QTest::newRow("crashes") << "crash";
    QTest::newRow("writes what is not a frame") << "garbage";
    QTest::newRow("announces more than a frame may hold") << "oversize";
    QTest::newRow("ends a frame wrongly") << "badend";
    QTest::newRow("exits") << "exit";
}

void ProbeWorkersTest::aFailingWorkerCostsOneFile()
{
    QFETCH(QString, fault);
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    const QStringList paths{QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"),
                            QStringLiteral("/v/%1.avi").arg(fault), QStringLiteral("/v/d.avi"),
                            QStringLiteral("/v/e.avi"), QStringLiteral("/v/f.avi")};

    const QueueRun run = ProbeAll(folder.file(QStringLiteral("wmaspi.dll")), paths, 1500);
    QCOMPARE(run.reports.size(), paths.size());
    for (int i = 0; i < paths.size(); ++i) {
        QVERIFY(run.started[i]);
        QCOMPARE(LengthOf(run, paths, i), i == 2 ? QString() : QStringLiteral("00:00:07.00"));
    }
    // The worker was replaced, not given up on.
    QVERIFY(ProbeWorkerPool::ForTranscoder(folder.file(QStringLiteral("wmaspi.dll"))));
}

void ProbeWorkersTest::aWorkerKilledMidAddCostsOneFile()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    const QString transcoder = folder.file(QStringLiteral("wmaspi.dll"));
    QStringList paths;
    for (int i = 0; i < 20; ++i)
        paths << QStringLiteral("/v/clip%1.avi").arg(i);
    paths[5] = QStringLiteral("/v/hang.avi");

    const QueueRun run = ProbeAll(transcoder, paths, 20000, [&] {
        ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(transcoder);
        // Kill every worker while the hanging file is in hand: from outside, as a user or the
        // system would.
        QVERIFY(QTest::qWaitFor([pool] { return !pool->workerProcessIds().isEmpty(); }));
        QTest::qWait(300);
        for (const qint64 pid : pool->workerProcessIds())
            ::kill(pid_t(pid), SIGKILL);
    });
    QCOMPARE(run.reports.size(), paths.size());
    int lost = 0;
    for (int i = 0; i < paths.size(); ++i)
        lost += LengthOf(run, paths, i).isEmpty() ? 1 : 0;
    // The hanging file is always lost; a file the other worker had in hand at the kill may be too.
    QVERIFY(LengthOf(run, paths, 5).isEmpty());
    QVERIFY2(lost <= 2, qPrintable(QString::number(lost)));
}

void ProbeWorkersTest::aBrokenHelperFallsBackToTheTranscoder_data()
{
    QTest::addColumn<QByteArray>("helper");
    QTest::addColumn<bool>("executable");
    QTest::newRow("not executable") << ScriptedWorker << false;
    QTest::newRow("its libraries are missing") << QByteArray("#!/bin/sh\nexit 127\n") << true;
    QTest::newRow("dies before any answer") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << true;
    QTest::newRow("not a program") << QByteArray("\x7f" "ELF garbage") << true;
}

void ProbeWorkersTest::aBrokenHelperFallsBackToTheTranscoder()
{
    QFETCH(QByteArray, helper);
    QFETCH(bool, executable);
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    const QString path = folder.write(ProbeWorkerPool::HelperName(), helper);
    if (executable)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QStringList paths{QStringLiteral("/v/a.avi"), QStringLiteral("/v/b.avi"), QStringLiteral("/v/c.avi"),
                            QStringLiteral("/v/d.avi"), QStringLiteral("/v/e.avi")};

    // One line in the log says so, once.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Probing each file with the transcoder: "
                                                                         "the probe helper .*tessivo-probe cannot be used")));
    const QueueRun run = ProbeAll(folder.file(QStringLiteral("wmaspi.dll")), paths);
    QCOMPARE(run.reports.size(), paths.size());
    // The fake transcoder's own report, for every file, the first ones included.
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(LengthOf(run, paths, i), QStringLiteral("00:00:05.00"));
}

void ProbeWorkersTest::aDroppedFileIsNotAnswered()
{
    const ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    AddWorker(folder, ScriptedWorker);
    const QString transcoder = folder.file(QStringLiteral("wmaspi.dll"));
    QList<TranscoderProbe *> probes;
    QStringList answered;
    for (int i = 0; i < 6; ++i) {
        auto *probe = new TranscoderProbe(this);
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
    delete probes.takeAt(5);
    QVERIFY(QTest::qWaitFor([&] { return answered.size() == 3; }));
    QTest::qWait(200);
    answered.sort();
    QCOMPARE(answered, (QStringList{"/v/1.avi", "/v/2.avi", "/v/3.avi"}));
    qDeleteAll(probes);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    ProbeWorkersTest tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_probeworkers.moc"
