/*
 * Parses what a probe worker has written so far into one frame: a header line with two decimal
 * counts, then the report bytes, the details bytes and the end marker. ReadProbeFrame is run on
 * the whole buffer each time bytes arrive. It returns Incomplete while the bytes could still begin
 * a valid frame, Broken once they cannot, and Complete only when the buffer ends exactly at the
 * marker.
 */
#include "transcoder/ProbeFrame.h"

#include <QList>

#include <algorithm>

namespace {

const QByteArray FrameStart = QByteArrayLiteral("TESSIVO-PROBE ");
const QByteArray FrameEnd = QByteArrayLiteral("TESSIVO-PROBE-END\n");
// "TESSIVO-PROBE 4194304 4194304\n" with room to spare.
constexpr qsizetype HeaderLimit = 64;

// A count as the worker writes it: decimal digits, no leading zero, so that a frame has one form.
bool ReadCount(const QByteArray &text, qsizetype &count)
{
    // Nine digits at most keeps each count below a billion, so adding the two cannot overflow
    // before the BodyLimit check.
    if (text.isEmpty() || text.size() > 9 || (text.size() > 1 && text[0] == '0'))
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    count = text.toLongLong();
    return true;
}

ProbeFrame WithState(ProbeFrame::State state)
{
    ProbeFrame frame;
    frame.state = state;
    return frame;
}

} // namespace

ProbeFrame ReadProbeFrame(const QByteArray &bytes)
{
    const qsizetype newline = bytes.indexOf('\n');
    if (newline < 0) {
        // With no newline yet, the bytes must be a prefix of the start marker (such as "TESS") or
        // the marker followed by digits. A header longer than HeaderLimit can never end validly.
        const bool mayStillBe = bytes.size() <= HeaderLimit
                                && (FrameStart.startsWith(bytes) || bytes.startsWith(FrameStart));
        return WithState(mayStillBe ? ProbeFrame::State::Incomplete : ProbeFrame::State::Broken);
    }
    const QByteArray header = bytes.left(newline);
    qsizetype reportSize = 0;
    qsizetype detailsSize = 0;
    if (newline > HeaderLimit || !header.startsWith(FrameStart))
        return WithState(ProbeFrame::State::Broken);
    const QList<QByteArray> counts = header.mid(FrameStart.size()).split(' ');
    if (counts.size() != 2 || !ReadCount(counts[0], reportSize) || !ReadCount(counts[1], detailsSize)
        || reportSize + detailsSize > ProbeFrame::BodyLimit)
        return WithState(ProbeFrame::State::Broken);

    const qsizetype body = newline + 1;
    const qsizetype end = body + reportSize + detailsSize;
    const qsizetype size = end + FrameEnd.size();
    if (bytes.size() < size) {
        // What has come of the end marker must already match it.
        const qsizetype markerRead = std::max<qsizetype>(0, bytes.size() - end);
        if (markerRead > 0 && !FrameEnd.startsWith(bytes.mid(end, markerRead)))
            return WithState(ProbeFrame::State::Broken);
        return WithState(ProbeFrame::State::Incomplete);
    }
    // Bytes past the marker mean a second answer or stray output, which is Broken.
    if (bytes.size() > size || bytes.mid(end, FrameEnd.size()) != FrameEnd)
        return WithState(ProbeFrame::State::Broken);
    ProbeFrame frame;
    frame.state = ProbeFrame::State::Complete;
    frame.report = bytes.mid(body, reportSize);
    frame.details = bytes.mid(body + reportSize, detailsSize);
    return frame;
}
