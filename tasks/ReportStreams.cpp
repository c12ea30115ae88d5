/*
 * Reads ffmpeg's dump of input #0 from a report into ProbeDetails, the same form the probe worker
 * gives. ParseReportStreams walks the lines after the input header. ReadStreamLine parses each
 * stream line, and the lines under that stream's "Metadata:" block go to a StreamTags, which fills
 * title, filename and mimetype. A "Side data:" block may give a video stream's rotation. Only each
 * line's indentation tells which level it belongs to. ChannelsOfLayout and SubtitleFormOfCodec
 * derive the channel count and subtitle form from layout and codec names.
 */
#include "tasks/ReportStreams.h"

#include "tasks/ProbeReport.h"
#include "tasks/TimeText.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <map>
#include <optional>

namespace {

// The dump indents each level by two blanks: streams by 2, their blocks by 4, block lines by 6;
// a metadata key is padded to 16 characters, and a value's further lines carry an empty key.
const QString StreamStart = QStringLiteral("  Stream #0:");
const QString ChapterStart = QStringLiteral("    Chapter #0:");
const QString MetadataStart = QStringLiteral("    Metadata:");
const QString SideDataStart = QStringLiteral("    Side data:");
const QString BlockLine = QStringLiteral("      ");
// A continuation line is blanks across the block indent and the padded key, then ": ".
const QString ValueGoesOn = QStringLiteral("                      : ");
constexpr qsizetype KeyWidth = 16;
// The side-data line whose number, between this start and RotationEnd, is the turn.
const QString RotationStart = QStringLiteral("      displaymatrix: rotation of ");
const QString RotationEnd = QStringLiteral(" degrees");

// Marks ffmpeg writes after a stream's description, each as " (mark)", in this order.
const QStringList Dispositions{
    QStringLiteral("default"),         QStringLiteral("dub"),           QStringLiteral("original"),
    QStringLiteral("comment"),         QStringLiteral("lyrics"),        QStringLiteral("karaoke"),
    QStringLiteral("forced"),          QStringLiteral("hearing impaired"), QStringLiteral("visual impaired"),
    QStringLiteral("clean effects"),   QStringLiteral("attached pic"),  QStringLiteral("timed thumbnails"),
    QStringLiteral("captions"),        QStringLiteral("descriptions"),  QStringLiteral("metadata"),
    QStringLiteral("dependent"),       QStringLiteral("still image"),   QStringLiteral("non-diegetic")};

// Maps ffmpeg's type word to the lower-case kind; any word not listed gives "unknown".
QString KindOf(const QString &typeName)
{
    static const QHash<QString, QString> Kinds{{QStringLiteral("Video"), QStringLiteral("video")},
                                               {QStringLiteral("Audio"), QStringLiteral("audio")},
                                               {QStringLiteral("Subtitle"), QStringLiteral("subtitle")},
                                               {QStringLiteral("Data"), QStringLiteral("data")},
                                               {QStringLiteral("Attachment"), QStringLiteral("attachment")}};
    return Kinds.value(typeName, QStringLiteral("unknown"));
}

// Where the audio description names its layout: after the sample rate when there is one
// ("44100 Hz, 5.1(side), fltp"), else right after the codec.
QString LayoutOf(const QString &description)
{
    // Item 0 is the codec. For "aac (LC), 44100 Hz, 5.1(side), fltp", item 1 ends with " Hz", so
    // item 2, "5.1(side)", is taken. Without a rate item, item 1 is taken.
    const QStringList items = TopLevelItems(description);
    qsizetype at = 1;
    if (at < items.size() && items[at].trimmed().endsWith(QLatin1String(" Hz")))
        ++at;
    return at < items.size() ? items[at].trimmed() : QString();
}

// The turn printed as "-90.00": rounded as the worker rounds it; nothing for "nan".
int RotationOf(const QString &printed)
{
    bool ok = false;
    const double value = printed.toDouble(&ok);
    // A non-number, an infinite value or a value beyond ±360 gives 0, the field's default.
    return ok && std::isfinite(value) && std::fabs(value) <= 360 ? int(RoundHalfEven(value)) : 0;
}

// ffmpeg matches tag keys without regard to case, in ASCII only.
bool StartsWithKey(const QString &line, const QString &start)
{
    // A line shorter than the key cannot match. Only A to Z are folded, so "      TITLE
    // : x" matches the title start, while other characters must be equal.
    if (line.size() < start.size())
        return false;
    for (qsizetype i = 0; i < start.size(); ++i) {
        const char16_t a = line[i].unicode();
        const char16_t b = start[i].unicode();
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
        if (lower(a) != lower(b))
            return false;
    }
    return true;
}

// One stream line: "  Stream #0:1[0x2](eng): Audio: aac (LC) (mp4a / 0x6134706D), ... (default)".
bool ReadStreamLine(const QString &line, ProbeStream &stream)
{
    // For "  Stream #0:1[0x2](eng): Audio: aac ...", the captures are index 1, language "eng",
    // type "Audio" and the rest as the description. The hex id and the language are optional.
    static const QRegularExpression Line(
        QStringLiteral("^  Stream #0:([0-9]+)(?:\\[0x[0-9a-fA-F]+\\])?(?:\\((.*?)\\))?: ([A-Za-z]+): (.*)$"));
    const QRegularExpressionMatch m = Line.match(line);
    bool ok = false;
    // An unmatched line or an index too large for int leaves ok false, so the line is rejected.
    stream.index = m.hasMatch() ? m.captured(1).toInt(&ok) : -1;
    if (!ok)
        return false;
    stream.language = m.captured(2);
    stream.kind = KindOf(m.captured(3));

    QString description = m.captured(4);
    // Strips trailing " (mark)" groups while each one is a known disposition. So "fltp (default)
    // (forced)" sets both flags and leaves "fltp", while "aac (LC)" stops at "LC". With no " (" at
    // all, the mark is empty and the loop stops.
    while (description.endsWith(QLatin1Char(')'))) {
        const qsizetype open = description.lastIndexOf(QLatin1String(" ("));
        const QString mark = open < 0 ? QString() : description.mid(open + 2, description.size() - open - 3);
        if (!Dispositions.contains(mark))
            break;
        stream.isDefault = stream.isDefault || mark == QLatin1String("default");
        stream.forced = stream.forced || mark == QLatin1String("forced");
        description.truncate(open);
    }
    static const QRegularExpression CodecEnd(QStringLiteral("[ ,]"));
    // The codec runs up to the first blank or comma, so "aac (LC) (mp4a / 0x6134706D)" gives
    // "aac".
    const qsizetype codecEnd = description.indexOf(CodecEnd);
    stream.codec = codecEnd < 0 ? description : description.left(codecEnd);

    if (stream.kind == QLatin1String("audio")) {
        stream.layout = LayoutOf(description);
        stream.channels = ChannelsOfLayout(stream.layout);
    } else if (stream.kind == QLatin1String("subtitle")) {
        stream.subtitle = SubtitleFormOfCodec(stream.codec);
    }
    return true;
}

// The fields of a stream's "Metadata:" block the details carry; the first of a key counts.
class StreamTags
{
public:
    // FStream refers to the stream held in ParseReportStreams' std::map, whose elements keep their
    // address when others are inserted. One StreamTags serves one stream, so its taken flags start
    // fresh for each stream.
    explicit StreamTags(ProbeStream &stream)
        : FStream(stream)
    {
    }

    void read(const QString &line)
    {
        // A continuation joins the last field taken with an LF. It is dropped when the key line
        // before it was not taken.
        if (line.startsWith(ValueGoesOn)) {
            if (FGoesOn)
                *FGoesOn += QLatin1Char('\n') + line.mid(ValueGoesOn.size());
            return;
        }
        // Any other line ends the continuation, so the further lines of a second title never reach
        // the first one.
        FGoesOn = nullptr;
        const bool attachment = FStream.kind == QLatin1String("attachment");
        // Title is read for every kind; filename and mimetype only for attachments.
        take(line, QStringLiteral("title"), FStream.title, FTitle);
        if (attachment) {
            take(line, QStringLiteral("filename"), FStream.fileName, FFileName);
            take(line, QStringLiteral("mimetype"), FStream.mimeType, FMimeType);
        }
    }

private:
    void take(const QString &line, const QString &key, QString &field, bool &taken)
    {
        // For example, "      title           : ": the block indent, the key padded to 16, then ":
        // ".
        const QString start = BlockLine + key.leftJustified(KeyWidth) + QStringLiteral(": ");
        // The first line with the key is kept and later ones are ignored.
        if (taken || !StartsWithKey(line, start))
            return;
        field = line.mid(start.size());
        taken = true;
        FGoesOn = &field;
    }

    ProbeStream &FStream;
    QString *FGoesOn = nullptr;
    bool FTitle = false;
    bool FFileName = false;
    bool FMimeType = false;
};

} // namespace

namespace {

// A layout by its name, or as "N channels" and "N channels (FL+FR+...)" when it has none.
int ChannelsOfPlainLayout(const QString &layout)
{
    static const QHash<QString, int> Named{
        {QStringLiteral("mono"), 1},        {QStringLiteral("stereo"), 2},         {QStringLiteral("2.1"), 3},
        {QStringLiteral("3.0"), 3},         {QStringLiteral("3.0(back)"), 3},      {QStringLiteral("4.0"), 4},
        {QStringLiteral("quad"), 4},        {QStringLiteral("quad(side)"), 4},     {QStringLiteral("3.1"), 4},
        {QStringLiteral("5.0"), 5},         {QStringLiteral("5.0(side)"), 5},      {QStringLiteral("4.1"), 5},
        {QStringLiteral("5.1"), 6},         {QStringLiteral("5.1(side)"), 6},      {QStringLiteral("6.0"), 6},
        {QStringLiteral("6.0(front)"), 6},  {QStringLiteral("hexagonal"), 6},      {QStringLiteral("6.1"), 7},
        {QStringLiteral("6.1(back)"), 7},   {QStringLiteral("6.1(front)"), 7},     {QStringLiteral("7.0"), 7},
        {QStringLiteral("7.0(front)"), 7},  {QStringLiteral("7.1"), 8},            {QStringLiteral("7.1(wide)"), 8},
        {QStringLiteral("7.1(wide-side)"), 8}, {QStringLiteral("octagonal"), 8},   {QStringLiteral("hexadecagonal"), 16},
        {QStringLiteral("downmix"), 2},     {QStringLiteral("22.2"), 24}};
    // "3 channels" and "3 channels (FL+FR+LFE)" both give 3. Nine digits at most keeps toInt from
    // overflowing, and an unknown layout gives 0.
    static const QRegularExpression Counted(QStringLiteral("^([0-9]{1,9}) channels(?: \\(|$)"));
    if (const auto named = Named.constFind(layout); named != Named.cend())
        return named.value();
    const QRegularExpressionMatch m = Counted.match(layout);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

int ChannelsOfLayout(const QString &layout)
{
    // "ambisonic N" is (N+1)² channels; further ones follow a '+' as a plain layout.
    static const QRegularExpression Ambisonic(QStringLiteral("^ambisonic ([0-9]{1,4})(?:\\+(.*))?$"));
    const QRegularExpressionMatch m = Ambisonic.match(layout);
    if (!m.hasMatch())
        return ChannelsOfPlainLayout(layout);
    const int order = m.captured(1).toInt();
    int further = 0;
    if (m.hasCaptured(2)) {
        further = ChannelsOfPlainLayout(m.captured(2));
        if (further == 0)
            return 0;
    }
    return (order + 1) * (order + 1) + further;
}

QString SubtitleFormOfCodec(const QString &codec)
{
    // As FFmpeg's codec descriptors mark them.
    static const QStringList Text{
        QStringLiteral("text"),     QStringLiteral("ssa"),         QStringLiteral("mov_text"),
        QStringLiteral("srt"),      QStringLiteral("microdvd"),    QStringLiteral("eia_608"),
        QStringLiteral("jacosub"),  QStringLiteral("sami"),        QStringLiteral("realtext"),
        QStringLiteral("stl"),      QStringLiteral("subviewer1"),  QStringLiteral("subviewer"),
        QStringLiteral("subrip"),   QStringLiteral("webvtt"),      QStringLiteral("mpl2"),
        QStringLiteral("vplayer"),  QStringLiteral("pjs"),         QStringLiteral("ass"),
        QStringLiteral("hdmv_text_subtitle"), QStringLiteral("ttml"), QStringLiteral("arib_caption")};
    static const QStringList Picture{QStringLiteral("dvd_subtitle"), QStringLiteral("dvb_subtitle"),
                                     QStringLiteral("xsub"), QStringLiteral("hdmv_pgs_subtitle")};
    // A codec in neither list is "unknown".
    if (Text.contains(codec))
        return QStringLiteral("text");
    if (Picture.contains(codec))
        return QStringLiteral("picture");
    return QStringLiteral("unknown");
}

ProbeDetails ParseReportStreams(const QString &report)
{
    ProbeDetails result;
    // Splits at LF and then drops a trailing CR, so CR LF reports read the same as LF ones.
    QStringList lines = report.split(QLatin1Char('\n'));
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);

    qsizetype at = 0;
    while (at < lines.size() && !lines[at].startsWith(QLatin1String("Input #0, ")))
        ++at;
    // Without an "Input #0, " line the result stays not known.
    if (at == lines.size())
        return result;
    // The input's path, shown as given, may hold line breaks: its line ends with "':".
    qsizetype headerEnd = at;
    // When no line ends with "':", reading resumes right after the "Input #0" line.
    while (headerEnd < lines.size() && !lines[headerEnd].endsWith(QLatin1String("':")))
        ++headerEnd;
    at = headerEnd < lines.size() ? headerEnd + 1 : at + 1;

    // By index: streams of several programs are listed under each of them, in the programs' order.
    std::map<int, ProbeStream> streams;
    ProbeStream *stream = nullptr;
    enum class Block { None, Metadata, SideData } block = Block::None;
    std::optional<StreamTags> tags;
    bool rotationTaken = false;
    for (; at < lines.size(); ++at) {
        const QString &line = lines[at];
        // Another input, the outputs or the conversion's stream mapping: input #0 has been told.
        if (line.startsWith(QLatin1String("Input #")) || line.startsWith(QLatin1String("Output #"))
            || line.startsWith(QLatin1String("Stream mapping:")))
            break;
        if (line.startsWith(StreamStart)) {
            // Cleared first, so the lines after a rejected stream line are never given to the
            // previous stream.
            stream = nullptr;
            ProbeStream read;
            // A stream listed again under another program keeps what was read the first time, and
            // streams past the cap are ignored.
            if (ReadStreamLine(line, read) && !streams.count(read.index)
                && qsizetype(streams.size()) < MaxProbeDetailsStreams) {
                stream = &streams.emplace(read.index, read).first->second;
                block = Block::None;
                // Replaces the previous stream's StreamTags, which resets its taken flags and
                // continuation.
                tags.emplace(*stream);
                rotationTaken = false;
            }
            continue;
        }
        if (line.startsWith(ChapterStart))
            ++result.chapters;
        // A line of the input's own (its metadata, duration, chapters, programs) ends a stream's part.
        const bool streamLevel = line.startsWith(QLatin1String("    ")) && !line.startsWith(QLatin1String("     "));
        // A line with fewer than three leading blanks belongs to the input itself. It ends the
        // stream's part, as a chapter line does even though it is indented four.
        if (!line.startsWith(QLatin1String("   ")) || line.startsWith(ChapterStart)) {
            stream = nullptr;
            continue;
        }
        if (!stream)
            continue;
        if (streamLevel) {
            // Any other four-blank line closes the open block.
            block = line == MetadataStart ? Block::Metadata : line == SideDataStart ? Block::SideData : Block::None;
        } else if (block == Block::Metadata) {
            tags->read(line);
        } else if (block == Block::SideData && !rotationTaken && line.startsWith(RotationStart)
                   && line.endsWith(RotationEnd) && stream->kind == QLatin1String("video")) {
            rotationTaken = true;
            stream->rotation = RotationOf(
                line.mid(RotationStart.size(), line.size() - RotationStart.size() - RotationEnd.size()));
        }
    }

    // With no stream read, the result is empty and not known, and any counted chapters are dropped
    // with it.
    if (streams.empty())
        return {};
    // The map yields streams in ascending index order, whatever order the programs listed them in.
    for (const auto &[index, read] : streams)
        result.streams << read;
    result.known = true;
    return result;
}
