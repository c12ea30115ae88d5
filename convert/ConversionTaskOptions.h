#pragma once

#include "convert/ConversionJob.h"
#include "tasks/ltvItemData.h"

#include <QString>

#include <optional>

// The task's own transcoder options: " -ss " + the start text when the start was moved, and
// " -t " + the clip length in whole seconds (halves to the even neighbour) when the clip is
// shorter or longer than the file. Both tests compare the numbers exactly.
QString ConversionTaskOptions(const ltvItemData &record);

// The start text for " -ss " of a task; empty when the start was not moved.
QString TaskStartOption(const ltvItemData &record);
// The whole seconds for " -t " of a task; -1 when the clip is the whole file.
qint64 TaskLengthOption(const ltvItemData &record);

// " -ss " + start when start is not empty, then " -t " + lengthLimit when it is not negative.
QString TranscoderTaskOptions(const QString &start, qint64 lengthLimit);

// The engine's job for a task: its input, output name, range, the input's probed length and
// streams, and the run's profile switches. tracks: the profile's "Tracks" value; with one, every
// stream the output can hold is mapped (none: the transcoder picks its streams itself). encode: the
// profile's quality, target size and loudness.
ConversionJob JobForTask(const ltvItemData &record, const QString &outputExtension, const QString &profileArguments,
                         const std::optional<QString> &tracks = std::nullopt, const EncodeChoices &encode = {});

// The task list's status of a task that ended so: "Complete", "Failed" or "Stop". A status is
// stored data, never translated.
QString TaskStatusOf(JobOutcome outcome);
