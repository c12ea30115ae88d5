#include "cli/CliBatch.h"

#include "cli/CliProfile.h"
#include "convert/ConversionEngine.h"
#include "convert/ConversionProgress.h"
#include "convert/ConversionTaskOptions.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileFile.h"
#include "settings/GeneralSettings.h"
#include "tasks/ProbeQueue.h"
#include "tasks/ProbeReport.h"
#include "tasks/StoredStreams.h"
#include "tasks/TaskInputNames.h"
#include "tasks/TaskOptions.h"
#include "tasks/TimeText.h"
#include "transcoder/TranscoderProcess.h"

#include "TessivoVersion.h"

#include <QFileInfo>
#include <QSet>
#include <QThread>

namespace {

QString Quoted(const QString &text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

CliBatch::CliBatch(const StorageLocations &locations, std::FILE *out, std::FILE *err, bool terminal, QObject *parent)
    : QObject(parent), m_locations(locations), m_out(out), m_err(err), m_terminal(terminal)
{
    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &CliBatch::tick);
}

// The engine and the probes are our children: what still runs is killed, temporary files go.
CliBatch::~CliBatch() = default;

std::optional<int> CliBatch::start(const CliOptions &options)
{
    try {
        return prepare(options);
    } catch (const TessivoError &error) {
        printLine(m_err, QStringLiteral("tessivo-cli: ") + error.message());
        return BadUsage;
    }
}

std::optional<int> CliBatch::prepare(const CliOptions &options)
{
    m_options = options;
    switch (options.action) {
    case CliOptions::Action::Help:
        std::fputs(CliOptions::usageText().toUtf8().constData(), m_out);
        return AllComplete;
    case CliOptions::Action::Version:
        printLine(m_out, QStringLiteral("tessivo-cli ") + QStringLiteral(TESSIVO_VERSION));
        return AllComplete;
    case CliOptions::Action::ListProfiles:
        for (const QString &name : ProfileNames(m_locations))
            printLine(m_out, name);
        return AllComplete;
    case CliOptions::Action::ListParameters:
        if (!ProfileNames(m_locations).contains(options.profile)) {
            printLine(m_err, QStringLiteral("tessivo-cli: unknown profile %1 (--list-profiles shows the names)")
                                 .arg(Quoted(options.profile)));
            return BadUsage;
        }
        try {
            for (const QString &line : CliProfile::ParameterLines(ProfilePath(m_locations, options.profile)))
                printLine(m_out, line);
        } catch (const TessivoError &error) {
            printLine(m_err, QStringLiteral("tessivo-cli: the profile %1 cannot be read: %2")
                                 .arg(Quoted(options.profile), error.message()));
            return SomeFailed;
        }
        return AllComplete;
    case CliOptions::Action::Convert:
        break;
    }

    if (!ProfileNames(m_locations).contains(options.profile)) {
        printLine(m_err, QStringLiteral("tessivo-cli: unknown profile %1 (--list-profiles shows the names)")
                             .arg(Quoted(options.profile)));
        return BadUsage;
    }
    m_outputFolder = options.outputFolder.isEmpty() ? m_locations.DefaultOutputFolder : options.outputFolder;
    if (!QFileInfo(m_outputFolder).isDir()) {
        printLine(m_err, QStringLiteral("tessivo-cli: the output folder %1 does not exist").arg(Quoted(m_outputFolder)));
        return BadUsage;
    }

    // Inputs as the window takes them from its command line: a list file first names them all.
    // What cannot be taken is said and passed over; the others are converted, and the batch ends 1.
    const QStringList extensions = SupportedInputExtensions();
    QStringList entries;
    try {
        entries = InputEntries(options.inputs);
    } catch (const TessivoError &error) {
        printLine(m_err, QStringLiteral("tessivo-cli: ") + error.message());
        ++m_passedOver;
    }
    const InputSelection selection = SelectInputFiles(entries, extensions, FileMaskOf(extensions));
    for (const SkippedInput &skipped : selection.skipped) {
        printLine(m_err, QStringLiteral("tessivo-cli: %1: %2")
                             .arg(skipped.path, skipped.missing ? QStringLiteral("no such file or folder")
                                                                : QStringLiteral("not a supported video file")));
    }
    m_passedOver += int(selection.skipped.size());
    // A path named twice is one task, as in the task list.
    QSet<QString> seen;
    for (const QString &file : selection.files) {
        if (!seen.contains(file)) {
            seen.insert(file);
            m_inputs << file;
        }
    }
    if (m_inputs.isEmpty()) {
        printLine(m_err, tr("tessivo-cli: no files to convert"));
        return m_passedOver > 0 ? SomeFailed : BadUsage;
    }
    if (!options.start.isEmpty() && TimeToSeconds(options.start) < 0)
        printLine(m_err, QStringLiteral("tessivo-cli: --start %1 is not a time; converting from the beginning")
                             .arg(Quoted(options.start)));
    if (!options.end.isEmpty() && TimeToSeconds(options.end) < 0)
        printLine(m_err, QStringLiteral("tessivo-cli: --end %1 is not a time; converting to the end")
                             .arg(Quoted(options.end)));

    m_transcoder = m_locations.TranscoderPath();
    const QFileInfo transcoder(m_transcoder);
    if (!transcoder.isFile() || !transcoder.isExecutable()) {
        printLine(m_err, QStringLiteral("tessivo-cli: the transcoder %1 is missing or cannot be run "
                                        "(install ffmpeg and link it there)")
                             .arg(Quoted(m_transcoder)));
        return SomeFailed;
    }

    try {
        const CliProfile profile = CliProfile::Load(m_locations, options.profile, options.settings);
        m_outputExtension = profile.outputExtension;
        m_profileArguments = profile.arguments;
        m_tracks = profile.tracks;
        m_encode = profile.encode;
    } catch (const TessivoError &error) {
        printLine(m_err, QStringLiteral("tessivo-cli: the profile %1 cannot be used: %2")
                             .arg(Quoted(options.profile), error.message()));
        return BadUsage;
    }

    m_records.resize(m_inputs.size());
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
    connect(m_probes, &ProbeQueue::probed, this,
            [this](int index, bool started, const QString &report, const QByteArray &details) {
        // Not started or out of time: the input goes on without a length, as in the task list.
        recordProbe(index, started ? report : QString(), started ? details : QByteArray());
        if (m_engine) {
            const ConversionJob job = JobForTask(m_records.at(index), m_outputExtension, m_profileArguments, m_tracks, m_encode);
            m_engine->setJobLengths(index, job.length, job.inputLength);
            m_engine->setJobStreams(index, job.streams);
        } else if (m_probesDone == m_inputs.size()) {
            startConversion();
        }
    });
    m_probes->add(m_inputs);
    // Without --start and --end a file's command line does not depend on its length: the
    // conversions need not wait for the probes, whose lengths reach each job before it ends.
    if (m_options.start.isEmpty() && m_options.end.isEmpty() && !m_engine) {
        for (qsizetype i = 0; i < m_inputs.size(); ++i) {
            if (m_records[i].InputPath.isEmpty()) {
                m_records[i] = NewTaskRecord(m_inputs.at(i), ProbeResult(), m_outputExtension);
                DeriveTaskSeconds(m_records[i]);
            }
        }
        startConversion();
    }
}

void CliBatch::recordProbe(int index, const QString &report, const QByteArray &details)
{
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
    m_records[index] = record;
    m_probed[index] = true;
    ++m_probesDone;
}

void CliBatch::startConversion()
{
    QList<ConversionJob> jobs;
    for (qsizetype i = 0; i < m_records.size(); ++i) {
        jobs << JobForTask(m_records.at(i), m_outputExtension, m_profileArguments, m_tracks, m_encode);
        jobs.last().lengthPending = !m_probed.at(i);
        jobs.last().streamsPending = !m_probed.at(i);
    }
    // The options stand for the window's General settings.
    GeneralSettings general;
    general.overwrite = !m_options.rename;
    general.simultaneous = m_options.jobs;
    general.keepInputDate = m_options.keepDate;
    const ConversionOptions options = general.RunOptions(m_transcoder, m_outputFolder);

    m_engine = new ConversionEngine(this);
    connect(m_engine, &ConversionEngine::jobStarted, this, &CliBatch::jobStarted);
    connect(m_engine, &ConversionEngine::jobProgress, this, [this] { showProgress(false); });
    connect(m_engine, &ConversionEngine::jobFinished, this, &CliBatch::jobFinished);
    connect(m_engine, &ConversionEngine::jobNote, this,
            [this](int job, const QString &note) { printLine(m_out, taskLabel(job) + QLatin1Char(' ') + note); });
    connect(m_engine, &ConversionEngine::runFinished, this, &CliBatch::runFinished);
    m_elapsed = 0;
    m_remaining = 0;
    m_clock.start();
    m_engine->start(jobs, options);
}

QString CliBatch::taskLabel(int job) const
{
    return QStringLiteral("[%1/%2]").arg(job + 1).arg(m_records.size());
}

void CliBatch::jobStarted(int job)
{
    printLine(m_out, QStringLiteral("%1 Converting %2 -> %3")
                         .arg(taskLabel(job), m_engine->job(job).inputPath, m_engine->outputPath(job)));
    if (m_terminal)
        showProgress(true);
}

void CliBatch::jobFinished(int job, JobOutcome outcome, const QString &reason)
{
    switch (outcome) {
    case JobOutcome::Complete:
        ++m_complete;
        printLine(m_out, QStringLiteral("%1 Complete %2").arg(taskLabel(job), m_engine->outputPath(job)));
        break;
    case JobOutcome::Failed:
        ++m_failed;
        printLine(m_out, QStringLiteral("%1 Failed %2: %3").arg(taskLabel(job), m_engine->job(job).inputPath, reason));
        break;
    case JobOutcome::Stopped:
        printLine(m_out, QStringLiteral("%1 Stop %2").arg(taskLabel(job), m_engine->job(job).inputPath));
        break;
    }
}

void CliBatch::runFinished(RunEnd end)
{
    m_clock.stop();
    switch (end) {
    case RunEnd::Finished:
        showProgress(true);
        if (m_progressShown && m_terminal)
            std::fputs("\n", m_out);
        m_progressShown = false;
        printLine(m_out, QStringLiteral("%1 of %2 files converted into %3")
                             .arg(m_complete)
                             .arg(m_records.size())
                             .arg(m_outputFolder));
        finish(m_failed == 0 ? AllComplete : SomeFailed);
        return;
    case RunEnd::Stopped:
        printLine(m_err, QStringLiteral("tessivo-cli: stopped"));
        finish(m_signal != 0 ? 128 + m_signal : SomeFailed);
        return;
    case RunEnd::PipeFailed:
    case RunEnd::ProcessFailed:
        printLine(m_err, QStringLiteral("tessivo-cli: the transcoder could not be started"));
        finish(m_signal != 0 ? 128 + m_signal : SomeFailed);
        return;
    }
}

void CliBatch::interrupt(int signalNumber)
{
    if (m_finished || m_signal != 0)
        return;
    m_signal = signalNumber;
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
    if (const std::optional<int> remaining = RemainingSeconds(m_elapsed, percent))
        m_remaining = *remaining;
    drawProgress(percent, false);
}

int CliBatch::percentDone() const
{
    return m_engine ? ProgressPercent(m_engine->doneSeconds(), m_engine->totalSeconds()) : 0;
}

void CliBatch::showProgress(bool force)
{
    drawProgress(percentDone(), force);
}

void CliBatch::drawProgress(int percent, bool force)
{
    if (!m_engine)
        return;
    const QString text = QStringLiteral("%1% elapsed %2 remaining %3")
                             .arg(percent, 3)
                             .arg(SecondsToTimeText(m_elapsed), SecondsToTimeText(m_remaining));
    if (m_terminal) {
        // One line, redrawn in place when it changes; task lines clear it first.
        if (m_progressShown && text == m_progressText && !force)
            return;
        m_progressText = text;
        std::fputs(("\r\033[K" + text).toUtf8().constData(), m_out);
        std::fflush(m_out);
        m_progressShown = true;
        return;
    }
    // Not a terminal: a plain line each time the percentage moves.
    if (percent == m_shownPercent && !force)
        return;
    m_shownPercent = percent;
    printLine(m_out, QStringLiteral("Progress ") + text.trimmed());
}

void CliBatch::printLine(std::FILE *stream, const QString &text)
{
    if (m_progressShown && m_terminal) {
        std::fputs("\r\033[K", m_out);
        std::fflush(m_out);
        m_progressShown = false;
    }
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

void CliBatch::finish(int exitStatus)
{
    if (m_finished)
        return;
    m_finished = true;
    m_clock.stop();
    // An input passed over at the start is not converted: the batch did not do all it was asked.
    if (m_passedOver > 0 && m_signal == 0) {
        printLine(m_err, m_passedOver == 1 ? tr("tessivo-cli: 1 input was passed over")
                                           : tr("tessivo-cli: %1 inputs were passed over").arg(m_passedOver));
        if (exitStatus == AllComplete)
            exitStatus = SomeFailed;
    }
    Q_EMIT finished(exitStatus);
}
