#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QProcess;

// What a probe worker said about one file.
struct ProbeWorkerAnswer
{
    enum class Outcome {
        Answered,    // report and details as the worker wrote them
        TimedOut,    // the worker ran past the time limit and was killed
        WorkerLost,  // the worker died while on this file, or was found stopped at the time limit
        Garbled,     // the worker wrote what is not an answer, and was killed
        OutOfMemory, // the file took more memory than a worker may have
        Unavailable  // no worker can be had: probe the file another way
    };
    Outcome outcome = Outcome::Answered;
    QByteArray report;
    QByteArray details;
};

// One running tessivo-probe: it takes one file at a time (the path and a NUL on its standard
// input) and answers with a frame (ProbeFrame) on its standard output. The report is what "ffmpeg -i PATH" prints about the file, the details one line per stream.
// A worker that runs past the time limit, writes more than a frame may hold or anything that is
// not a frame is killed: the file in hand gets TimedOut (WorkerLost when the worker was stopped
// by a signal, which is no fault of the file) or Garbled, and the worker is gone.
class ProbeWorker : public QObject
{
    Q_OBJECT

public:
    // The worker's exit status when a file took more memory than it may have (tessivo-probe's
    // ProbeOutOfMemoryExit): the file in hand gets OutOfMemory.
    static constexpr int OutOfMemoryExit = 12;

    explicit ProbeWorker(const QString &program, QObject *parent = nullptr);
    // Kills and reaps the worker.
    ~ProbeWorker() override;

    // Starts the program; false, with the reason, when it cannot be run.
    bool start(QString *error);
    bool isRunning() const;
    qint64 processId() const;

    // Hands the worker one file; answered() follows once, unless the worker is killed first.
    // headerOnly: what the file's header says is enough (its streams and length), where the
    // container holds them there; no frame is decoded then.
    void ask(const QString &path, int timeLimitMs, bool headerOnly = false);

signals:
    void answered(const ProbeWorkerAnswer &answer);
    // The process has ended (after answered() for a file in hand). exitCode is -1 after a signal.
    void ended(int exitCode);

private:
    void readAvailable();
    bool takeFrame();
    void fail(ProbeWorkerAnswer::Outcome outcome);
    void onFinished();

    QProcess *m_process;
    QString m_program;
    QTimer m_limit;
    QByteArray m_buffer;
    bool m_busy = false;
    bool m_ended = false;
};
