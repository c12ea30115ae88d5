#include "convert/ConversionEngine.h"

#include "convert/ConversionOutput.h"
#include "convert/ConversionProgress.h"
#include "convert/ConversionTaskOptions.h"
#include "convert/CopiedStreams.h"
#include "convert/EncodePasses.h"
#include "convert/HardwareEncoders.h"
#include "convert/VideoQuality.h"
#include "platform/FileNames.h"
#include "tasks/ProbeReport.h"
#include "tasks/StoredStreams.h"
#include "tasks/TimeText.h"
#include "transcoder/TranscoderCommand.h"
#include "transcoder/TranscoderProcess.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

// The start of a job's output that is kept to read what the transcoder says about the input.
constexpr qsizetype HeadKeep = 64 * 1024;

// The media seconds a job can give: its length, unless its input ends before that (an end time
// beyond the input is allowed).
double ExpectedSeconds(const ConversionJob &job)
{
    if (job.inputLength > 0)
        return std::min(job.length, job.inputLength - job.startSeconds);
    return job.length;
}

// A damaged input often just ends, and the transcoder calls that a success. A small shortfall is
// a container's rounding or a stream that ends a little before the others.
bool EndsEarly(double converted, double expected)
{
    const double missing = expected - converted;
    return expected > 0 && missing > 0.05 * expected && missing > 2;
}

bool StartsPastTheEnd(const ConversionJob &job)
{
    return !job.start.isEmpty() && job.inputLength > 0 && job.startSeconds >= job.inputLength;
}

// Gives the output the input's modification time; what stood in the way, or an empty text.
QString GiveModificationTime(const QString &inputPath, const QString &outputPath)
{
    const QDateTime time = QFileInfo(inputPath).fileTime(QFileDevice::FileModificationTime);
    if (!time.isValid())
        return QCoreApplication::translate("ConversionEngine", "%1 cannot be read").arg(inputPath);
    // Setting a time needs the file open, not open for writing.
    QFile output(outputPath);
    if (!output.open(QIODevice::ReadOnly) || !output.setFileTime(time, QFileDevice::FileModificationTime))
        return QStringLiteral("%1: %2").arg(outputPath, output.errorString());
    return {};
}

// The pass logs of a job: beside its temporary output and named after it, so that they are its own
// and a later run removes them when a killed one left them.
QString PassLogPath(const QString &temporaryPath)
{
    return temporaryPath + QStringLiteral(".passlog");
}

// Every file an encoder made of the log name: x264 writes LOG-0.log and LOG-0.log.mbtree (with
// ".temp" while it runs), x265 its stats and ".cutree".
void RemovePassLogs(const QString &passLog)
{
    const QFileInfo log(passLog);
    QDir folder = log.dir();
    for (const QString &name : folder.entryList({log.fileName() + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::System))
        folder.remove(name);
}

TranscoderCommand PassCommand(const EncodePass &pass)
{
    return {CommandLineText(pass.arguments), pass.arguments};
}

bool DropsThePicture(const QString &profileArguments)
{
    return profileArguments.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(QLatin1String("-vn"));
}

} // namespace

ConversionEngine::ConversionEngine(QObject *parent) : QObject(parent) {}

ConversionEngine::~ConversionEngine()
{
    // The owner is going away: nobody is left to hear about it.
    blockSignals(true);
    abandon();
}

bool ConversionEngine::start(const QList<ConversionJob> &jobs, const ConversionOptions &options)
{
    if (m_running)
        return false;
    m_jobs.clear();
    for (const ConversionJob &job : jobs) {
        JobState state;
        state.job = job;
        m_jobs << state;
    }
    // What the run reads is known before anything is written; outputs join as their jobs start.
    m_runFiles.clear();
    for (int i = 0; i < m_jobs.size(); ++i)
        m_runFiles.add(m_jobs[i].job.inputPath, {i, false});
    m_options = options;
    m_options.simultaneous = std::max(1, options.simultaneous);
    m_folder = WithTrailingBackslash(options.outputFolder);
    m_next = 0;
    m_started = 0;
    m_running = true;
    m_stopping = false;
    m_stopNext = false;
    m_failedStart = RunEnd::Finished;
    if (!m_encoderCheck)
        m_encoderCheck = HardwareEncoderCheck::shared();
    disconnect(m_encoderChecked);
    if (m_encoderCheck)
        m_encoderChecked = connect(m_encoderCheck, &HardwareEncoderCheck::checked, this, [this] { scheduleFill(); });
    // Left by an earlier run that was killed: nothing else will ever remove them.
    RemoveStaleTemporaryFiles(m_folder);
    scheduleFill();
    // The first output's check would otherwise wait for a probe worker to come up; it comes up
    // beside the first transcoder instead.
    QTimer::singleShot(0, this, [program = m_options.transcoderPath] { TranscoderProbe::WarmUp(program); });
    return true;
}

void ConversionEngine::stop()
{
    if (!m_running || m_stopping)
        return;
    const QList<int> active = activeJobs();
    // Every job has ended and the run only waits to say so: it ends as it is.
    if (active.isEmpty() && m_next >= m_jobs.size())
        return;
    m_stopping = true;
    m_stopNext = active.isEmpty();
    for (int index : active) {
        killJob(index);
        // Ends from the event loop, like a transcoder that ended by itself.
        QTimer::singleShot(0, this, [this, index] { endJob(index, JobOutcome::Stopped, QString()); });
    }
    scheduleFill();
}

void ConversionEngine::abandon()
{
    if (!m_running)
        return;
    m_stopping = true;
    for (int index : activeJobs()) {
        killJob(index);
        endJob(index, JobOutcome::Stopped, QString());
    }
    m_running = false;
    m_stopping = false;
}

QList<int> ConversionEngine::activeJobs() const
{
    QList<int> active;
    for (int i = 0; i < m_jobs.size(); ++i) {
        if (m_jobs[i].phase == Phase::Converting || m_jobs[i].phase == Phase::Checking)
            active << i;
    }
    std::sort(active.begin(), active.end(),
              [this](int a, int b) { return m_jobs[a].startOrder < m_jobs[b].startOrder; });
    return active;
}

JobLog ConversionEngine::log(int job) const
{
    const JobState &state = m_jobs.at(job);
    return {state.commandLine, state.output.right(LogKeep), state.notes};
}

void ConversionEngine::setJobLengths(int index, double length, double inputLength)
{
    if (index < 0 || index >= m_jobs.size() || m_jobs[index].phase == Phase::Ended)
        return;
    const bool waiting = awaitsLengths(index);
    JobState &state = m_jobs[index];
    state.job.length = length;
    state.job.inputLength = inputLength;
    state.job.lengthPending = false;
    if (state.awaitingLengths) {
        state.awaitingLengths = false;
        if (state.phase != Phase::Converting || m_stopping)
            return;
        if (state.job.mapStreams && !state.job.streams.known && state.job.streamsPending)
            state.awaitingStreams = true;
        else if (state.job.mapStreams && !state.job.streams.known)
            describeInput(index);
        else
            launchTranscoder(index, prepareCommand(index));
        return;
    }
    if (waiting && !m_stopping)
        judgeOutput(index);
}

void ConversionEngine::setJobStreams(int index, const ProbeDetails &streams)
{
    if (index < 0 || index >= m_jobs.size() || m_jobs[index].phase == Phase::Ended)
        return;
    JobState &state = m_jobs[index];
    state.job.streamsPending = false;
    if (state.process || state.probe)
        return; // its command line is made already, or its own look is under way
    state.job.streams = streams;
    if (!state.awaitingStreams)
        return;
    state.awaitingStreams = false;
    if (state.phase != Phase::Converting || m_stopping)
        return;
    if (streams.known)
        launchTranscoder(index, prepareCommand(index));
    else
        describeInput(index);
}

bool ConversionEngine::awaitsLengths(int index) const
{
    const JobState &state = m_jobs.at(index);
    return state.job.lengthPending && state.phase == Phase::Checking && !state.checkedDuration.isEmpty();
}

double ConversionEngine::doneSeconds() const
{
    double done = 0;
    for (const JobState &state : m_jobs) {
        if (state.phase == Phase::Ended)
            done += state.outcome == JobOutcome::Stopped ? 0 : state.job.length;
        else if (state.phase != Phase::Waiting)
            done += state.position;
    }
    return done;
}

double ConversionEngine::totalSeconds() const
{
    double total = 0;
    for (const JobState &state : m_jobs)
        total += state.job.length;
    return total;
}

void ConversionEngine::scheduleFill()
{
    // Jobs start from the event loop, so that what is waiting there (a stop, painting) comes first.
    if (m_fillQueued)
        return;
    m_fillQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_fillQueued = false;
        fill();
    });
}

void ConversionEngine::fill()
{
    if (!m_running)
        return;
    if (m_stopping) {
        if (m_stopNext && m_next < m_jobs.size()) {
            // A stop between two jobs ends the run at the job that was to start.
            m_stopNext = false;
            const int index = m_next++;
            m_jobs[index].phase = Phase::Converting;
            m_jobs[index].startOrder = ++m_started;
            Q_EMIT jobStarted(index);
            endJob(index, JobOutcome::Stopped, QString());
        }
        if (activeJobs().isEmpty())
            finishRun(RunEnd::Stopped);
        return;
    }
    while (m_running && !m_stopping && activeJobs().size() < m_options.simultaneous) {
        const int index = nextStartable();
        if (index < 0)
            break;
        JobState &state = m_jobs[index];
        state.hardware = FindHardwareEncoder(VideoEncoderOf(state.job.profileArguments))
                         && encoderUsability(state.job).value_or(EncoderUsability()).usable;
        if (StartsPastTheEnd(state.job)) {
            failAtOnce(index, tr("The start %1 is past the end of the input (%2): nothing was converted.")
                                  .arg(SecondsToTimeText(state.job.startSeconds), SecondsToTimeText(state.job.inputLength)));
            state.hardware = false;
            continue;
        }
        const OutputPlan plan = PlanOutputPath(m_folder, state.job.outputName, state.job.outputExtension,
                                               state.job.inputPath, index, m_options.rename, m_runFiles);
        state.outputPath = plan.path;
        m_runFiles.add(plan.path, {index, true});
        QString note;
        if (plan.takenInRun) {
            const QString wanted = QFileInfo(m_folder + state.job.outputName + state.job.outputExtension).fileName();
            const QString given = QFileInfo(plan.path).fileName();
            const int other = plan.takenInRun->task + 1;
            note = plan.takenInRun->written
                       ? tr("The output is named %1, as %2 is the output of task %3 of this run.").arg(given, wanted).arg(other)
                       : tr("The output is named %1, as %2 is the input of task %3 of this run.").arg(given, wanted).arg(other);
        }
        startJob(index, note);
    }
    while (m_next < m_jobs.size() && m_jobs[m_next].phase != Phase::Waiting)
        ++m_next;
    if (m_running && !m_stopping && activeJobs().isEmpty() && m_next >= m_jobs.size())
        finishRun(RunEnd::Finished);
}

int ConversionEngine::nextStartable()
{
    // Jobs start in list order, except that one waiting for its hardware encoder lets later ones by.
    while (m_next < m_jobs.size() && m_jobs[m_next].phase != Phase::Waiting)
        ++m_next;
    for (int index = m_next; index < m_jobs.size(); ++index) {
        const JobState &state = m_jobs[index];
        if (state.phase != Phase::Waiting)
            continue;
        const QString encoder = VideoEncoderOf(state.job.profileArguments);
        if (!FindHardwareEncoder(encoder))
            return index;
        const std::optional<EncoderUsability> usability = encoderUsability(state.job);
        if (!usability) {
            m_encoderCheck->request(m_options.transcoderPath, encoder);
            continue;
        }
        if (!usability->usable || hardwareRunning() < HardwareAtOnce)
            return index;
    }
    return -1;
}

std::optional<EncoderUsability> ConversionEngine::encoderUsability(const ConversionJob &job) const
{
    const QString encoder = VideoEncoderOf(job.profileArguments);
    if (!FindHardwareEncoder(encoder))
        return EncoderUsability{true, QString()};
    if (!m_encoderCheck)
        return EncoderUsability{false, tr("it could not be tested")};
    return m_encoderCheck->result(m_options.transcoderPath, encoder);
}

int ConversionEngine::hardwareRunning() const
{
    const QList<int> active = activeJobs();
    return static_cast<int>(std::count_if(active.begin(), active.end(), [this](int index) { return m_jobs[index].hardware; }));
}

void ConversionEngine::failAtOnce(int index, const QString &reason)
{
    // It ends as a job that ran, counted as done; no transcoder starts for it.
    JobState &state = m_jobs[index];
    state.phase = Phase::Converting;
    state.startOrder = ++m_started;
    endJob(index, JobOutcome::Failed, reason);
}

void ConversionEngine::startJob(int index, const QString &note)
{
    JobState &state = m_jobs[index];
    state.phase = Phase::Converting;
    state.startOrder = ++m_started;
    state.chunkCount = 0;
    state.position = 0;
    state.passPosition = 0;
    state.passOutput.clear();
    state.awaitingLengths = false;
    state.lastByte = 0;
    state.output.clear();
    state.head.clear();
    state.checkedDuration.clear();
    state.notes.clear();
    state.awaitingStreams = false;
    state.temporaryPath = TemporaryOutputPath(state.outputPath);
    // The streams to take are chosen from the input's own; when the task list did not describe
    // them, the input is looked at first.
    const bool describe = state.job.mapStreams && !state.job.streams.known;
    // A target size needs the seconds converted: a job whose lengths come later waits for them.
    const bool waitLengths = state.job.lengthPending && state.job.encode.targetBytes > 0;
    PreparedCommand prepared;
    if (!describe && !waitLengths)
        prepared = prepareCommand(index);
    Q_EMIT jobStarted(index);
    if (!note.isEmpty() && m_running && !m_stopping && state.phase == Phase::Converting)
        addNote(index, note);
    if (!m_running || m_stopping || state.phase != Phase::Converting)
        return; // a slot of jobStarted stopped the run
    if (waitLengths)
        state.awaitingLengths = true;
    else if (describe && state.job.streamsPending)
        state.awaitingStreams = true; // the probe under way describes the input
    else if (describe)
        describeInput(index);
    else
        launchTranscoder(index, prepared);
}

ConversionEngine::PreparedCommand ConversionEngine::prepareCommand(int index)
{
    JobState &state = m_jobs[index];
    PreparedCommand prepared;
    const HardwareEncoderPlan hardware = PlanHardwareEncoder(state.job.profileArguments, state.job.inputOptions,
                                                             encoderUsability(state.job).value_or(EncoderUsability()));
    const CopiedStreams copied = PlanCopiedStreams(hardware.profileArguments);
    QString arguments = copied.arguments;
    // The quality switches "Quality" chooses (the text stays as it was when none apply).
    const QStringList profileWords = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QStringList qualityWords = QualityArguments(profileWords, state.job.encode.quality, state.job.encode.targetBytes);
    if (qualityWords != profileWords)
        arguments = QLatin1Char(' ') + qualityWords.join(QLatin1Char(' '));
    QStringList streams;
    ConversionParts parts;
    prepared.notes = hardware.notes + copied.notes;
    if (state.job.mapStreams) {
        const QStringList words = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const ContainerStreams rules = ContainerStreamsFor(state.job.outputExtension);
        const StreamMapping mapping = MapStreams(state.job.streams, rules, state.job.tracks,
                                                 !words.contains(QLatin1String("-vn")),
                                                 !words.contains(QLatin1String("-an")));
        prepared.refusal = CopyRefusal(mapping, rules, copied.video, copied.audio);
        prepared.notes << mapping.notes << CopyNotes(mapping, rules, copied.video);
        streams = mapping.arguments;
        parts.audioStreams = 0;
        for (const ProbeStream &stream : mapping.mapped) {
            const QString map = QStringLiteral("0:%1").arg(stream.index);
            if (stream.kind == QLatin1String("video") && parts.firstVideoMap.isEmpty())
                parts.firstVideoMap = map;
            if (stream.kind == QLatin1String("audio") && parts.firstAudioMap.isEmpty()) {
                parts.firstAudioMap = map;
                parts.audioChannels = stream.channels;
            }
            parts.audioStreams += stream.kind == QLatin1String("audio") ? 1 : 0;
        }
        // The input's own streams tell whether it has a picture at all.
        parts.picture = !state.job.streams.known
                        || std::any_of(state.job.streams.streams.cbegin(), state.job.streams.streams.cend(),
                                       [](const ProbeStream &stream) { return stream.kind == QLatin1String("video"); });
    }
    const QString options = TranscoderTaskOptions(state.job.start, state.job.lengthLimit);
    state.commandLine = ConversionCommand(hardware.inputOptions, state.job.inputPath, streams, arguments, options,
                                          state.outputPath).text;
    prepared.command = ConversionCommand(hardware.inputOptions, state.job.inputPath, streams, arguments, options,
                                         state.temporaryPath);
    parts.inputOptions = hardware.inputOptions;
    parts.input = state.job.inputPath;
    parts.streams = streams;
    parts.profile = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    parts.taskOptions = options.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    planPasses(index, prepared, parts);
    return prepared;
}

void ConversionEngine::planPasses(int index, PreparedCommand &prepared, ConversionParts parts)
{
    JobState &state = m_jobs[index];
    state.plan = {};
    state.pass = 0;
    state.retried = false;
    state.doneWeight = 0;
    state.totalWeight = 1;
    const EncodeChoices &choices = state.job.encode;
    if (choices.targetBytes <= 0 && choices.loudness == 0)
        return; // the one conversion, as it always was
    parts.output = state.temporaryPath;
    state.passLog = PassLogPath(state.temporaryPath);
    state.encode = {parts, choices, ExpectedSeconds(state.job), state.passLog, std::nullopt, 0};
    state.plan = PlanEncodePasses(state.encode);
    prepared.notes << state.plan.notes;
    if (!state.plan.refusal.isEmpty()) {
        prepared.refusal = state.plan.refusal;
        return;
    }
    state.totalWeight = 0;
    QStringList lines;
    for (const EncodePass &pass : state.plan.passes) {
        state.totalWeight += pass.weight;
        lines << CommandLineText(pass.arguments).replace(state.temporaryPath, state.outputPath);
    }
    state.commandLine = lines.join(QLatin1Char('\n'));
    prepared.command = PassCommand(state.plan.passes.first());
}

void ConversionEngine::replan(int index)
{
    JobState &state = m_jobs[index];
    // The passes still to come keep their place from the end, and the one that ended is the one
    // before them (-1 when a measurement that found nothing dropped itself from the plan).
    const qsizetype after = state.plan.passes.size() - state.pass - 1;
    state.plan = PlanEncodePasses(state.encode);
    state.pass = static_cast<int>(state.plan.passes.size() - after - 1);
}

bool ConversionEngine::continuePasses(int index)
{
    JobState &state = m_jobs[index];
    if (state.plan.passes.isEmpty())
        return false;
    const EncodePass done = state.plan.passes.at(state.pass);
    state.doneWeight += done.weight;
    if (done.kind == EncodePass::Kind::MeasureLoudness) {
        state.encode.loudness = ParseLoudnormReport(state.passOutput);
        if (!state.encode.loudness) {
            state.encode.choices.loudness = 0;
            addNote(index, tr("The loudness could not be measured (the sound may be silent): converted without changing it."));
        }
        replan(index); // the measurement is the pass that ended
    }
    if (state.pass + 1 < state.plan.passes.size()) {
        ++state.pass;
    } else if (state.plan.checksSize) {
        const qint64 target = state.job.encode.targetBytes;
        const qint64 size = QFileInfo(state.temporaryPath).size();
        if (WithinTargetSize(size, target))
            return false;
        const double percent = 100.0 * size / target;
        // Under after one pass that the second could not better: more bits would not be spent either.
        if (state.retried || (state.encode.onePass && size < target)) {
            if (size > target) {
                endJob(index, JobOutcome::Failed,
                       tr("The output came out at %1 % of the target size, over it, and is not kept.").arg(percent, 0, 'f', 1));
                return true;
            }
            // Content that needs few bits (a still picture, a slide show) stays small at any bit
            // rate: the file fits, and it is as good as the encoder makes it.
            addNote(index, tr("The output came out at %1 % of the target size: the encoder found no use for more "
                              "bits in this video.")
                               .arg(percent, 0, 'f', 1));
            return false;
        }
        const SizeCorrection correction = PlanSizeCorrection(state.encode, state.plan, size);
        if (!correction.skipped.isEmpty()) {
            addNote(index, correction.skipped);
            if (state.phase != Phase::Converting || m_stopping)
                return true;
            if (size > target) {
                endJob(index, JobOutcome::Failed,
                       tr("The output came out at %1 % of the target size, over it, and is not kept.")
                           .arg(percent, 0, 'f', 1));
                return true;
            }
            return false;
        }
        state.retried = true;
        state.encode.videoBitRate = correction.videoBitRate;
        state.encode.audioBitRate = correction.audioBitRate;
        addNote(index,
                tr("The output came out at %1 % of the target size: encoding once more at %2 kb/s.")
                    .arg(percent, 0, 'f', 1)
                    .arg((correction.audioBitRate > 0 ? correction.audioBitRate : correction.videoBitRate) / 1000));
        if (state.phase != Phase::Converting || m_stopping)
            return true;
        encodeOnceMore(index);
        return true;
    } else {
        return false;
    }
    startPass(index);
    return true;
}

void ConversionEngine::encodeOnceMore(int index)
{
    JobState &state = m_jobs[index];
    replan(index);
    if (!state.plan.refusal.isEmpty()) {
        endJob(index, JobOutcome::Failed, state.plan.refusal);
        return;
    }
    state.pass = static_cast<int>(state.plan.passes.size()) - 1;
    state.totalWeight += state.plan.passes.last().weight;
    startPass(index);
}

void ConversionEngine::startPass(int index)
{
    JobState &state = m_jobs[index];
    state.chunkCount = 0;
    state.passPosition = 0;
    state.lastByte = 0;
    state.passOutput.clear();
    startTranscoder(index, PassCommand(state.plan.passes.at(state.pass)));
}

void ConversionEngine::describeInput(int index)
{
    JobState &state = m_jobs[index];
    auto *probe = new TranscoderProbe(this);
    probe->setUrgent(true);
    probe->setHeaderOnly(true); // the streams are all it needs
    state.probe = probe;
    connect(probe, &TranscoderProbe::done, this, [this, index](const QString &report) { describeDone(index, report); },
            Qt::QueuedConnection);
    if (!probe->start(m_options.transcoderPath, state.job.inputPath)) {
        probe->deleteLater();
        state.probe = nullptr;
        // Not described: the transcoder chooses the streams, as it would without us.
        launchTranscoder(index, prepareCommand(index));
    }
}

void ConversionEngine::describeDone(int index, const QString &report)
{
    JobState &state = m_jobs[index];
    if (state.phase != Phase::Converting || !state.probe || m_stopping)
        return;
    state.job.streams = DescribeProbedStreams(report, state.probe->details());
    state.probe->disconnect(this);
    state.probe->deleteLater();
    state.probe = nullptr;
    launchTranscoder(index, prepareCommand(index));
}

void ConversionEngine::launchTranscoder(int index, const PreparedCommand &prepared)
{
    JobState &state = m_jobs[index];
    for (const QString &text : prepared.notes) {
        addNote(index, text);
        if (state.phase != Phase::Converting || m_stopping)
            return;
    }
    // A stream the container cannot take as it is: nothing is written.
    if (!prepared.refusal.isEmpty()) {
        endJob(index, JobOutcome::Failed, prepared.refusal);
        return;
    }
    startTranscoder(index, prepared.command);
}

void ConversionEngine::startTranscoder(int index, const TranscoderCommand &command)
{
    JobState &state = m_jobs[index];
    auto *process = new TranscoderProcess(TranscoderProcess::ConversionChunk, this);
    state.process = process;
    connect(process, &TranscoderProcess::chunkRead, this,
            [this, index](const QByteArray &chunk) { chunkRead(index, chunk); });
    // Queued: a stop kills the transcoder at once and the job ends from the event loop.
    connect(process, &TranscoderProcess::finished, this,
            [this, index](int exitCode, bool crashed, const QString &line) {
                transcoderEnded(index, exitCode, crashed, line);
            },
            Qt::QueuedConnection);
    const TranscoderProcess::StartResult result = process->start(m_options.transcoderPath, command);
    if (result == TranscoderProcess::StartResult::Started)
        return;
    const QString reason = process->startErrorText();
    // The run ends here; jobs still running stop.
    m_failedStart = result == TranscoderProcess::StartResult::PipeFailed ? RunEnd::PipeFailed : RunEnd::ProcessFailed;
    m_stopping = true;
    endJob(index, JobOutcome::Failed, reason);
    for (int other : activeJobs()) {
        killJob(other);
        endJob(other, JobOutcome::Stopped, QString());
    }
    finishRun(m_failedStart);
}

void ConversionEngine::chunkRead(int index, const QByteArray &chunk)
{
    Q_EMIT jobOutput(index, chunk);
    JobState &state = m_jobs[index];
    state.output += chunk;
    state.passOutput += chunk;
    if (state.passOutput.size() > HeadKeep)
        state.passOutput.remove(0, state.passOutput.size() - HeadKeep / 2);
    if (state.head.size() < HeadKeep)
        state.head += chunk.left(HeadKeep - state.head.size());
    if (state.output.size() > LogKeep + LogKeep / 4)
        state.output.remove(0, state.output.size() - LogKeep);
    // The byte before the chunk tells whether a "time=" at its very start begins a field.
    const QByteArray text = state.chunkCount > 0 ? QByteArray(1, state.lastByte) + chunk : chunk;
    state.lastByte = chunk.isEmpty() ? state.lastByte : chunk.back();
    const bool counts = state.chunkCount >= 2;
    ++state.chunkCount;
    if (counts) {
        const std::optional<double> time = ProgressTimeIn(text);
        if (time && *time > state.passPosition)
            state.passPosition = *time;
        // With several passes each fills its part of the job, by the work it does.
        const double length = state.job.length > 0 ? state.job.length : state.encode.seconds;
        if (state.plan.passes.size() > 1 && length > 0) {
            const double part = std::min(state.passPosition / length, 1.0) * state.plan.passes.at(state.pass).weight;
            state.position = std::max(state.position, length * (state.doneWeight + part) / state.totalWeight);
        } else {
            state.position = std::max(state.position, state.passPosition);
        }
    }
    if (counts && state.phase == Phase::Converting)
        Q_EMIT jobProgress(index, state.position);
}

bool ConversionEngine::retryInOnePass(int index, bool crashed)
{
    JobState &state = m_jobs[index];
    // x264 gives up on a second pass whose bit rate the video cannot use (a still picture, a
    // target far above what the frames need), or even crashes in it: one pass at that rate
    // spends what it can, and the size check says how far under the target it stays.
    const bool unspent = state.passOutput.contains("2pass curve failed to converge");
    const auto analysed = std::find_if(state.plan.passes.cbegin(), state.plan.passes.cend(), [](const EncodePass &pass) {
        return pass.kind == EncodePass::Kind::Analyse;
    });
    if (state.plan.passes.isEmpty() || state.encode.onePass || analysed == state.plan.passes.cend()
        || state.plan.passes.at(state.pass).kind != EncodePass::Kind::Encode || !(unspent || crashed))
        return false;
    state.encode.onePass = true;
    addNote(index, unspent ? tr("The second pass could not spend %1 kb/s on this video: encoding once more in one pass.")
                                 .arg(state.plan.videoBitRate / 1000)
                           : tr("The second pass ended abnormally: encoding once more in one pass."));
    if (state.phase != Phase::Converting || m_stopping)
        return true;
    encodeOnceMore(index);
    return true;
}

void ConversionEngine::transcoderEnded(int index, int exitCode, bool crashed, const QString &lastErrorLine)
{
    JobState &state = m_jobs[index];
    if (state.phase != Phase::Converting)
        return;
    if (state.process) {
        state.process->disconnect(this);
        state.process->deleteLater();
        state.process = nullptr;
    }
    if (m_stopping) {
        endJob(index, JobOutcome::Stopped, QString());
        return;
    }
    // A failed write is the reason, whatever ffmpeg printed after it; ffmpeg may even exit with 0.
    const QString writeError = WriteErrorLine(state.output);
    if ((crashed || exitCode != 0) && writeError.isEmpty() && retryInOnePass(index, crashed))
        return;
    if (crashed || exitCode != 0) {
        QString reason = writeError.isEmpty() ? FailureLine(state.passOutput) : writeError;
        if (reason.isEmpty())
            reason = lastErrorLine;
        if (reason.isEmpty())
            reason = crashed ? tr("The transcoder ended abnormally.")
                             : tr("The transcoder ended with exit status %1.").arg(exitCode);
        endJob(index, JobOutcome::Failed, named(state, reason));
        return;
    }
    if (!writeError.isEmpty()) {
        endJob(index, JobOutcome::Failed, named(state, writeError));
        return;
    }
    if (continuePasses(index))
        return;
    // The file must read back as media with a duration before it may replace anything.
    state.phase = Phase::Checking;
    auto *probe = new TranscoderProbe(this);
    probe->setTimeLimit(m_checkTimeLimitMs);
    probe->setUrgent(true);
    // The length is all it needs; an output without one in its header gets the full look.
    probe->setHeaderOnly(true);
    state.probe = probe;
    connect(probe, &TranscoderProbe::done, this, [this, index](const QString &report) { checkDone(index, report); },
            Qt::QueuedConnection);
    if (!probe->start(m_options.transcoderPath, state.temporaryPath)) {
        probe->deleteLater();
        state.probe = nullptr;
        endJob(index, JobOutcome::Failed, tr("The output file could not be checked."));
    }
}

void ConversionEngine::checkDone(int index, const QString &report)
{
    JobState &state = m_jobs[index];
    if (state.phase != Phase::Checking)
        return;
    const bool timedOut = state.probe && state.probe->timedOut();
    if (state.probe) {
        state.probe->disconnect(this);
        state.probe->deleteLater();
        state.probe = nullptr;
    }
    if (m_stopping) {
        endJob(index, JobOutcome::Stopped, QString());
        return;
    }
    if (timedOut) {
        endJob(index, JobOutcome::Failed,
               tr("The output file could not be checked: the transcoder did not answer within %1 s.")
                   .arg(m_checkTimeLimitMs / 1000.0));
        return;
    }
    const QString duration = ParseProbeReport(report, state.temporaryPath).duration;
    if (duration.isEmpty() || duration == QLatin1String("N/A")) {
        QString reason;
        const QStringList lines = report.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        for (auto line = lines.crbegin(); line != lines.crend() && reason.isEmpty(); ++line) {
            const QString trimmed = line->trimmed();
            if (!trimmed.isEmpty() && trimmed != QLatin1String("At least one output file must be specified"))
                reason = trimmed;
        }
        endJob(index, JobOutcome::Failed,
               named(state, tr("The output file is incomplete: %1").arg(reason)));
        return;
    }
    state.checkedDuration = duration;
    // Whether the input ended early can only be told with its length.
    if (state.job.lengthPending)
        return;
    judgeOutput(index);
}

void ConversionEngine::judgeOutput(int index)
{
    JobState &state = m_jobs[index];
    const QString duration = state.checkedDuration;
    const QString moveError = MoveOntoOutput(state.temporaryPath, state.outputPath);
    if (!moveError.isEmpty()) {
        endJob(index, JobOutcome::Failed, tr("The output file could not be written: %1").arg(moveError));
        return;
    }
    state.temporaryPath.clear();
    noteMissingPicture(index);
    // What was converted, by the transcoder's word and by the file's; the output stays either way.
    const double converted = std::max(state.passPosition, TimeToSeconds(duration));
    const double expected = ExpectedSeconds(state.job);
    if (EndsEarly(converted, expected)) {
        endJob(index, JobOutcome::Failed,
               tr("The input ends early: %1 of %2 converted").arg(SecondsToTimeText(converted), SecondsToTimeText(expected)));
        return;
    }
    // A finished job is whole even when its last progress line fell short of its length.
    if (state.job.length > 0)
        state.position = std::max(state.position, state.job.length);
    if (m_options.keepInputDate) {
        // The output is whole all the same: a date that cannot be given is only said.
        const QString dateError = GiveModificationTime(state.job.inputPath, state.outputPath);
        if (!dateError.isEmpty())
            addNote(index, tr("The input's modification time could not be given to the output: %1").arg(dateError));
    }
    endJob(index, JobOutcome::Complete, QString());
}

void ConversionEngine::addNote(int index, const QString &note)
{
    m_jobs[index].notes << note;
    Q_EMIT jobNote(index, note);
}

void ConversionEngine::noteMissingPicture(int index)
{
    const JobState &state = m_jobs[index];
    if (DropsThePicture(state.job.profileArguments))
        return;
    const InputStreamKinds input = InputStreamKindsOf(QString::fromUtf8(state.head), state.job.inputPath);
    if (input.audio && !input.video)
        addNote(index, tr("The input has no picture: only its sound was converted."));
}

void ConversionEngine::endJob(int index, JobOutcome outcome, const QString &reason)
{
    JobState &state = m_jobs[index];
    if (state.phase == Phase::Ended || state.phase == Phase::Waiting)
        return;
    killJob(index);
    state.phase = Phase::Ended;
    state.outcome = outcome;
    Q_EMIT jobFinished(index, outcome, reason);
    if (m_running && m_failedStart == RunEnd::Finished)
        scheduleFill();
}

void ConversionEngine::killJob(int index)
{
    JobState &state = m_jobs[index];
    if (state.process) {
        state.process->disconnect(this);
        state.process->StopTranscoder();
        state.process->deleteLater();
        state.process = nullptr;
    }
    if (state.probe) {
        state.probe->disconnect(this);
        state.probe->StopTranscoder();
        state.probe->deleteLater();
        state.probe = nullptr;
    }
    if (!state.temporaryPath.isEmpty()) {
        QFile::remove(state.temporaryPath);
        state.temporaryPath.clear();
    }
    if (!state.passLog.isEmpty())
        RemovePassLogs(state.passLog);
}

void ConversionEngine::finishRun(RunEnd end)
{
    if (!m_running)
        return;
    m_running = false;
    m_stopping = false;
    Q_EMIT runFinished(end);
}

QString ConversionEngine::named(const JobState &state, const QString &text) const
{
    if (state.temporaryPath.isEmpty())
        return text;
    // The user asked for the output, not for our temporary file.
    QString result = text;
    result.replace(state.temporaryPath, state.outputPath);
    result.replace(QFileInfo(state.temporaryPath).fileName(), QFileInfo(state.outputPath).fileName());
    return result;
}
