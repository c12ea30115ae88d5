#include "storage/IniLineIndex.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// A search of up to this many bytes runs over the text itself: a short file, or a short section,
// costs less to search than to index.
constexpr qsizetype ScanLimit = 2048;

// Where a byte first stands in a text, or -1 (memchr: Qt 6.4 searches for one byte as for a text).
qsizetype Find(QByteArrayView text, char c, qsizetype from = 0)
{
    if (from >= text.size())
        return -1;
    const void *at = std::memchr(text.data() + from, c, size_t(text.size() - from));
    return at ? static_cast<const char *>(at) - text.data() : -1;
}

bool HoldsBreak(QByteArrayView text)
{
    return Find(text, '\r') >= 0 || Find(text, '\n') >= 0;
}

char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A lookup's text, kept off the heap when it is short, as names are.
using LookupText = QVarLengthArray<char, 128>;

// before (when not 0) + text in UTF-8 + after, with only A to Z lower-cased.
LookupText Lowered(char before, const QString &text, char after)
{
    LookupText out(text.size() + 2);
    char *p = out.data();
    if (before)
        *p++ = before;
    for (const QChar c : text) {
        if (c.unicode() >= 0x80) {
            // Beyond ASCII: the whole text's UTF-8, as it is stored.
            const QByteArray utf8 = text.toUtf8();
            out.resize(utf8.size() + 2);
            p = out.data();
            if (before)
                *p++ = before;
            for (const char b : utf8)
                *p++ = LowerAscii(b);
            break;
        }
        *p++ = LowerAscii(static_cast<char>(c.unicode()));
    }
    *p++ = after;
    out.resize(p - out.data());
    return out;
}

QByteArrayView View(const LookupText &text)
{
    return QByteArrayView(text.constData(), text.size());
}

} // namespace

IniLineIndex::IniLineIndex(const QList<QByteArray> &lines)
{
    qsizetype size = 0;
    for (const QByteArray &line : lines)
        size += line.size() + 2;
    FText.resize(size);
    FStarts.reserve(lines.size() + 1);
    char *const text = FText.data();
    qsizetype at = 0;
    for (const QByteArray &line : lines) {
        FStarts.append(at);
        if (!line.isEmpty())
            std::memcpy(text + at, line.constData(), size_t(line.size()));
        at += line.size();
        text[at++] = '\r';
        text[at++] = '\n';
    }
    FStarts.append(at);
    for (qsizetype i = 0; i < size; ++i)
        text[i] = LowerAscii(text[i]);
    for (qsizetype i = Find(FText, '['); i >= 0; i = Find(FText, '[', i + 1))
        FBrackets.append(i);
}

QByteArrayView IniLineIndex::Text(qsizetype from, qsizetype to) const
{
    return QByteArrayView(FText.constData() + from, to - from);
}

qsizetype IniLineIndex::Search(qsizetype from, qsizetype to, QByteArrayView needle) const
{
    if (to - from < needle.size())
        return -1;
    // The standard search: for the short texts of a lookup it costs less than Qt's.
    const std::string_view text(FText.constData() + from, size_t(to - from));
    const size_t at = text.find(std::string_view(needle.data(), size_t(needle.size())));
    return at == std::string_view::npos ? -1 : from + qsizetype(at);
}

int IniLineIndex::LineAt(const Body &body, qsizetype offset) const
{
    const auto begin = FStarts.cbegin() + body.first;
    const auto end = FStarts.cbegin() + std::min<qsizetype>(body.last + 1, FStarts.size());
    return int(std::upper_bound(begin, end, offset) - FStarts.cbegin()) - 1;
}

qsizetype IniLineIndex::FindHeader(QByteArrayView header) const
{
    const QByteArrayView name = header.sliced(1, header.size() - 2);
    // Only a name without brackets and line breaks is a whole header-shaped text of the table.
    if (FText.size() <= ScanLimit || Find(name, '[') >= 0 || Find(name, ']') >= 0 || HoldsBreak(name))
        return Search(0, FText.size(), header);
    if (!FHeadersBuilt) {
        FHeadersBuilt = true;
        // A header-shaped text runs from a "[" to a "]" before the next "[" and the line's end.
        const char *const text = FText.constData();
        for (qsizetype k = 0; k < FBrackets.size(); ++k) {
            const qsizetype open = FBrackets.at(k);
            const qsizetype limit = k + 1 < FBrackets.size() ? FBrackets.at(k + 1) : FText.size();
            for (qsizetype i = open + 1; i < limit && text[i] != '\r' && text[i] != '\n'; ++i) {
                if (text[i] == ']') {
                    if (!FHeaders.contains(Text(open, i + 1)))
                        FHeaders.insert(Text(open, i + 1), open);
                    break;
                }
            }
        }
    }
    return FHeaders.value(header, -1);
}

IniLineIndex::Body IniLineIndex::FindSection(const QString &name) const
{
    for (const Recent &recent : FRecent) {
        if (recent.found && recent.name == name)
            return recent.body;
    }
    const LookupText header = Lowered('[', name, ']');
    Body body;
    const qsizetype at = FindHeader(View(header));
    if (at >= 0) {
        body.from = at + header.size();
        const auto next = std::lower_bound(FBrackets.cbegin(), FBrackets.cend(), body.from);
        body.to = next == FBrackets.cend() ? FText.size() : *next;
        body.first = int(std::upper_bound(FStarts.cbegin(), FStarts.cend(), body.from) - FStarts.cbegin()) - 1;
        body.last = int(std::upper_bound(FStarts.cbegin(), FStarts.cend(), body.to) - FStarts.cbegin()) - 1;
    }
    // The older of the two makes way.
    FRecent[1] = FRecent[0];
    FRecent[0] = Recent{name, body, true};
    return body;
}

int IniLineIndex::FirstWholeLineWithKey(const Body &body, QByteArrayView lowerKey) const
{
    const qsizetype m = lowerKey.size();
    BodyKeys &keys = FKeys[body.first];
    keys.last = body.last;
    auto table = keys.byLength.constFind(m);
    if (table == keys.byLength.cend()) {
        // Where a body has whole lines, they run from the line after its first to the first line
        // with a "[", whatever the body's start on its first line.
        QHash<QByteArrayView, int> lines;
        const qsizetype base = LineStart(body.first + 1);
        const QByteArrayView whole = Text(base, LineStart(body.last));
        int line = body.first + 1;
        for (qsizetype i = Find(whole, '='); i >= 0; i = Find(whole, '=', i + 1)) {
            const qsizetype p = base + i;
            while (FStarts.at(line + 1) <= p)
                ++line;
            if (p - FStarts.at(line) >= m && !lines.contains(Text(p - m, p)))
                lines.insert(Text(p - m, p), line);
        }
        table = keys.byLength.insert(m, lines);
    }
    return table->value(lowerKey, -1);
}

bool IniLineIndex::ReplaceLine(int line, QByteArrayView text)
{
    const qsizetype start = LineStart(line);
    const qsizetype size = LineEnd(line) - start;
    if (text.size() != size)
        return false;
    const QByteArrayView old = Text(start, start + size);
    if (Find(old, '[') >= 0 || Find(old, ']') >= 0 || Find(text, '[') >= 0 || Find(text, ']') >= 0
        || HoldsBreak(text))
        return false;
    // The key tables hold views of the text: only a change of its lower-cased bytes touches them.
    char *const at = FText.data() + start;
    bool changed = false;
    for (qsizetype i = 0; i < size; ++i) {
        const char c = LowerAscii(text.at(i));
        if (at[i] != c) {
            at[i] = c;
            changed = true;
        }
    }
    if (!changed)
        return true;
    // A header looked up across line breaks may take in this line's text.
    for (Recent &recent : FRecent)
        recent = Recent();
    // The bodies whose whole lines take in a line without brackets are the last ones to start
    // before it: each runs on to the first "[" after it. Usually one; more only when headers
    // looked up across line breaks start bodies on successive lines. Their tables are built anew
    // when next asked.
    auto keys = FKeys.lowerBound(line);
    while (keys != FKeys.begin()) {
        --keys;
        if (keys->last <= line)
            break;
        keys = FKeys.erase(keys);
    }
    return true;
}

qsizetype IniLineIndex::FindKey(const Body &body, const QString &key) const
{
    if (body.from < 0)
        return -1;
    const LookupText needle = Lowered(0, key, '=');
    const QByteArrayView lowerKey = View(needle).chopped(1);
    if (HoldsBreak(lowerKey))
        return -1;
    const qsizetype at = FindNeedle(body, View(needle), lowerKey);
    return at < 0 ? -1 : at + needle.size();
}

qsizetype IniLineIndex::FindNeedle(const Body &body, QByteArrayView needle, QByteArrayView lowerKey) const
{
    if (body.to - body.from <= ScanLimit)
        return Search(body.from, body.to, needle);
    // The body's first line is taken from the header on, its last one up to the "[" that ends it;
    // the lines between are whole, and the table says which of them first holds the key.
    const qsizetype hit = Search(body.from, std::min(LineEnd(body.first), body.to), needle);
    if (hit >= 0)
        return hit;
    if (body.last > body.first + 1) {
        const int line = FirstWholeLineWithKey(body, lowerKey);
        if (line >= 0)
            return Search(LineStart(line), LineEnd(line), needle);
    }
    if (body.last > body.first && body.to < FText.size())
        return Search(LineStart(body.last), body.to, needle);
    return -1;
}
