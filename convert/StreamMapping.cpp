#include "convert/StreamMapping.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace {

QString Described(const ProbeStream &stream)
{
    // A codec ffmpeg does not know (an attached font of a MIME type it does not take) is named
    // "none", which would read as if the stream were empty.
    QStringList words{stream.codec == QLatin1String("none") ? QString() : stream.codec};
    if (!stream.language.isEmpty() && stream.language != QLatin1String("und"))
        words << stream.language;
    words << stream.fileName;
    words.removeAll(QString());
    return words.join(QStringLiteral(", "));
}

QString Translated(const char *text)
{
    return QCoreApplication::translate("StreamMapping", text);
}

// One whole sentence for each kind of stream, so that a translation can decline the kind's name.
QString LeftOut(const char *sentence, const ProbeStream &stream, const ContainerStreams &rules)
{
    return Translated(sentence).arg(stream.index).arg(Described(stream), rules.container.toUpper());
}

QString Map(const ProbeStream &stream)
{
    return QStringLiteral("0:%1").arg(stream.index);
}

// The encoder of one subtitle stream that goes in ("copy": as it is).
QString SubtitleEncoder(const ProbeStream &stream, const ContainerStreams &rules)
{
    if (stream.subtitle != QLatin1String("text"))
        return QStringLiteral("copy");
    // Matroska refuses MP4's own text codec; SubRip holds the same text.
    if (rules.textSubtitles == TextSubtitles::AsIs && stream.codec == QLatin1String("mov_text"))
        return QStringLiteral("srt");
    return TextSubtitleEncoder(rules.textSubtitles);
}

// The code of QuickTime's list for a language it names by its other ISO 639-2 code; empty for the
// rest.
QString QuickTimeLanguage(const QString &language)
{
    static const QHash<QString, QString> Other{
        {QStringLiteral("bod"), QStringLiteral("tib")}, {QStringLiteral("cym"), QStringLiteral("wel")},
        {QStringLiteral("deu"), QStringLiteral("ger")}, {QStringLiteral("ell"), QStringLiteral("gre")},
        {QStringLiteral("eus"), QStringLiteral("baq")}, {QStringLiteral("fas"), QStringLiteral("per")},
        {QStringLiteral("hye"), QStringLiteral("arm")}, {QStringLiteral("isl"), QStringLiteral("ice")},
        {QStringLiteral("kat"), QStringLiteral("geo")}, {QStringLiteral("mkd"), QStringLiteral("mac")},
        {QStringLiteral("msa"), QStringLiteral("may")}, {QStringLiteral("mya"), QStringLiteral("bur")},
        {QStringLiteral("nld"), QStringLiteral("dut")}, {QStringLiteral("sqi"), QStringLiteral("alb")},
        {QStringLiteral("zho"), QStringLiteral("chi")}};
    return Other.value(language);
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
    QStringList subtitleEncoders;
    bool attachmentMapped = false;
    for (const ProbeStream &stream : details.streams) {
        if (stream.index < 0)
            continue;
        const QString kind = stream.kind;
        if (kind == QLatin1String("video")) {
            // One picture: a second video stream is, as a rule, a cover or a preview.
            if (keepVideo && !videoMapped) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                mapping.mapped << stream;
                videoMapped = true;
            }
        } else if (kind == QLatin1String("audio")) {
            if (!keepAudio)
                continue;
            if (audioMapped == 0 || (rules.severalAudioTracks && tracks != TrackChoice::FirstAudioOnly)) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                mapping.mapped << stream;
                ++audioMapped;
            } else if (tracks != TrackChoice::FirstAudioOnly) {
                mapping.notes << LeftOut(
                    QT_TRANSLATE_NOOP("StreamMapping", "Audio %1 (%2) cannot be stored in %3: left out"), stream,
                    rules);
            }
        } else if (kind == QLatin1String("subtitle")) {
            if (tracks == TrackChoice::NoSubtitles)
                continue;
            const bool text = stream.subtitle == QLatin1String("text");
            const bool fits = text ? rules.textSubtitles != TextSubtitles::None : rules.pictureSubtitles;
            if (fits) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                mapping.mapped << stream;
                subtitleEncoders << SubtitleEncoder(stream, rules);
            } else {
                mapping.notes << LeftOut(
                    QT_TRANSLATE_NOOP("StreamMapping", "Subtitle %1 (%2) cannot be stored in %3: left out"), stream,
                    rules);
            }
        } else if (kind == QLatin1String("attachment")) {
            if (rules.attachments) {
                mapping.arguments << QStringLiteral("-map") << Map(stream);
                mapping.mapped << stream;
                attachmentMapped = true;
            } else {
                mapping.notes << LeftOut(
                    QT_TRANSLATE_NOOP("StreamMapping", "Attachment %1 (%2) cannot be stored in %3: left out"), stream,
                    rules);
            }
        } else if (kind == QLatin1String("data") && stream.codec == QLatin1String("bin_data") && details.chapters > 0) {
            // MP4 keeps its chapters in a text track that reads as a data stream; the chapters
            // themselves are taken (or reported) below.
        } else if (kind == QLatin1String("data") && rules.timecodeTrack && keepVideo && videoMapped
                   && (stream.codec == QLatin1String("tmcd") || stream.codec == QLatin1String("none"))) {
            // A timecode track reads as a data stream of no codec ffmpeg knows.
            mapping.notes << Translated(QT_TRANSLATE_NOOP("StreamMapping",
                                                          "Stream %1 (timecode) is not copied: %2 writes "
                                                          "a timecode track of its own from the video's timecode"))
                                 .arg(stream.index)
                                 .arg(rules.container.toUpper());
        } else {
            mapping.notes << LeftOut(
                QT_TRANSLATE_NOOP("StreamMapping", "Stream %1 (%2) cannot be stored in %3: left out"), stream, rules);
        }
    }
    // Text subtitles take the container's own text codec; pictures (and text staying as it is)
    // are copied. One encoder for all when they agree, else one for each subtitle stream.
    if (!subtitleEncoders.isEmpty() && subtitleEncoders.count(subtitleEncoders.first()) == subtitleEncoders.size()) {
        mapping.arguments << QStringLiteral("-c:s") << subtitleEncoders.first();
    } else {
        for (qsizetype i = 0; i < subtitleEncoders.size(); ++i)
            mapping.arguments << QStringLiteral("-c:s:%1").arg(i) << subtitleEncoders.at(i);
    }
    if (attachmentMapped)
        mapping.arguments << QStringLiteral("-c:t") << QStringLiteral("copy");
    // What the muxer would lose of a track's title, given in the form it keeps.
    for (qsizetype out = 0; out < mapping.mapped.size(); ++out) {
        const ProbeStream &stream = mapping.mapped.at(out);
        if (rules.titlesAsHandlerNames && !stream.title.isEmpty())
            mapping.arguments << QStringLiteral("-metadata:s:%1").arg(out) << QStringLiteral("handler_name=") + stream.title;
    }
    // Of several subtitle tracks none of which is marked default, ffmpeg marks the first default,
    // and players then show subtitles the input keeps off. A mark given for one stream (here one
    // that changes nothing: the first subtitle track is not default) makes ffmpeg take every
    // stream's marks from the input as they are.
    const bool subtitleDefault = std::any_of(mapping.mapped.cbegin(), mapping.mapped.cend(), [](const ProbeStream &s) {
        return s.kind == QLatin1String("subtitle") && s.isDefault;
    });
    if (subtitleEncoders.size() > 1 && !subtitleDefault)
        mapping.arguments << QStringLiteral("-disposition:s:0") << QStringLiteral("-default");
    if (rules.quickTimeLanguages) {
        for (qsizetype i = 0; i < mapping.mapped.size(); ++i) {
            const QString language = QuickTimeLanguage(mapping.mapped.at(i).language);
            if (!language.isEmpty())
                mapping.arguments << QStringLiteral("-metadata:s:%1").arg(i) << QStringLiteral("language=") + language;
        }
    }
    if (details.chapters > 0 && !rules.chapters)
        mapping.notes << Translated(
                             QT_TRANSLATE_NOOP("StreamMapping", "The %1 chapters cannot be stored in %2: left out"))
                             .arg(details.chapters)
                             .arg(rules.container.toUpper());
    return mapping;
}

QString CopyRefusal(const StreamMapping &mapping, const ContainerStreams &rules, bool copyVideo, bool copyAudio)
{
    for (const ProbeStream &stream : mapping.mapped) {
        const bool copied = (stream.kind == QLatin1String("video") && copyVideo)
                            || (stream.kind == QLatin1String("audio") && copyAudio);
        if (copied && !TakesCopiedStream(rules, stream.kind, stream.codec))
            return Translated(stream.kind == QLatin1String("video")
                                  ? QT_TRANSLATE_NOOP("StreamMapping",
                                                      "Video %1 (%2) cannot be copied into %3 as it is: "
                                                      "pick another Video Codec than \"Copy (no re-encoding)\".")
                                  : QT_TRANSLATE_NOOP("StreamMapping",
                                                      "Audio %1 (%2) cannot be copied into %3 as it is: "
                                                      "pick another Audio Codec than \"Copy (no re-encoding)\"."))
                .arg(stream.index)
                .arg(stream.codec, rules.container.toUpper());
    }
    return {};
}

QStringList CopyNotes(const StreamMapping &mapping, const ContainerStreams &rules, bool copyVideo)
{
    QStringList notes;
    if (!copyVideo || rules.keepsRotation)
        return notes;
    for (const ProbeStream &stream : mapping.mapped) {
        if (stream.kind == QLatin1String("video") && stream.rotation % 360 != 0)
            notes << Translated(QT_TRANSLATE_NOOP("StreamMapping",
                                                  "Video %1 is shown turned by %2 degrees, which %3 "
                                                  "cannot keep when the video is copied: it plays as it "
                                                  "is stored"))
                         .arg(stream.index)
                         .arg(stream.rotation)
                         .arg(rules.container.toUpper());
    }
    return notes;
}

TrackChoice TrackChoiceFromValue(const QString &value)
{
    if (value == QLatin1String("first-audio"))
        return TrackChoice::FirstAudioOnly;
    if (value == QLatin1String("no-subtitles"))
        return TrackChoice::NoSubtitles;
    return TrackChoice::AllTracks;
}
