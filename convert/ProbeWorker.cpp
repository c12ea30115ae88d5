/*
 * Drives a helper process that answers one path at a time. ask() writes the path, ended by a NUL,
 * and starts an optional time limit. The output gathers in m_buffer, and takeFrame() reads one
 * frame from it: a header line made of a start marker and two decimal sizes, then the report
 * bytes, then the details bytes, then an end marker. Any bytes out of this form, a timeout or
 * kill() go to fail(), which kills the process. fail() and onFinished() set m_ended, so ended() is
 * emitted at most once, and a pending request gets an outcome in answered().
 */
#include "convert/ProbeWorker.h"

#include "convert/TranscoderProcess.h"

#include <QProcess>

namespace {

const QByteArray FrameStart = QByteArrayLiteral("TESSIVO-PROBE ");
const QByteArray FrameEnd = QByteArrayLiteral("TESSIVO-PROBE-END\n");
// "TESSIVO-PROBE 1048576 1048576\n" with room to spare.
constexpr qsizetype HeaderLimit = 64;
constexpr int ReapTimeoutMs = 5000;

bool ReadCount(const QByteArray &text, qsizetype &count)
{
    // At most nine digits keeps each count below 10^9, so their sum cannot overflow before it is
    // checked against FrameLimit; a sign or a blank is refused.
    if (text.isEmpty() || text.size() > 9)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    count = text.toLongLong();
    return true;
}

} // namespace

ProbeWorker::ProbeWorker(const QString &program, QObject *parent)
    : QObject(parent), m_process(new QProcess(this)), m_program(program)
{
    // What the worker prints beside its answers is not ours to show.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    MakeChildDieWithUs(*m_process);
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] { fail(ProbeWorkerAnswer::Outcome::TimedOut); });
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
    // No arguments; opened for writing too, since the requests go to the helper's standard input.
    m_process->start(m_program, {}, QIODevice::ReadWrite);
    // Only the exec is waited for; it succeeds or fails at once.
    if (m_process->waitForStarted(-1))
        return true;
    if (error)
        *error = m_process->errorString();
    // With m_ended set, isRunning() is false from here on.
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

void ProbeWorker::ask(const QString &path, int timeLimitMs)
{
    m_busy = true;
    m_buffer.clear();
    QByteArray request = path.toLocal8Bit();
    // A name cannot hold a NUL; one that does is asked for as the part before it, as the
    // system would read it.
    const qsizetype nul = request.indexOf('\0');
    if (nul >= 0)
        request.truncate(nul);
    // The NUL ends the request, which is why a path cannot hold one.
    request.append('\0');
    m_process->write(request);
    // A limit of zero or less means the request waits with no time limit.
    if (timeLimitMs > 0)
        m_limit.start(timeLimitMs);
}

void ProbeWorker::kill()
{
    fail(ProbeWorkerAnswer::Outcome::WorkerLost);
}

void ProbeWorker::readAvailable()
{
    m_buffer += m_process->readAllStandardOutput();
    if (!m_busy) {
        // Nothing was asked: whatever this is, the worker is out of step.
        if (!m_buffer.isEmpty())
            fail(ProbeWorkerAnswer::Outcome::WorkerLost);
        return;
    }
    takeFrame();
}

bool ProbeWorker::takeFrame()
{
    const qsizetype newline = m_buffer.indexOf('\n');
    if (newline < 0) {
        // Before the newline comes, the bytes so far must start the marker and stay within
        // HeaderLimit; bytes that do not fail at once, and do not wait for more.
        if (m_buffer.size() > HeaderLimit || !FrameStart.startsWith(m_buffer.left(FrameStart.size())))
            fail(ProbeWorkerAnswer::Outcome::WorkerLost);
        return false;
    }
    const QByteArray header = m_buffer.left(newline);
    const QList<QByteArray> fields = header.mid(FrameStart.size()).split(' ');
    qsizetype reportSize = 0;
    qsizetype detailsSize = 0;
    if (newline > HeaderLimit || !header.startsWith(FrameStart) || fields.size() != 2
        || !ReadCount(fields[0], reportSize) || !ReadCount(fields[1], detailsSize)
        || reportSize + detailsSize > FrameLimit) {
        fail(ProbeWorkerAnswer::Outcome::WorkerLost);
        return false;
    }
    const qsizetype bodyStart = newline + 1;
    // The header's sizes give the frame's full length: with the newline at 20 and sizes 3 and 5,
    // the body starts at 21 and the frame needs 21 + 8 bytes plus the end marker.
    const qsizetype frameSize = bodyStart + reportSize + detailsSize + FrameEnd.size();
    if (m_buffer.size() < frameSize)
        return false;
    // More bytes than one frame holds means the helper wrote past its answer, which nothing asked
    // for.
    if (m_buffer.size() > frameSize
        || m_buffer.mid(bodyStart + reportSize + detailsSize, FrameEnd.size()) != FrameEnd) {
        fail(ProbeWorkerAnswer::Outcome::WorkerLost);
        return false;
    }
    ProbeWorkerAnswer answer;
    answer.report = m_buffer.mid(bodyStart, reportSize);
    answer.details = m_buffer.mid(bodyStart + reportSize, detailsSize);
    // The state is reset before the emit, so a slot may call ask() again from inside answered().
    m_buffer.clear();
    m_limit.stop();
    m_busy = false;
    m_answered = true;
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
        // Disconnected before the kill: otherwise onFinished would run during the wait, find
        // m_ended still false and emit ended a second time.
        m_process->disconnect(this);
        m_process->kill();
        m_process->waitForFinished(ReapTimeoutMs);
    }
    // If onFinished came first, ended was already emitted and is not emitted again.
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
    // A crash reports -1, the same code fail() uses.
    const int exitCode = m_process->exitStatus() == QProcess::CrashExit ? -1 : m_process->exitCode();
    m_limit.stop();
    const bool wasBusy = m_busy;
    m_busy = false;
    // After fail() or a failed start, nothing is emitted again.
    if (m_ended)
        return;
    m_ended = true;
    // When the helper ended with a request pending and no complete frame, that request is answered
    // WorkerLost.
    if (wasBusy) {
        ProbeWorkerAnswer answer;
        answer.outcome = ProbeWorkerAnswer::Outcome::WorkerLost;
        emit answered(answer);
    }
    emit ended(exitCode);
}
