// The progress parser on one chunk of the transcoder's output (seeds: pieces of real ffmpeg
// conversions as a pipe hands them on). Properties: nothing crashes; a time found is a number of
// seconds that is not negative; a percentage lies within 0..100.

#include "convert/ConversionProgress.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray chunk(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<double> time = ProgressTimeIn(chunk);
    if (time)
        FUZZ_CHECK(*time >= 0 && !std::isnan(*time));
    if (size >= 2 * sizeof(double)) {
        double part = 0;
        double whole = 0;
        std::memcpy(&part, data, sizeof part);
        std::memcpy(&whole, data + sizeof part, sizeof whole);
        const int percent = ProgressPercent(part, whole);
        FUZZ_CHECK(percent >= 0 && percent <= 100);
        if (time) {
            const int p = ProgressPercent(*time, whole);
            FUZZ_CHECK(p >= 0 && p <= 100);
        }
    }
    return 0;
}
