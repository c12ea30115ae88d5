#pragma once

#include <QString>
#include <QStringList>

// What the duration probe found out about one input file.
struct ProbeResult
{
    bool ran = false;     // the transcoder could be started
    QString duration;     // "00:01:23.40" as the transcoder prints it; empty when it reports none
    QString frameSize;    // " 640x480", the leading blank included; empty for a file without video
    QString startText;    // "00:00:00.0" once a probe ran
    QString endText;      // the duration
};

// Reads the transcoder's report on inputPath. The duration is the text after "Duration: " up to
// the next comma on that line; the frame size is the width-by-height of the first video stream
// line, with commas inside parentheses ("yuv420p(tv, bt709, progressive)") not splitting items.
ProbeResult ParseProbeReport(const QString &report, const QString &inputPath);

// A stream line's items: split at the commas that are not inside parentheses.
QStringList TopLevelItems(const QString &text);

// The " WxH" of one stream line's "Video: ..." text; empty when it holds none.
QString FrameSizeOfVideoStream(const QString &videoText);

struct ltvItemData;

// The record of a task just added: the probe's texts, status "OK", the output named after the
// input file with the given output extension.
ltvItemData NewTaskRecord(const QString &inputPath, const ProbeResult &probe, const QString &outputExtension);

// The kinds of streams a transcoder's report lists for its input: the report of a probe, or the
// start of a conversion's report, read up to the part about the conversion's output.
struct InputStreamKinds
{
    bool video = false;
    bool audio = false;
};
InputStreamKinds InputStreamKindsOf(const QString &report, const QString &inputPath);
