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
    QList<ProbeStream> mapped; // the streams chosen, in output order
};

// Maps every stream the output container can hold: the first video stream, every audio track (or
// the first, when the container holds one or the user chose so), subtitles as the container takes
// them, attachments and chapters where it takes them. keepVideo and keepAudio are false when the
// profile drops them. Without details (the input was not described) nothing is chosen, and the
// transcoder picks its streams itself.
StreamMapping MapStreams(const ProbeDetails &details, const ContainerStreams &rules, TrackChoice tracks,
                         bool keepVideo, bool keepAudio);

// Why the mapped streams cannot be copied as they are into the container (copyVideo, copyAudio: the
// profile copies that kind), naming the first that cannot; empty when they can.
QString CopyRefusal(const StreamMapping &mapping, const ContainerStreams &rules, bool copyVideo, bool copyAudio);

// What the user should know about copying the mapped streams: a rotated video copied into a
// container that cannot keep its rotation plays turned.
QStringList CopyNotes(const StreamMapping &mapping, const ContainerStreams &rules, bool copyVideo);

// The choice a profile's "Tracks" parameter resolves to ("all", "first-audio", "no-subtitles");
// anything else keeps all tracks.
TrackChoice TrackChoiceFromValue(const QString &value);
