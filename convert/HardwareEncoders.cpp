/*
 * Holds the table of hardware encoders and rewrites a profile's blank-separated arguments to fit
 * whether one of them works here. PlanHardwareEncoder finds the last video encoder the arguments
 * choose. When that encoder is usable, its device options are added, and its "-vf" and plain "-s"
 * are folded into one filter chain that ends in the upload filter, placed after the encoder
 * choice. When it is not usable, its name is swapped for the software encoder and its quality
 * switch for "-crf". EncoderFailureReason picks, from the transcoder's output, the line that gives
 * the cause.
 */
#include "convert/HardwareEncoders.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {

const QString VaapiDevice = QStringLiteral("/dev/dri/renderD128");
const QString Upload = QStringLiteral("format=nv12,hwupload");

QStringList Words(const QString &text)
{
    // Split on single blanks; runs of blanks give no empty words, and a value that contains a
    // blank is split too.
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString Joined(const QStringList &words)
{
    // Each word gets a blank in front: ["-c:v", "libx264"] gives " -c:v libx264", and no words
    // give an empty string.
    QString text;
    for (const QString &word : words)
        text += QLatin1Char(' ') + word;
    return text;
}

bool IsEncoderSwitch(const QString &word)
{
    // Only these spellings count; a bare "-c" or "-codec" is not seen as choosing the video
    // encoder.
    return word == QLatin1String("-c:v") || word == QLatin1String("-vcodec") || word == QLatin1String("-codec:v");
}

// Takes every "switch value" pair of that switch out of the words; the last value, or empty.
QString TakeSwitch(QStringList &words, const QString &name)
{
    QString value;
    // After a removal i stays where it is, so pairs that follow each other are all found: "-qp 20
    // -qp 24" gives "24" and no words left. A switch at the very end, with no value, stays.
    for (qsizetype i = 0; i + 1 < words.size();) {
        if (words[i] == name) {
            value = words[i + 1];
            words.remove(i, 2);
        } else {
            ++i;
        }
    }
    return value;
}

QString SoftwareArguments(const QString &profileArguments, const HardwareEncoder &encoder)
{
    QStringList words = Words(profileArguments);
    // The hardware encoders' constant-quality switches, on the scale -crf uses too.
    QString quality;
    // When several of these switches are given, the last one in this list wins, not the last in
    // the arguments: "-global_quality 25 -qp 20" gives 25.
    for (const QString &name : {QStringLiteral("-qp"), QStringLiteral("-cq"), QStringLiteral("-global_quality")}) {
        const QString value = TakeSwitch(words, name);
        if (!value.isEmpty())
            quality = value;
    }
    // "-rc" is removed only along with a quality value; without one it stays as it is.
    if (!quality.isEmpty())
        TakeSwitch(words, QStringLiteral("-rc"));
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        // Only the switches that name this hardware encoder are renamed; any other encoder choice
        // stays.
        if (IsEncoderSwitch(words[i]) && words[i + 1] == encoder.name)
            words[i + 1] = encoder.softwareEncoder;
    }
    if (!quality.isEmpty())
        words << QStringLiteral("-crf") << quality;
    return Joined(words);
}

QString HardwareArguments(const QString &profileArguments, const HardwareEncoder &encoder)
{
    QStringList words = Words(profileArguments);
    QStringList chain;
    // Every "-vf" pair is removed; only the last one's filters go into the chain.
    const QString filters = TakeSwitch(words, QStringLiteral("-vf"));
    if (!filters.isEmpty())
        chain << filters;
    // Only a plain WxH goes into the filter chain: any other text there would be read as filters
    // of its own. Another size stays a switch, for the transcoder to judge.
    static const QRegularExpression plainSize(QStringLiteral("^[0-9]+x[0-9]+$"));
    // TakeSwitch removes every "-s" pair, so a size that is not WxH ("-s hd720") needs this copy
    // to be put back.
    const QStringList unfolded = words;
    const QString size = TakeSwitch(words, QStringLiteral("-s"));
    if (!size.isEmpty() && !plainSize.match(size).hasMatch())
        words = unfolded;
    else if (!size.isEmpty())
        chain << QStringLiteral("scale=size=") + size;
    TakeSwitch(words, QStringLiteral("-pix_fmt"));
    chain << encoder.uploadFilter;
    // The chain goes where the encoder is chosen, so that it sits with the video switches.
    qsizetype at = words.size();
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (IsEncoderSwitch(words[i]) && words[i + 1] == encoder.name)
            at = i + 2;
    }
    words.insert(at, chain.join(QLatin1Char(',')));
    // Inserted second at the same index, so "-vf" lands before its chain: [-c:v, h264_vaapi, -vf,
    // chain, -b:v, 2M].
    words.insert(at, QStringLiteral("-vf"));
    return Joined(words);
}

} // namespace

const QList<HardwareEncoder> &HardwareEncoders()
{
    // Built once on first use; the references and the pointers FindHardwareEncoder returns point
    // into this static list for the rest of the program.
    static const QList<HardwareEncoder> table = [] {
        const QStringList vaapi{QStringLiteral("-vaapi_device"), VaapiDevice};
        const QStringList nvenc;
        const QStringList qsv{QStringLiteral("-init_hw_device"), QStringLiteral("qsv=hw"),
                              QStringLiteral("-filter_hw_device"), QStringLiteral("hw")};
        const QString x264 = QStringLiteral("libx264");
        const QString x265 = QStringLiteral("libx265");
        // NVENC takes frames from system memory itself: nothing to open or upload.
        const QString nvencFilter;
        return QList<HardwareEncoder>{
            {QStringLiteral("h264_vaapi"), x264, vaapi, Upload},
            {QStringLiteral("hevc_vaapi"), x265, vaapi, Upload},
            {QStringLiteral("h264_nvenc"), x264, nvenc, nvencFilter},
            {QStringLiteral("hevc_nvenc"), x265, nvenc, nvencFilter},
            {QStringLiteral("h264_qsv"), x264, qsv, Upload},
            {QStringLiteral("hevc_qsv"), x265, qsv, Upload},
        };
    }();
    return table;
}

const HardwareEncoder *FindHardwareEncoder(const QString &name)
{
    for (const HardwareEncoder &encoder : HardwareEncoders()) {
        if (encoder.name == name)
            return &encoder;
    }
    return nullptr;
}

QString VideoEncoderOf(const QString &profileArguments)
{
    const QStringList words = Words(profileArguments);
    QString encoder;
    // The last encoder switch that has a value wins; one at the very end, with no value, is not
    // read.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (IsEncoderSwitch(words[i]))
            encoder = words[i + 1];
    }
    return encoder;
}

HardwareEncoderPlan PlanHardwareEncoder(const QString &profileArguments, const QStringList &inputOptions,
                                        const EncoderUsability &usability)
{
    // By default: the arguments and input options unchanged, no notes, no hardware.
    HardwareEncoderPlan plan{profileArguments, inputOptions, {}, false};
    const HardwareEncoder *encoder = FindHardwareEncoder(VideoEncoderOf(profileArguments));
    if (!encoder)
        return plan;
    if (usability.usable) {
        // Without an upload filter the profile's own "-vf", "-s" and "-pix_fmt" stay as they are.
        if (!encoder->uploadFilter.isEmpty())
            plan.profileArguments = HardwareArguments(profileArguments, *encoder);
        // The device options go after the caller's input options, before "-i".
        plan.inputOptions << encoder->inputOptions;
        plan.usesHardware = true;
        return plan;
    }
    // The caller's input options stay, without the device options.
    plan.profileArguments = SoftwareArguments(profileArguments, *encoder);
    plan.notes << QCoreApplication::translate("HardwareEncoders", "%1 is not usable here: %2; converted with %3")
                      .arg(encoder->name, usability.reason, encoder->softwareEncoder);
    return plan;
}

QString EncoderFailureReason(const QString &output)
{
    // A leading "[name @ 0x<hex digits>]" and the blanks after it.
    static const QRegularExpression tag(QStringLiteral("^\\[[^\\]]* @ 0x[0-9a-fA-F]+\\] *"));
    // Lines that only say that something failed, not why.
    static const QStringList summaries{
        QStringLiteral("Device creation failed"), QStringLiteral("Error parsing global options"),
        QStringLiteral("Error initializing output stream"), QStringLiteral("Conversion failed"),
        QStringLiteral("Error while opening encoder"), QStringLiteral("Input #"), QStringLiteral("Output #"),
        QStringLiteral("Stream mapping"), QStringLiteral("Press [q]"), QStringLiteral("frame="),
        QStringLiteral("size="), QStringLiteral("video:")};
    QString untagged;
    // Split on carriage returns too, so progress lines that are rewritten in place become lines of
    // their own.
    for (QString line : output.split(QRegularExpression(QStringLiteral("[\r\n]")), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char(' ')) || line.trimmed().isEmpty())
            continue; // a stream's description
        const QRegularExpressionMatch match = tag.match(line);
        line = line.mid(match.capturedLength()).trimmed();
        if (line.endsWith(QLatin1Char('.')))
            line.chop(1);
        if (line.isEmpty())
            continue;
        // The first tagged line that is not empty is returned at once, even when an untagged line
        // came before it.
        if (match.hasMatch())
            return line;
        const bool summary = std::any_of(summaries.begin(), summaries.end(),
                                         [&line](const QString &start) { return line.startsWith(start); });
        // Otherwise the first untagged line that is not a mere summary is kept; for example
        // "Conversion failed" is skipped. The result is empty when there is no such line.
        if (untagged.isEmpty() && !summary)
            untagged = line;
    }
    return untagged;
}
