// An input's stream details apart from any process: read from the report of `ffmpeg -i` (the way
// back when no probe worker runs), written in the worker's lines and read again (the form a task
// record keeps), and summed up for the task row's tool tip. The suite tst_probeworker holds the
// report reader against the worker on real files.
#include "tasks/ProbeDetails.h"
#include "tasks/ProbeDetailsSummary.h"
#include "tasks/ReportStreams.h"
#include "tests/support/ProbeDetailsText.h"

#include <QTest>

namespace {

// The start of a report as ffmpeg prints it, up to the input's streams.
QString Input(const char *format = "matroska,webm", const char *path = "/clips/a.mkv")
{
    // Gives the header line with the input's format and quoted path, plus a Duration line, so a
    // row only has to add stream lines; both lines end in LF.
    return QStringLiteral("Input #0, %1, from '%2':\n  Duration: 00:00:02.00, start: 0.000000, bitrate: 130 kb/s\n")
        .arg(QLatin1String(format), QString::fromUtf8(path));
}

// Sets only index, kind and codec; the other ProbeStream fields keep their defaults until a row
// sets what it needs.
ProbeStream Stream(int index, const char *kind, const char *codec)
{
    ProbeStream stream;
    stream.index = index;
    stream.kind = QLatin1String(kind);
    stream.codec = QLatin1String(codec);
    return stream;
}

} // namespace

// Lets ProbeDetails serve as a QTest data column in writtenDetailsReadBack_data and be read back
// with QFETCH.
Q_DECLARE_METATYPE(ProbeDetails)

class ProbeDetailsTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each _data slot before its test slot, once per row it adds.
    void reportStreams_data();
    void reportStreams();
    void writtenDetailsReadBack_data();
    void writtenDetailsReadBack();
    void summary_data();
    void summary();
};

// Each row pairs a report with the expected result written in the worker's line form; every field
// of a stream line is spelled out, even when it is empty or zero.
void ProbeDetailsTest::reportStreams_data()
{
    QTest::addColumn<QString>("report");
    // In the worker's lines; empty: nothing known.
    QTest::addColumn<QByteArray>("details");

    // From each stream line come the number after '#0:' as the index, the kind word, the first
    // word after the kind as the codec, and the language in parentheses as written, 'und'
    // included. The '[0x1]' id, the codec's profile and tag and the input-level title are dropped.
    // Audio also gets channels and layout, so 'mono' gives 1.
    QTest::newRow("MP4: stream ids, und, codec tags; the input's own tags")
        << QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/tmp/a.mp4':\n"
                          "  Metadata:\n"
                          "    major_brand     : isom\n"
                          "    title           : Holiday Video, part 1, 2020\n"
                          "  Duration: 00:00:02.00, start: 0.000000, bitrate: 130 kb/s\n"
                          "  Stream #0:0[0x1](und): Video: h264 (High 4:4:4 Predictive) (avc1 / 0x31637661), "
                          "yuv444p(progressive), 320x240 [SAR 1:1 DAR 4:3], 47 kb/s, 25 fps, 25 tbr, 12800 tbn (default)\n"
                          "    Metadata:\n"
                          "      handler_name    : VideoHandler\n"
                          "      vendor_id       : [0][0][0][0]\n"
                          "  Stream #0:1[0x2](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 kb/s (default)\n"
                          "    Metadata:\n"
                          "      handler_name    : SoundHandler\n"
                          "At least one output file must be specified\n")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\tlanguage=und\ttitle=\tdefault=1\tforced=0\n"
                      "stream\tindex=1\tkind=audio\tcodec=aac\tlanguage=und\ttitle=\tdefault=1\tforced=0\tchannels=1\tlayout=mono\n"
                      "chapters\tcount=0\n");

    // Shows which subtitle codecs are pictures and which are text, with teletext left unknown.
    // Default and forced are found among the trailing parenthesised marks in any order, other
    // marks such as hearing impaired are ignored, and the tag in parentheses right after a codec
    // is not a mark.
    QTest::newRow("subtitles: picture, text, neither; marks at the end of the line")
        << Input() + QStringLiteral(
               "  Stream #0:0(eng): Subtitle: hdmv_pgs_subtitle (pgssub), 1920x1080 (forced)\n"
               "  Stream #0:1(fre): Subtitle: dvd_subtitle (dvdsub), 720x480 (default) (hearing impaired)\n"
               "  Stream #0:2: Subtitle: dvb_teletext ([6][0][0][0] / 0x0006)\n"
               "  Stream #0:3(jpn): Subtitle: ass (default) (comment) (forced)\n"
               "  Stream #0:4[0x3](eng): Subtitle: mov_text (tx3g / 0x67337874), 0 kb/s (default)\n"
               "  Stream #0:5: Subtitle: dvb_subtitle ([6][0][0][0] / 0x0006) (visual impaired) (descriptions)\n")
        << QByteArray("stream\tindex=0\tkind=subtitle\tcodec=hdmv_pgs_subtitle\tlanguage=eng\ttitle=\tdefault=0\tforced=1\tsubtitle=picture\n"
                      "stream\tindex=1\tkind=subtitle\tcodec=dvd_subtitle\tlanguage=fre\ttitle=\tdefault=1\tforced=0\tsubtitle=picture\n"
                      "stream\tindex=2\tkind=subtitle\tcodec=dvb_teletext\tlanguage=\ttitle=\tdefault=0\tforced=0\tsubtitle=unknown\n"
                      "stream\tindex=3\tkind=subtitle\tcodec=ass\tlanguage=jpn\ttitle=\tdefault=1\tforced=1\tsubtitle=text\n"
                      "stream\tindex=4\tkind=subtitle\tcodec=mov_text\tlanguage=eng\ttitle=\tdefault=1\tforced=0\tsubtitle=text\n"
                      "stream\tindex=5\tkind=subtitle\tcodec=dvb_subtitle\tlanguage=\ttitle=\tdefault=0\tforced=0\tsubtitle=picture\n"
                      "chapters\tcount=0\n");

    // Attachments take filename and mimetype from their own Metadata block, with keys matched in
    // any case and values kept whole, commas and colons included; a filename under a video stream
    // is not taken. The codec word 'none' is kept as text.
    QTest::newRow("attachments: file name, MIME type and title; no codec")
        << Input() + QStringLiteral(
               "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 320x240, 25 fps, 25 tbr, 1k tbn (default)\n"
               "    Metadata:\n"
               "      filename        : not an attachment's.ttf\n"
               "  Stream #0:1: Attachment: ttf\n"
               "    Metadata:\n"
               "      filename        : DejaVu Sans, Bold.ttf\n"
               "      mimetype        : application/x-truetype-font\n"
               "  Stream #0:2: Attachment: none\n"
               "    Metadata:\n"
               "      title           : Cover: front\n"
               "      MIMETYPE        : image/jpeg\n"
               "      FileName        : cover.jpg\n")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\tlanguage=\ttitle=\tdefault=1\tforced=0\n"
                      "stream\tindex=1\tkind=attachment\tcodec=ttf\tlanguage=\ttitle=\tdefault=0\tforced=0"
                      "\tfilename=DejaVu Sans, Bold.ttf\tmimetype=application/x-truetype-font\n"
                      "stream\tindex=2\tkind=attachment\tcodec=none\tlanguage=\ttitle=Cover: front\tdefault=0\tforced=0"
                      "\tfilename=cover.jpg\tmimetype=image/jpeg\n"
                      "chapters\tcount=0\n");

    // Chapters are counted by their 'Chapter #' lines, three here although the last has no
    // metadata, and their titles attach to no stream. A Data stream becomes kind data with its
    // codec, and handler names are not titles.
    QTest::newRow("MP4 chapters with their text track, a data stream; chapter titles are no stream's")
        << QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'chapters.mp4':\n"
                          "  Duration: 00:00:01.00, start: 0.000000, bitrate: 156 kb/s\n"
                          "  Chapters:\n"
                          "    Chapter #0:0: start 0.000000, end 0.500000\n"
                          "      Metadata:\n"
                          "        title           : Eins: Anfang\n"
                          "    Chapter #0:1: start 0.500000, end 1.000000\n"
                          "      Metadata:\n"
                          "        title           : Zwei\n"
                          "    Chapter #0:2: start 1.000000, end 2.000000\n"
                          "  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 70 kb/s (default)\n"
                          "  Stream #0:1[0x3](eng): Data: bin_data (text / 0x74786574), 0 kb/s\n"
                          "    Metadata:\n"
                          "      handler_name    : SubtitleHandler\n"
                          "  Stream #0:2[0x102]: Data: timed_id3 (ID3  / 0x20334449)\n")
        << QByteArray("stream\tindex=0\tkind=audio\tcodec=aac\tlanguage=und\ttitle=\tdefault=1\tforced=0\tchannels=1\tlayout=mono\n"
                      "stream\tindex=1\tkind=data\tcodec=bin_data\tlanguage=eng\ttitle=\tdefault=0\tforced=0\n"
                      "stream\tindex=2\tkind=data\tcodec=timed_id3\tlanguage=\ttitle=\tdefault=0\tforced=0\n"
                      "chapters\tcount=3\n");

    // Channels come from the layout: named layouts by their speakers, so 5.1(side) gives 6 and 7.1
    // gives 8; 'N channels' gives N even with a speaker list after it; and 'ambisonic 1+stereo'
    // gives (1+1)² = 4 plus 2, which is 6. The layout text is kept as written.
    QTest::newRow("audio layouts, with and without a sample rate")
        << Input() + QStringLiteral(
               "  Stream #0:0(eng): Audio: ac3, 48000 Hz, 5.1(side), fltp, 448 kb/s (default)\n"
               "  Stream #0:1: Audio: pcm_s16le ([1][0][0][0] / 0x0001), 44100 Hz, 2 channels, s16, 1411 kb/s\n"
               "  Stream #0:2: Audio: opus, 48000 Hz, 3 channels (FL+FR+LFE), fltp\n"
               "  Stream #0:3: Audio: truehd, 48000 Hz, 7.1, s32 (24 bit)\n"
               "  Stream #0:4: Audio: none, 0 channels\n"
               "  Stream #0:5: Audio: opus, 48000 Hz, ambisonic 1+stereo, fltp\n")
        << QByteArray("stream\tindex=0\tkind=audio\tcodec=ac3\tlanguage=eng\ttitle=\tdefault=1\tforced=0\tchannels=6\tlayout=5.1(side)\n"
                      "stream\tindex=1\tkind=audio\tcodec=pcm_s16le\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=2\tlayout=2 channels\n"
                      "stream\tindex=2\tkind=audio\tcodec=opus\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=3"
                      "\tlayout=3 channels (FL+FR+LFE)\n"
                      "stream\tindex=3\tkind=audio\tcodec=truehd\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=8\tlayout=7.1\n"
                      "stream\tindex=4\tkind=audio\tcodec=none\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=0\tlayout=0 channels\n"
                      "stream\tindex=5\tkind=audio\tcodec=opus\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=6"
                      "\tlayout=ambisonic 1+stereo\n"
                      "chapters\tcount=0\n");

    // Further ambisonic parts, which ffmpeg never writes, once added up beyond int.
    const QString ambisonics = QStringList(30, QStringLiteral("ambisonic 9999")).join(QLatin1Char('+'));
    // Each 'ambisonic 9999' part would count (9999+1)² = 100 000 000 channels, and thirty of them
    // 3 000 000 000, past the int range, so the stream gets 0. Two ambisonic parts, and a '+' with
    // spaces around it, also count 0, while the layout text stays.
    QTest::newRow("layouts ffmpeg does not write count no channels")
        << Input() + QStringLiteral("  Stream #0:0: Audio: opus, 48000 Hz, %1, fltp\n"
                                    "  Stream #0:1: Audio: opus, 48000 Hz, ambisonic 1+ambisonic 1, fltp\n"
                                    "  Stream #0:2: Audio: opus, 48000 Hz, 5.1 + 2, fltp\n").arg(ambisonics)
        << QByteArray("stream\tindex=0\tkind=audio\tcodec=opus\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=0\tlayout=")
               + ambisonics.toLatin1()
               + "\n"
                 "stream\tindex=1\tkind=audio\tcodec=opus\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=0"
                 "\tlayout=ambisonic 1+ambisonic 1\n"
                 "stream\tindex=2\tkind=audio\tcodec=opus\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=0\tlayout=5.1 + 2\n"
                 "chapters\tcount=0\n";

    // A title key matches in any case but must be the whole key, so titles_of_track does not
    // match, and the first title key wins even when it is empty, as stream 2 shows. Continuation
    // lines extend only the key right above them: after handler_name they are lost, and after
    // Title each one adds a line break, written %0A, so an empty continuation gives two in a row.
    // Only the first ': ' splits key from value.
    QTest::newRow("titles: colons, non-ASCII, further lines, keys in capitals, the first of two")
        << Input() + QString::fromUtf8(
               "  Stream #0:0(deu): Audio: aac (LC), 48000 Hz, stereo, fltp (default)\n"
               "    Metadata:\n"
               "      title           : Kommentar: Regie – Ñandú 日本\n"
               "      TITLE           : the second title\n"
               "  Stream #0:1: Audio: mp3, 44100 Hz, stereo, fltp, 128 kb/s\n"
               "    Metadata:\n"
               "      titles_of_track : not the title\n"
               "      handler_name    : Sound\n"
               "                      : not the title either\n"
               "      Title           : Zeile 1\n"
               "                      : \n"
               "                      : Zeile 3 : mit Doppelpunkt\n"
               "      encoder         : Lavc59.37.100\n"
               "  Stream #0:2: Subtitle: subrip\n"
               "    Metadata:\n"
               "      title           : \n"
               "      title           : taken second\n")
        << QByteArray("stream\tindex=0\tkind=audio\tcodec=aac\tlanguage=deu\ttitle=Kommentar: Regie – Ñandú 日本\tdefault=1\tforced=0"
                      "\tchannels=2\tlayout=stereo\n"
                      "stream\tindex=1\tkind=audio\tcodec=mp3\tlanguage=\ttitle=Zeile 1%0A%0AZeile 3 : mit Doppelpunkt\tdefault=0"
                      "\tforced=0\tchannels=2\tlayout=stereo\n"
                      "stream\tindex=2\tkind=subtitle\tcodec=subrip\tlanguage=\ttitle=\tdefault=0\tforced=0\tsubtitle=text\n"
                      "chapters\tcount=0\n");

    // Rotation comes from a displaymatrix line inside a video's Side data block and is rounded
    // half to even, so 30.50 gives 30, 31.50 gives 32 and -90.00 gives -90. A nan writes no
    // rotation, the same text inside a title continuation stays title text, an audio stream's
    // display matrix is ignored, and other side data such as cpb is passed over.
    QTest::newRow("rotation: of video only, halves to even, none for nan")
        << Input("mov,mp4,m4a,3gp,3g2,mj2", "r.mp4") + QStringLiteral(
               "  Stream #0:0: Video: h264 (High), yuv420p(progressive), 320x240, 25 fps, 25 tbr, 12800 tbn (default)\n"
               "    Side data:\n"
               "      cpb: bitrate max/min/avg: 0/0/0 buffer size: 0 vbv_delay: N/A\n"
               "      displaymatrix: rotation of -90.00 degrees\n"
               "  Stream #0:1: Video: h264, yuv420p, 320x240\n"
               "    Metadata:\n"
               "      handler_name    : VideoHandler\n"
               "    Side data:\n"
               "      displaymatrix: rotation of 30.50 degrees\n"
               "  Stream #0:2: Video: hevc, yuv420p, 320x240\n"
               "    Side data:\n"
               "      displaymatrix: rotation of 31.50 degrees\n"
               "  Stream #0:3: Video: hevc, yuv420p, 320x240\n"
               "    Side data:\n"
               "      displaymatrix: rotation of nan degrees\n"
               "  Stream #0:4: Video: hevc, yuv420p, 320x240\n"
               "    Metadata:\n"
               "      title           : x\n"
               "                      :       displaymatrix: rotation of 90.00 degrees\n"
               "  Stream #0:5: Audio: aac, 44100 Hz, mono, fltp\n"
               "    Side data:\n"
               "      displaymatrix: rotation of 90.00 degrees\n")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\tlanguage=\ttitle=\tdefault=1\tforced=0\trotation=-90\n"
                      "stream\tindex=1\tkind=video\tcodec=h264\tlanguage=\ttitle=\tdefault=0\tforced=0\trotation=30\n"
                      "stream\tindex=2\tkind=video\tcodec=hevc\tlanguage=\ttitle=\tdefault=0\tforced=0\trotation=32\n"
                      "stream\tindex=3\tkind=video\tcodec=hevc\tlanguage=\ttitle=\tdefault=0\tforced=0\n"
                      "stream\tindex=4\tkind=video\tcodec=hevc\tlanguage=\ttitle=x%0A      displaymatrix: rotation of 90.00 degrees"
                      "\tdefault=0\tforced=0\n"
                      "stream\tindex=5\tkind=audio\tcodec=aac\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=1\tlayout=mono\n"
                      "chapters\tcount=0\n");

    // Streams are written sorted by index, not in report order. A stream listed under two programs
    // keeps its first listing, so the later default mark and title are lost. Program metadata
    // belongs to no stream, and a stream under 'No Program' is read as usual.
    QTest::newRow("programs: a stream listed twice, in index order; a program's tags are no stream's")
        << Input("mpegts", "a.ts") + QStringLiteral(
               "  Program 1 \n"
               "    Metadata:\n"
               "      service_name    : One\n"
               "  Stream #0:1[0x101](deu): Audio: mp2 ([3][0][0][0] / 0x0003), 44100 Hz, stereo, fltp, 384 kb/s\n"
               "  Program 2 \n"
               "    Metadata:\n"
               "      title           : Zwei\n"
               "  Stream #0:1[0x101](deu): Audio: mp2 ([3][0][0][0] / 0x0003), 44100 Hz, stereo, fltp, 384 kb/s (default)\n"
               "    Metadata:\n"
               "      title           : not the first listing\n"
               "  Stream #0:0[0x100]: Video: mpeg2video (Main) ([2][0][0][0] / 0x0002), yuv420p(tv, progressive), 320x240\n"
               "  No Program\n"
               "  Stream #0:2[0x102]: Data: bin_data ([6][0][0][0] / 0x0006)\n")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=mpeg2video\tlanguage=\ttitle=\tdefault=0\tforced=0\n"
                      "stream\tindex=1\tkind=audio\tcodec=mp2\tlanguage=deu\ttitle=\tdefault=0\tforced=0\tchannels=2\tlayout=stereo\n"
                      "stream\tindex=2\tkind=data\tcodec=bin_data\tlanguage=\ttitle=\tdefault=0\tforced=0\n"
                      "chapters\tcount=0\n");

    // Only Input #0's block is read: banner and warning lines before it are skipped, and nothing
    // after Input #1 is taken, not even a line naming stream #0:7, nor the output's streams and
    // chapter. An attachment with no metadata still writes an empty filename and mimetype.
    QTest::newRow("a conversion's report: input #0 only")
        << QStringLiteral("ffmpeg version 5.1.9-0+deb12u1 Copyright (c) 2000-2026 the FFmpeg developers\n"
                          "  libavutil      57. 28.100 / 57. 28.100\n"
                          "Guessed Channel Layout for Input Stream #0.0 : mono\n"
                          "[matroska,webm @ 0x55f44747d840] Could not find codec parameters for stream 1 (Attachment: none): "
                          "unknown codec\n")
               + Input() + QStringLiteral(
                   "  Stream #0:0: Audio: pcm_s16le, 44100 Hz, mono, s16, 705 kb/s\n"
                   "  Stream #0:1: Attachment: none\n"
                   "Input #1, wav, from 'b.wav':\n"
                   "  Stream #1:0: Audio: pcm_s16le, 44100 Hz, stereo, s16, 1411 kb/s\n"
                   "  Stream #0:7: Audio: aac, 44100 Hz, stereo, fltp\n"
                   "Stream mapping:\n"
                   "  Stream #0:0 -> #0:0 (pcm_s16le (native) -> aac (native))\n"
                   "Output #0, mp4, to 'out.mp4':\n"
                   "  Stream #0:0: Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp, 69 kb/s\n"
                   "    Chapter #0:0: start 0.000000, end 1.000000\n"
                   "size=       0kB time=00:00:00.00 bitrate=N/A speed=N/A    \r")
        << QByteArray("stream\tindex=0\tkind=audio\tcodec=pcm_s16le\tlanguage=\ttitle=\tdefault=0\tforced=0\tchannels=1\tlayout=mono\n"
                      "stream\tindex=1\tkind=attachment\tcodec=none\tlanguage=\ttitle=\tdefault=0\tforced=0\tfilename=\tmimetype=\n"
                      "chapters\tcount=0\n");

    // The header is not complete until the closing quote and colon, so a stream-like line inside
    // the quoted path is skipped. The CR before each LF is dropped, leaving 'eins' as the title
    // without a trailing CR.
    QTest::newRow("a path over two lines that looks like a stream; lines ended by CR LF")
        << QStringLiteral("Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '/clips/zeile\r\n"
                          "  Stream #0:5: Audio: aac, 44100 Hz, mono, fltp\r\n"
                          "zwei.mp4':\r\n"
                          "  Duration: 00:00:02.00, start: 0.000000, bitrate: 130 kb/s\r\n"
                          "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p(progressive), 320x240 (default)\r\n"
                          "    Metadata:\r\n"
                          "      title           : eins\r\n")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\tlanguage=und\ttitle=eins\tdefault=1\tforced=0\n"
                      "chapters\tcount=0\n");

    // The language is everything inside the outer parentheses, inner ones included, and empty
    // parentheses give an empty language. Any kind word other than those ffmpeg names is written
    // as unknown, with its codec kept.
    QTest::newRow("languages: in parentheses, empty; kinds ffmpeg has no name for")
        << Input() + QStringLiteral("  Stream #0:0(e(n)g): Video: h264, yuv420p, 320x240\n"
                                    "  Stream #0:1(): Unknown: none\n"
                                    "  Stream #0:2(fra): Whatever: codec_of_tomorrow (x), 1 kb/s\n")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\tlanguage=e(n)g\ttitle=\tdefault=0\tforced=0\n"
                      "stream\tindex=1\tkind=unknown\tcodec=none\tlanguage=\ttitle=\tdefault=0\tforced=0\n"
                      "stream\tindex=2\tkind=unknown\tcodec=codec_of_tomorrow\tlanguage=fra\ttitle=\tdefault=0\tforced=0\n"
                      "chapters\tcount=0\n");

    // A stream line is dropped when its index is missing, not a number or too large for an int,
    // when no ':' follows the index, or when the codec is missing; the Metadata block under a
    // dropped line goes with it. The last line is read, but its unclosed '(default' does not count
    // as the default mark.
    QTest::newRow("damaged stream lines are passed over, with their blocks")
        << Input() + QStringLiteral("  Stream #0:\n"
                                    "  Stream #0:x: Video: h264\n"
                                    "  Stream #0:99999999999: Video: h264\n"
                                    "    Metadata:\n"
                                    "      title           : of a stream not read\n"
                                    "  Stream #0:1 Audio: aac\n"
                                    "  Stream #0:2: Audio:\n"
                                    "  Stream #0:3: Video: h264, yuv420p, 320x240 (default\n")
        << QByteArray("stream\tindex=3\tkind=video\tcodec=h264\tlanguage=\ttitle=\tdefault=0\tforced=0\n"
                      "chapters\tcount=0\n");

    // Empty expected bytes stand for details not known: a report with chapters but no stream is
    // not taken as known.
    QTest::newRow("chapters without streams: nothing known")
        << Input() + QStringLiteral("  Chapters:\n    Chapter #0:0: start 0.000000, end 1.000000\n") << QByteArray();
    // Stream lines before any Input header, and those under Input #1 alone, give nothing.
    QTest::newRow("streams without an input #0")
        << QStringLiteral("  Stream #0:0: Video: h264, yuv420p, 320x240\nInput #1, avi, from 'a.avi':\n"
                          "  Stream #0:0: Video: h264, yuv420p, 320x240\n")
        << QByteArray();
    // An error report without an Input header gives nothing, and so does an empty report.
    QTest::newRow("not media")
        << QStringLiteral("[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55d0c1a2b3c0] moov atom not found\n"
                          "/clips/a.mp4: Invalid data found when processing input\n")
        << QByteArray();
    QTest::newRow("empty") << QString() << QByteArray();
}

// The expected lines go through ParseProbeDetails too, so each row checks that the report reader
// and the line reader arrive at the same value.
void ProbeDetailsTest::reportStreams()
{
    QFETCH(QString, report);
    QFETCH(QByteArray, details);
    QCOMPARE(ParseReportStreams(report), ParseProbeDetails(details));
}

// Values for a write-then-read round trip, running from details not known, through every field
// set, to fields no worker writes.
void ProbeDetailsTest::writtenDetailsReadBack_data()
{
    QTest::addColumn<ProbeDetails>("details");

    // Details not known must write nothing at all.
    QTest::newRow("not known") << ProbeDetails();
    ProbeDetails empty;
    empty.known = true;
    // Known but empty details must still write something, or the written form would read back as
    // not known.
    QTest::newRow("known, no streams, no chapters") << empty;

    ProbeDetails full;
    full.known = true;
    full.chapters = 12;
    ProbeStream video = Stream(0, "video", "h264");
    video.rotation = -90;
    video.isDefault = true;
    ProbeStream audio = Stream(1, "audio", "ac3");
    audio.language = QStringLiteral("deu");
    // This title holds each character the line form must escape: TAB between fields, LF and CR
    // between lines, '=' between key and value, and '%' itself, so a literal '%41' must come back
    // unchanged. Control bytes and non-ASCII text must survive as well.
    audio.title = QString::fromUtf8("Tab\there, line\nbreak, CR\r, 100%, %41, a=b, Ñandú 日本, \x01\x1f");
    audio.channels = 6;
    audio.layout = QStringLiteral("5.1(side)");
    audio.forced = true;
    ProbeStream subtitle = Stream(2, "subtitle", "subrip");
    subtitle.subtitle = QStringLiteral("text");
    // A title that is only a line break must not read back as empty.
    subtitle.title = QStringLiteral("\n");
    ProbeStream attachment = Stream(3, "attachment", "ttf");
    // A file name with a TAB in it, the field separator.
    attachment.fileName = QStringLiteral("a\tb.ttf");
    attachment.mimeType = QStringLiteral("font/ttf");
    full.streams = {video, audio, subtitle, attachment};
    QTest::newRow("every field, values with TAB, line ends, '%', '=', non-ASCII") << full;

    // What a record may hold that no worker writes: fields outside their kind, odd numbers.
    ProbeDetails odd;
    odd.known = true;
    odd.chapters = 0;
    // The reader must keep what it reads even where it breaks the worker's own rules: here, index
    // -1, an empty kind and codec, and channels, a file name, a subtitle type and rotation 1000 on
    // a single stream.
    ProbeStream stray = Stream(-1, "", "");
    stray.channels = 2;
    stray.fileName = QStringLiteral("x");
    stray.subtitle = QStringLiteral("picture");
    stray.rotation = 1000;
    // An audio stream with no codec, channels or layout.
    ProbeStream quiet = Stream(7, "audio", "");
    // An attachment with a MIME type but no file name.
    ProbeStream noMime = Stream(8, "attachment", "none");
    noMime.mimeType = QStringLiteral("image/png");
    ProbeStream turned = Stream(9, "subtitle", "ass");
    // A rotation on a subtitle, where the report reader never sets one.
    turned.rotation = -1;
    odd.streams = {stray, quiet, noMime, turned};
    QTest::newRow("fields outside their kind, no index, empty texts") << odd;
}

// The form a task record keeps: read back, it is the same value.
void ProbeDetailsTest::writtenDetailsReadBack()
{
    QFETCH(ProbeDetails, details);
    // The round trip must be exact, and the written form is empty exactly when the details are not
    // known.
    const QByteArray written = FormatProbeDetails(details);
    QCOMPARE(ParseProbeDetails(written), details);
    QCOMPARE(written.isEmpty(), !details.known);
}

// Rows give details in the worker's lines with some fields left out, plus the expected tool tip
// text. Parts are joined by ' · ' in the order audio, subtitles, chapters, attachments, and a part
// with nothing to count is left out.
void ProbeDetailsTest::summary_data()
{
    QTest::addColumn<QByteArray>("details");
    QTest::addColumn<QString>("summary");

    // Video is not mentioned. Each audio stream shows language, codec and channels: stereo as
    // '2ch', but 5.1(side) by its name cut to 5.1. Subtitles list only their languages.
    QTest::newRow("audio, subtitles, chapters")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\tlanguage=und\n"
                      "stream\tindex=1\tkind=audio\tcodec=aac\tlanguage=eng\tchannels=2\tlayout=stereo\n"
                      "stream\tindex=2\tkind=audio\tcodec=ac3\tlanguage=deu\tchannels=6\tlayout=5.1(side)\n"
                      "stream\tindex=3\tkind=subtitle\tcodec=subrip\tlanguage=eng\tsubtitle=text\n"
                      "stream\tindex=4\tkind=subtitle\tcodec=hdmv_pgs_subtitle\tlanguage=deu\tsubtitle=picture\n"
                      "chapters\tcount=12\n")
        << QString::fromUtf8("Audio: eng aac 2ch, deu ac3 5.1 · Subtitles: eng, deu · 12 chapters");
    // The language is left out when it is empty or und. Layouts of the form N.M are shown by name,
    // so 7.1 and 2.1 stay, while mono, quad, 'N channels' and speaker lists fall back to the
    // count, so quad with 4 channels gives 4ch. With 0 channels a stream shows only its codec.
    QTest::newRow("no language or und; surround by name, the rest by count")
        << QByteArray("stream\tindex=0\tkind=audio\tcodec=aac\tlanguage=und\tchannels=1\tlayout=mono\n"
                      "stream\tindex=1\tkind=audio\tcodec=truehd\tchannels=8\tlayout=7.1\n"
                      "stream\tindex=2\tkind=audio\tcodec=flac\tchannels=4\tlayout=quad\n"
                      "stream\tindex=3\tkind=audio\tcodec=pcm_s16le\tchannels=2\tlayout=2 channels\n"
                      "stream\tindex=4\tkind=audio\tcodec=opus\tchannels=3\tlayout=3 channels (FL+FR+LFE)\n"
                      "stream\tindex=5\tkind=audio\tcodec=mp3\tchannels=3\tlayout=2.1\n"
                      "stream\tindex=6\tkind=audio\tcodec=none\tchannels=0\tlayout=0 channels\n"
                      "chapters\tcount=0\n")
        << QStringLiteral("Audio: aac 1ch, truehd 7.1, flac 4ch, pcm_s16le 2ch, opus 3ch, mp3 2.1, none");
    // A subtitle with no language, or und, shows its codec in place of one, and counts of 1 take
    // the singular word.
    QTest::newRow("subtitles without a language by their codec; one chapter, one attachment")
        << QByteArray("stream\tindex=0\tkind=subtitle\tcodec=dvd_subtitle\tsubtitle=picture\n"
                      "stream\tindex=1\tkind=subtitle\tcodec=ass\tlanguage=und\tsubtitle=text\n"
                      "stream\tindex=2\tkind=subtitle\tcodec=mov_text\tlanguage=jpn\tsubtitle=text\n"
                      "stream\tindex=3\tkind=attachment\tcodec=ttf\tfilename=a.ttf\n"
                      "chapters\tcount=1\n")
        << QString::fromUtf8("Subtitles: dvd_subtitle, ass, jpn · 1 chapter · 1 attachment");
    // Attachments come after chapters wherever they stand among the streams, and data streams are
    // not told.
    QTest::newRow("attachments after the chapters")
        << QByteArray("stream\tindex=0\tkind=attachment\tcodec=ttf\n"
                      "stream\tindex=1\tkind=audio\tcodec=opus\tlanguage=fin\tchannels=2\tlayout=stereo\n"
                      "stream\tindex=2\tkind=attachment\tcodec=otf\n"
                      "stream\tindex=3\tkind=data\tcodec=bin_data\n"
                      "chapters\tcount=2\n")
        << QString::fromUtf8("Audio: fin opus 2ch · 2 chapters · 2 attachments");
    // A chapter count alone makes a summary.
    QTest::newRow("chapters alone") << QByteArray("chapters\tcount=1\n") << QStringLiteral("1 chapter");
    QTest::newRow("video alone") << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\nchapters\tcount=0\n") << QString();
    // Attachments are told only beside some other part: with video and no chapters the summary
    // stays empty.
    QTest::newRow("video and attachments: nothing to tell")
        << QByteArray("stream\tindex=0\tkind=video\tcodec=h264\nstream\tindex=1\tkind=attachment\tcodec=ttf\n"
                      "chapters\tcount=0\n")
        << QString();
    // Empty bytes read as details not known, whose summary is empty.
    QTest::newRow("not known") << QByteArray() << QString();
}

void ProbeDetailsTest::summary()
{
    QFETCH(QByteArray, details);
    QFETCH(QString, summary);
    // The summary works on parsed details, so each row first goes through ParseProbeDetails.
    QCOMPARE(ProbeDetailsSummary(ParseProbeDetails(details)), summary);
}

// Runs under a core application without a GUI, since nothing here makes a widget.
QTEST_GUILESS_MAIN(ProbeDetailsTest)
#include "tst_probedetails.moc"
