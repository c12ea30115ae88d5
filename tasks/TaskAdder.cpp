#include "tasks/TaskAdder.h"

#include "tasks/ProbeQueue.h"
#include "tasks/StoredStreams.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskRecordIO.h"
#include "tasks/ltvItemData.h"

#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <algorithm>

TaskAdder::TaskAdder(TaskListModel *list, QObject *parent)
    : QObject(parent)
    , MaxConcurrent(std::max(1, QThread::idealThreadCount()))
    , FList(list)
{
    FAppendTimer.setSingleShot(true);
    FAppendTimer.setInterval(AppendIntervalMs);
    connect(&FAppendTimer, &QTimer::timeout, this, [this] {
        AppendReadyRows();
        FinishIfDone();
    });
}

// The probe queue is a child: the processes are killed and reaped with it.
TaskAdder::~TaskAdder() = default;

void TaskAdder::AddFiles(const QStringList &paths, const QString &outputExtension)
{
    if (FAdding) {
        const int before = int(FPending.size());
        Enqueue(paths, outputExtension);
        Q_EMIT progressed();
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
    Q_EMIT started();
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
        FPending.append({path, outputExtension, false, {}, {}, TranscoderProbe::Failure::None});
    }
}

QStringList TaskAdder::PathsFrom(int index) const
{
    QStringList paths;
    for (int i = index; i < FPending.size(); ++i)
        paths << FPending[i].path;
    return paths;
}

void TaskAdder::ProbeDone(int index, bool started, const QString &report, const QByteArray &details,
                          TranscoderProbe::Failure failure)
{
    Pending &p = FPending[index];
    p.failure = failure;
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
    QStringList failures; // per row of the batch: why its probe gave nothing
    while (FNextToAppend < FPending.size() && FPending[FNextToAppend].done) {
        const Pending &p = FPending[FNextToAppend];
        ltvItemData record = NewTaskRecord(p.path, p.result, p.outputExtension);
        record.Streams = p.streams;
        batch << record;
        failures << ProbeFailureText(p.failure);
        ++FNextToAppend;
    }
    if (batch.isEmpty())
        return;
    // Counted first: whoever watches the list may end the add while these go in.
    FAdded += int(batch.size());
    const int firstRow = FList->count();
    FList->append(batch);
    // A failed probe is not left to look like a file without a length.
    for (int i = 0; i < batch.size() && firstRow + i < FList->count(); ++i) {
        if (!failures[i].isEmpty() && FList->text(firstRow + i, 0) == batch[i].InputPath)
            FList->setToolTip(firstRow + i, TaskRowToolTip(FList, firstRow + i, failures[i]));
    }
    Q_EMIT progressed();
}

void TaskAdder::FinishIfDone()
{
    if (FAdding && FNextToAppend >= FPending.size())
        Finish();
}

void TaskAdder::Finish()
{
    FAppendTimer.stop();
    // What still runs after a cancel is killed here. This may run inside the queue's own signal.
    if (ProbeQueue *probes = std::exchange(FProbes, nullptr)) {
        probes->disconnect(this);
        probes->stop();
        probes->deleteLater();
    }
    FPending.clear();
    FAdding = false;
    Q_EMIT finished(FAdded, FCancelled);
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

QString TaskAdder::ProbeFailureText(TranscoderProbe::Failure failure)
{
    switch (failure) {
    case TranscoderProbe::Failure::None:
        break;
    case TranscoderProbe::Failure::TimedOut:
        return tr("Not probed: its probe ran out of time.");
    case TranscoderProbe::Failure::WorkerLost:
        return tr("Not probed: the probe ended twice while reading this file.");
    case TranscoderProbe::Failure::OutOfMemory:
        return tr("Not probed: the file needs more memory than a probe may take.");
    }
    return QString();
}
