#include "tasks/TaskAdder.h"

#include "tasks/ProbeQueue.h"
#include "tasks/StoredStreams.h"
#include "tasks/TaskListModel.h"
#include "tasks/ltvItemData.h"

#include <QApplication>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

TaskAdder::TaskAdder(TaskListModel *list, QWidget *dialogOwner, QObject *parent)
    : QObject(parent)
    , MaxConcurrent(std::max(1, QThread::idealThreadCount()))
    , FList(list)
    , FDialogOwner(dialogOwner)
{
    FAppendTimer.setSingleShot(true);
    FAppendTimer.setInterval(AppendIntervalMs);
    connect(&FAppendTimer, &QTimer::timeout, this, [this] {
        AppendReadyRows();
        FinishIfDone();
    });
    FProgressTimer.setSingleShot(true);
    connect(&FProgressTimer, &QTimer::timeout, this, &TaskAdder::ShowProgress);
}

TaskAdder::~TaskAdder()
{
    // The probe queue is a child: the processes are killed and reaped with it.
    ReleaseInput();
}

void TaskAdder::AddFiles(const QStringList &paths, const QString &outputExtension)
{
    if (FAdding) {
        const int before = int(FPending.size());
        Enqueue(paths, outputExtension);
        UpdateProgress();
        if (FProbes)
            FProbes->add(PathsFrom(before));
        return;
    }

    FCaptions.clear();
    const QVector<ltvItemData> &rows = FList->records();
    FCaptions.reserve(rows.size() + paths.size());
    for (const ltvItemData &row : rows)
        FCaptions.insert(row.InputPath);
    FPending.clear();
    FNextToAppend = FAdded = FProbed = 0;
    FCancelled = false;
    Enqueue(paths, outputExtension);
    if (FPending.isEmpty()) {
        Q_EMIT finished(0, false);
        return;
    }

    // A transcoder that is not there cannot be started for any file: every row gets no results.
    const QFileInfo transcoder(TranscoderPath);
    if (!transcoder.isFile() || !transcoder.isExecutable()) {
        for (Pending &p : FPending)
            p.done = true;
        AppendReadyRows();
        FPending.clear();
        Q_EMIT finished(FAdded, false);
        return;
    }

    FAdding = true;
    HoldInput();
    FProgressTimer.start(ProgressDelayMs);
    FProbes = new ProbeQueue(TranscoderPath, MaxConcurrent, ProbeTimeLimitMs, this);
    connect(FProbes, &ProbeQueue::probed, this, &TaskAdder::ProbeDone);
    FProbes->add(PathsFrom(0));
}

void TaskAdder::Enqueue(const QStringList &paths, const QString &outputExtension)
{
    for (const QString &path : paths) {
        if (FCaptions.contains(path))
            continue;
        FCaptions.insert(path);
        FPending.append({path, outputExtension, false, {}, {}});
    }
}

QStringList TaskAdder::PathsFrom(int index) const
{
    QStringList paths;
    for (int i = index; i < FPending.size(); ++i)
        paths << FPending[i].path;
    return paths;
}

void TaskAdder::ProbeDone(int index, bool started, const QString &report, const QByteArray &details)
{
    Pending &p = FPending[index];
    // Not started: the row is added without results.
    if (started) {
        p.result = ParseProbeReport(report, p.path);
        p.streams = StoredStreams(DescribeProbedStreams(report, details));
    }
    p.done = true;
    // Rows go in at most every AppendIntervalMs: a list of thousands would otherwise be laid out
    // and painted again for every answer. The last answer puts the rest in at once.
    ++FProbed;
    if (FProbed < FPending.size()) {
        if (!FAppendTimer.isActive())
            FAppendTimer.start();
        return;
    }
    FAppendTimer.stop();
    AppendReadyRows();
    FinishIfDone();
}

void TaskAdder::AppendReadyRows()
{
    QVector<ltvItemData> batch;
    while (FNextToAppend < FPending.size() && FPending[FNextToAppend].done) {
        const Pending &p = FPending[FNextToAppend];
        ltvItemData record = NewTaskRecord(p.path, p.result, p.outputExtension);
        record.Streams = p.streams;
        batch << record;
        ++FNextToAppend;
    }
    if (batch.isEmpty())
        return;
    // Counted first: whoever watches the list may end the add while these go in.
    FAdded += int(batch.size());
    FList->append(batch);
    UpdateProgress();
}

void TaskAdder::FinishIfDone()
{
    if (FAdding && FNextToAppend >= FPending.size())
        Finish();
}

void TaskAdder::Finish()
{
    FAppendTimer.stop();
    FProgressTimer.stop();
    // What still runs after a cancel is killed here. This may run inside the queue's own signal.
    if (ProbeQueue *probes = std::exchange(FProbes, nullptr)) {
        probes->disconnect(this);
        probes->stop();
        probes->deleteLater();
    }
    if (QProgressDialog *progress = FProgress.data()) {
        FProgress = nullptr;
        progress->disconnect(this);
        progress->hide();
        progress->deleteLater();
    }
    ReleaseInput();
    FPending.clear();
    FAdding = false;
    Q_EMIT finished(FAdded, FCancelled);
}

void TaskAdder::ShowProgress()
{
    if (!FAdding || FProgress)
        return;
    FProgress = new QProgressDialog(FDialogOwner);
    FProgress->setObjectName(QStringLiteral("AddProgress"));
    FProgress->setWindowTitle(QApplication::applicationName());
    FProgress->setAccessibleName(tr("Adding files"));
    FProgress->setCancelButtonText(tr("Cancel"));
    FProgress->setAutoClose(false);
    FProgress->setAutoReset(false);
    FProgress->setMinimumDuration(0);
    connect(FProgress, &QProgressDialog::canceled, this, &TaskAdder::Cancel);
    UpdateProgress();
    FProgress->show();
    Q_EMIT progressShown();
}

void TaskAdder::UpdateProgress()
{
    if (!FProgress)
        return;
    FProgress->setMaximum(int(FPending.size()));
    FProgress->setValue(FNextToAppend);
    FProgress->setLabelText(tr("Adding files to the Task List: %1 of %2")
                                .arg(FNextToAppend)
                                .arg(FPending.size()));
}

void TaskAdder::Cancel()
{
    if (!FAdding)
        return;
    FCancelled = true;
    // Files whose probe is still running are not added; the rows probed in order go in and stay.
    FAppendTimer.stop();
    AppendReadyRows();
    if (FAdding)
        Finish();
}

void TaskAdder::HoldInput()
{
    // Watched for the whole application, so that a widget the owner gains during the add (a
    // menu, an editor) is held back as well as those it had when the add started.
    if (!FDialogOwner || FHolding)
        return;
    qApp->installEventFilter(this);
    FHolding = true;
}

void TaskAdder::ReleaseInput()
{
    if (!FHolding)
        return;
    qApp->removeEventFilter(this);
    FHolding = false;
}

bool TaskAdder::IsHeld(const QObject *watched) const
{
    // The owner and every widget under it, its own windows included; not the progress dialog,
    // which stays live.
    for (const QWidget *widget = qobject_cast<const QWidget *>(watched); widget; widget = widget->parentWidget()) {
        if (widget == FProgress.data())
            return false;
        if (widget == FDialogOwner.data())
            return true;
    }
    return false;
}

bool TaskAdder::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
        // Nothing may change the list while rows are still coming. A close is let through: the
        // window stops the add as it closes, so that a logout or a signal is never held up.
        if (!IsHeld(watched))
            return false;
        event->ignore();
        return true;
    default:
        return false;
    }
}
