#pragma once

#include "tasks/ProbeReport.h"
#include "transcoder/TranscoderProcess.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QProgressDialog>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <QVector>

#include <utility>

class ProbeQueue;

class TaskListModel;
class QWidget;

// Adds input files to the task list. Each file is probed by the transcoder; the probes of one add
// run side by side (as many as the machine has cores) while the event loop goes on. Rows are
// appended in the order the files were given, each with its results; finished() tells when every
// row is in. An add that lasts longer than half a second shows a progress dialog whose Cancel
// stops adding further files and keeps the rows already added. While an add runs, user input to
// the window (the dialog owner) is held back, except to that dialog; closing a window is not.
class TaskAdder : public QObject
{
    Q_OBJECT

public:
    TaskAdder(TaskListModel *list, QWidget *dialogOwner, QObject *parent = nullptr);
    ~TaskAdder() override;

    QString TranscoderPath;
    int MaxConcurrent;
    int ProgressDelayMs = 500;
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
    // Stops the add that runs, as the progress dialog's Cancel does: the probes still running are
    // killed, the rows in place stay, and finished() is emitted before this returns. Nothing when
    // no add runs.
    void Cancel();
    // The progress dialog while one is shown, else nullptr.
    QProgressDialog *Progress() const { return FProgress; }

Q_SIGNALS:
    void progressShown();
    // The add has ended: added rows went in; cancelled when Cancel cut it short.
    void finished(int added, bool cancelled);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Pending
    {
        QString path;
        QString outputExtension;
        bool done = false;
        ProbeResult result;
        QString streams; // FormatProbeDetails of what the probe found
    };

    void Enqueue(const QStringList &paths, const QString &outputExtension);
    QStringList PathsFrom(int index) const;
    void ProbeDone(int index, bool started, const QString &report, const QByteArray &details);
    void AppendReadyRows();
    void ShowProgress();
    void UpdateProgress();
    void FinishIfDone();
    void Finish();
    void HoldInput();
    void ReleaseInput();
    bool IsHeld(const QObject *watched) const;

    TaskListModel *FList;
    QPointer<QWidget> FDialogOwner;
    QSet<QString> FCaptions;
    QVector<Pending> FPending;
    int FNextToAppend = 0;
    int FProbed = 0; // probes of this add that have ended
    int FAdded = 0;
    bool FAdding = false;
    bool FCancelled = false;
    ProbeQueue *FProbes = nullptr;
    QPointer<QProgressDialog> FProgress;
    QTimer FAppendTimer;
    QTimer FProgressTimer;
    // Input to the owner's widgets is held back while this add runs.
    bool FHolding = false;
};
