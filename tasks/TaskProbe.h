#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class TranscoderProcess;

// One probe of an input for the task list, with bounds: the report is kept up to ReportLimit
// bytes (the parse needs only its start; a transcoder that prints without end is stopped there),
// and a transcoder still running after the time limit is stopped and its report dropped, so the
// file is added without a length or size. Reports once through done().
class TaskProbe : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype ReportLimit = 1024 * 1024;
    static constexpr int DefaultTimeLimitMs = 20000;

    explicit TaskProbe(int timeLimitMs = DefaultTimeLimitMs, QObject *parent = nullptr);

    // False when the transcoder could not be started; done() is not emitted then.
    bool start(const QString &program, const QString &inputPath);
    // Kills a probe that still runs; done() follows with what was read so far.
    void StopTranscoder();

signals:
    void done(const QString &report);

private:
    void chunkRead(const QByteArray &chunk);
    void timedOut();

    TranscoderProcess *m_process;
    QTimer m_limit;
    QByteArray m_report;
    bool m_timedOut = false;
};
