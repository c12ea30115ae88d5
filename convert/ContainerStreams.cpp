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
//
// Copied streams: each codec copied alone out of Matroska, kept when ffmpeg wrote it and ffprobe
// read the same codec back. Left out, among others: in MP4 pcm_s16le, flac and truehd are refused
// and mp2 reads back as mp3; in MOV vp9 and opus are refused and wmav2 reads back unknown; in AVI
// h264 from Matroska is refused (it needs Annex B) and hevc is written but reads back as rawvideo;
// in MPEG-PS every video codec but MPEG-1/2 is written but reads back as something else. Only MP4
// and MOV keep a copied video's rotation; Matroska and the rest write the picture as it is stored.
// MP4 and MOV write no track title (a handler name shows instead). MOV writes a stream's language
// as a number of QuickTime's list, which has "ger" but not "deu", and drops the forced mark.
// A MOV or MP4 input's timecode track (a data stream, "tmcd") gives the video its timecode, and
// MP4 and MOV outputs get a timecode track of their own from it; Matroska writes none.
const std::array<ContainerStreams, 8> Table{{
    {QStringLiteral("mp4"),
     true,
     TextSubtitles::MovText,
     false,
     false,
     true,
     {QStringLiteral("h264"), QStringLiteral("hevc"), QStringLiteral("mpeg4"), QStringLiteral("mpeg2video"),
      QStringLiteral("mjpeg"), QStringLiteral("vp9"), QStringLiteral("av1")},
     {QStringLiteral("aac"), QStringLiteral("mp3"), QStringLiteral("ac3"), QStringLiteral("eac3"),
      QStringLiteral("alac"), QStringLiteral("dts"), QStringLiteral("opus"), QStringLiteral("vorbis")},
     true,
     true,
     false,
     true},
    {QStringLiteral("mov"),
     true,
     TextSubtitles::MovText,
     false,
     false,
     true,
     {QStringLiteral("h264"), QStringLiteral("hevc"), QStringLiteral("mpeg4"), QStringLiteral("mpeg2video"),
      QStringLiteral("mjpeg"), QStringLiteral("prores"), QStringLiteral("msmpeg4v3"), QStringLiteral("wmv2")},
     {QStringLiteral("aac"), QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("ac3"),
      QStringLiteral("eac3"), QStringLiteral("alac"), QStringLiteral("dts"), QStringLiteral("pcm_s16le"),
      QStringLiteral("vorbis")},
     true,
     true,
     true,
     true},
    {QStringLiteral("mkv"), true, TextSubtitles::AsIs, true, true, true, {}, {}},
    {QStringLiteral("webm"),
     true,
     TextSubtitles::WebVtt,
     false,
     false,
     true,
     {QStringLiteral("vp8"), QStringLiteral("vp9"), QStringLiteral("av1")},
     {QStringLiteral("opus"), QStringLiteral("vorbis")}},
    {QStringLiteral("avi"),
     true,
     TextSubtitles::None,
     false,
     false,
     false,
     {QStringLiteral("mpeg4"), QStringLiteral("mpeg2video"), QStringLiteral("mjpeg"), QStringLiteral("msmpeg4v3"),
      QStringLiteral("wmv2"), QStringLiteral("vp8"), QStringLiteral("vp9"), QStringLiteral("prores")},
     {QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("aac"), QStringLiteral("ac3"),
      QStringLiteral("eac3"), QStringLiteral("dts"), QStringLiteral("flac"), QStringLiteral("pcm_s16le"),
      QStringLiteral("vorbis"), QStringLiteral("wmav2")}},
    // No codec is named "none": MP3 takes no copied video.
    {QStringLiteral("mp3"),
     false,
     TextSubtitles::None,
     false,
     false,
     true,
     {QStringLiteral("none")},
     {QStringLiteral("mp3")}},
    {QStringLiteral("mpg"),
     true,
     TextSubtitles::None,
     false,
     false,
     false,
     {QStringLiteral("mpeg1video"), QStringLiteral("mpeg2video")},
     {QStringLiteral("mp2"), QStringLiteral("mp3"), QStringLiteral("ac3"), QStringLiteral("dts")}},
    {QStringLiteral("wmv"),
     true,
     TextSubtitles::None,
     false,
     false,
     true,
     {QStringLiteral("wmv1"), QStringLiteral("wmv2"), QStringLiteral("msmpeg4v3"), QStringLiteral("mpeg4"),
      QStringLiteral("h264"), QStringLiteral("mjpeg"), QStringLiteral("mpeg2video"), QStringLiteral("vp8"),
      QStringLiteral("vp9")},
     {QStringLiteral("wmav2"), QStringLiteral("mp3"), QStringLiteral("mp2"), QStringLiteral("aac"),
      QStringLiteral("ac3"), QStringLiteral("eac3"), QStringLiteral("dts"), QStringLiteral("flac"),
      QStringLiteral("pcm_s16le"), QStringLiteral("vorbis")}},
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

bool TakesCopiedStream(const ContainerStreams &rules, const QString &kind, const QString &codec)
{
    const QStringList &codecs = kind == QLatin1String("video") ? rules.copiedVideo : rules.copiedAudio;
    return codecs.isEmpty() || codecs.contains(codec);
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
