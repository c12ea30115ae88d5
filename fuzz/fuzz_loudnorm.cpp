// The reader of loudnorm's measuring report on a transcoder's whole output (seeds: the end of real
// ffmpeg measuring passes). Properties: nothing crashes; what is read is finite, and reads the same
// again when the report stands alone after other output.

#include "convert/EncodePasses.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray output(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<MeasuredLoudness> measured = ParseLoudnormReport(output);
    if (!measured)
        return 0;
    for (double value : {measured->inputI, measured->inputTP, measured->inputLRA, measured->inputThresh,
                         measured->targetOffset})
        FUZZ_CHECK(std::isfinite(value));
    const qsizetype report = output.lastIndexOf("[Parsed_loudnorm");
    FUZZ_CHECK(ParseLoudnormReport(QByteArray("frame=1 time=00:00:01.00 \n") + output.mid(report)) == measured);
    return 0;
}
