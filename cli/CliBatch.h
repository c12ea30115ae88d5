#pragma once

#include "cli/CliJobOutput.h"
#include "cli/CliOptions.h"
#include "cli/CliReporter.h"
#include "convert/ConversionJob.h"
#include "storage/StorageLocations.h"
#include "tasks/TaskListModel.h"
#include "transcoder/TranscoderProcess.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <optional>

class ConversionEngine;
class ProbeQueue;

// One run of the command-line tool: checks what was asked for, probes the inputs as the window
// adds them, converts them with the batch engine and tells on the given streams how it goes
// (CliReporter: results on out; errors, failed tasks and progress on err). Everything runs from
// the event loop.
//
// The tasks live in a TaskListModel, as in the window: the run's jobs are read from its rows, and
// each task's status and percentage are written back to its row.
class CliBatch : public QObject
{
    Q_OBJECT

public:
    // Exit statuses.
    static constexpr int AllComplete = 0;
    static constexpr int SomeFailed = 1;
    static constexpr int BadUsage = 2;

    // terminal: err is a terminal, where the progress line is redrawn in place.
    CliBatch(const StorageLocations &locations, std::FILE *out, std::FILE *err, bool terminal,
             QObject *parent = nullptr);
    ~CliBatch() override;

    // The exit status when the work is done at once (help, listing, bad usage); otherwise the
    // run goes on and finished() tells its status.
    std::optional<int> start(const CliOptions &options);
    // A termination signal: transcoders and probes are killed, temporary files removed; the run
    // then finishes with 128 + the signal's number.
    void interrupt(int signalNumber);

    // The tasks: one row per input taken, in the order named.
    const TaskListModel &tasks() const { return m_tasks; }

Q_SIGNALS:
    void finished(int exitStatus);

private:
    std::optional<int> prepare(const CliOptions &options);
    void startProbes();
    void recordProbe(int index, const QString &report, const QByteArray &details);
    void probeFailed(int index, TranscoderProbe::Failure failure);
    void startConversion();
    void jobStarted(int job);
    void jobFinished(int job, JobOutcome outcome, const QString &reason);
    void runFinished(RunEnd end);
    void tick();
    int percentDone() const;
    void jobOutput(int job, const QByteArray &chunk);
    void jobProgress(int job);
    void showProgress(bool force);
    void drawProgress(int percent, bool force);
    void finish(int exitStatus);
    ConversionJob jobOf(int task) const;

    StorageLocations m_locations;
    std::FILE *m_out;
    std::FILE *m_err;
    bool m_terminal;

    CliOptions m_options;
    QString m_transcoder;
    QString m_outputFolder;
    QString m_outputExtension;
    QString m_profileArguments;
    std::optional<QString> m_tracks;
    EncodeChoices m_encode;
    QStringList m_inputs;
    // The tasks as the window's list holds them: one row per input, in the inputs' order, with
    // the status the run gives each.
    TaskListModel m_tasks;
    ProbeQueue *m_probes = nullptr;
    int m_probesDone = 0;
    QList<bool> m_probed; // per input: its probe has answered

    ConversionEngine *m_engine = nullptr;
    QTimer m_clock;
    int m_elapsed = 0;
    std::optional<int> m_remaining; // none before the first estimate
    std::unique_ptr<CliReporter> m_reporter;
    QList<CliJobOutput> m_jobOutputs; // per task: its transcoder's lines and rates
    QList<QElapsedTimer> m_jobClocks; // per task: since it started
    int m_failed = 0;
    int m_stopped = 0;
    bool m_runEnded = false; // every task ended complete or failed
    // Named inputs that could not be taken (missing, of another kind, an unreadable list file).
    int m_passedOver = 0;
    // Inputs whose probe failed: converted all the same, but the batch did not do all it should.
    int m_notProbed = 0;
    int m_complete = 0;
    int m_signal = 0;
    bool m_finished = false;
};
