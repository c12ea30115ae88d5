/*
 * Drives a batch run from the window's side. Start checks the output folder and builds the
 * profile's arguments; RunConversion resets the view and counters and hands the engine one job per
 * task row. The engine's signals, each wrapped by Guarded, then update rows, bars and labels until
 * RunFinished picks the ending. CurrentRow, TaskPosition and TaskLength describe the task that
 * started last and feed the current bar, while m_clipLengths, filled in row order at start, gives
 * every row's length. Every ending emits runIdle and then runEnded through EndRun.
 */
#include "app/TConversionRun.h"

#include "convert/ConversionEngine.h"
#include "convert/ConversionProgress.h"
#include "convert/ConversionTaskOptions.h"
#include "convert/VideoQuality.h"
#include "platform/RunGuarded.h"
#include "platform/Services.h"
#include "profiles/ProfileArguments.h"
#include "tasks/TaskLog.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskRecordIO.h"
#include "tasks/TimeText.h"
#include "transcoder/TranscoderProcess.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>

namespace {

// Label text for a bar, e.g. a value of 42 gives "42%".
QString Percent(const QProgressBar *bar)
{
    return QString::number(bar->value()) + QLatin1Char('%');
}

} // namespace

TConversionRun::TConversionRun(const TConversionView &view, Services &services, QObject *parent)
    : QObject(parent), m_view(view), m_services(services), m_engine(new ConversionEngine(this))
{
    // The engine goes on whatever the window's side of a step raised; the error box tells it.
    IMessages &messages = m_services.messages;
    QWidget *owner = m_view.owner;
    // Each signal names a task by its row in the list at Start; the slots check the row against
    // the current list before touching it.
    connect(m_engine, &ConversionEngine::jobStarted, this,
            Guarded(messages, owner, [this](int row) { JobStarted(row); }));
    connect(m_engine, &ConversionEngine::jobProgress, this,
            Guarded(messages, owner, [this](int row) { JobProgress(row); }));
    connect(m_engine, &ConversionEngine::jobFinished, this,
            Guarded(messages, owner, [this](int row, JobOutcome outcome, const QString &reason) {
                JobFinished(row, outcome, reason);
            }));
    connect(m_engine, &ConversionEngine::runFinished, this,
            Guarded(messages, owner, [this](RunEnd end) { RunFinished(end); }));
}

// The engine is our child: it kills what still runs and removes its temporary files.
TConversionRun::~TConversionRun() = default;

bool TConversionRun::IsConverting() const
{
    // True only while at least one job is active, so it can be false while RunState is not yet
    // Idle.
    return !m_engine->activeJobs().isEmpty();
}

TranscoderProcess *TConversionRun::Transcoder() const
{
    // CurrentRow is -1 until the first job starts, so there is no transcoder before then, nor for
    // a row outside the engine's jobs.
    if (CurrentRow < 0 || CurrentRow >= m_engine->jobCount())
        return nullptr;
    return m_engine->transcoder(CurrentRow);
}

void TConversionRun::tbtnStartClick(const ConversionRequest &request)
{
    // Focus goes to the task list first, so a failed folder check can move it on to the folder
    // box.
    m_view.ltvTask->setFocus();
    if (!QFileInfo(m_view.edtOutputdir->text()).isDir()) {
        m_services.messages.information(m_view.owner, tr("Output path does not exist"),
                                        tr("The output path does not exist. Please specify another one."));
        m_view.edtOutputdir->setFocus();
        return;
    }
    // An empty list or a run already under way makes Start do nothing; the folder check comes
    // first, so its box shows even then.
    if (m_view.ltvTask->tasks()->count() == 0 || m_engine->isRunning())
        return;
    // The request is kept by value for the whole run: the output extension and general settings
    // are read from this copy, not from the window.
    m_request = request;
    TranscoderPath = request.transcoderPath;
    Q_EMIT runStarting();
    // Built once per run from the profile file and the values its panel showed at Start. An error
    // here ends Start before the run begins, and the commands come back.
    QString arguments;
    std::optional<QString> tracks;
    EncodeChoices encode;
    try {
        arguments = ::BuildProfileArguments(request.profilePath, request.profile);
        tracks = ProfileParameterValue(request.profilePath, QStringLiteral("Tracks"), request.profile);
        encode = ReadEncodeChoices([&request](const QString &name) {
            return ProfileParameterValue(request.profilePath, name, request.profile);
        });
    } catch (...) {
        // runIdle gives back the commands that runStarting took away; the error then goes on to
        // the caller.
        Q_EMIT runIdle();
        throw;
    }
    RunConversion(arguments, tracks, encode);
}

void TConversionRun::RunConversion(const QString &profileArguments, const std::optional<QString> &tracks,
                                   const EncodeChoices &encode)
{
    ProfileArguments = profileArguments;
    // Labels and bars restart empty and at zero, and the progress panel takes the place of the
    // centre panel until ReturnToIdle swaps them back.
    m_view.labConvertingFile->clear();
    m_view.labElapsed->clear();
    m_view.labRemaining->clear();
    m_view.pgbCurrent->setValue(0);
    m_view.pgbTotal->setValue(0);
    m_view.labCurProgress->setText(QStringLiteral("0%"));
    m_view.labTotalProgress->setText(QStringLiteral("0%"));
    m_view.panBottomCenter->hide();
    m_view.panBottomLeft->show();

    RunState = Running;
    TaskPosition = 0;
    FailedCount = 0;
    ElapsedSeconds = 0;
    RemainingSeconds = 0;
    CurrentRow = -1;
    m_view.timerTime->start();

    const QString extension = m_request.outputExtension;
    // Rebuilt in step with jobs, so index i holds the clip length of row i, the row the engine
    // reports back.
    m_clipLengths.clear();
    QList<ConversionJob> jobs;
    for (int row = 0; row < m_view.ltvTask->tasks()->count(); ++row) {
        ltvItemData record;
        ReadTaskRecord(m_view.ltvTask->tasks(), row, TaskField::All, record);
        // A task a crash cut off is converted afresh: the mark goes as the run starts.
        if (record.Status == InterruptedStatus) {
            record.Status.clear();
            WriteTaskRecord(m_view.ltvTask->tasks(), row, TaskField::Status, record);
        }
        jobs << JobForTask(record, extension, profileArguments, tracks, encode);
        m_clipLengths << record.ClipLengthSec;
    }
    // The run options come from the general settings, the request's transcoder and the output
    // folder as the edit box reads now.
    m_engine->start(jobs, m_request.general.RunOptions(TranscoderPath, m_view.edtOutputdir->text()));
}

void TConversionRun::JobStarted(int row)
{
    // The starting task becomes current: its position restarts at 0, and its length comes from
    // m_clipLengths (0 for a row outside it). Its temporary path and command line are copied from
    // the engine for the window's taskStarted() slots.
    CurrentRow = row;
    TaskPosition = 0;
    TaskLength = m_clipLengths.value(row);
    TemporaryPath = m_engine->temporaryPath(row);
    CommandLine = m_engine->log(row).commandLine;
    SetStatus(row, ConvertingStatus);
    ShowConvertingFiles();
    ShowTaskProgress(row, 0);
    ShowCurrent();
    Q_EMIT taskStarted(row);
}

void TConversionRun::JobProgress(int row)
{
    // Only the current task moves TaskPosition, but every converting row gets its own percentage;
    // a row with a zero length keeps its previous cell.
    if (row == CurrentRow)
        TaskPosition = m_engine->position(row);
    const double length = m_clipLengths.value(row);
    if (length != 0)
        ShowTaskProgress(row, ProgressPercent(m_engine->position(row), length));
    ShowBars();
}

// Each converting task's row shows its own percentage; the cell changes only when it does.
void TConversionRun::ShowTaskProgress(int row, const QVariant &percent)
{
    TaskListModel *tasks = m_view.ltvTask->tasks();
    // Rows outside the list are ignored, and an unchanged value writes nothing, so frequent
    // progress signals do not touch the row; an invalid value clears the percentage and its spoken
    // text.
    if (row < 0 || row >= tasks->count() || tasks->marks(row).progress == percent)
        return;
    // A screen reader reads the percentage the bar shows; without a bar, the status alone.
    tasks->setProgress(row, percent,
                       percent.isValid() ? tr("%1, %2 %", "a converting task's status and percentage")
                                               .arg(tasks->text(row, TaskStatusColumn))
                                               .arg(percent.toInt())
                                         : QVariant());
}

// One file by its name, several as their count and names; once none converts, the label keeps
// the last one's name.
void TConversionRun::ShowConvertingFiles()
{
    QStringList names;
    for (int row : m_engine->activeJobs())
        if (const ltvItemData *record = Record(row))
            names << QFileInfo(record->InputPath).fileName();
    // With no active job, neither text nor tip changes; a single file clears any tip left from
    // several.
    if (names.size() == 1)
        m_view.labConvertingFile->setText(names.first());
    else if (names.size() > 1)
        m_view.labConvertingFile->setText(
            tr("%n files: %1", "the files converting at once", int(names.size())).arg(names.join(QStringLiteral(", "))));
    // The label is cut at its width: its tip names every file, one a line.
    if (!names.isEmpty())
        m_view.labConvertingFile->setToolTip(names.size() > 1 ? names.join(QLatin1Char('\n')) : QString());
}

// The current-task bar follows the task that started last.
void TConversionRun::ShowCurrent()
{
    // A zero length leaves the bar where it was, while the label always follows the bar's value.
    if (TaskLength != 0)
        m_view.pgbCurrent->setValue(ProgressPercent(TaskPosition, TaskLength));
    m_view.labCurProgress->setText(Percent(m_view.pgbCurrent));
}

void TConversionRun::ShowBars()
{
    ShowCurrent();
    // The total bar compares the engine's done seconds with its total, e.g. 90 of 360 seconds is a
    // quarter of the run; a zero total leaves the bar unchanged.
    const double total = m_engine->totalSeconds();
    if (total != 0)
        m_view.pgbTotal->setValue(ProgressPercent(m_engine->doneSeconds(), total));
    m_view.labTotalProgress->setText(Percent(m_view.pgbTotal));
}

void TConversionRun::JobFinished(int row, JobOutcome outcome, const QString &reason)
{
    // The finished row loses its percentage first, so the file label no longer names it among the
    // active files.
    ShowTaskProgress(row, QVariant());
    ShowConvertingFiles();
    const JobLog log = m_engine->log(row);
    CommandLine = log.commandLine;
    // The row keeps what the transcoder and the run said, for its log window; a failure's reason
    // last, as some are the run's own words (an input that ends early).
    QStringList notes = log.notes;
    const ltvItemData *record = Record(row);
    const QString streams = record ? TaskStreamsSummary(record->Streams) : QString();
    // The input streams summary, when the record has one, is the first note.
    if (!streams.isEmpty())
        notes.prepend(tr("Input streams: %1").arg(streams));
    if (outcome == JobOutcome::Failed && !reason.isEmpty())
        notes << reason;
    // The log is stored only for a row still in the list.
    if (row >= 0 && row < m_view.ltvTask->tasks()->count())
        SetTaskLog(m_view.ltvTask->tasks(), row, TranscoderPath, log.commandLine, log.output, notes);
    // A stopped task only gets its status and the signal: it does not count as failed, and neither
    // the bars nor the current bar's reset are touched.
    if (outcome == JobOutcome::Stopped) {
        SetStatus(row, TaskStatusOf(outcome));
        Q_EMIT taskFinished(row, outcome);
        return;
    }
    if (outcome == JobOutcome::Failed)
        ++FailedCount;
    // Only a failure puts its reason in the row's tooltip.
    SetStatus(row, TaskStatusOf(outcome), outcome == JobOutcome::Failed ? reason : QString());
    if (row == CurrentRow)
        TaskPosition = m_engine->position(row);
    // While the engine is stopping, the bars keep their values.
    if (!m_engine->isStopping())
        ShowBars();
    Q_EMIT taskFinished(row, outcome);

    // The next task's bar starts from nothing; after the last task both keep their final values.
    const bool last = row + 1 >= m_view.ltvTask->tasks()->count();
    // With several tasks at once, another task's end leaves the current bar alone; it resets only
    // when the finished task is the current one.
    if (row == CurrentRow && !last && m_engine->isRunning() && !m_engine->isStopping()) {
        TaskPosition = 0;
        m_view.pgbCurrent->setValue(0);
        m_view.labCurProgress->setText(QStringLiteral("0%"));
    }
}

void TConversionRun::RunFinished(RunEnd end)
{
    Q_EMIT runOver();
    // A finished run ends through EndOfRunActions and a stopped one through StopHandling; a pipe
    // or process failure shows its box, then returns to idle directly.
    switch (end) {
    case RunEnd::Finished:
        EndOfRunActions();
        break;
    case RunEnd::Stopped:
        StopHandling();
        break;
    case RunEnd::PipeFailed:
        m_services.messages.plain(m_view.owner, tr("Error On CreatePipe()"));
        ReturnToIdle();
        EndRun();
        break;
    case RunEnd::ProcessFailed:
        m_services.messages.plain(m_view.owner, tr("Error on CreateProcess()"));
        ReturnToIdle();
        EndRun();
        break;
    }
}

void TConversionRun::tbtnStopClick()
{
    // Only a running batch can be stopped, so a second press while stopping does nothing; the
    // run's end then comes from the engine's runFinished.
    if (RunState != Running)
        return;
    RunState = StopRequested;
    m_engine->stop();
}

void TConversionRun::StopHandling()
{
    m_view.timerTime->stop();
    m_services.messages.information(m_view.owner, tr("Cancel"), tr("The Coversion is canceled."));
    ReturnToIdle();
    EndRun();
}

void TConversionRun::timerTimeTimer()
{
    // Each tick adds one second; when ::RemainingSeconds gives no estimate, the last estimate
    // stays on the label.
    ++ElapsedSeconds;
    m_view.labElapsed->setText(SecondsToTimeText(ElapsedSeconds));
    if (const std::optional<int> remaining = ::RemainingSeconds(ElapsedSeconds, m_view.pgbTotal->value()))
        RemainingSeconds = *remaining;
    m_view.labRemaining->setText(SecondsToTimeText(RemainingSeconds));
}

void TConversionRun::EndOfRunActions()
{
    m_view.timerTime->stop();
    const GeneralSettings &choices = m_request.general;
    // Power-off is checked before exit; either one skips the closing box and ends with
    // closeRequested.
    if (choices.turnOff) {
        m_services.power.powerOff();
        EndRun();
        Q_EMIT closeRequested();
        return;
    }
    if (choices.exit) {
        EndRun();
        Q_EMIT closeRequested();
        return;
    }
    const int tasks = m_view.ltvTask->tasks()->count();
    // The count is every row in the list, e.g. 2 failures among 5 rows read "2 of 5 tasks failed".
    if (FailedCount == 0) {
        m_services.messages.information(m_view.owner, tr("Complete"),
                                        tr("The coversion is completed successfully."));
    } else {
        m_services.messages.warning(
            m_view.owner, tr("Complete"),
            tr("The coversion is completed, but %1 of %2 tasks failed.").arg(FailedCount).arg(tasks));
    }
    // The output folder opens only after the closing box, which waits for the user.
    if (choices.openDir)
        m_services.desktop.open(m_view.edtOutputdir->text());
    ReturnToIdle();
    EndRun();
}

void TConversionRun::MainWindowClosing()
{
    // With no run under way, nothing happens, so closing an idle window emits neither runIdle nor
    // runEnded.
    if (!m_engine->isRunning())
        return;
    RunState = StopRequested;
    // Every running task ends "Stop" before this returns; no later task starts.
    m_engine->abandon();
    ReturnToIdle();
    EndRun();
}

void TConversionRun::ReturnToIdle()
{
    m_view.timerTime->stop();
    m_view.panBottomLeft->hide();
    m_view.panBottomCenter->show();
    RunState = Idle;
}

void TConversionRun::EndRun()
{
    Q_EMIT runIdle();
    Q_EMIT runEnded();
}

void TConversionRun::SetStatus(int row, const QString &status, const QString &toolTip)
{
    // A row outside the list is skipped; the tooltip is built from the row together with the given
    // text, which is empty by default.
    if (!Record(row))
        return;
    m_view.ltvTask->tasks()->setText(row, TaskStatusColumn, status);
    m_view.ltvTask->tasks()->setToolTip(row, TaskRowToolTip(m_view.ltvTask->tasks(), row, toolTip));
}

const ltvItemData *TConversionRun::Record(int row) const
{
    const TaskListModel *tasks = m_view.ltvTask->tasks();
    // The bounds are checked here, so the slots can pass any row the engine reports.
    return row >= 0 && row < tasks->count() ? &tasks->record(row) : nullptr;
}
