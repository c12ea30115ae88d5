#pragma once

#include "tasks/ProbeDetails.h"

#include <QString>

// The task row's tool tip on an input's tracks, for example
// "Audio: eng aac 2ch, deu ac3 5.1 · Subtitles: eng, deu · 12 chapters": each audio track by
// language, codec and channels, each subtitle track by language (else codec), the chapters, then
// the attachments. Empty when the input has no audio, no subtitles and no chapters.
QString ProbeDetailsSummary(const ProbeDetails &details);
