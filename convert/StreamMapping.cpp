#include "convert/StreamMapping.h"

namespace {

QString Described(const ProbeStream &stream)
{
    QString text = stream.codec;
    if (!stream.language.isEmpty() && stream.language != QLatin1String("und"))
        text += QStringLiteral(", ") + stream.language;
    if (!stream.fileName.isEmpty())
        text += QStringLiteral(", ") + stream.fileName;
    return text;
}

QString LeftOut(const QString &what, const ProbeStream &stream, const ContainerStreams &rules)
{
    return QStringLiteral("%1 %2 (%3) cannot be stored in %4: left out")
        .arg(what)
        .arg(stream.index)
        .arg(Described(stream), rules.container.toUpper());
}

QString Map(const ProbeStream &stream)
{
    return QStringLiteral("0:%1").arg(stream.index);
}

} // namespace

StreamMapping MapStreams(const ProbeDetails &details, const ContainerStreams &rules, TrackChoice tracks,
                         bool keepVideo, bool keepAudio)
{
    StreamMapping mapping;
    if (!details.known)
        return mapping;
    bool videoMapped = false;
    int audioMapped = 0;
    bool textMapped = false;
    bool pictureMapped = false;
    bool attachmentMapped = false;
    for (const ProbeStream &stream : details.streams) {
        if (stream.index < 0)
            continue;
        const QString kind = stream.kind;
        if (kind == QLatin1String("video")) {
            // One picture: a second video stream is, as a rule, a cover or a preview.
            if (keepVideo && !videoMapped) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                videoMapped = true;
            }
        } else if (kind == QLatin1String("audio")) {
            if (!keepAudio)
                continue;
            if (audioMapped == 0 || (rules.severalAudioTracks && tracks != TrackChoice::FirstAudioOnly)) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                ++audioMapped;
            } else if (tracks != TrackChoice::FirstAudioOnly) {
                mapping.notes << LeftOut(QStringLiteral("Audio"), stream, rules);
            }
        } else if (kind == QLatin1String("subtitle")) {
            if (tracks == TrackChoice::NoSubtitles)
                continue;
            const bool text = stream.subtitle == QLatin1String("text");
            const bool fits = text ? rules.textSubtitles != TextSubtitles::None : rules.pictureSubtitles;
            if (fits) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                (text ? textMapped : pictureMapped) = true;
            } else {
                mapping.notes << LeftOut(QStringLiteral("Subtitle"), stream, rules);
            }
        } else if (kind == QLatin1String("attachment")) {
            if (rules.attachments) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                attachmentMapped = true;
            } else {
                mapping.notes << LeftOut(QStringLiteral("Attachment"), stream, rules);
            }
        } else {
            mapping.notes << LeftOut(QStringLiteral("Stream"), stream, rules);
        }
    }
    // Text subtitles take the container's own text codec; pictures (and text staying as it is)
    // are copied.
    if (textMapped && rules.textSubtitles != TextSubtitles::AsIs)
        mapping.arguments << QStringLiteral("-c:s") << TextSubtitleEncoder(rules.textSubtitles);
    else if (textMapped || pictureMapped)
        mapping.arguments << QStringLiteral("-c:s") << QStringLiteral("copy");
    if (attachmentMapped)
        mapping.arguments << QStringLiteral("-c:t") << QStringLiteral("copy");
    if (details.chapters > 0 && !rules.chapters)
        mapping.notes << QStringLiteral("The %1 chapters cannot be stored in %2: left out")
                             .arg(details.chapters)
                             .arg(rules.container.toUpper());
    return mapping;
}
