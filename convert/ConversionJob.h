#pragma once

#include "convert/EncodeChoices.h"
#include "convert/StreamMapping.h"
#include "tasks/ProbeDetails.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// One file to convert, as the batch engine takes it.
struct ConversionJob
{
    QString inputPath;
    QString outputName;      // the output's file name without extension
    QString outputExtension; // "." + the profile's type; may be empty
    QString start;           // passed to " -ss " as it is; empty: from the beginning
    qint64 lengthLimit = -1; // whole seconds for " -t "; negative: to the end
    double length = 0;       // media seconds the job converts, for progress; -1 when unknown
    QString profileArguments; // " switch value ..." or empty
    QStringList inputOptions; // words for before "-i" (a device to open), kept apart from the profile's
    double inputLength = -1; // the input's probed seconds; -1 when unknown
    double startSeconds = 0; // where the conversion starts in the input (the seconds of start)
    bool lengthPending = false; // the lengths above come later (ConversionEngine::setJobLengths)
    // Every stream the output container can hold goes in, chosen from the input's streams (see
    // MapStreams). Off: the transcoder picks a stream of each kind itself.
    bool mapStreams = false;
    TrackChoice tracks = TrackChoice::AllTracks;
    // The input's streams as the task list found them; not known: the engine looks before it starts.
    ProbeDetails streams;
    // The streams come later (ConversionEngine::setJobStreams) from a probe already under way: the
    // job waits for them instead of looking itself.
    bool streamsPending = false;
    // Quality, target size and loudness as the profile chose them.
    EncodeChoices encode;
};

// How a run goes.
struct ConversionOptions
{
    QString transcoderPath;
    QString outputFolder;    // with or without the trailing separator
    bool rename = false;     // keep an existing output file; the new one gets "_" + its position
    int simultaneous = 1;    // transcoders at once
    bool keepInputDate = false; // a complete output gets its input's modification time
};

enum class JobOutcome
{
    Complete,
    Failed,
    Stopped
};

enum class RunEnd
{
    Finished,     // every job ended complete or failed
    Stopped,      // stop() ended it
    PipeFailed,   // a transcoder could not be given its output channel; the run ended there
    ProcessFailed // a transcoder could not be started; the run ended there
};

// What one job left to read after it ended: its command line (naming the output the user asked
// for), the last part of the transcoder's output, and what the engine itself has to say about the
// job (a name it had to change, an input without a picture).
struct JobLog
{
    QString commandLine;
    QByteArray output;
    QStringList notes;
};
