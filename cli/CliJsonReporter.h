#pragma once

#include "cli/CliReporter.h"

#include <QHash>

class QJsonObject;

// The tool's events for scripts: one JSON object a line on the output stream (see the manual
// page, "JSON OUTPUT"). Errors and tasks that did not complete are said on the error stream as
// well, as text; quiet leaves out the progress and the notes.
class CliJsonReporter : public CliReporter
{
public:
    CliJsonReporter(std::FILE *out, std::FILE *err, Detail detail);

    void taskStarted(int index, const QString &input, const QString &output) override;
    void taskProgress(int index, const TaskProgress &progress) override;
    void runProgress(int percent, int elapsed, std::optional<int> remaining, bool force) override;
    void taskNote(int index, const QString &note) override;
    void runFinished(const RunSummary &summary) override;
    void inputNotProbed(int index, const QString &input, const QString &reason) override;

protected:
    void taskEnded(int index, JobOutcome outcome, const QString &input, const QString &output,
                   const QString &reason) override;

private:
    void event(const QString &name, QJsonObject fields);

    QHash<int, TaskProgress> m_said; // per task: its last progress event
};
