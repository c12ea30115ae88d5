#include "transcoder/TranscoderProcess.h"

#include "transcoder/ProbeWorkerPool.h"

#include <QProcess>
#include <QScopedValueRollback>

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

// Enough for the transcoder's last few lines; older output is dropped.
constexpr qsizetype TailKeep = 8192;
// Bounds the reaping after a kill; a killed process normally goes within milliseconds.
constexpr int ReapTimeoutMs = 5000;

QString LastNonBlankLine(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0) {
        qsizetype start = end;
        while (start > 0 && bytes[start - 1] != '\n' && bytes[start - 1] != '\r')
            --start;
        const QString line = QString::fromUtf8(bytes.mid(start, end - start)).trimmed();
        // ffmpeg ends a failed run with a summary; the line before it says what went wrong.
        if (!line.isEmpty() && line != QLatin1String("Conversion failed!"))
            return line;
        end = start - 1;
    }
    return {};
}

bool CanMakePipe()
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        return false;
    ::close(ends[0]);
    ::close(ends[1]);
    return true;
}

} // namespace

void MakeChildDieWithUs(QProcess &process)
{
    // Runs in the child between fork and exec: the child dies with us, even when we are killed.
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have gone before the request was made.
        if (::getppid() != parent)
            ::_exit(127);
    });
}

TranscoderProcess::TranscoderProcess(int chunkLimit, QObject *parent)
    : QObject(parent), m_process(new QProcess(this)), m_chunkLimit(chunkLimit > 0 ? chunkLimit : 1)
{
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setStandardInputFile(QProcess::nullDevice());
    MakeChildDieWithUs(*m_process);
    connect(m_process, &QProcess::readyReadStandardOutput, this, &TranscoderProcess::readAvailable);
    connect(m_process, &QProcess::finished, this, &TranscoderProcess::onFinished);
}

TranscoderProcess::~TranscoderProcess()
{
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(ReapTimeoutMs);
    }
}

TranscoderProcess::StartResult TranscoderProcess::start(const QString &program, const TranscoderCommand &command)
{
    m_stopped = false;
    m_finishedSent = false;
    m_tail.clear();
    m_startError.clear();
    m_process->start(program, command.arguments, QIODevice::ReadOnly);
    // Only the exec itself is waited for; it succeeds or fails at once.
    if (m_process->waitForStarted(-1))
        return StartResult::Started;
    m_startError = m_process->errorString();
    // The pipe comes first: when none can be made now, that is why; otherwise the program itself
    // could not be run (missing, not executable, not a program, no process to give).
    return CanMakePipe() ? StartResult::ProcessFailed : StartResult::PipeFailed;
}

bool TranscoderProcess::isRunning() const
{
    return m_process->state() != QProcess::NotRunning;
}

qint64 TranscoderProcess::processId() const
{
    return m_process->processId();
}

void TranscoderProcess::StopTranscoder()
{
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_stopped = true;
    m_process->kill();
    // Reaps the child; QProcess delivers the remaining output and finished() from in here.
    m_process->waitForFinished(ReapTimeoutMs);
}

QString TranscoderProcess::lastErrorLine() const
{
    return LastNonBlankLine(m_tail);
}

void TranscoderProcess::readAvailable()
{
    if (m_reading || m_finishedSent)
        return; // the outer call drains the rest
    {
        const QScopedValueRollback<bool> guard(m_reading, true);
        for (;;) {
            const QByteArray chunk = m_process->read(m_chunkLimit);
            if (chunk.isEmpty())
                break;
            m_tail += chunk;
            if (m_tail.size() > TailKeep)
                m_tail.remove(0, m_tail.size() - TailKeep);
            emit chunkRead(chunk);
            if (m_finishedSent)
                return;
        }
    }
    if (m_finishPending)
        sendFinished();
}

void TranscoderProcess::onFinished()
{
    if (m_reading) {
        // A slot of chunkRead stopped the process; finish after the chunks being handed on.
        m_finishPending = true;
        return;
    }
    readAvailable();
    if (!m_finishedSent)
        sendFinished();
}

void TranscoderProcess::sendFinished()
{
    if (m_finishedSent)
        return;
    m_finishedSent = true;
    m_finishPending = false;
    const bool crashed = m_process->exitStatus() == QProcess::CrashExit;
    emit finished(crashed ? -1 : m_process->exitCode(), crashed, lastErrorLine());
}

// ---- TranscoderProbe ----

TranscoderProbe::TranscoderProbe(QObject *parent) : QObject(parent)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &TranscoderProbe::timeLimitReached);
}

TranscoderProbe::~TranscoderProbe()
{
    if (m_pool && m_ticket)
        m_pool->drop(m_ticket);
}

void TranscoderProbe::WarmUp(const QString &program)
{
    if (ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(program))
        pool->warmUp();
}

bool TranscoderProbe::start(const QString &program, const QString &inputPath)
{
    m_inputPath = inputPath;
    m_program = program;
    m_report.clear();
    m_details.clear();
    m_timedOut = false;
    m_failure = Failure::None;
    m_pool = ProbeWorkerPool::ForTranscoder(program);
    if (!m_pool)
        return startTranscoder();
    m_ticket = m_pool->ask(inputPath, m_timeLimitMs, this,
                           [this](const ProbeWorkerAnswer &answer) { workerAnswered(answer); }, m_urgent, m_headerOnly);
    return true;
}

bool TranscoderProbe::startTranscoder()
{
    if (!m_process) {
        m_process = new TranscoderProcess(TranscoderProcess::ProbeChunk, this);
        connect(m_process, &TranscoderProcess::chunkRead, this, &TranscoderProbe::chunkRead);
        connect(m_process, &TranscoderProcess::finished, this, [this](int, bool, const QString &) {
            m_limit.stop();
            emit done(m_timedOut ? QString() : QString::fromUtf8(m_report));
        });
    }
    if (m_process->start(m_program, ProbeCommand(m_inputPath)) != TranscoderProcess::StartResult::Started)
        return false;
    if (m_timeLimitMs > 0)
        m_limit.start(m_timeLimitMs);
    return true;
}

void TranscoderProbe::workerAnswered(const ProbeWorkerAnswer &answer)
{
    m_ticket = 0;
    switch (answer.outcome) {
    case ProbeWorkerAnswer::Outcome::Unavailable:
    case ProbeWorkerAnswer::Outcome::Garbled:
        // The helper cannot be used: the transcoder probes this file as it did before.
        m_pool = nullptr;
        if (!startTranscoder())
            emit done(QString());
        return;
    case ProbeWorkerAnswer::Outcome::TimedOut:
        m_timedOut = true;
        m_failure = Failure::TimedOut;
        emit done(QString());
        return;
    case ProbeWorkerAnswer::Outcome::WorkerLost:
        m_failure = Failure::WorkerLost;
        emit done(QString());
        return;
    case ProbeWorkerAnswer::Outcome::OutOfMemory:
        m_failure = Failure::OutOfMemory;
        emit done(QString());
        return;
    case ProbeWorkerAnswer::Outcome::Answered:
        break;
    }
    m_report = m_reportLimit > 0 ? answer.report.left(m_reportLimit) : answer.report;
    m_details = answer.details;
    emit done(QString::fromUtf8(m_report));
}

void TranscoderProbe::StopTranscoder()
{
    if (m_pool && m_ticket) {
        // The worker finishes the file unheard; what was read of it is nothing.
        m_pool->drop(std::exchange(m_ticket, 0));
        emit done(QString());
        return;
    }
    if (m_process)
        m_process->StopTranscoder();
}

void TranscoderProbe::chunkRead(const QByteArray &chunk)
{
    if (m_reportLimit <= 0) {
        m_report += chunk;
        return;
    }
    const qsizetype room = m_reportLimit - m_report.size();
    if (room <= 0)
        return; // the rest that was read before the stop took effect
    m_report += chunk.left(room);
    if (chunk.size() >= room)
        m_process->StopTranscoder();
}

void TranscoderProbe::timeLimitReached()
{
    m_timedOut = true;
    m_failure = Failure::TimedOut;
    m_process->StopTranscoder();
}
