/*
 * Builds a one-line tool-tip text from ProbeDetails. Audio streams are described by language,
 * codec and channels, subtitle streams by language or codec, and attachments are only counted. The
 * parts are then joined with a middle dot. Every visible word goes through
 * QCoreApplication::translate in the "ProbeDetails" context.
 */
#include "tasks/ProbeDetailsSummary.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QStringList>

namespace {

// "und" is the tag for a language nobody determined: no language to show.
QString LanguageOf(const ProbeStream &stream)
{
    return stream.language == QLatin1String("und") ? QString() : stream.language;
}

// Surround by its name's number ("5.1(side)" is 5.1), anything else by its count of channels.
QString ChannelsText(const ProbeStream &stream)
{
    // This matches a leading "digits.digits", so "5.1(side)" gives "5.1". "stereo" does not match
    // and falls back to the count, so 2 gives "2ch"; a count of 0 gives nothing.
    static const QRegularExpression Surround(QStringLiteral("^[0-9]+\\.[0-9]+"));
    const QRegularExpressionMatch m = Surround.match(stream.layout);
    if (m.hasMatch())
        return m.captured();
    return stream.channels > 0 ? QCoreApplication::translate("ProbeDetails", "%1ch").arg(stream.channels) : QString();
}

QString AudioItem(const ProbeStream &stream)
{
    QStringList words{LanguageOf(stream), stream.codec, ChannelsText(stream)};
    // Empty words are dropped so the join leaves no doubled blanks. A stream with none of the
    // three words gives an empty item, which is removed further down.
    words.removeAll(QString());
    return words.join(QLatin1Char(' '));
}

} // namespace

QString ProbeDetailsSummary(const ProbeDetails &details)
{
    QStringList audio;
    QStringList subtitles;
    int attachments = 0;
    for (const ProbeStream &stream : details.streams) {
        if (stream.kind == QLatin1String("audio"))
            audio << AudioItem(stream);
        else if (stream.kind == QLatin1String("subtitle"))
            subtitles << (LanguageOf(stream).isEmpty() ? stream.codec : LanguageOf(stream));
        else if (stream.kind == QLatin1String("attachment"))
            ++attachments;
    }
    // Streams with nothing to show are dropped, so an "Audio:" or "Subtitles:" part is never
    // printed empty.
    audio.removeAll(QString());
    subtitles.removeAll(QString());
    // Attachments alone do not make a summary.
    if (audio.isEmpty() && subtitles.isEmpty() && details.chapters <= 0)
        return {};

    QStringList parts;
    if (!audio.isEmpty())
        parts << QCoreApplication::translate("ProbeDetails", "Audio: %1").arg(audio.join(QStringLiteral(", ")));
    if (!subtitles.isEmpty())
        parts << QCoreApplication::translate("ProbeDetails", "Subtitles: %1").arg(subtitles.join(QStringLiteral(", ")));
    // One chapter gets its own text rather than the "%1 chapters" form.
    if (details.chapters > 0)
        parts << (details.chapters == 1 ? QCoreApplication::translate("ProbeDetails", "1 chapter")
                                        : QCoreApplication::translate("ProbeDetails", "%1 chapters").arg(details.chapters));
    if (attachments > 0)
        parts << (attachments == 1 ? QCoreApplication::translate("ProbeDetails", "1 attachment")
                                   : QCoreApplication::translate("ProbeDetails", "%1 attachments").arg(attachments));
    return parts.join(QStringLiteral(" \u00B7 "));
}
