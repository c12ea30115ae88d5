#pragma once

#include <QString>
#include <QStringList>

// How text subtitles (subrip, ass, mov_text, webvtt) can go into a container.
enum class TextSubtitles
{
    None,    // not at all
    AsIs,    // in their own codec
    MovText, // converted to mov_text
    WebVtt   // converted to WebVTT
};

// What an output container holds beside its video and first audio stream, as ffmpeg 5.1's muxers
// take it (tried out on Debian 12's ffmpeg; tst_containerstreams keeps the table honest).
struct ContainerStreams
{
    QString container;              // the output extension, lower case, without the dot
    bool severalAudioTracks = false; // more than one audio stream
    TextSubtitles textSubtitles = TextSubtitles::None;
    bool pictureSubtitles = false;  // hdmv_pgs_subtitle, dvd_subtitle, dvb_subtitle as they are
    bool attachments = false;       // fonts and other attached files
    bool chapters = false;
    // Codecs (as ffmpeg names them) that a stream copy puts in and that read back as they were;
    // empty lists: every codec (Matroska, and containers not in the table, where ffmpeg decides).
    QStringList copiedVideo;
    QStringList copiedAudio;
    // A copied video keeps the rotation its player applies (re-encoded video is turned upright).
    bool keepsRotation = false;
    // Track titles are kept as the track's handler name, which players show as its title (the
    // muxer writes no title of its own).
    bool titlesAsHandlerNames = false;
    // Languages are kept as QuickTime's language numbers, whose list names some languages by their
    // other ISO 639-2 code ("ger", not "deu"); a code not in the list is lost.
    bool quickTimeLanguages = false;
    // The muxer writes a timecode track of its own from the video's timecode, which ffmpeg reads
    // from the input's timecode track: that track is not copied, and not lost either.
    bool timecodeTrack = false;
};

// The rules of the container an output extension names (".mp4" or "MP4"). A container not in the
// table gets the video and one audio stream, and nothing else.
ContainerStreams ContainerStreamsFor(const QString &extension);

// Whether a stream of this kind ("video", "audio") and codec can be copied into the container.
bool TakesCopiedStream(const ContainerStreams &rules, const QString &kind, const QString &codec);

// The subtitle encoder ffmpeg takes for text subtitles going into such a container ("copy" when
// they stay as they are); empty when they cannot go in.
QString TextSubtitleEncoder(TextSubtitles rule);
