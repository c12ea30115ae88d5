/*
 * Converts ProbeDetails to and from the worker's line format. ParseProbeDetails reads "stream" and
 * "chapters" lines made of TAB-separated key=value fields and percent-decodes the text values.
 * FormatProbeDetails writes the same layout back, encoding '%' and control bytes so that a TAB or
 * LF inside a value cannot split a field or a line. The two functions share only the field names
 * and the tags at the start of each line.
 */
#include "tasks/ProbeDetails.h"

namespace {

// Percent-decodes first and then reads the bytes as UTF-8, so an encoded multi-byte character such
// as "%C3%A9" comes back as one character.
QString Decoded(const QByteArray &value)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
}

// Takes only a non-negative decimal. Anything else, such as "-3", "abc" or a number too large for
// int, gives the fallback.
int Number(const QByteArray &value, int fallback)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && number >= 0 ? number : fallback;
}

// Unlike Number, this keeps the sign, because a rotation such as "-90" may be negative. Unreadable
// text gives 0, the field's default.
int SignedNumber(const QByteArray &value)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok ? number : 0;
}

// What the worker encodes: '%' and every byte below 0x20, TAB and LF among them.
QByteArray Encoded(const QString &value)
{
    static const char Hex[] = "0123456789ABCDEF";
    const QByteArray bytes = value.toUtf8();
    QByteArray encoded;
    encoded.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // A TAB (0x09) becomes "%09" and '%' becomes "%25", so decoding restores the text. Bytes
        // from 0x20 up, including UTF-8 multi-byte sequences, pass through unchanged.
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

// Puts the TAB before the field, so a line is its tag followed by one TAB-led field per call. The
// value must already be encoded.
void AddField(QByteArray &line, const char *key, const QByteArray &value)
{
    line += '\t';
    line += key;
    line += '=';
    line += value;
}

} // namespace

ProbeDetails ParseProbeDetails(const QByteArray &details)
{
    ProbeDetails result;
    // split always yields at least one piece, so fields.first() exists even for an empty line.
    for (const QByteArray &line : details.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        const QByteArray &what = fields.first();
        // Lines with another tag are passed over, and the lines after them are still read.
        if (what != "stream" && what != "chapters")
            continue;
        // Any recognised line, even a lone "chapters" line, marks the details known.
        result.known = true;
        if (what == "chapters") {
            // Each "count=" field overwrites the chapters, so the last one read wins, across lines
            // as well.
            for (const QByteArray &field : fields)
                if (field.startsWith("count="))
                    result.chapters = Number(field.mid(6), 0);
            continue;
        }
        // Streams past the cap are dropped, but a later "chapters" line is still read.
        if (result.streams.size() >= MaxProbeDetailsStreams)
            continue;
        ProbeStream stream;
        // Field 0 is the tag. A field without '=' is ignored, and mid(eq + 1) keeps any further
        // '=' in the value. Unknown keys fall through, and a repeated key overwrites the earlier
        // one.
        for (qsizetype i = 1; i < fields.size(); ++i) {
            const qsizetype eq = fields[i].indexOf('=');
            if (eq < 0)
                continue;
            const QByteArray key = fields[i].left(eq);
            const QByteArray value = fields[i].mid(eq + 1);
            if (key == "index")
                stream.index = Number(value, -1);
            else if (key == "kind")
                stream.kind = Decoded(value);
            else if (key == "codec")
                stream.codec = Decoded(value);
            else if (key == "language")
                stream.language = Decoded(value);
            else if (key == "title")
                stream.title = Decoded(value);
            else if (key == "default")
                stream.isDefault = value == "1";
            else if (key == "forced")
                stream.forced = value == "1";
            else if (key == "channels")
                stream.channels = Number(value, 0);
            else if (key == "layout")
                stream.layout = Decoded(value);
            else if (key == "subtitle")
                stream.subtitle = Decoded(value);
            else if (key == "filename")
                stream.fileName = Decoded(value);
            else if (key == "mimetype")
                stream.mimeType = Decoded(value);
            else if (key == "rotation")
                stream.rotation = SignedNumber(value);
        }
        // The stream is appended even when none of its fields was read; it then holds only its
        // defaults.
        result.streams << stream;
    }
    return result;
}

QByteArray FormatProbeDetails(const ProbeDetails &details)
{
    // Empty text has no recognised line, so it parses back as not known.
    if (!details.known)
        return {};
    QByteArray text;
    for (const ProbeStream &stream : details.streams) {
        // The fields the worker writes for the stream's kind, and any other that holds something.
        QByteArray line = "stream";
        AddField(line, "index", QByteArray::number(stream.index));
        AddField(line, "kind", Encoded(stream.kind));
        AddField(line, "codec", Encoded(stream.codec));
        AddField(line, "language", Encoded(stream.language));
        AddField(line, "title", Encoded(stream.title));
        AddField(line, "default", stream.isDefault ? "1" : "0");
        AddField(line, "forced", stream.forced ? "1" : "0");
        // Rotation is written only when it is non-zero; an absent field parses as 0, so nothing is
        // lost.
        if (stream.rotation != 0)
            AddField(line, "rotation", QByteArray::number(stream.rotation));
        // Channels and layout are written together for audio, or whenever either holds something.
        // For example, a video stream with channels 2 still keeps its count.
        if (stream.kind == QLatin1String("audio") || stream.channels != 0 || !stream.layout.isEmpty()) {
            AddField(line, "channels", QByteArray::number(stream.channels));
            AddField(line, "layout", Encoded(stream.layout));
        }
        if (stream.kind == QLatin1String("subtitle") || !stream.subtitle.isEmpty())
            AddField(line, "subtitle", Encoded(stream.subtitle));
        if (stream.kind == QLatin1String("attachment") || !stream.fileName.isEmpty() || !stream.mimeType.isEmpty()) {
            AddField(line, "filename", Encoded(stream.fileName));
            AddField(line, "mimetype", Encoded(stream.mimeType));
        }
        text += line;
        text += '\n';
    }
    // This line is written even for a count of 0, so known details with no streams still parse
    // back as known.
    text += "chapters\tcount=" + QByteArray::number(details.chapters) + '\n';
    return text;
}
