#pragma once

#include "storage/TNewInifile.h"

#include <QByteArray>
#include <QList>

#include <utility>

// The INI dialect's lookups and writes done the plain way: every lookup joins the lines into one
// text, lower-cases it and searches it, with no index, and lines are split byte by byte. The
// reader must give the same answers.
class PlainIniModel
{
public:
    // At CR LF, a lone CR or a lone LF; a break at the very end adds no line.
    static QList<QByteArray> SplitLines(const QByteArray &text)
    {
        QList<QByteArray> lines;
        qsizetype start = 0;
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char c = text.at(i);
            if (c == '\r' || c == '\n') {
                lines.append(text.mid(start, i - start));
                if (c == '\r' && i + 1 < n && text.at(i + 1) == '\n')
                    ++i;
                start = i + 1;
            }
        }
        if (start < n)
            lines.append(text.mid(start));
        return lines;
    }

    explicit PlainIniModel(QList<QByteArray> lines)
        : FLines(std::move(lines))
    {
    }

    const QList<QByteArray> &Lines() const { return FLines; }

    bool Read(const QByteArray &section, const QByteArray &key, QByteArray &value) const
    {
        const QByteArray needle = LowerAscii(key + "=");
        for (const QByteArray &line : SplitLines(SectionText(section))) {
            const qsizetype at = LowerAscii(line).indexOf(needle);
            if (at >= 0) {
                value = line.mid(at + needle.size());
                return true;
            }
        }
        return false;
    }

    // Only for names and values without line breaks, as the reader takes them.
    void Write(const QByteArray &section, const QByteArray &key, const QByteArray &value)
    {
        const QByteArray line = key + "=" + value;
        const QByteArray header = LowerAscii("[" + section + "]");
        int h = -1;
        for (int i = 0; i < FLines.size() && h < 0; ++i) {
            if (LowerAscii(FLines.at(i)).contains(header))
                h = i;
        }
        if (h == -1) {
            FLines.append("[" + section + "]");
            FLines.append(line);
            return;
        }
        const QList<QByteArray> body = SplitLines(SectionText(section));
        const QByteArray needle = LowerAscii(key + "=");
        int at = -1;
        for (int k = 0; k < body.size() && at < 0; ++k) {
            if (LowerAscii(body.at(k)).contains(needle))
                at = k;
        }
        if (at == -1) {
            FLines.insert(h + 1, line);
        } else if (at == 0) {
            const qsizetype end = LowerAscii(FLines.at(h)).indexOf(header) + header.size();
            FLines[h] = FLines.at(h).left(end) + line;
        } else {
            FLines[h + at] = line;
        }
    }

private:
    // From just after the header's first occurrence in the joined text to the next "[".
    QByteArray SectionText(const QByteArray &section) const
    {
        QByteArray all;
        for (const QByteArray &line : FLines)
            all += line + "\r\n";
        const QByteArray header = LowerAscii("[" + section + "]");
        const qsizetype at = LowerAscii(all).indexOf(header);
        if (at < 0)
            return {};
        QByteArray rest = all.mid(at + header.size());
        const qsizetype bracket = rest.indexOf('[');
        if (bracket >= 0)
            rest.truncate(bracket);
        return rest;
    }

    QList<QByteArray> FLines;
};
