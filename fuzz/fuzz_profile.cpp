// The profile loader and the argument builder on any profile file (seeds: the shipped
// profiles). The panel's shown values are the items each parameter would show first; after a
// line "#typed " at the end of the input, every other parameter shows that text instead, as if
// the user had typed it.
// Properties: nothing crashes or hangs; the builder reads exactly the parameters the loader
// finds; a failed build leaves the file as it was; what it returns, put on the conversion's
// command line, never gives the transcoder a file of its own: a simple model of its option
// reading (every word after the input is an option or the value of the option before, up to the
// output) finds no other word and no option that reads or writes files.

#include "fuzz/FuzzSupport.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "profiles/TranscoderArgumentCheck.h"
#include "storage/TNewInifile.h"
#include "transcoder/TranscoderCommand.h"

#include <QHash>

namespace {

QByteArray ReadBack(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The conversion's argument list read the way the transcoder reads it: after "-i INPUT", each
// word is an option (taking the next word as its value unless it is a known switch) until the
// last word, the output. Returns the first word that would be another file, or a file option.
QString StrayWord(const QStringList &arguments)
{
    static const QStringList fileOptions{QStringLiteral("i"),
                                         QStringLiteral("passlogfile"),
                                         QStringLiteral("pass"),
                                         QStringLiteral("vstats"),
                                         QStringLiteral("vstats_file"),
                                         QStringLiteral("attach"),
                                         QStringLiteral("dump_attachment"),
                                         QStringLiteral("filter_script"),
                                         QStringLiteral("filter_complex_script"),
                                         QStringLiteral("sdp_file"),
                                         QStringLiteral("progress"),
                                         QStringLiteral("report"),
                                         QStringLiteral("fpre")};
    const qsizetype input = arguments.indexOf(QStringLiteral("-i"));
    if (input < 0)
        return QStringLiteral("(no input)");
    for (qsizetype i = input + 2; i + 1 < arguments.size(); ++i) {
        const QString &word = arguments.at(i);
        if (word.size() < 2 || !word.startsWith(QLatin1Char('-')) || word == QLatin1String("--"))
            return word;
        if (fileOptions.contains(word.mid(1).section(QLatin1Char(':'), 0, 0)))
            return word;
        if (TranscoderArgumentCheck::takesValue(word))
            ++i; // its value; the output itself never is one (the loop stops before it)
    }
    return QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    QString typed;
    bool hasTyped = false;
    const qsizetype mark = content.lastIndexOf("\n#typed ");
    if (mark >= 0) {
        typed = QString::fromUtf8(content.mid(mark + 8));
        hasTyped = true;
        content.truncate(mark + 1);
    }
    static const QString path = ScratchFile(".apf");
    WriteScratch(path, content);

    QHash<QString, QString> shown;
    int count = 0;
    {
        const TNewInifile ini(path);
        ProfileType(ini);
        count = ProfileParameterCount(ini);
        FUZZ_CHECK(count >= 0);
        ProfileGroup group = ProfileGroup::Advanced;
        for (int i = 0; i < count; ++i) {
            const ProfileParameter p = ReadProfileParameter(ini, i, group);
            group = p.group;
            const QStringList items = SplitItemList(p.caption);
            shown.insert(p.name, hasTyped && i % 2 == 1 ? typed
                                 : p.isList ? (p.index >= 0 && p.index < items.size() ? items.at(p.index) : QString())
                                            : p.caption);
        }
    }

    int asked = 0;
    const QByteArray before = ReadBack(path);
    try {
        const QString arguments = BuildProfileArguments(path, [&](ProfileGroup, const QString &name) {
            ++asked;
            return shown.value(name);
        });
        const TranscoderCommand command = ConversionCommand(
            QStringLiteral("/in/a.avi"), arguments, QStringLiteral(" -ss 1 -t 2"), QStringLiteral("/out/a.mp4"));
        FUZZ_CHECK(StrayWord(command.arguments).isEmpty());
        FUZZ_CHECK(command.arguments.last() == QLatin1String("/out/a.mp4"));
    } catch (const TessivoError &) {
        // Refused (a value the transcoder must not get, or a list too short): the file stays.
        FUZZ_CHECK(ReadBack(path) == before);
    }
    FUZZ_CHECK(asked <= count);
    return 0;
}
