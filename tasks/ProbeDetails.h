#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One stream of an input as the probe worker describes it.
struct ProbeStream
{
    int index = -1;
    QString kind;     // video, audio, subtitle, data, attachment, unknown
    QString codec;    // "h264", "aac", "subrip"...
    QString language; // empty when the file names none
    QString title;
    bool isDefault = false;
    bool forced = false;
    int channels = 0;    // audio only
    QString layout;      // audio only: "stereo", "5.1(side)"...
    QString subtitle;    // subtitles only: text, picture or unknown
    QString fileName;    // attachments only
    QString mimeType;    // attachments only
    int rotation = 0;    // video only: the display matrix's turn in whole degrees, as ffmpeg prints it

    friend bool operator==(const ProbeStream &, const ProbeStream &) = default;
};

// What the probe worker found out about an input's streams and chapters.
struct ProbeDetails
{
    bool known = false; // the worker described the file (it opened as media)
    QList<ProbeStream> streams;
    int chapters = 0;

    friend bool operator==(const ProbeDetails &, const ProbeDetails &) = default;
};

// Far more streams than any real file has; a hostile input gets no further.
constexpr qsizetype MaxProbeDetailsStreams = 10000;

// Reads the worker's lines: "stream" or "chapters", then TAB-separated key=value fields whose
// values are percent-encoded. Unknown lines and keys are passed over, so that a newer worker may
// say more.
ProbeDetails ParseProbeDetails(const QByteArray &details);

// The same lines written from a value, as a task record keeps them: ParseProbeDetails gives back
// every value it can give. Nothing for details that are not known.
QByteArray FormatProbeDetails(const ProbeDetails &details);
