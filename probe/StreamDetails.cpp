/*
 * Renders an opened input's streams and chapter count as TAB-separated key=value lines.
 * StreamDetailsOf walks the streams in index order, adding the common fields and then those of the
 * stream's kind; tag and name values pass through PercentEncoded so they cannot break a line or
 * field. Helpers map media types, subtitle codec properties and display matrices to fixed texts or
 * whole numbers.
 */
#include "probe/StreamDetails.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/display.h>
}

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

const char *KindName(AVMediaType type)
{
    switch (type) {
    case AVMEDIA_TYPE_VIDEO:
        return "video";
    case AVMEDIA_TYPE_AUDIO:
        return "audio";
    case AVMEDIA_TYPE_SUBTITLE:
        return "subtitle";
    case AVMEDIA_TYPE_DATA:
        return "data";
    case AVMEDIA_TYPE_ATTACHMENT:
        return "attachment";
    default:
        return "unknown";
    }
}

std::string Tag(const AVDictionary *metadata, const char *key)
{
    // Flags 0 take the first entry whose key matches regardless of letter case; a missing tag
    // gives an empty value.
    const AVDictionaryEntry *entry = av_dict_get(metadata, key, nullptr, 0);
    return entry && entry->value ? PercentEncoded(entry->value) : std::string();
}

const char *SubtitleForm(AVCodecID codec)
{
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get(codec);
    // Text is tested first, so a codec marked both ways counts as "text".
    if (descriptor && (descriptor->props & AV_CODEC_PROP_TEXT_SUB))
        return "text";
    if (descriptor && (descriptor->props & AV_CODEC_PROP_BITMAP_SUB))
        return "picture";
    return "unknown";
}

// The turn of the stream's display matrix in whole degrees, rounded from the text ffmpeg prints
// ("rotation of -90.00 degrees") so that the report and the details always agree; 0 without one.
int RotationOf(const AVStream &stream)
{
    size_t size = 0;
    const uint8_t *matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    // A display matrix is nine 32-bit values; shorter side data gives no rotation.
    if (!matrix || size < 9 * sizeof(int32_t))
        return 0;
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.2f", av_display_rotation_get(reinterpret_cast<const int32_t *>(matrix)));
    // A degenerate matrix prints "nan"; rounding is to the nearest, halves to the even neighbour.
    const double value = std::strtod(printed, nullptr);
    // e.g. a printed "-90.00" gives -90, "0.40" gives 0 and so no field, "2.50" gives 2; anything
    // beyond 360 degrees either way gives 0.
    return std::isfinite(value) && std::fabs(value) <= 360 ? static_cast<int>(std::nearbyint(value)) : 0;
}

void AddField(std::string &line, const char *key, const std::string &value)
{
    line += '\t';
    line += key;
    line += '=';
    line += value;
}

} // namespace

std::string PercentEncoded(const std::string &value)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // e.g. a TAB (0x09) becomes "%09" and "50%" becomes "50%25"; '%' is encoded so that a
        // decoder can tell an encoded byte from literal text, and bytes from 0x20 up pass
        // unchanged.
        if (byte == '%' || byte < 0x20) {
            encoded += '%';
            encoded += Hex[byte >> 4];
            encoded += Hex[byte & 0x0F];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

std::string StreamDetailsOf(const AVFormatContext &input)
{
    std::string details;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVStream &stream = *input.streams[i];
        const AVCodecParameters &codec = *stream.codecpar;
        std::string line = "stream";
        AddField(line, "index", std::to_string(i));
        AddField(line, "kind", KindName(codec.codec_type));
        AddField(line, "codec", PercentEncoded(avcodec_get_name(codec.codec_id)));
        AddField(line, "language", Tag(stream.metadata, "language"));
        AddField(line, "title", Tag(stream.metadata, "title"));
        AddField(line, "default", (stream.disposition & AV_DISPOSITION_DEFAULT) ? "1" : "0");
        AddField(line, "forced", (stream.disposition & AV_DISPOSITION_FORCED) ? "1" : "0");
        // A matrix that turns the picture by less than half a degree says nothing: no field.
        const int rotation = codec.codec_type == AVMEDIA_TYPE_VIDEO ? RotationOf(stream) : 0;
        if (rotation != 0)
            AddField(line, "rotation", std::to_string(rotation));
        if (codec.codec_type == AVMEDIA_TYPE_AUDIO) {
            char layout[256] = "";
            // A failed description leaves the layout field empty rather than holding partial text.
            if (av_channel_layout_describe(&codec.ch_layout, layout, sizeof layout) < 0)
                layout[0] = '\0';
            // The count comes from the layout itself, so it is given even when the description is
            // empty.
            AddField(line, "channels", std::to_string(codec.ch_layout.nb_channels));
            AddField(line, "layout", PercentEncoded(layout));
        } else if (codec.codec_type == AVMEDIA_TYPE_SUBTITLE) {
            AddField(line, "subtitle", SubtitleForm(codec.codec_id));
        } else if (codec.codec_type == AVMEDIA_TYPE_ATTACHMENT) {
            AddField(line, "filename", Tag(stream.metadata, "filename"));
            AddField(line, "mimetype", Tag(stream.metadata, "mimetype"));
        }
        details += line;
        details += '\n';
    }
    // The chapter line always ends the details, also for an input without streams, e.g.
    // "chapters\tcount=0".
    details += "chapters\tcount=" + std::to_string(input.nb_chapters) + '\n';
    return details;
}
