#pragma once

#include "transcoder/TranscoderProcess.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// Probes files with the transcoder, up to a number at once, started in the order the files were
// added. Each file is reported once through probed(), as its probe ends: started is false when the
// transcoder could not be run for it (the queue goes on with the next file); the report is empty
// when the probe ran out of time. details are the probe worker's lines about the file's streams
// (empty when the transcoder itself probed); failure says why a probe that started gave no report.
// Probes killed by stop() are not reported.
class ProbeQueue : public QObject
{
    Q_OBJECT

public:
    ProbeQueue(const QString &transcoderPath, int maxConcurrent, int timeLimitMs, QObject *parent = nullptr);
    // Kills the probes that still run.
    ~ProbeQueue() override;

    // Appends files, numbered on from those added before, and starts what may start.
    void add(const QStringList &paths);
    // Probes started from now on want only the files' streams and lengths
    // (TranscoderProbe::setHeaderOnly).
    void setHeaderOnly(bool headerOnly) { m_headerOnly = headerOnly; }
    // Kills the running probes; nothing further starts or is reported.
    void stop();

    int runningCount() const { return static_cast<int>(m_running.size()); }

Q_SIGNALS:
    void probed(int index, bool started, const QString &report, const QByteArray &details,
                TranscoderProbe::Failure failure);

private:
    void startMore();

    QString m_transcoderPath;
    int m_maxConcurrent;
    int m_timeLimitMs;
    QStringList m_paths;
    int m_next = 0;
    bool m_stopped = false;
    bool m_starting = false;
    bool m_headerOnly = false;
    QList<TranscoderProbe *> m_running;
};
