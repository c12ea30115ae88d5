#pragma once

#include "tasks/ProbeDetails.h"

#include <QString>

// The stream details of input #0 read from the report `ffmpeg -i PATH` prints (the probe worker's
// report reads the same): for each "  Stream #0:N" line its kind, codec, language, default and
// forced marks, audio channels and layout, subtitle form, the title, file name and MIME type of its
// "Metadata:" block and the rotation of its "Side data:" block; and the "Chapter #0:N" lines. For a
// file the worker describes, the same value as the worker's own details, but for what the dump
// loses: each line of a tag value is cut at 255 characters, a CR is shown as a blank. Known when
// the report names input #0 with at least one stream.
ProbeDetails ParseReportStreams(const QString &report);

// The number of channels of a layout as ffmpeg names it: "stereo" 2, "5.1(side)" 6,
// "3 channels (FL+FR+LFE)" 3, "ambisonic 1+stereo" 6; 0 for a text that names none.
int ChannelsOfLayout(const QString &layout);

// The form of a subtitle codec as the worker says it: "text", "picture" or "unknown".
QString SubtitleFormOfCodec(const QString &codec);
