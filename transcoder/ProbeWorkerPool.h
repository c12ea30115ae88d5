#pragma once

#include "transcoder/ProbeWorker.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>

// The probe workers (tessivo-probe, beside the transcoder in the program folder) shared by all
// probes of the program: up to one worker per core, the first started when a file comes, another
// when files have waited a while on busy workers, each left to end after a minute without work. Files are handed out in the order they were
// asked for. A worker that dies or is killed is replaced; its file is tried once more by a fresh
// worker, then answered WorkerLost. A file whose worker wrote what is not an answer is answered
// Unavailable. When the helper is missing or cannot be run, or its workers die before any has
// answered or write nonsense three times in a row, the pool says so once in the log and every
// probe goes back to the transcoder, one process a file.
class ProbeWorkerPool : public QObject
{
    Q_OBJECT

public:
    using Ticket = quint64;
    using AnswerHandler = std::function<void(const ProbeWorkerAnswer &)>;

    static constexpr int IdleEndMs = 60000;
    // Starting a worker costs tens of milliseconds of processor time, which a batch of a few
    // files would lose to as many workers as there are cores. So one more starts only when files
    // have waited GrowAfterMs on end, or GrowAfterFiles of them have had to wait since the
    // workers last had nothing to do; a worker still starting counts as busy for StartGraceMs,
    // or until it first answers.
    static constexpr int GrowAfterMs = 50;
    static constexpr int GrowAfterFiles = 4;
    static constexpr int StartGraceMs = 300;

    // The file name of the helper in the program folder.
    static QString HelperName();
    // The pool of the helper beside this transcoder, made on first use; nullptr when there is no
    // usable helper there (the caller probes with the transcoder itself then).
    static ProbeWorkerPool *ForTranscoder(const QString &transcoderPath);

    ProbeWorkerPool(const QString &helperPath, int workerLimit, QObject *parent = nullptr);
    ~ProbeWorkerPool() override;

    // Queues a file. The handler is called once, from the event loop or from within a later
    // call of ours, never from within ask(), unless the context is gone or the file is dropped
    // first. Unavailable answers mean: probe it another way.
    // An urgent file goes before those waiting (a run waits on it; the task list does not).
    // headerOnly: see ProbeWorker::ask.
    Ticket ask(const QString &path, int timeLimitMs, QObject *context, AnswerHandler handler, bool urgent = false,
               bool headerOnly = false);
    // Starts a worker when none runs, so that the first file need not wait for one to come up.
    void warmUp();
    // Forgets a file: its handler is not called. A worker already on it finishes it unheard.
    void drop(Ticket ticket);

    bool isUsable() const { return m_usable; }
    void setWorkerLimit(int limit);
    int workerLimit() const { return m_workerLimit; }
    int workerCount() const { return int(m_workers.size()); }
    // The process ids of the workers that run now.
    QList<qint64> workerProcessIds() const;

private:
    struct Request
    {
        Ticket ticket = 0;
        QString path;
        int timeLimitMs = 0;
        QPointer<QObject> context;
        AnswerHandler handler;
        bool headerOnly = false;
        bool retried = false; // a worker died on it once already
    };
    struct Worker
    {
        ProbeWorker *process = nullptr;
        Request request; // the file in hand; ticket 0 when idle
        QTimer *idle = nullptr;
        bool answered = false; // it has come up
        QElapsedTimer started;
    };

    void dispatch();
    Worker *startWorker();
    Worker *idleWorker();
    // How much longer a worker that has not yet answered counts as coming up; 0: none does.
    qint64 graceLeft() const;
    void workerAnswered(ProbeWorker *process, const ProbeWorkerAnswer &answer);
    void workerEnded(ProbeWorker *process, int exitCode);
    void giveUp(const QString &reason);
    void removeWorker(ProbeWorker *process);
    static void deliver(const Request &request, const ProbeWorkerAnswer &answer);

    QString m_helperPath;
    int m_workerLimit;
    bool m_usable = true;
    bool m_everAnswered = false;
    // Workers that died before any had answered, or wrote what is not an answer, since the last answer.
    int m_deathsInARow = 0;
    bool m_dispatching = false;
    Ticket m_nextTicket = 1;
    std::deque<Request> m_waiting;
    QList<Worker *> m_workers;
    QTimer m_grow;         // runs while files wait on busy workers
    bool m_growNow = false; // they have waited long enough: one more worker may start
    int m_waitedSinceIdle = 0; // files that found every worker busy since the workers were last idle
    // Why a worker's file is lost, between its answered() and its ended().
    QHash<ProbeWorker *, ProbeWorkerAnswer::Outcome> m_lost;
};
