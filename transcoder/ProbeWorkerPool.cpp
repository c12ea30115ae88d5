#include "transcoder/ProbeWorkerPool.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>

namespace {

// Exit statuses of a program that the system could not run: the helper itself is broken
// (a library missing, say), not the file it was given.
bool CouldNotRun(int exitCode)
{
    return exitCode == 126 || exitCode == 127;
}

// A helper whose workers die this many times in a row before any of them answered, or write what
// is not an answer this many times in a row, is not used.
constexpr int DeathsBeforeGivingUp = 3;

QHash<QString, QPointer<ProbeWorkerPool>> &Pools()
{
    static QHash<QString, QPointer<ProbeWorkerPool>> pools;
    return pools;
}

// Each helper is reported once per run of the program.
void LogFallback(const QString &helperPath, const QString &reason)
{
    static QSet<QString> logged;
    if (logged.contains(helperPath))
        return;
    logged.insert(helperPath);
    qWarning().noquote() << QStringLiteral("Probing each file with the transcoder: the probe helper %1 cannot be used (%2).")
                                .arg(helperPath, reason);
}

} // namespace

QString ProbeWorkerPool::HelperName()
{
    return QStringLiteral("tessivo-probe");
}

ProbeWorkerPool *ProbeWorkerPool::ForTranscoder(const QString &transcoderPath)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || transcoderPath.isEmpty())
        return nullptr;
    const QFileInfo helper(QFileInfo(transcoderPath).absolutePath() + QLatin1Char('/') + HelperName());
    // Program folders that lead to the same helper share its workers.
    const QString key = helper.canonicalFilePath();
    if (key.isEmpty() || !helper.isFile() || !helper.isExecutable()) {
        LogFallback(helper.absoluteFilePath(), QStringLiteral("it is not there"));
        return nullptr;
    }
    QPointer<ProbeWorkerPool> &pool = Pools()[key];
    if (!pool)
        pool = new ProbeWorkerPool(key, QThread::idealThreadCount(), app);
    return pool->isUsable() ? pool.data() : nullptr;
}

ProbeWorkerPool::ProbeWorkerPool(const QString &helperPath, int workerLimit, QObject *parent)
    : QObject(parent), m_helperPath(helperPath), m_workerLimit(std::max(1, workerLimit))
{
    m_grow.setSingleShot(true);
    connect(&m_grow, &QTimer::timeout, this, [this] {
        m_growNow = true;
        dispatch();
    });
}

ProbeWorkerPool::~ProbeWorkerPool()
{
    for (Worker *worker : std::as_const(m_workers)) {
        worker->process->disconnect(this);
        delete worker->process;
        delete worker->idle;
        delete worker;
    }
}

void ProbeWorkerPool::setWorkerLimit(int limit)
{
    m_workerLimit = std::max(1, limit);
    // Idle workers beyond the limit go now; busy ones once they have answered.
    const QList<Worker *> workers = m_workers;
    for (Worker *worker : workers)
        if (m_workers.size() > m_workerLimit && worker->request.ticket == 0)
            removeWorker(worker->process);
}

QList<qint64> ProbeWorkerPool::workerProcessIds() const
{
    QList<qint64> ids;
    for (const Worker *worker : m_workers)
        if (worker->process->isRunning())
            ids << worker->process->processId();
    return ids;
}

ProbeWorkerPool::Ticket ProbeWorkerPool::ask(const QString &path, int timeLimitMs, QObject *context,
                                             AnswerHandler handler, bool urgent, bool headerOnly)
{
    const Ticket ticket = m_nextTicket++;
    Request request{ticket, path, timeLimitMs, context, std::move(handler), headerOnly};
    if (urgent)
        m_waiting.push_front(std::move(request));
    else
        m_waiting.push_back(std::move(request));
    if (!idleWorker() && !m_workers.isEmpty())
        ++m_waitedSinceIdle;
    if (m_usable)
        dispatch();
    else
        giveUp(QString());
    return ticket;
}

void ProbeWorkerPool::warmUp()
{
    if (!m_usable || !m_workers.isEmpty())
        return;
    if (Worker *worker = startWorker())
        worker->idle->start(IdleEndMs);
}

void ProbeWorkerPool::drop(Ticket ticket)
{
    const auto waiting = std::find_if(m_waiting.begin(), m_waiting.end(),
                                      [ticket](const Request &r) { return r.ticket == ticket; });
    if (waiting != m_waiting.end()) {
        m_waiting.erase(waiting);
        return;
    }
    for (Worker *worker : std::as_const(m_workers))
        if (worker->request.ticket == ticket)
            worker->request.handler = nullptr;
}

void ProbeWorkerPool::dispatch()
{
    // An answer handler that asks again lands here; the loop running already takes the file.
    if (m_dispatching)
        return;
    m_dispatching = true;
    while (m_usable && !m_waiting.empty()) {
        Worker *worker = idleWorker();
        if (!worker && m_workers.size() < m_workerLimit) {
            const qint64 grace = graceLeft();
            if (m_workers.isEmpty() || ((m_growNow || m_waitedSinceIdle >= GrowAfterFiles) && grace == 0)) {
                m_growNow = false;
                m_waitedSinceIdle = 0;
                worker = startWorker();
            } else if (!m_grow.isActive()) {
                m_grow.start(int(grace > 0 ? grace : GrowAfterMs));
            }
        }
        if (!worker)
            break;
        worker->idle->stop();
        worker->request = std::move(m_waiting.front());
        m_waiting.pop_front();
        worker->process->ask(worker->request.path, worker->request.timeLimitMs, worker->request.headerOnly);
    }
    if (m_waiting.empty()) {
        m_grow.stop();
        m_growNow = false;
    }
    m_dispatching = false;
}

ProbeWorkerPool::Worker *ProbeWorkerPool::idleWorker()
{
    for (Worker *worker : std::as_const(m_workers))
        if (worker->request.ticket == 0 && worker->process->isRunning())
            return worker;
    return nullptr;
}

qint64 ProbeWorkerPool::graceLeft() const
{
    qint64 left = 0;
    for (const Worker *worker : m_workers)
        if (!worker->answered)
            left = std::max(left, StartGraceMs - worker->started.elapsed());
    return left;
}

ProbeWorkerPool::Worker *ProbeWorkerPool::startWorker()
{
    auto *process = new ProbeWorker(m_helperPath, this);
    QString error;
    if (!process->start(&error)) {
        delete process;
        giveUp(error);
        return nullptr;
    }
    auto *worker = new Worker;
    worker->process = process;
    worker->started.start();
    worker->idle = new QTimer(this);
    worker->idle->setSingleShot(true);
    connect(worker->idle, &QTimer::timeout, this, [this, process] { removeWorker(process); });
    connect(process, &ProbeWorker::answered, this,
            [this, process](const ProbeWorkerAnswer &answer) { workerAnswered(process, answer); });
    connect(process, &ProbeWorker::ended, this, [this, process](int exitCode) { workerEnded(process, exitCode); });
    m_workers << worker;
    return worker;
}

void ProbeWorkerPool::workerAnswered(ProbeWorker *process, const ProbeWorkerAnswer &answer)
{
    const auto found = std::find_if(m_workers.begin(), m_workers.end(),
                                    [process](const Worker *w) { return w->process == process; });
    if (found == m_workers.end())
        return;
    Worker *worker = *found;
    if (answer.outcome != ProbeWorkerAnswer::Outcome::Answered) {
        // The worker is going: what the file gets depends on why, which ended() tells.
        m_lost[process] = answer.outcome;
        return;
    }
    m_everAnswered = true;
    m_deathsInARow = 0;
    // A worker that has just come up: the files still waiting get GrowAfterMs from now.
    if (!worker->answered) {
        worker->answered = true;
        if (!m_waiting.empty())
            m_grow.start(GrowAfterMs);
    }
    const Request request = std::exchange(worker->request, Request());
    if (m_workers.size() > m_workerLimit)
        removeWorker(process); // the limit was lowered while it worked
    else
        worker->idle->start(IdleEndMs);
    // The next file goes to the worker before this one's answer is handled.
    dispatch();
    deliver(request, answer);
    if (m_waiting.empty() && std::none_of(m_workers.cbegin(), m_workers.cend(),
                                          [](const Worker *w) { return w->request.ticket != 0; }))
        m_waitedSinceIdle = 0;
}

void ProbeWorkerPool::workerEnded(ProbeWorker *process, int exitCode)
{
    const auto found = std::find_if(m_workers.begin(), m_workers.end(),
                                    [process](const Worker *w) { return w->process == process; });
    if (found == m_workers.end())
        return;
    Worker *worker = *found;
    Request request = std::exchange(worker->request, Request());
    const ProbeWorkerAnswer::Outcome outcome = m_lost.value(process, ProbeWorkerAnswer::Outcome::WorkerLost);
    m_lost.remove(process);
    removeWorker(process);

    // A file too large for a worker's memory fails alone, whenever it comes.
    if (outcome == ProbeWorkerAnswer::Outcome::OutOfMemory) {
        ProbeWorkerAnswer answer;
        answer.outcome = outcome;
        deliver(request, answer);
        dispatch();
        return;
    }
    const bool garbled = outcome == ProbeWorkerAnswer::Outcome::Garbled;
    if (!m_everAnswered || garbled) {
        // No worker has answered yet, or this one wrote nonsense: the helper may be what fails,
        // not the file. A helper whose workers keep failing so is given up and its files go the
        // other way. Before any answer the file goes to the back of the line, so that the next
        // worker tries another one first; a file that got nonsense is probed the other way.
        const bool givingUp = CouldNotRun(exitCode) || ++m_deathsInARow >= DeathsBeforeGivingUp;
        if (request.ticket != 0) {
            if (givingUp || !garbled) {
                m_waiting.push_back(std::move(request));
            } else {
                ProbeWorkerAnswer answer;
                answer.outcome = ProbeWorkerAnswer::Outcome::Unavailable;
                deliver(request, answer);
            }
        }
        if (givingUp) {
            giveUp(garbled ? QStringLiteral("its workers write what is not an answer")
                           : QStringLiteral("it ends without answering, exit status %1").arg(exitCode));
            return;
        }
        dispatch();
        return;
    }
    if (request.ticket != 0) {
        if (outcome == ProbeWorkerAnswer::Outcome::WorkerLost && !request.retried) {
            // A worker dies of what is done to it too (killed, stopped): a fresh one tries the
            // file once more before it is given up, ahead of the files waiting.
            request.retried = true;
            m_waiting.push_front(std::move(request));
        } else {
            ProbeWorkerAnswer answer;
            answer.outcome = outcome;
            deliver(request, answer);
        }
    }
    dispatch();
}

void ProbeWorkerPool::removeWorker(ProbeWorker *process)
{
    const auto found = std::find_if(m_workers.begin(), m_workers.end(),
                                    [process](const Worker *w) { return w->process == process; });
    if (found == m_workers.end())
        return;
    Worker *worker = *found;
    m_workers.erase(found);
    process->disconnect(this);
    // We may be inside one of its signals.
    process->deleteLater();
    worker->idle->deleteLater();
    delete worker;
}

void ProbeWorkerPool::giveUp(const QString &reason)
{
    if (m_usable) {
        m_usable = false;
        LogFallback(m_helperPath, reason);
    }
    // The answers go out from the event loop: the asker may be inside ask() still.
    QTimer::singleShot(0, this, [this] {
        while (!m_waiting.empty()) {
            const Request request = std::move(m_waiting.front());
            m_waiting.pop_front();
            ProbeWorkerAnswer answer;
            answer.outcome = ProbeWorkerAnswer::Outcome::Unavailable;
            deliver(request, answer);
        }
    });
}

void ProbeWorkerPool::deliver(const Request &request, const ProbeWorkerAnswer &answer)
{
    if (request.handler && request.context)
        request.handler(answer);
}
