/*
 * Turns a task-list record into the transcoder's range options and into the engine's
 * ConversionJob, and maps a job outcome to the task status that is stored. The start is passed on
 * as the record's text, and the length limit is rounded to whole seconds.
 */
#include "convert/ConversionTaskOptions.h"

#include "tasks/TimeText.h"

#include <algorithm>

QString ConversionTaskOptions(const ltvItemData &record)
{
    return TranscoderTaskOptions(TaskStartOption(record), TaskLengthOption(record));
}

QString TaskStartOption(const ltvItemData &record)
{
    // StartTime is passed on as text, unchanged, only when StartSec differs from RangeStartSec.
    return record.StartSec != record.RangeStartSec ? record.StartTime : QString();
}

qint64 TaskLengthOption(const ltvItemData &record)
{
    if (record.ClipLengthSec == record.LengthSec)
        return -1;
    // A clip of no readable length keeps to the end, as the length it would give is no length.
    const long long seconds = RoundHalfEven(record.ClipLengthSec);
    // For example, 12.5 s gives 12 and 13.5 s gives 14. A negative clip length, such as −1 for
    // unknown, gives no limit.
    return seconds < 0 ? -1 : seconds;
}

QString TranscoderTaskOptions(const QString &start, qint64 lengthLimit)
{
    QString options;
    if (!start.isEmpty())
        options += QStringLiteral(" -ss ") + start;
    if (lengthLimit >= 0)
        options += QStringLiteral(" -t ") + QString::number(lengthLimit);
    return options;
}

ConversionJob JobForTask(const ltvItemData &record, const QString &outputExtension, const QString &profileArguments,
                         const std::optional<QString> &tracks, const EncodeChoices &encode)
{
    ConversionJob job;
    job.inputPath = record.InputPath;
    job.outputName = record.OutName;
    job.outputExtension = outputExtension;
    job.start = TaskStartOption(record);
    job.lengthLimit = TaskLengthOption(record);
    job.length = record.ClipLengthSec;
    job.profileArguments = profileArguments;
    job.inputLength = record.LengthSec;
    // With no start option the job counts from 0, even when StartSec is not 0.
    job.startSeconds = job.start.isEmpty() ? 0 : std::max(0.0, record.StartSec);
    job.mapStreams = tracks.has_value();
    if (tracks)
        job.tracks = TrackChoiceFromValue(*tracks);
    job.encode = encode;
    // An empty record leaves the streams unknown, so the engine probes the input itself before
    // starting.
    if (!record.Streams.isEmpty())
        job.streams = ParseProbeDetails(record.Streams.toUtf8());
    return job;
}

QString TaskStatusOf(JobOutcome outcome)
{
    switch (outcome) {
    case JobOutcome::Complete:
        return QStringLiteral("Complete");
    case JobOutcome::Failed:
        return QStringLiteral("Failed");
    case JobOutcome::Stopped:
        // Stopped falls through to the return after the switch, and so does any value outside the
        // enum.
        break;
    }
    return QStringLiteral("Stop");
}
