// What a probe worker writes back: the frame reader and the stream details it carries.
// Properties: nothing crashes; a complete frame is exactly header, report, details and end marker
// (written again from what was read, it gives the same bytes); every shorter start of a complete
// frame reads as incomplete, so an answer read in pieces is never taken early; the details give
// at most the streams they have lines for, and written again in the same lines (as a task record
// keeps them) they read back the same.

#include "fuzz/FuzzSupport.h"
#include "tasks/ProbeDetails.h"
#include "tasks/ProbeDetailsSummary.h"
#include "transcoder/ProbeFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));

    const ProbeFrame frame = ReadProbeFrame(bytes);
    if (frame.state == ProbeFrame::State::Complete) {
        const QByteArray again = QByteArray("TESSIVO-PROBE ") + QByteArray::number(frame.report.size()) + ' '
                                 + QByteArray::number(frame.details.size()) + '\n' + frame.report + frame.details
                                 + "TESSIVO-PROBE-END\n";
        FUZZ_CHECK(again == bytes);
        for (qsizetype cut = 0; cut < bytes.size(); cut += 1 + bytes.size() / 64)
            FUZZ_CHECK(ReadProbeFrame(bytes.left(cut)).state == ProbeFrame::State::Incomplete);
        const ProbeDetails framed = ParseProbeDetails(frame.details);
        FUZZ_CHECK(ParseProbeDetails(FormatProbeDetails(framed)) == framed);
    } else {
        FUZZ_CHECK(frame.report.isEmpty() && frame.details.isEmpty());
    }

    const ProbeDetails details = ParseProbeDetails(bytes);
    FUZZ_CHECK(details.streams.size() <= bytes.count('\n') + 1);
    FUZZ_CHECK(details.chapters >= 0);
    for (const ProbeStream &stream : details.streams)
        FUZZ_CHECK(stream.index >= -1 && stream.channels >= 0);
    const QByteArray written = FormatProbeDetails(details);
    FUZZ_CHECK(ParseProbeDetails(written) == details);
    FUZZ_CHECK(written.isEmpty() == !details.known);
    ProbeDetailsSummary(details);
    return 0;
}
