/*
 * Runs TranscoderProbe objects over queued paths. add appends paths and calls startMore, which
 * starts probes while fewer than m_maxConcurrent are running. Each probe's done handler frees its
 * slot, starts more probes and then emits probed. stop sets a flag that keeps startMore from
 * starting anything, and it kills the running probes after disconnecting them.
 */
#include "tasks/ProbeQueue.h"

#include <QScopedValueRollback>

#include <algorithm>

ProbeQueue::ProbeQueue(const QString &transcoderPath, int maxConcurrent, int timeLimitMs, QObject *parent)
    : QObject(parent), m_transcoderPath(transcoderPath), m_maxConcurrent(std::max(1, maxConcurrent)),
      m_timeLimitMs(timeLimitMs)
{
}

ProbeQueue::~ProbeQueue()
{
    stop();
}

void ProbeQueue::add(const QStringList &paths)
{
    m_paths += paths;
    startMore();
}

void ProbeQueue::stop()
{
    m_stopped = true;
    // The list is copied and cleared first, so nothing touching m_running during the loop meets a
    // probe that is being killed.
    const QList<TranscoderProbe *> running = m_running;
    m_running.clear();
    for (TranscoderProbe *probe : running) {
        // Disconnecting before the kill keeps a killed probe's done signal from reaching the
        // handler and being reported.
        probe->disconnect(this);
        probe->StopTranscoder();
        probe->deleteLater();
    }
}

void ProbeQueue::startMore()
{
    // A slot of probed() that adds files lands here again: the loop already running takes them.
    if (m_starting)
        return;
    const QScopedValueRollback<bool> guard(m_starting, true);
    while (!m_stopped && m_running.size() < m_maxConcurrent && m_next < m_paths.size()) {
        // The index is the file's position in m_paths. It stays valid across later add calls and
        // is what probed reports.
        const int index = m_next++;
        auto *probe = new TranscoderProbe(this);
        probe->setTimeLimit(m_timeLimitMs);
        probe->setHeaderOnly(m_headerOnly);
        // Runs when the probe ends, removing the probe from the running list before anything else.
        connect(probe, &TranscoderProbe::done, this, [this, probe, index](const QString &report) {
            m_running.removeOne(probe);
            // deleteLater, rather than delete, keeps the probe alive for details() and failure()
            // in the emit below.
            probe->deleteLater();
            // The next file first: a probe worker takes it while this one's report is handled.
            startMore();
            emit probed(index, true, report, probe->details(), probe->failure());
        });
        if (probe->start(m_transcoderPath, m_paths.at(index))) {
            m_running << probe;
            continue;
        }
        // A probe that failed to start never entered m_running. It is reported with started false,
        // and the loop goes on with the next file.
        delete probe;
        emit probed(index, false, QString(), QByteArray(), TranscoderProbe::Failure::None);
    }
}
