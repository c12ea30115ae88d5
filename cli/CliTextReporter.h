#pragma once

#include "cli/CliReporter.h"

#include <QMap>

// The tool's events as lines for people: each task's start and end, the notes and the summary on
// the output stream; a progress line on the error stream, redrawn in place on a terminal, else a
// plain line each time the run's percentage moves.
class CliTextReporter : public CliReporter
{
public:
    // terminal: the error stream, where progress goes, is one.
    CliTextReporter(std::FILE *out, std::FILE *err, Detail detail, bool terminal);

    void taskStarted(int index, const QString &input, const QString &output) override;
    void taskProgress(int index, const TaskProgress &progress) override;
    void runProgress(int percent, int elapsed, std::optional<int> remaining, bool force) override;
    void taskNote(int index, const QString &note) override;
    void runFinished(const RunSummary &summary) override;

    // The progress line's text: the run's percentage, elapsed time, remaining time once there is
    // an estimate, and each running task's percentage and speed.
    QString progressText(int percent, int elapsed, std::optional<int> remaining) const;

protected:
    void taskEnded(int index, JobOutcome outcome, const QString &input, const QString &output,
                   const QString &reason) override;
    void writeLine(std::FILE *stream, const QString &text) override;

private:
    void clearProgress();

    const bool m_terminal;
    QMap<int, TaskProgress> m_running; // by task index, in list order
    bool m_progressShown = false;
    QString m_progressText;
    int m_shownPercent = -1;
};
