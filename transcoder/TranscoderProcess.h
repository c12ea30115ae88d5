#pragma once

#include "transcoder/TranscoderCommand.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include "transcoder/ProbeWorkerPool.h"

#include <QPointer>

class QProcess;

// Makes a child that the process starts die with us, even when we are killed.
void MakeChildDieWithUs(QProcess &process);

// One run of the outside transcoder. The program is started with the command's argument list
// (no shell), standard output and standard error merged into one channel, standard input the
// null device. Output is handed on in chunks of at most chunkLimit bytes as it arrives; the
// event loop drives everything, nothing here waits for the transcoder to end.
class TranscoderProcess : public QObject
{
    Q_OBJECT

public:
    // Chunk sizes of the two uses.
    static constexpr int ConversionChunk = 4095;
    static constexpr int ProbeChunk = 4096;

    enum class StartResult
    {
        Started,
        PipeFailed,   // the output channel could not be made
        ProcessFailed // the program could not be started (missing, not executable...)
    };

    explicit TranscoderProcess(int chunkLimit, QObject *parent = nullptr);
    // Kills and reaps a transcoder that still runs.
    ~TranscoderProcess() override;

    // Starts the program. On a failure nothing runs and finished() is not emitted.
    // One process object serves one start.
    StartResult start(const QString &program, const TranscoderCommand &command);

    bool isRunning() const;

    // Kills the transcoder at once and reaps it. The remaining output and finished() (with
    // stoppedByUs() true) are delivered before this returns. Does nothing when none runs.
    void StopTranscoder();

    bool stoppedByUs() const { return m_stopped; }
    // Last line of the output that is not blank (lines end with "\n" or "\r").
    QString lastErrorLine() const;
    // Why the start failed, in the system's words.
    QString startErrorText() const { return m_startError; }
    int chunkLimit() const { return m_chunkLimit; }
    qint64 processId() const;

signals:
    void chunkRead(const QByteArray &chunk);
    // exitCode is the program's exit status; crashed when it died by a signal (also after Stop).
    void finished(int exitCode, bool crashed, const QString &lastErrorLine);

private:
    void readAvailable();
    void onFinished();
    void sendFinished();

    QProcess *m_process = nullptr;
    int m_chunkLimit;
    bool m_stopped = false;
    bool m_finishedSent = false;
    bool m_reading = false;       // handing chunks on; a nested read waits for the outer one
    bool m_finishPending = false; // the process ended while chunks were being handed on
    QByteArray m_tail; // the last few KB of output, for the error line
    QString m_startError;
};

// Probes one file and collects the report that "ffmpeg -i PATH" prints for it, within bounds:
// the report is kept up to the report limit, and a probe still running after the time limit is
// stopped and its report dropped. The probe workers beside the transcoder (ProbeWorkerPool) do it
// when they can be had, else the transcoder itself runs (" -i " path) and is stopped at the report
// limit. Several may run at once; each reports once through done(). The report is decoded as UTF-8.
class TranscoderProbe : public QObject
{
    Q_OBJECT

public:
    // Why a probe gave no report.
    enum class Failure {
        None,
        TimedOut,   // it ran past the time limit
        WorkerLost, // the probe workers died on the file, twice
        OutOfMemory // the file took more memory than a probe worker may have
    };
    Q_ENUM(Failure)

    static constexpr qsizetype DefaultReportLimit = 1024 * 1024;
    static constexpr int DefaultTimeLimitMs = 20000;

    explicit TranscoderProbe(QObject *parent = nullptr);
    ~TranscoderProbe() override;

    // Has a probe worker come up for this transcoder ahead of the first probe that needs it.
    static void WarmUp(const QString &program);

    // Bounds of the next start; 0 or less: none.
    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    void setReportLimit(qsizetype bytes) { m_reportLimit = bytes; }
    // A probe that a run waits on goes before the task list's when the probe workers are busy.
    void setUrgent(bool urgent) { m_urgent = urgent; }
    // The file's streams and length are all that is wanted: a probe worker reads them from the
    // header where the container holds them there (ProbeWorker::ask), and the report is then
    // the dump of that header. The transcoder itself always takes the full look.
    void setHeaderOnly(bool headerOnly) { m_headerOnly = headerOnly; }

    // False when the transcoder could not be started; done() is not emitted then.
    bool start(const QString &program, const QString &inputPath);
    // Kills a probe that still runs; done() follows with what was read so far.
    void StopTranscoder();
    const QString &inputPath() const { return m_inputPath; }
    // The last run was stopped by the time limit (its report is then empty).
    bool timedOut() const { return m_timedOut; }
    // Why the last run gave no report; None also when the transcoder reported nothing of use.
    Failure failure() const { return m_failure; }
    // The streams and chapters of the file, one line each, when a probe worker answered; empty
    // otherwise (see ProbeDetails).
    const QByteArray &details() const { return m_details; }

signals:
    void done(const QString &report);

private:
    bool startTranscoder();
    void workerAnswered(const ProbeWorkerAnswer &answer);
    void chunkRead(const QByteArray &chunk);
    void timeLimitReached();

    TranscoderProcess *m_process = nullptr; // made when the transcoder itself probes
    QPointer<ProbeWorkerPool> m_pool;
    quint64 m_ticket = 0;
    QTimer m_limit;
    int m_timeLimitMs = DefaultTimeLimitMs;
    qsizetype m_reportLimit = DefaultReportLimit;
    QString m_program;
    QByteArray m_report;
    QByteArray m_details;
    QString m_inputPath;
    bool m_timedOut = false;
    Failure m_failure = Failure::None;
    bool m_urgent = false;
    bool m_headerOnly = false;
};
