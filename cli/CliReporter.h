#pragma once

#include "convert/ConversionJob.h"

#include <QString>

#include <cstdio>
#include <memory>
#include <optional>

struct CliOptions;

// How a run of the command-line tool tells what happens: results on the output stream, errors
// and failed tasks on the error stream. The run calls it; the forms (text for people, JSON for
// scripts) decide how each event reads. Task indexes count from 0 here and from 1 where shown.
// The tool's messages stay English whatever the locale: scripts read them.
class CliReporter
{
public:
    enum class Detail {
        Quiet, // errors only
        Normal,
        Verbose // also every line the transcoder prints, on the error stream
    };

    struct TaskProgress
    {
        std::optional<int> percent; // of the task; none while its length is not known
        std::optional<double> fps;  // as the transcoder last reported them
        std::optional<double> speed;
        std::optional<int> remaining; // seconds, none before the first estimate
    };

    struct RunSummary
    {
        bool ended = false; // every task ended complete or failed (not stopped, not cut short)
        int files = 0;
        int complete = 0;
        int failed = 0;
        int stopped = 0;
        int passedOver = 0; // inputs named that could not be taken
        QString outputFolder;
        int exitStatus = 0;
    };

    // The form the options ask for.
    static std::unique_ptr<CliReporter> For(const CliOptions &options, std::FILE *out, std::FILE *err, bool terminal);

    CliReporter(std::FILE *out, std::FILE *err, Detail detail);
    virtual ~CliReporter();
    CliReporter(const CliReporter &) = delete;
    CliReporter &operator=(const CliReporter &) = delete;

    // A listing, the help or the version: plain text on the output stream, whatever the form.
    void result(const QString &text);
    // Something that went wrong, as "tessivo-cli: " and the message on the error stream.
    void error(const QString &message);

    void runStarted(int files) { m_files = files; }
    virtual void taskStarted(int index, const QString &input, const QString &output) = 0;
    // A line the transcoder of the task printed (verbose only).
    void transcoderLine(int index, const QString &input, const QString &line);
    virtual void taskProgress(int index, const TaskProgress &progress) = 0;
    // The run's own progress; force: draw it even where nothing changed.
    virtual void runProgress(int percent, int elapsed, std::optional<int> remaining, bool force) = 0;
    // Something the engine says about a task (a renamed output, a missing picture).
    virtual void taskNote(int index, const QString &note) = 0;
    // A task that did not complete is also said on the error stream.
    void taskFinished(int index, JobOutcome outcome, const QString &input, const QString &output,
                      const QString &reason);
    virtual void runFinished(const RunSummary &summary) = 0;
    // An input whose probe failed: it is converted without its length, which its output is then
    // not checked against. Said on the error stream.
    virtual void inputNotProbed(int index, const QString &input, const QString &reason);

protected:
    virtual void taskEnded(int index, JobOutcome outcome, const QString &input, const QString &output,
                           const QString &reason) = 0;
    // One line on the stream; the text form first clears its progress line.
    virtual void writeLine(std::FILE *stream, const QString &text);
    QString label(int index) const;

    std::FILE *const m_out;
    std::FILE *const m_err;
    const Detail m_detail;
    int m_files = 0;
};
