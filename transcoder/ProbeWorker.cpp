#include "transcoder/ProbeWorker.h"

#include "transcoder/ProbeFrame.h"
#include "transcoder/TranscoderProcess.h"

#include <QFile>
#include <QProcess>

namespace {

constexpr int ReapTimeoutMs = 5000;

// Whether the process is stopped by a signal (SIGSTOP, SIGTSTP) or a tracer: the third field of
// /proc/PID/stat, after the name in parentheses, which may itself hold any character.
bool IsStopped(qint64 processId)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (processId <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.read(4096);
    const qsizetype nameEnd = text.lastIndexOf(')');
    if (nameEnd < 0 || nameEnd + 2 >= text.size())
        return false;
    const char state = text.at(nameEnd + 2);
    return state == 'T' || state == 't';
}

} // namespace

ProbeWorker::ProbeWorker(const QString &program, QObject *parent)
    : QObject(parent), m_process(new QProcess(this)), m_program(program)
{
    // What the worker prints beside its answers is not ours to show.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    MakeChildDieWithUs(*m_process);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        fail(IsStopped(m_process->processId()) ? ProbeWorkerAnswer::Outcome::WorkerLost
                                               : ProbeWorkerAnswer::Outcome::TimedOut);
    });
    connect(m_process, &QProcess::readyReadStandardOutput, this, &ProbeWorker::readAvailable);
    connect(m_process, &QProcess::finished, this, &ProbeWorker::onFinished);
}

ProbeWorker::~ProbeWorker()
{
    m_process->disconnect(this);
    if (m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(ReapTimeoutMs);
    }
}

bool ProbeWorker::start(QString *error)
{
    m_process->start(m_program, {}, QIODevice::ReadWrite);
    // Only the exec is waited for; it succeeds or fails at once.
    if (m_process->waitForStarted(-1))
        return true;
    if (error)
        *error = m_process->errorString();
    m_ended = true;
    return false;
}

bool ProbeWorker::isRunning() const
{
    return !m_ended && m_process->state() != QProcess::NotRunning;
}

qint64 ProbeWorker::processId() const
{
    return m_process->processId();
}

void ProbeWorker::ask(const QString &path, int timeLimitMs, bool headerOnly)
{
    m_busy = true;
    m_buffer.clear();
    QByteArray request = path.toLocal8Bit();
    // A name cannot hold a NUL; one that does is asked for as the part before it, as the
    // system would read it.
    const qsizetype nul = request.indexOf('\0');
    if (nul >= 0)
        request.truncate(nul);
    // A relative name that starts with the header-only mark is asked for as "./name".
    if (request.startsWith(ProbeHeaderOnlyMark))
        request.prepend("./");
    if (headerOnly)
        request.prepend(ProbeHeaderOnlyMark);
    request.append('\0');
    m_process->write(request);
    if (timeLimitMs > 0)
        m_limit.start(timeLimitMs);
}

void ProbeWorker::readAvailable()
{
    m_buffer += m_process->readAllStandardOutput();
    if (!m_busy) {
        // Nothing was asked: whatever this is, the worker is out of step.
        if (!m_buffer.isEmpty())
            fail(ProbeWorkerAnswer::Outcome::Garbled);
        return;
    }
    takeFrame();
}

bool ProbeWorker::takeFrame()
{
    ProbeFrame frame = ReadProbeFrame(m_buffer);
    if (frame.state == ProbeFrame::State::Broken) {
        fail(ProbeWorkerAnswer::Outcome::Garbled);
        return false;
    }
    if (frame.state == ProbeFrame::State::Incomplete)
        return false;
    ProbeWorkerAnswer answer;
    answer.report = std::move(frame.report);
    answer.details = std::move(frame.details);
    m_buffer.clear();
    m_limit.stop();
    m_busy = false;
    emit answered(answer);
    return true;
}

void ProbeWorker::fail(ProbeWorkerAnswer::Outcome outcome)
{
    m_limit.stop();
    const bool wasBusy = m_busy;
    m_busy = false;
    m_buffer.clear();
    if (m_process->state() != QProcess::NotRunning) {
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(ReapTimeoutMs);
    }
    const bool endNow = !m_ended;
    m_ended = true;
    if (wasBusy) {
        ProbeWorkerAnswer answer;
        answer.outcome = outcome;
        emit answered(answer);
    }
    if (endNow)
        emit ended(-1);
}

void ProbeWorker::onFinished()
{
    // An answer written just before the end still counts.
    m_buffer += m_process->readAllStandardOutput();
    if (m_busy && !m_buffer.isEmpty())
        takeFrame();
    const int exitCode = m_process->exitStatus() == QProcess::CrashExit ? -1 : m_process->exitCode();
    m_limit.stop();
    const bool wasBusy = m_busy;
    m_busy = false;
    if (m_ended)
        return;
    m_ended = true;
    if (wasBusy) {
        ProbeWorkerAnswer answer;
        answer.outcome = exitCode == OutOfMemoryExit ? ProbeWorkerAnswer::Outcome::OutOfMemory
                                                     : ProbeWorkerAnswer::Outcome::WorkerLost;
        emit answered(answer);
    }
    emit ended(exitCode);
}
