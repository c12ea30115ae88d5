/*
 * CliBatch runs a command-line batch. start() builds the reporter for the options and calls
 * prepare(). prepare() either answers help, version and the two listings at once, or checks the
 * profile, output folder, inputs and transcoder, then gives every input a row in m_tasks and
 * starts the probes. Each probe result rebuilds its row through recordProbe(). The conversion
 * starts right away when there are no --start or --end times, and otherwise once every probe has
 * reported; later probe results feed the running engine. Engine signals drive the per-task reports
 * and a one-second clock drives the run's progress; finish(), reached from runFinished() or
 * interrupt(), settles the exit status once and emits finished().
 */
#include "cli/CliBatch.h"

#include "cli/CliProfile.h"
#include "convert/ConversionEngine.h"
#include "convert/ConversionProgress.h"
#include "convert/ConversionTaskOptions.h"
#include "platform/ByteFileNames.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "settings/GeneralSettings.h"
#include "tasks/ProbeQueue.h"
#include "tasks/ProbeReport.h"
#include "tasks/StoredStreams.h"
#include "tasks/TaskInputNames.h"
#include "tasks/TaskOptions.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskRecordIO.h"
#include "tasks/TimeText.h"
#include "transcoder/TranscoderProcess.h"

#include "TessivoVersion.h"

#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <algorithm>

namespace {

QString Quoted(const QString &text)
{
    // Adds no escaping: a name that holds a quote is shown with it as it is.
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// The reporter built here from default options lets anything reported before start() reach out and
// err.
CliBatch::CliBatch(const StorageLocations &locations, std::FILE *out, std::FILE *err, bool terminal, QObject *parent)
    : QObject(parent), m_locations(locations), m_out(out), m_err(err), m_terminal(terminal)
{
    // Until start() knows what the options ask for.
    m_reporter = CliReporter::For(CliOptions(), out, err, terminal);
    // One tick a second: tick() counts m_elapsed in whole seconds, so the interval and that count
    // must stay in step.
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &CliBatch::tick);
}

// The engine and the probes are our children: what still runs is killed, temporary files go.
CliBatch::~CliBatch() = default;

// An exit status means the batch is over already; std::nullopt means the probes or the conversion
// go on and the status comes later through finished(). Any TessivoError that prepare() lets
// through becomes BadUsage.
std::optional<int> CliBatch::start(const CliOptions &options)
{
    m_reporter = CliReporter::For(options, m_out, m_err, m_terminal);
    try {
        return prepare(options);
    } catch (const TessivoError &error) {
        m_reporter->error(error.message());
        return BadUsage;
    }
}

std::optional<int> CliBatch::prepare(const CliOptions &options)
{
    m_options = options;
    // Every action but Convert returns its status here and starts nothing.
    switch (options.action) {
    case CliOptions::Action::Help:
        m_reporter->result(CliOptions::usageText());
        return AllComplete;
    case CliOptions::Action::Version:
        m_reporter->result(QStringLiteral("tessivo-cli ") + QStringLiteral(TESSIVO_VERSION) + QLatin1Char('\n'));
        return AllComplete;
    case CliOptions::Action::ListProfiles:
        for (const QString &name : ProfileNames(m_locations))
            m_reporter->result(name + QLatin1Char('\n'));
        return AllComplete;
    case CliOptions::Action::ListParameters:
        if (!ProfileNames(m_locations).contains(options.profile)) {
            m_reporter->error(
                QStringLiteral("unknown profile %1 (--list-profiles shows the names)").arg(Quoted(options.profile)));
            return BadUsage;
        }
        // An existing profile that cannot be read is SomeFailed, not BadUsage, unlike an unknown
        // name.
        try {
            for (const QString &line : CliProfile::ParameterLines(ProfilePath(m_locations, options.profile)))
                m_reporter->result(line + QLatin1Char('\n'));
        } catch (const TessivoError &error) {
            m_reporter->error(
                QStringLiteral("the profile %1 cannot be read: %2").arg(Quoted(options.profile), error.message()));
            return SomeFailed;
        }
        return AllComplete;
    case CliOptions::Action::Convert:
        break;
    }

    if (!ProfileNames(m_locations).contains(options.profile)) {
        m_reporter->error(
            QStringLiteral("unknown profile %1 (--list-profiles shows the names)").arg(Quoted(options.profile)));
        return BadUsage;
    }
    // An empty --output falls back to the default output folder, which must also exist.
    m_outputFolder = options.outputFolder.isEmpty() ? m_locations.DefaultOutputFolder : options.outputFolder;
    if (!QFileInfo(m_outputFolder).isDir()) {
        m_reporter->error(QStringLiteral("the output folder %1 does not exist").arg(Quoted(m_outputFolder)));
        return BadUsage;
    }

    // Inputs as the window takes them from its command line: a list file first names them all.
    // What cannot be taken is said and passed over; the others are converted, and the batch ends 1.
    const QStringList extensions = SupportedInputExtensions();
    QStringList entries;
    // If the entries cannot be taken at all, that counts as one input passed over and entries
    // stays empty, so the batch ends below with "no files to convert" and SomeFailed.
    try {
        entries = InputEntries(options.inputs);
    } catch (const TessivoError &error) {
        m_reporter->error(error.message());
        ++m_passedOver;
    }
    const InputSelection selection = SelectInputFiles(entries, extensions, FileMaskOf(extensions));
    for (const SkippedInput &skipped : selection.skipped) {
        m_reporter->error(QStringLiteral("%1: %2").arg(ByteFileNames::shown(skipped.path),
                                                       skipped.missing ? QStringLiteral("no such file or folder")
                                                                       : QStringLiteral("not a supported video file")));
    }
    // Each skipped input was reported one by one above and also counts toward the summary and the
    // exit status.
    m_passedOver += int(selection.skipped.size());
    // A path named twice is one task, as in the task list.
    QSet<QString> seen;
    // Keeps the first place of each path, so the row order follows the order in which the inputs
    // were given.
    for (const QString &file : selection.files) {
        if (!seen.contains(file)) {
            seen.insert(file);
            m_inputs << file;
        }
    }
    // Nothing left to convert: SomeFailed when inputs were refused, BadUsage when none were given.
    if (m_inputs.isEmpty()) {
        m_reporter->error(tr("no files to convert"));
        return m_passedOver > 0 ? SomeFailed : BadUsage;
    }
    // A time that cannot be read is only reported here; the batch goes on.
    if (!options.start.isEmpty() && TimeToSeconds(options.start) < 0)
        m_reporter->error(
            QStringLiteral("--start %1 is not a time; converting from the beginning").arg(Quoted(options.start)));
    if (!options.end.isEmpty() && TimeToSeconds(options.end) < 0)
        m_reporter->error(QStringLiteral("--end %1 is not a time; converting to the end").arg(Quoted(options.end)));

    m_transcoder = m_locations.TranscoderPath();
    const QFileInfo transcoder(m_transcoder);
    // The transcoder is checked before the profile is loaded, so a missing one wins over a bad
    // profile and ends SomeFailed.
    if (!transcoder.isFile() || !transcoder.isExecutable()) {
        m_reporter->error(QStringLiteral("the transcoder %1 is missing or cannot be run "
                                         "(install ffmpeg and link it there)")
                              .arg(Quoted(m_transcoder)));
        return SomeFailed;
    }

    // The profile's extension, arguments, tracks and encode settings are kept for every later
    // jobOf().
    try {
        const CliProfile profile = CliProfile::Load(m_locations, options.profile, options.settings);
        m_outputExtension = profile.outputExtension;
        m_profileArguments = profile.arguments;
        m_tracks = profile.tracks;
        m_encode = profile.encode;
    } catch (const EProfileRefused &error) {
        // Its message names the profile already.
        m_reporter->error(error.message());
        return BadUsage;
    } catch (const TessivoError &error) {
        m_reporter->error(
            QStringLiteral("the profile %1 cannot be used: %2").arg(Quoted(options.profile), error.message()));
        return BadUsage;
    }

    // Every input is a row from the start, as yet without what its probe tells.
    QVector<ltvItemData> records;
    // Rows start from an empty ProbeResult, so the row at index i stands for m_inputs[i] even
    // before its probe; recordProbe() and jobOf() rely on that.
    records.reserve(m_inputs.size());
    for (const QString &input : std::as_const(m_inputs))
        records << NewTaskRecord(input, ProbeResult(), m_outputExtension);
    m_tasks.append(records);
    // m_probed[i] turns true only in recordProbe(); startConversion() marks rows still false as
    // pending.
    m_probed.fill(false, m_inputs.size());
    startProbes();
    return std::nullopt;
}

void CliBatch::startProbes()
{
    // As many probes at once as the machine has cores, as the task list does.
    m_probes = new ProbeQueue(m_transcoder, QThread::idealThreadCount(), TranscoderProbe::DefaultTimeLimitMs, this);
    // The tool needs each input's length and streams, not the details the task list shows; on
    // a large film, reading them from the header spares a conversion the wait for decoded frames.
    m_probes->setHeaderOnly(true);
    // The index is a position in m_inputs and in m_tasks. recordProbe() raises m_probesDone before
    // the check below, so the last probe to report starts the conversion when it was not started
    // at once.
    connect(m_probes, &ProbeQueue::probed, this,
            [this](int index, bool started, const QString &report, const QByteArray &details,
                   TranscoderProbe::Failure failure) {
        // Not started or failed: the input goes on without a length, as in the task list.
        recordProbe(index, started ? report : QString(), started ? details : QByteArray());
        probeFailed(index, failure);
        // While the engine runs, each probe result updates its job in place instead of starting
        // anything.
        if (m_engine) {
            const ConversionJob job = jobOf(index);
            m_engine->setJobLengths(index, job.length, job.inputLength);
            m_engine->setJobStreams(index, job.streams);
        } else if (m_probesDone == m_inputs.size()) {
            startConversion();
        }
    });
    // All inputs are queued in one call; the queue runs up to idealThreadCount probes at a time.
    m_probes->add(m_inputs);
    // Without --start and --end a file's command line does not depend on its length: the
    // conversions need not wait for the probes, whose lengths reach each job before it ends.
    if (m_options.start.isEmpty() && m_options.end.isEmpty() && !m_engine)
        startConversion();
}

// The row is rebuilt from the input and the probe's result alone, so anything written into it
// before is replaced by TaskField::All.
void CliBatch::recordProbe(int index, const QString &report, const QByteArray &details)
{
    // An empty report, as for a probe that did not start, gives a row with no length.
    const ProbeResult result = report.isEmpty() ? ProbeResult() : ParseProbeReport(report, m_inputs.at(index));
    ltvItemData record = NewTaskRecord(m_inputs.at(index), result, m_outputExtension);
    record.Streams = StoredStreams(DescribeProbedStreams(report, details));
    DeriveTaskSeconds(record);
    // The times given apply to every input as if typed into its Output group.
    if (!m_options.start.isEmpty() || !m_options.end.isEmpty()) {
        StoreTaskOptions(record, {record.OutName + m_outputExtension,
                                  m_options.start.isEmpty() ? record.StartTime : m_options.start,
                                  m_options.end.isEmpty() ? record.EndTime : m_options.end});
        DeriveTaskSeconds(record);
    }
    WriteTaskRecord(&m_tasks, index, TaskField::All, record);
    m_probed[index] = true;
    ++m_probesDone;
}

// Only an actual failure is counted; Failure::None returns before m_notProbed, which finish() uses
// to turn AllComplete into SomeFailed.
void CliBatch::probeFailed(int index, TranscoderProbe::Failure failure)
{
    QString reason;
    switch (failure) {
    case TranscoderProbe::Failure::None:
        return;
    case TranscoderProbe::Failure::TimedOut:
        reason = QStringLiteral("its probe ran out of time");
        break;
    case TranscoderProbe::Failure::WorkerLost:
        reason = QStringLiteral("the probe ended twice while reading it");
        break;
    case TranscoderProbe::Failure::OutOfMemory:
        reason = QStringLiteral("it needs more memory than a probe may take");
        break;
    }
    ++m_notProbed;
    m_reporter->inputNotProbed(index, m_inputs.at(index), reason);
}

void CliBatch::startConversion()
{
    QList<ConversionJob> jobs;
    // Each job comes from its row as it stands now; an unprobed row's job is marked pending for
    // length and streams, and the probe handler later fills them in through setJobLengths() and
    // setJobStreams().
    for (int i = 0; i < m_tasks.count(); ++i) {
        jobs << jobOf(i);
        jobs.last().lengthPending = !m_probed.at(i);
        jobs.last().streamsPending = !m_probed.at(i);
    }
    // The options stand for the window's General settings.
    GeneralSettings general;
    // --rename maps to the inverse of the window's overwrite setting.
    general.overwrite = !m_options.rename;
    general.simultaneous = m_options.jobs;
    general.keepInputDate = m_options.keepDate;
    const ConversionOptions options = general.RunOptions(m_transcoder, m_outputFolder);

    m_engine = new ConversionEngine(this);
    connect(m_engine, &ConversionEngine::jobStarted, this, &CliBatch::jobStarted);
    connect(m_engine, &ConversionEngine::jobOutput, this, &CliBatch::jobOutput);
    connect(m_engine, &ConversionEngine::jobProgress, this, &CliBatch::jobProgress);
    connect(m_engine, &ConversionEngine::jobFinished, this, &CliBatch::jobFinished);
    connect(m_engine, &ConversionEngine::jobNote, this,
            [this](int job, const QString &note) { m_reporter->taskNote(job, note); });
    connect(m_engine, &ConversionEngine::runFinished, this, &CliBatch::runFinished);
    // The per-job lists are sized to the job count here, before the engine starts, because every
    // job slot is indexed by its job number.
    m_elapsed = 0;
    m_remaining.reset();
    m_jobOutputs = QList<CliJobOutput>(jobs.size());
    m_jobClocks = QList<QElapsedTimer>(jobs.size());
    m_reporter->runStarted(int(jobs.size()));
    m_clock.start();
    m_engine->start(jobs, options);
}

void CliBatch::jobStarted(int job)
{
    // This per-task clock is the only source for the task's remaining-time estimate in
    // jobProgress().
    m_jobClocks[job].start();
    m_tasks.setText(job, TaskStatusColumn, ConvertingStatus);
    m_reporter->taskStarted(job, ByteFileNames::shown(m_engine->job(job).inputPath), m_engine->outputPath(job));
    if (m_terminal)
        showProgress(true);
}

void CliBatch::jobOutput(int job, const QByteArray &chunk)
{
    for (const QString &line : m_jobOutputs[job].add(chunk))
        m_reporter->transcoderLine(job, ByteFileNames::shown(m_engine->job(job).inputPath), line);
}

void CliBatch::jobProgress(int job)
{
    CliReporter::TaskProgress progress;
    // A length of 0 means the probe has not reported yet; percent and remaining time are then left
    // unset.
    const double length = m_engine->job(job).length;
    const double position = m_engine->position(job);
    if (length > 0) {
        progress.percent = ProgressPercent(position, length);
        m_tasks.setProgress(job, *progress.percent, QVariant());
    }
    progress.fps = m_jobOutputs.at(job).fps();
    progress.speed = m_jobOutputs.at(job).speed();
    // From the task's own pace so far; nothing to go by before it has converted anything.
    if (length > 0 && position > 0 && m_jobClocks.at(job).isValid()) {
        const double elapsed = double(m_jobClocks.at(job).elapsed()) / 1000.0;
        // The task's own rate carried forward: after 10 s at position 25 of 100 s, 10 × 75 / 25
        // gives 30 s left.
        progress.remaining = int(RoundHalfEven(elapsed * std::max(length - position, 0.0) / position));
    }
    m_reporter->taskProgress(job, progress);
    // Not forced here, so the reporter may skip this redraw.
    showProgress(false);
}

void CliBatch::jobFinished(int job, JobOutcome outcome, const QString &reason)
{
    // finish() hands over any part-line still held, so the transcoder's last output is reported
    // before the outcome.
    for (const QString &line : m_jobOutputs[job].finish())
        m_reporter->transcoderLine(job, ByteFileNames::shown(m_engine->job(job).inputPath), line);
    // Any outcome other than Complete or Failed counts as stopped.
    if (outcome == JobOutcome::Complete)
        ++m_complete;
    else if (outcome == JobOutcome::Failed)
        ++m_failed;
    else
        ++m_stopped;
    m_tasks.setProgress(job, QVariant(), QVariant());
    m_tasks.setText(job, TaskStatusColumn, TaskStatusOf(outcome));
    m_reporter->taskFinished(job, outcome, ByteFileNames::shown(m_engine->job(job).inputPath),
                             m_engine->outputPath(job), reason);
}

void CliBatch::runFinished(RunEnd end)
{
    m_clock.stop();
    switch (end) {
    case RunEnd::Finished:
        // Set to 0 so that the forced final draw does not show a leftover estimate.
        m_remaining = 0; // the last estimate was made before the end
        showProgress(true);
        m_runEnded = true;
        // Passed-over and unprobed inputs can still lower AllComplete in finish().
        finish(m_failed == 0 ? AllComplete : SomeFailed);
        return;
    case RunEnd::Stopped:
        m_reporter->error(QStringLiteral("stopped"));
        // After interrupt(), the status is 128 plus the signal number: SIGINT (2) gives 130.
        finish(m_signal != 0 ? 128 + m_signal : SomeFailed);
        return;
    case RunEnd::PipeFailed:
    case RunEnd::ProcessFailed:
        m_reporter->error(QStringLiteral("the transcoder could not be started"));
        finish(m_signal != 0 ? 128 + m_signal : SomeFailed);
        return;
    }
}

// Only the first signal counts, and none after the batch has finished.
void CliBatch::interrupt(int signalNumber)
{
    if (m_finished || m_signal != 0)
        return;
    m_signal = signalNumber;
    // A running engine ends through runFinished(), which calls finish(); an engine that no longer
    // runs cannot, so finish() is called here.
    if (m_engine) {
        // The engine kills the transcoders, removes their files and ends with runFinished().
        if (m_engine->isRunning())
            m_engine->stop();
        else
            finish(128 + m_signal);
        return;
    }
    // Still probing: no transcoder writes anything yet.
    if (m_probes)
        m_probes->stop();
    finish(128 + m_signal);
}

void CliBatch::tick()
{
    ++m_elapsed;
    const int percent = percentDone();
    // When RemainingSeconds() gives nothing, the last estimate is kept rather than cleared.
    if (const std::optional<int> remaining = RemainingSeconds(m_elapsed, percent))
        m_remaining = *remaining;
    drawProgress(percent, false);
}

int CliBatch::percentDone() const
{
    // Before the engine exists the run counts as 0 % done.
    return m_engine ? ProgressPercent(m_engine->doneSeconds(), m_engine->totalSeconds()) : 0;
}

void CliBatch::showProgress(bool force)
{
    drawProgress(percentDone(), force);
}

void CliBatch::drawProgress(int percent, bool force)
{
    // Nothing is drawn before the conversion starts, so ticks during probing print nothing.
    if (m_engine)
        m_reporter->runProgress(percent, m_elapsed, m_remaining, force);
}

// A row's job as the window makes it: its seconds come from the row's texts.
ConversionJob CliBatch::jobOf(int task) const
{
    // Read back from m_tasks, so a job always reflects the latest probe result written to its row.
    ltvItemData record;
    ReadTaskRecord(&m_tasks, task, TaskField::All, record);
    return JobForTask(record, m_outputExtension, m_profileArguments, m_tracks, m_encode);
}

void CliBatch::finish(int exitStatus)
{
    // finish() can be reached from several paths, such as interrupt() and runFinished(); only the
    // first call reports and emits.
    if (m_finished)
        return;
    m_finished = true;
    m_clock.stop();
    // An input passed over at the start is not converted, one whose probe failed not checked
    // against its length: the batch did not do all it was asked.
    const bool passedOverSaid = m_passedOver > 0 && m_signal == 0;
    if ((passedOverSaid || m_notProbed > 0) && m_signal == 0 && exitStatus == AllComplete)
        exitStatus = SomeFailed;
    CliReporter::RunSummary summary;
    summary.ended = m_runEnded;
    summary.files = m_tasks.count();
    summary.complete = m_complete;
    summary.failed = m_failed;
    summary.stopped = m_stopped;
    summary.passedOver = m_passedOver;
    summary.outputFolder = m_outputFolder;
    summary.exitStatus = exitStatus;
    m_reporter->runFinished(summary);
    if (passedOverSaid)
        m_reporter->error(m_passedOver == 1 ? tr("1 input was passed over")
                                            : tr("%1 inputs were passed over").arg(m_passedOver));
    Q_EMIT finished(exitStatus);
}
