#pragma once

#include <QString>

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
};

// The rules of the container an output extension names (".mp4" or "MP4"). A container not in the
// table gets the video and one audio stream, and nothing else.
ContainerStreams ContainerStreamsFor(const QString &extension);

// The subtitle encoder ffmpeg takes for text subtitles going into such a container ("copy" when
// they stay as they are); empty when they cannot go in.
QString TextSubtitleEncoder(TextSubtitles rule);
