/*
 * Turns the run's reporter calls into JSON events for scripts. Each method builds a QJsonObject of
 * fields, and event() adds the event's name and writes the object as one compact line on the
 * output stream. Task indices go out one-based. A progress event is held back when its figures
 * equal the last one sent for that task (m_said), and quiet drops progress and notes. Task starts,
 * task ends, the run's summary and not-probed events go out at any detail.
 */
#include "cli/CliJsonReporter.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace {

// An unset optional becomes JSON null, so the field is still present; for example, a task with no
// estimate yet gives "remaining":null.
template <typename T>
QJsonValue OrNull(const std::optional<T> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QString OutcomeName(JobOutcome outcome)
{
    switch (outcome) {
    case JobOutcome::Complete:
        return QStringLiteral("complete");
    case JobOutcome::Failed:
        return QStringLiteral("failed");
    case JobOutcome::Stopped:
        return QStringLiteral("stopped");
    }
    // Reached only by a value outside the three named outcomes, which then gives an empty name.
    return {};
}

} // namespace

CliJsonReporter::CliJsonReporter(std::FILE *out, std::FILE *err, Detail detail)
    : CliReporter(out, err, detail)
{
}

void CliJsonReporter::taskStarted(int index, const QString &input, const QString &output)
{
    // The first task is 1, not 0.
    event(QStringLiteral("task_started"), {{QStringLiteral("index"), index + 1},
                                           {QStringLiteral("files"), m_files},
                                           {QStringLiteral("input"), input},
                                           {QStringLiteral("output"), output}});
}

void CliJsonReporter::taskProgress(int index, const TaskProgress &progress)
{
    if (m_detail == Detail::Quiet)
        return;
    // The transcoder writes more often than its figures change: an event says something new.
    if (const auto said = m_said.constFind(index); said != m_said.cend() && said->percent == progress.percent
                                                   && said->fps == progress.fps && said->speed == progress.speed
                                                   && said->remaining == progress.remaining)
        return;
    // Replacing the entry means the next call is compared with the last event actually sent; two
    // unset figures also compare equal, so an unchanged "N/A" speed does not bring a new event.
    m_said.insert(index, progress);
    event(QStringLiteral("progress"), {{QStringLiteral("index"), index + 1},
                                       {QStringLiteral("percent"), OrNull(progress.percent)},
                                       {QStringLiteral("fps"), OrNull(progress.fps)},
                                       {QStringLiteral("speed"), OrNull(progress.speed)},
                                       {QStringLiteral("remaining"), OrNull(progress.remaining)}});
}

void CliJsonReporter::runProgress(int, int, std::optional<int>, bool)
{
    // Each task's progress event carries what a script needs; the run's line is for people.
}

void CliJsonReporter::taskNote(int index, const QString &note)
{
    // Notes go out only above quiet.
    if (m_detail != Detail::Quiet)
        event(QStringLiteral("task_note"), {{QStringLiteral("index"), index + 1}, {QStringLiteral("text"), note}});
}

void CliJsonReporter::taskEnded(int index, JobOutcome outcome, const QString &, const QString &output,
                                const QString &reason)
{
    // The reason is null for a complete or stopped task even when a text was passed. The input is
    // not repeated, since task_started already named it.
    event(
        QStringLiteral("task_finished"),
        {{QStringLiteral("index"), index + 1},
         {QStringLiteral("outcome"), OutcomeName(outcome)},
         {QStringLiteral("reason"), outcome == JobOutcome::Failed ? QJsonValue(reason) : QJsonValue(QJsonValue::Null)},
         {QStringLiteral("output"), output}});
}

void CliJsonReporter::runFinished(const RunSummary &summary)
{
    event(QStringLiteral("run_finished"), {{QStringLiteral("files"), summary.files},
                                           {QStringLiteral("complete"), summary.complete},
                                           {QStringLiteral("failed"), summary.failed},
                                           {QStringLiteral("stopped"), summary.stopped},
                                           {QStringLiteral("passed_over"), summary.passedOver},
                                           {QStringLiteral("exit_status"), summary.exitStatus}});
}

void CliJsonReporter::inputNotProbed(int index, const QString &input, const QString &reason)
{
    // The base class's handling runs first; the JSON event follows on the output stream.
    CliReporter::inputNotProbed(index, input, reason);
    event(QStringLiteral("not_probed"),
          {{QStringLiteral("index"), index + 1}, {QStringLiteral("input"), input}, {QStringLiteral("reason"), reason}});
}

void CliJsonReporter::event(const QString &name, QJsonObject fields)
{
    // Set last, so "event" replaces any field of that name. QJsonObject keeps its keys sorted, so
    // the line lists the fields in key order, not in the order written here.
    fields.insert(QStringLiteral("event"), name);
    // Compact output has no line breaks and escapes those inside strings, so each event stays on
    // one line.
    writeLine(m_out, QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
}
