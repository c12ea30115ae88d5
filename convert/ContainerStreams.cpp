#include "convert/ContainerStreams.h"

#include <array>

namespace {

// What ffmpeg 5.1 did with a file of one video, two audio, two subrip subtitle streams, two
// chapters and an attached font:
// - mp4, mov: subrip, ass and webvtt are refused ("Could not find tag for codec"); mov_text goes;
//   an attachment is refused.
// - mkv: everything as it is; mov_text is refused.
// - webm: only WebVTT subtitles; an attachment is dropped without a word.
// - avi: no subtitles ("Not yet implemented"), no attachments, no chapters.
// - mp3: exactly one audio stream; nothing but audio and pictures; chapters go (ID3 CHAP).
// - mpg: text subtitles are written as if they were DVD pictures, which nothing can read: none;
//   no attachments, no chapters.
// - wmv: no subtitles, no attachments; chapters go.
const std::array<ContainerStreams, 8> Table{{
    {QStringLiteral("mp4"), true, TextSubtitles::MovText, false, false, true},
    {QStringLiteral("mov"), true, TextSubtitles::MovText, false, false, true},
    {QStringLiteral("mkv"), true, TextSubtitles::AsIs, true, true, true},
    {QStringLiteral("webm"), true, TextSubtitles::WebVtt, false, false, true},
    {QStringLiteral("avi"), true, TextSubtitles::None, false, false, false},
    {QStringLiteral("mp3"), false, TextSubtitles::None, false, false, true},
    {QStringLiteral("mpg"), true, TextSubtitles::None, false, false, false},
    {QStringLiteral("wmv"), true, TextSubtitles::None, false, false, true},
}};

} // namespace

ContainerStreams ContainerStreamsFor(const QString &extension)
{
    QString name = extension.toLower();
    if (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    for (const ContainerStreams &rules : Table)
        if (rules.container == name)
            return rules;
    ContainerStreams unknown;
    unknown.container = name;
    return unknown;
}

QString TextSubtitleEncoder(TextSubtitles rule)
{
    switch (rule) {
    case TextSubtitles::AsIs:
        return QStringLiteral("copy");
    case TextSubtitles::MovText:
        return QStringLiteral("mov_text");
    case TextSubtitles::WebVtt:
        return QStringLiteral("webvtt");
    case TextSubtitles::None:
        break;
    }
    return {};
}
