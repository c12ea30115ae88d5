#pragma once

#include "probe/ProbeAnswer.h"

#include <cstddef>
#include <cstdint>
#include <string>

// Probes one input as `ffmpeg -i PATH` does in ffmpeg 5.1: open, find the stream information,
// settle each stream's parameters the way ffmpeg readies its decoders, and dump the format. The
// report is what ffmpeg prints between its banner and "At least one output file must be specified".

// The input is read as a local file whatever its name looks like ("http:x" is a file name too);
// no other protocol is used, also not by a demuxer that opens further files.
// headerOnly: where the container's header holds every stream and the length (HeaderSuffices), no
// frame is read or decoded, which on a large file costs a fraction of the full look; the report is
// then ffmpeg's dump of what the header says (the same length and stream list, fewer details:
// no bit rate, no start, no pixel format). Elsewhere the full look is taken.
ProbeAnswer ProbeInputFile(const std::string &path, bool headerOnly = false);

// The same probe over bytes in memory; name stands for the path (format guessing by its
// extension, the dump's "from '...'").
ProbeAnswer ProbeInputMemory(const std::string &name, const std::uint8_t *data, std::size_t size,
                             bool headerOnly = false);
