/*
 * Runs one probe of an input through a TranscoderProcess, collecting its output up to ReportLimit
 * while a single-shot timer bounds its run time. Both the timer and a full report stop the
 * process; its finished signal then stops the timer and emits done().
 */
#include "tasks/TaskProbe.h"

#include "convert/TranscoderCommand.h"
#include "convert/TranscoderProcess.h"

TaskProbe::TaskProbe(int timeLimitMs, QObject *parent)
    : QObject(parent), m_process(new TranscoderProcess(TranscoderProcess::ProbeChunk, this))
{
    m_limit.setSingleShot(true);
    m_limit.setInterval(timeLimitMs);
    connect(&m_limit, &QTimer::timeout, this, &TaskProbe::timedOut);
    connect(m_process, &TranscoderProcess::chunkRead, this, &TaskProbe::chunkRead);
    connect(m_process, &TranscoderProcess::finished, this, [this](int, bool, const QString &) {
        m_limit.stop();
        // A probe stopped by the time limit reports an empty string rather than a partial report.
        emit done(m_timedOut ? QString() : QString::fromUtf8(m_report));
    });
}

bool TaskProbe::start(const QString &program, const QString &inputPath)
{
    m_report.clear();
    // Clearing the report and the timeout flag lets the same probe be started again.
    m_timedOut = false;
    if (m_process->start(program, ProbeCommand(inputPath)) != TranscoderProcess::StartResult::Started)
        return false;
    m_limit.start();
    return true;
}

void TaskProbe::StopTranscoder()
{
    m_process->StopTranscoder();
}

void TaskProbe::chunkRead(const QByteArray &chunk)
{
    const qsizetype room = ReportLimit - m_report.size();
    if (room <= 0)
        return; // the rest that was read before the stop took effect
    m_report += chunk.left(room);
    // With 1,048,000 bytes held and a 1,000-byte chunk, room is 576: those are kept and the
    // transcoder is stopped.
    if (chunk.size() >= room)
        m_process->StopTranscoder();
}

void TaskProbe::timedOut()
{
    m_timedOut = true;
    m_process->StopTranscoder();
}
