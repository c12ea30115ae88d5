#pragma once

#include "convert/ConversionJob.h"
#include "convert/EncodePasses.h"
#include "convert/HardwareEncoderCheck.h"
#include "convert/RunFiles.h"
#include "transcoder/TranscoderCommand.h"
#include "transcoder/TranscoderProcess.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

// Converts a list of jobs with the outside transcoder, up to a given number at once, taken in
// list order. Each transcoder writes into a hidden temporary file beside its output; the file
// replaces the output only when the transcoder exited with 0, printed no write error and the file
// reads back as a media file with a duration. No job's output replaces a file that another job of
// the run reads or writes: such a job gets the renamed output. A job whose start lies past its
// input's end fails without a transcoder; one whose output falls short of its length (more than 5 %
// and more than 2 s) fails too, its output kept, since it may be all there is of the input.
// Everything is driven by the event loop of the engine's thread, which it never blocks; it needs
// Qt Core only.
class ConversionEngine : public QObject
{
    Q_OBJECT

public:
    // The part of a job's output kept for its log.
    static constexpr qsizetype LogKeep = 256 * 1024;

    explicit ConversionEngine(QObject *parent = nullptr);
    // Kills what still runs and removes its temporary files; emits nothing.
    ~ConversionEngine() override;

    // Starts a run; its jobs start from the event loop. False (and nothing done) while one runs.
    // Temporary files of ours that a process no longer alive left in the output folder are removed.
    bool start(const QList<ConversionJob> &jobs, const ConversionOptions &options);
    // Kills every running transcoder at once and removes its temporary file; each of those jobs
    // ends "stopped", later jobs are not started, then runFinished(Stopped). A stop that comes
    // while no transcoder runs stops the job that would have started next. Nothing while idle,
    // nor once every job has ended (the run then ends finished).
    void stop();
    // As stop(), but the running jobs end before this returns and the run ends without
    // runFinished(): for an owner that is going away.
    void abandon();

    // Gives a job that has not ended the lengths that its input's probe found after the run began:
    // the seconds it converts (for progress) and the input's own (for the check of its output).
    // A job started with its lengths pending waits for them before its output is judged.
    void setJobLengths(int index, double length, double inputLength);
    // The job's output is converted and checked, and waits for the job's lengths to be judged.
    bool awaitsLengths(int index) const;
    // Gives a job that has not started its transcoder the streams of its input that a probe under
    // way found (ConversionJob::streamsPending). Streams not known: the engine looks itself.
    void setJobStreams(int index, const ProbeDetails &streams);

    // Whether a hardware encoder works here is asked of this check (the session's when none is
    // given). A job with a hardware encoder waits for the answer; one whose encoder does not work
    // converts with the software encoder, said in its log.
    void setEncoderCheck(HardwareEncoderCheck *check) { m_encoderCheck = check; }
    // Hardware encodes at once, whatever the run's number: drivers limit their sessions. Jobs with
    // a hardware encoder wait for one of them to end; other jobs start meanwhile.
    static constexpr int HardwareAtOnce = 2;

    // Bounds the check of each finished output (0: none); a check that takes longer fails its job.
    void setCheckTimeLimit(int ms) { m_checkTimeLimitMs = ms; }

    bool isRunning() const { return m_running; }
    bool isStopping() const { return m_stopping; }
    int jobCount() const { return static_cast<int>(m_jobs.size()); }
    const ConversionJob &job(int index) const { return m_jobs.at(index).job; }
    // Jobs whose transcoder runs or whose output is being checked, in the order they started.
    QList<int> activeJobs() const;

    // Per job, for the current or last run.
    QString outputPath(int job) const { return m_jobs.at(job).outputPath; }
    QString temporaryPath(int job) const { return m_jobs.at(job).temporaryPath; }
    int chunkCount(int job) const { return m_jobs.at(job).chunkCount; }
    // Media seconds done: the largest time read from the transcoder's progress.
    double position(int job) const { return m_jobs.at(job).position; }
    TranscoderProcess *transcoder(int job) const { return m_jobs.at(job).process; }
    JobLog log(int job) const;

    // Sum of the lengths of the jobs that ended complete or failed, and of the positions of those
    // that run.
    double doneSeconds() const;
    // Sum of the lengths of all jobs (an unknown length counts -1).
    double totalSeconds() const;

Q_SIGNALS:
    void jobStarted(int job);
    // For every piece from the third on (the first two are the banner and stream description).
    void jobProgress(int job, double seconds);
    // Every piece of the transcoder's own output, as it arrives (before its jobProgress), for
    // an owner that shows it or reads more of it than the time.
    void jobOutput(int job, const QByteArray &chunk);
    // reason: why a job failed: the transcoder's line, naming the output file, or the engine's
    // own words (an input that ends early, a start past the input's end).
    void jobFinished(int job, JobOutcome outcome, const QString &reason);
    // Something the engine has to say about a running job, kept in its log too (JobLog::notes).
    void jobNote(int job, const QString &note);
    void runFinished(RunEnd end);

private:
    enum class Phase
    {
        Waiting,
        Converting,
        Checking,
        Ended
    };
    struct JobState
    {
        ConversionJob job;
        Phase phase = Phase::Waiting;
        JobOutcome outcome = JobOutcome::Complete;
        int startOrder = 0;
        QString outputPath;
        QString temporaryPath;
        QString commandLine;
        int chunkCount = 0;
        double position = 0;
        char lastByte = 0;
        QByteArray output;
        QByteArray head; // the start of the output, where the transcoder describes the input
        QString checkedDuration; // the finished file's duration, once its check has read it
        QStringList notes;
        QPointer<TranscoderProcess> process;
        QPointer<TranscoderProbe> probe;
        bool awaitingStreams = false; // started, and waits for setJobStreams
        bool awaitingLengths = false; // started, and its target size waits for setJobLengths
        // The passes of a job with a target size or a loudness (none otherwise), the one running,
        // and what progress has of them.
        EncodeRequest encode;
        EncodePlan plan;
        int pass = 0;
        bool retried = false;
        QString passLog;
        double passPosition = 0; // the media seconds of the running pass
        double doneWeight = 0;
        double totalWeight = 1;
        QByteArray passOutput;   // the end of the running pass's output
        bool hardware = false; // its hardware encoder runs
    };

    void scheduleFill();
    void fill();
    // The first waiting job that may start now; -1 when none may.
    int nextStartable();
    // Whether the job's video encoder works here (any encoder that is not a hardware one does);
    // nothing while that is being found out.
    std::optional<EncoderUsability> encoderUsability(const ConversionJob &job) const;
    int hardwareRunning() const;
    void failAtOnce(int index, const QString &reason);
    void judgeOutput(int index);
    // A job's command line, with what the engine has to say about it and why it must not run.
    struct PreparedCommand
    {
        TranscoderCommand command;
        QStringList notes;
        QString refusal;
    };

    void startJob(int index, const QString &note);
    PreparedCommand prepareCommand(int index);
    void planPasses(int index, PreparedCommand &prepared, ConversionParts parts);
    void replan(int index);
    // After a pass ended well: starts the next one, or the last once more when the size missed;
    // false when the job goes on to its check.
    bool continuePasses(int index);
    // Runs the encoding again in one pass when the encoder's second pass failed for want of use
    // for the bits, or crashed; false when the pass failed otherwise, or was not a second pass.
    bool retryInOnePass(int index, bool crashed);
    // Plans the job anew and runs its encoding pass once more (fails it when the plan refuses).
    void encodeOnceMore(int index);
    // Starts the job's current pass.
    void startPass(int index);
    void startTranscoder(int index, const TranscoderCommand &command);
    void describeInput(int index);
    void describeDone(int index, const QString &report);
    void launchTranscoder(int index, const PreparedCommand &prepared);
    void addNote(int index, const QString &note);
    void noteMissingPicture(int index);
    void chunkRead(int index, const QByteArray &chunk);
    void transcoderEnded(int index, int exitCode, bool crashed, const QString &lastErrorLine);
    void checkDone(int index, const QString &report);
    void endJob(int index, JobOutcome outcome, const QString &reason);
    void killJob(int index);
    void finishRun(RunEnd end);
    QString named(const JobState &state, const QString &text) const;

    QList<JobState> m_jobs;
    RunFiles m_runFiles;
    ConversionOptions m_options;
    QString m_folder;
    int m_next = 0;
    int m_started = 0;
    bool m_running = false;
    bool m_stopping = false;
    bool m_stopNext = false;
    bool m_fillQueued = false;
    RunEnd m_failedStart = RunEnd::Finished;
    int m_checkTimeLimitMs = TranscoderProbe::DefaultTimeLimitMs;
    QPointer<HardwareEncoderCheck> m_encoderCheck;
    QMetaObject::Connection m_encoderChecked;
};
