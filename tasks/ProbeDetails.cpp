#include "tasks/ProbeDetails.h"

namespace {

// Far more than any real file has; a hostile one gets no further.
constexpr qsizetype StreamLimit = 10000;

QString Decoded(const QByteArray &value)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
}

int Number(const QByteArray &value, int fallback)
{
    bool ok = false;
    const int number = value.toInt(&ok);
    return ok && number >= 0 ? number : fallback;
}

} // namespace

ProbeDetails ParseProbeDetails(const QByteArray &details)
{
    ProbeDetails result;
    for (const QByteArray &line : details.split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        const QByteArray &what = fields.first();
        if (what != "stream" && what != "chapters")
            continue;
        result.known = true;
        if (what == "chapters") {
            for (const QByteArray &field : fields)
                if (field.startsWith("count="))
                    result.chapters = Number(field.mid(6), 0);
            continue;
        }
        if (result.streams.size() >= StreamLimit)
            continue;
        ProbeStream stream;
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
        }
        result.streams << stream;
    }
    return result;
}
