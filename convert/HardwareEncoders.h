#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A video encoder that runs on graphics hardware, and what its command line needs: a device opened
// before the input, and the frames uploaded to it at the end of the video filter chain. Such an
// encoder works only where its driver and device do; elsewhere the software encoder of the same
// format takes its place.
struct HardwareEncoder
{
    QString name;            // as after "-c:v": "h264_vaapi"
    QString softwareEncoder; // "libx264"
    QStringList inputOptions; // before "-i"
    QString uploadFilter;    // the last filter of the video chain
};

// The hardware encoders of ffmpeg 5.1 on this platform.
const QList<HardwareEncoder> &HardwareEncoders();
// The table's entry of that name; null for any other encoder.
const HardwareEncoder *FindHardwareEncoder(const QString &name);

// The video encoder that blank-separated profile arguments choose ("-c:v" or "-vcodec"; the last
// one wins, as with the transcoder); empty when they choose none.
QString VideoEncoderOf(const QString &profileArguments);

// Whether an encoder works here, and what the transcoder said when it did not.
struct EncoderUsability
{
    bool usable = false;
    QString reason;

    bool operator==(const EncoderUsability &) const = default;
};

// A job's video encoder made to fit this computer.
struct HardwareEncoderPlan
{
    QString profileArguments; // " switch value ..." or empty
    QStringList inputOptions; // before "-i"
    QStringList notes;        // for the job's log
    bool usesHardware = false; // a hardware encoder runs
};

// Arguments whose encoder is not in the table come back as they are. A usable hardware encoder gets
// its input options and one video filter chain: the profile's own "-vf", its "-s" size as a scale,
// then the upload ("-pix_fmt" goes: the upload fixes the format). An unusable one is replaced by
// its software encoder, hardware quality switches by the software one's, with a note that says why.
HardwareEncoderPlan PlanHardwareEncoder(const QString &profileArguments, const QStringList &inputOptions,
                                        const EncoderUsability &usability);

// The line of the transcoder's output that says why an encoder cannot run, without the
// "[name @ 0x...]" tag and the closing full stop.
QString EncoderFailureReason(const QString &output);
