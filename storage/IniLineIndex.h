#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

// The searches of the INI dialect over one state of a file's lines. It holds the lines lower-cased
// (A to Z only) and joined with CR LF after each one: the text the dialect searches. Every answer is
// the one a plain search of that text gives; the tables only spare a long file from being searched
// whole on every lookup. Whoever changes the lines builds a new index.
class IniLineIndex
{
public:
    explicit IniLineIndex(const QList<QByteArray> &lines);

    // A section's body: from just after the first occurrence of its header in the text to the
    // first "[" after it (or the end), as offsets into the text; from is -1 when the header does
    // not occur. first is the line that holds from, last the one that holds to (the number of
    // lines when to is the end).
    struct Body
    {
        qsizetype from = -1;
        qsizetype to = -1;
        int first = -1;
        int last = -1;
    };

    // The body of the section with that name, found by "[" + name + "]" in UTF-8.
    Body FindSection(const QString &name) const;
    // Where the value starts after the first occurrence of key + "=" (in UTF-8) within the body:
    // just after the "="; -1 when there is none. A key holding a line break never matches: it
    // would stand on two lines.
    qsizetype FindKey(const Body &body, const QString &key) const;

    // The line that holds an offset within the body (a line's break counted with it).
    int LineAt(const Body &body, qsizetype offset) const;
    qsizetype LineStart(int line) const { return FStarts.at(line); }
    // The offset of the line break that ends the line.
    qsizetype LineEnd(int line) const { return FStarts.at(line + 1) - 2; }

    // Takes the new text of a line whose offsets stay as they are: a line of the same length, and
    // neither it nor the old one holds a bracket, so no section starts, ends or moves. Saving a
    // profile over itself writes such lines, and a new index for each would cost the whole file.
    // False, with the index unchanged, when the change is of any other kind: build a new index.
    bool ReplaceLine(int line, QByteArrayView text);

private:
    QByteArrayView Text(qsizetype from, qsizetype to) const;
    qsizetype Search(qsizetype from, qsizetype to, QByteArrayView needle) const;
    qsizetype FindHeader(QByteArrayView header) const;
    // needle: the lower-cased key and "=".
    qsizetype FindNeedle(const Body &body, QByteArrayView needle, QByteArrayView lowerKey) const;
    int FirstWholeLineWithKey(const Body &body, QByteArrayView lowerKey) const;

    QByteArray FText;
    QList<qsizetype> FStarts;   // where each line starts, and the text's size at the end
    QList<qsizetype> FBrackets; // every "[", in order

    // The last two sections looked up: the reads of one section come one after another, each
    // after a read of the main section that names it.
    struct Recent
    {
        QString name;
        Body body;
        bool found = false;
    };
    mutable Recent FRecent[2];

    // Built on first need, only for long texts and long bodies. The views point into FText.
    // Each header-shaped text ("[", no bracket or line break, "]") and where it first occurs.
    mutable QHash<QByteArrayView, qsizetype> FHeaders;
    mutable bool FHeadersBuilt = false;
    // By a body's first line, then by a key length m: each text of m bytes that stands just before
    // an "=" on one of the body's whole lines, and the first such line. Ordered by the first line,
    // so a replaced line finds the one body whose tables cover it.
    struct BodyKeys
    {
        int last = -1;
        QHash<qsizetype, QHash<QByteArrayView, int>> byLength;
    };
    mutable QMap<int, BodyKeys> FKeys;
};
