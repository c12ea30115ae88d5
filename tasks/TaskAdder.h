#pragma once

#include "tasks/ProbeReport.h"
#include "transcoder/TranscoderProcess.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <utility>

class ProbeQueue;
class TaskListModel;

// Adds input files to the task list. Each file is probed by the transcoder; the probes of one add
// run side by side (as many as the machine has cores) while the event loop goes on. Rows are
// appended in the order the files were given, each with its results; finished() tells when every
// row is in. Cancel stops adding further files and keeps the rows already added. The window
// shows an add's progress and holds its input back meanwhile (TaskAddProgress). A row whose probe
// failed (out of time, its probe workers lost) has no results, and its tool tip says why.
class TaskAdder : public QObject
{
    Q_OBJECT

public:
    explicit TaskAdder(TaskListModel *list, QObject *parent = nullptr);
    ~TaskAdder() override;

    QString TranscoderPath;
    int MaxConcurrent;
    // Rows whose probes have ended are put in together, at most this often.
    static constexpr int AppendIntervalMs = 50;
    // A probe still running after this long is stopped; its file is added without results.
    int ProbeTimeLimitMs = TranscoderProbe::DefaultTimeLimitMs;

    // Starts adding the files in this order and returns at once; a path that is already a row's
    // caption, or that came earlier in this add, is skipped (exact text, letter case counts).
    // Called again while an add runs, the files join that add. finished() follows once every row
    // is in; before this returns when nothing needs a probe (no new path, no transcoder).
    void AddFiles(const QStringList &paths, const QString &outputExtension);

    bool IsAdding() const { return FAdding; }
    // Stops the add that runs: the probes still running are killed, the rows in place stay, and
    // finished() is emitted before this returns. Nothing when no add runs.
    void Cancel();
    // Of the add that runs: the rows it has put in, and the files it adds.
    int Appended() const { return FNextToAppend; }
    int Total() const { return int(FPending.size()); }

    // Why a probe gave no results, as a row's tool tip says it; empty for None.
    static QString ProbeFailureText(TranscoderProbe::Failure failure);

Q_SIGNALS:
    // An add that probes has begun.
    void started();
    // Rows went in, or files joined the add: Appended() and Total() say how far it is.
    void progressed();
    // The add has ended: added rows went in; cancelled when Cancel cut it short.
    void finished(int added, bool cancelled);

private:
    struct Pending
    {
        QString path;
        QString outputExtension;
        bool done = false;
        ProbeResult result;
        QString streams; // FormatProbeDetails of what the probe found
        TranscoderProbe::Failure failure = TranscoderProbe::Failure::None;
    };

    void Enqueue(const QStringList &paths, const QString &outputExtension);
    QStringList PathsFrom(int index) const;
    void ProbeDone(int index, bool started, const QString &report, const QByteArray &details,
                   TranscoderProbe::Failure failure);
    void AppendReadyRows();
    void FinishIfDone();
    void Finish();

    TaskListModel *FList;
    QSet<QString> FCaptions;
    QVector<Pending> FPending;
    int FNextToAppend = 0;
    int FProbed = 0; // probes of this add that have ended
    int FAdded = 0;
    bool FAdding = false;
    bool FCancelled = false;
    ProbeQueue *FProbes = nullptr;
    QTimer FAppendTimer;
};
