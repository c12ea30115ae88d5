/*
 * Reads the transcoder's text report on one input. ParseProbeReport takes the duration and the
 * first video stream's frame size from the part after the input path. NewTaskRecord turns that
 * result into a new task record, and InputStreamKindsOf tells whether the input has video or audio
 * streams. TopLevelItems and FrameSizeOfVideoStream split a stream description at commas outside
 * parentheses.
 */
#include "tasks/ProbeReport.h"

#include "tasks/TaskInputNames.h"
#include "tasks/TimeText.h"
#include "tasks/ltvItemData.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QString ProbeStartText = QStringLiteral("00:00:00.0");

} // namespace

QStringList TopLevelItems(const QString &text)
{
    // Tracks the parenthesis depth. For example, "h264 (High), yuv420p(tv, bt709), 1920x1080"
    // gives "h264 (High)", " yuv420p(tv, bt709)" and " 1920x1080", leading blanks kept. A stray
    // ')' never makes the depth negative, and empty text gives one empty item.
    QStringList items;
    int depth = 0;
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')') && depth > 0)
            --depth;
        else if (c == QLatin1Char(',') && depth == 0) {
            items << text.mid(begin, i - begin);
            begin = i + 1;
        }
    }
    items << text.mid(begin);
    return items;
}

QString FrameSizeOfVideoStream(const QString &videoText)
{
    // Takes a WxH at the start of an item, after blanks, when no letter or digit follows it. So
    // "1920x1080 [SAR 1:1 DAR 16:9]" gives "1920x1080", and the result gains the leading blank the
    // record keeps.
    static const QRegularExpression size(QStringLiteral("^\\s*([0-9]+x[0-9]+)(?![0-9A-Za-z])"));
    const QStringList items = TopLevelItems(videoText);
    // The first item is the codec, whose tag may look like "0x31637661".
    for (qsizetype i = 1; i < items.size(); ++i) {
        const QRegularExpressionMatch m = size.match(items[i]);
        if (m.hasMatch())
            return QLatin1Char(' ') + m.captured(1);
    }
    return {};
}

ProbeResult ParseProbeReport(const QString &report, const QString &inputPath)
{
    ProbeResult result;
    result.ran = true;
    result.startText = ProbeStartText;

    // The input's own section begins after the path, which the transcoder repeats as passed.
    const qsizetype at = inputPath.isEmpty() ? -1 : report.indexOf(inputPath);
    const QString section = at < 0 ? report : report.mid(at + inputPath.size());

    // Whole lines only: metadata values may hold any text ("Duration", "Video", commas).
    bool durationSeen = false;
    bool videoSeen = false;
    const QStringList lines = section.split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!durationSeen && trimmed.startsWith(QLatin1String("Duration:"))) {
            durationSeen = true;
            // mid(9) skips "Duration:". For example, "Duration: 00:01:23.40, start: 0.000000"
            // gives "00:01:23.40"; with no comma on the line, the duration stays empty.
            const QString rest = trimmed.mid(9).trimmed();
            const qsizetype comma = rest.indexOf(QLatin1Char(','));
            // A length no clip can have would only overflow later arithmetic.
            if (comma >= 0 && !TimeTextTooLarge(rest.left(comma)))
                result.duration = rest.left(comma);
        } else if (!videoSeen && trimmed.startsWith(QLatin1String("Stream #"))) {
            const qsizetype video = trimmed.indexOf(QLatin1String(": Video:"));
            if (video >= 0) {
                videoSeen = true;
                // The text starts at "Video:", so its first item, "Video: h264 ...", is the codec
                // item that FrameSizeOfVideoStream skips.
                result.frameSize = FrameSizeOfVideoStream(trimmed.mid(video + 2));
            }
        }
        if (durationSeen && videoSeen)
            break;
    }
    // The end equals the duration, and it is empty when no duration was read.
    result.endText = result.duration;
    return result;
}

ltvItemData NewTaskRecord(const QString &inputPath, const ProbeResult &probe, const QString &outputExtension)
{
    ltvItemData record;
    record.InputPath = inputPath;
    record.LengthText = probe.duration;
    record.FrameSize = probe.frameSize;
    record.Status = QStringLiteral("OK");
    record.OutName = StripExtension(FileNameOfPath(inputPath));
    record.OutExt = outputExtension;
    record.RangeStart = probe.startText;
    record.RangeEnd = probe.endText;
    record.ClipLength = probe.duration;
    record.StartTime = probe.startText;
    record.EndTime = probe.endText;
    return record;
}

InputStreamKinds InputStreamKindsOf(const QString &report, const QString &inputPath)
{
    InputStreamKinds kinds;
    // Cuts the section the same way as ParseProbeReport, so both read the same part of the report.
    const qsizetype at = inputPath.isEmpty() ? -1 : report.indexOf(inputPath);
    const QString section = at < 0 ? report : report.mid(at + inputPath.size());
    const QStringList lines = section.split(QRegularExpression(QStringLiteral("[\r\n]")));
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        // The output's streams follow; they say nothing about the input.
        if (trimmed.startsWith(QLatin1String("Stream mapping:")) || trimmed.startsWith(QLatin1String("Output #")))
            break;
        if (!trimmed.startsWith(QLatin1String("Stream #")))
            continue;
        // Any input stream line of that kind sets the flag, and a flag once set stays set.
        kinds.video = kinds.video || trimmed.contains(QLatin1String(": Video:"));
        kinds.audio = kinds.audio || trimmed.contains(QLatin1String(": Audio:"));
    }
    return kinds;
}
