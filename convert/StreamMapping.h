#pragma once

#include "convert/ContainerStreams.h"
#include "tasks/ProbeDetails.h"

#include <QStringList>

// Which of the input's tracks the user wants in the output.
enum class TrackChoice
{
    AllTracks,
    FirstAudioOnly,
    NoSubtitles
};

// The streams a conversion takes into its output: the transcoder's arguments that choose them
// (after the input) and a note for each stream the container cannot hold.
struct StreamMapping
{
    QStringList arguments;
    QStringList notes;
};

// Maps every stream the output container can hold: the first video stream, every audio track (or
// the first, when the container holds one or the user chose so), subtitles as the container takes
// them, attachments and chapters where it takes them. keepVideo and keepAudio are false when the
// profile drops them. Without details (the input was not described) nothing is chosen, and the
// transcoder picks its streams itself.
StreamMapping MapStreams(const ProbeDetails &details, const ContainerStreams &rules, TrackChoice tracks,
                         bool keepVideo, bool keepAudio);
