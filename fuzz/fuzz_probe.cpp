// The probe report parser and the time texts it feeds. Input: the probed path on the first
// line, the transcoder's report after it (as the seeds, real ffmpeg output, are laid out).
// Properties: nothing crashes; a duration found is a time text within range or not a time at
// all; the frame size is empty or " WxH"; time texts written read back; the input's stream kinds
// (also read from the start of a conversion's report) agree with the frame size found; the stream
// details read from the report are in index order, within their ranges, and written in the
// worker's lines they read back the same.

#include "fuzz/FuzzSupport.h"
#include "tasks/ProbeDetails.h"
#include "tasks/ProbeDetailsSummary.h"
#include "tasks/ProbeReport.h"
#include "tasks/ReportStreams.h"
#include "tasks/TimeText.h"
#include "tasks/ltvItemData.h"

#include <QRegularExpression>

#include <cmath>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype newline = input.indexOf('\n');
    const QString path = QString::fromUtf8(newline < 0 ? QByteArray() : input.left(newline));
    const QString report = QString::fromUtf8(newline < 0 ? input : input.mid(newline + 1));

    const ProbeResult result = ParseProbeReport(report, path);
    FUZZ_CHECK(result.ran && result.endText == result.duration);
    FUZZ_CHECK(!TimeTextTooLarge(result.duration));
    static const QRegularExpression frame(QStringLiteral("^ [0-9]+x[0-9]+$"));
    FUZZ_CHECK(result.frameSize.isEmpty() || frame.match(result.frameSize).hasMatch());
    FrameSizeOfVideoStream(report);
    // A report without an output part: the stream that gave a frame size is a video stream.
    const InputStreamKinds kinds = InputStreamKindsOf(report, path);
    if (!report.contains(QLatin1String("Output #")) && !report.contains(QLatin1String("Stream mapping:")))
        FUZZ_CHECK(result.frameSize.isEmpty() || kinds.video);

    const ProbeDetails details = ParseReportStreams(report);
    FUZZ_CHECK(details.known == !details.streams.isEmpty());
    FUZZ_CHECK(details.known || details.chapters == 0);
    FUZZ_CHECK(details.streams.size() <= MaxProbeDetailsStreams && details.chapters >= 0);
    int previous = -1;
    for (const ProbeStream &stream : details.streams) {
        FUZZ_CHECK(stream.index > previous);
        previous = stream.index;
        FUZZ_CHECK(stream.channels >= 0 && stream.rotation >= -360 && stream.rotation <= 360);
        FUZZ_CHECK(stream.rotation == 0 || stream.kind == QLatin1String("video"));
    }
    FUZZ_CHECK(ParseProbeDetails(FormatProbeDetails(details)) == details);
    ProbeDetailsSummary(details);

    const ltvItemData record = NewTaskRecord(path, result, QStringLiteral(".mp4"));
    FUZZ_CHECK(record.LengthText == result.duration);

    const double seconds = TimeToSeconds(result.duration);
    FUZZ_CHECK(seconds == -1 || std::fabs(seconds) <= MaxTimeSeconds);
    const QString text = SecondsToTimeText(seconds);
    if (seconds >= 0)
        FUZZ_CHECK(std::fabs(TimeToSeconds(text) - seconds) <= 0.05 + seconds * 1e-12);
    RoundHalfEven(seconds * 10);

    // The same texts straight from the input, and a double made of its first bytes.
    TimeToSeconds(report.left(64));
    if (size >= sizeof(double)) {
        double any = 0;
        std::memcpy(&any, data, sizeof any);
        SecondsToTimeText(any);
        RoundHalfEven(any);
    }
    return 0;
}
