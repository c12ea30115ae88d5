/*
 * Decides which profile switches can stay when the video or sound is copied rather than
 * re-encoded. PlanCopiedStreams splits the switches on spaces and uses Copies to see whether
 * "-c:v" or "-c:a" is set to "copy". If either is, each picture or sound switch of a copied stream
 * is moved out with its value and named in a translated note, and the other words stay in their
 * order.
 */
#include "convert/CopiedStreams.h"

#include <QCoreApplication>

namespace {

// Switches, each with one value, that act on a stream being encoded.
const QStringList VideoOnlyWhenEncoded{QStringLiteral("-s"), QStringLiteral("-r"), QStringLiteral("-vf")};
const QStringList AudioOnlyWhenEncoded{QStringLiteral("-ar"), QStringLiteral("-ac"), QStringLiteral("-af")};

bool Copies(const QStringList &words, const QString &codecSwitch)
{
    // Only the first occurrence of the switch decides, and a switch in last place has no value, so
    // it is never counted.
    for (qsizetype i = 0; i + 1 < words.size(); ++i) {
        if (words.at(i) == codecSwitch)
            return words.at(i + 1) == QLatin1String("copy");
    }
    return false;
}

} // namespace

CopiedStreams PlanCopiedStreams(const QString &profileArguments)
{
    CopiedStreams plan;
    const QStringList words = profileArguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    plan.video = Copies(words, QStringLiteral("-c:v"));
    plan.audio = Copies(words, QStringLiteral("-c:a"));
    if (!plan.video && !plan.audio) {
        plan.arguments = profileArguments;
        return plan;
    }
    QStringList kept;
    QStringList videoLeft;
    QStringList audioLeft;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString &word = words.at(i);
        // A next word beginning with '-' is treated as another switch, so the current switch is
        // kept rather than left out.
        const bool hasValue = i + 1 < words.size() && !words.at(i + 1).startsWith(QLatin1Char('-'));
        QStringList *left = nullptr;
        if (plan.video && VideoOnlyWhenEncoded.contains(word))
            left = &videoLeft;
        else if (plan.audio && AudioOnlyWhenEncoded.contains(word))
            left = &audioLeft;
        if (!left || !hasValue) {
            kept << word;
            continue;
        }
        *left << word + QLatin1Char(' ') + words.at(i + 1);
        // Skips the value already recorded, so "-s 640x360" becomes one entry in videoLeft.
        ++i;
    }
    for (const QString &word : kept)
        plan.arguments += QLatin1Char(' ') + word;
    if (!videoLeft.isEmpty())
        plan.notes << QCoreApplication::translate("ConversionEngine",
                                                  "The video is copied without re-encoding: %1 left out")
                          .arg(videoLeft.join(QStringLiteral(", ")));
    if (!audioLeft.isEmpty())
        plan.notes << QCoreApplication::translate("ConversionEngine",
                                                  "The sound is copied without re-encoding: %1 left out")
                          .arg(audioLeft.join(QStringLiteral(", ")));
    return plan;
}
