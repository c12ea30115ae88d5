#include "profiles/ProfileArguments.h"

#include "platform/TessivoError.h"
#include "profiles/ProfileChoices.h"
#include "profiles/ProfileFile.h"
#include "profiles/TranscoderArgumentCheck.h"
#include "storage/TNewInifile.h"

#include <QFileInfo>
#include <memory>

namespace {

struct Resolved
{
    QString value;
    bool typed = false; // text the user entered, not a value the profile holds
};

Resolved Resolve(const ProfileParameter &p, const ProfileRowValue &RowValue)
{
    if (p.isList) {
        const QStringList captions = SplitItemList(p.caption);
        const QStringList values = SplitItemList(p.value);
        const QString shown = RowValue(p.group, p.name);
        for (qsizetype k = 0; k < captions.size(); ++k) {
            if (captions.at(k).compare(shown, Qt::CaseInsensitive) == 0) {
                if (k >= values.size())
                    throw EListError(k);
                return {values.at(k), false};
            }
        }
        // Not one of the items: a text the user entered, such as a custom frame size.
        return {shown, true};
    }
    if (p.readOnly)
        return {p.value, false};
    return {RowValue(p.group, p.name), true};
}

QString ResolveValue(const ProfileParameter &p, const ProfileRowValue &RowValue)
{
    return Resolve(p, RowValue).value;
}

QString ProfileName(const TNewInifile &ini)
{
    return QFileInfo(ini.FileName()).completeBaseName();
}

// What the parameter passes with that value, as one text. Only blanks are cut from its ends: the
// words are cut at blanks alone, so any other white space stays part of a word, as it reaches the
// transcoder (found by fuzzing: "-vn" and a form feed passed the check as "-vn").
QString Switches(const ProfileParameter &p, const QString &value)
{
    QString text = p.cmd + QLatin1Char(' ') + (value == QLatin1String("\\") ? QString() : value);
    while (text.startsWith(QLatin1Char(' ')))
        text.remove(0, 1);
    while (text.endsWith(QLatin1Char(' ')))
        text.chop(1);
    return text;
}

// A value the profile holds may give several options, but no file of its own and no option that
// reads or writes one.
void CheckStoredValue(const QString &profile, const ProfileParameter &p, const QString &value)
{
    if (p.cmd.isEmpty() || value.isEmpty())
        return;
    const QString switches = Switches(p, value);
    if (const TranscoderArgumentCheck::Finding finding = TranscoderArgumentCheck::scan(
            TranscoderArgumentCheck::words(switches)))
        throw EProfileRefused(TranscoderArgumentCheck::refusal(profile, p.name, switches, finding));
}

// A text the user entered is one value of the switch's kind: one word, never an option.
void CheckTypedValue(const QString &profile, const ProfileParameter &p, const QString &text)
{
    if (p.cmd.isEmpty() || text.isEmpty())
        return;
    // Blanks around it are dropped when the words are cut; blanks inside are not allowed.
    QString value = text;
    while (value.startsWith(QLatin1Char(' ')))
        value.remove(0, 1);
    while (value.endsWith(QLatin1Char(' ')))
        value.chop(1);
    const QStringList cmd = TranscoderArgumentCheck::words(p.cmd);
    const TranscoderArgumentCheck::Kind kind = TranscoderArgumentCheck::kindOf(cmd.isEmpty() ? QString() : cmd.last());
    if (!TranscoderArgumentCheck::fits(kind, value))
        throw EProfileRefused(TranscoderArgumentCheck::typedRefusal(profile, p.name, text, kind));
    CheckStoredValue(profile, p, value);
}

} // namespace

void CheckProfileValues(const TNewInifile &ini, bool shownTexts)
{
    const QString profile = ProfileName(ini);
    const int count = ProfileParameterCount(ini);
    ProfileGroup group = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(ini, i, group);
        group = p.group;
        if (p.isList) {
            for (const QString &value : SplitItemList(p.value))
                CheckStoredValue(profile, p, value);
        } else if (p.readOnly) {
            CheckStoredValue(profile, p, p.value);
        } else if (shownTexts) {
            CheckTypedValue(profile, p, p.caption);
        }
    }
}

QString BuildProfileArguments(const QString &profilePath, const ProfileRowValue &RowValue)
{
    const QFileInfo info(profilePath);
    if (!info.exists() || info.isDir())
        return {};

    // Owned until the end, so an error on the way leaves the file unwritten.
    auto ini = std::make_unique<TNewInifile>(profilePath);
    const QString result = BuildProfileArguments(*ini, RowValue);
    ReleaseProfile(ini.release());
    return result;
}

QString BuildProfileArguments(TNewInifile &ini, const ProfileRowValue &RowValue)
{
    // The file may have changed since it was shown: every value it holds is checked again.
    CheckProfileValues(ini, false);
    const QString profile = ProfileName(ini);
    QString result;
    const int count = ProfileParameterCount(ini);
    ProfileGroup group = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(ini, i, group);
        group = p.group;
        const Resolved resolved = Resolve(p, RowValue);
        if (resolved.typed)
            CheckTypedValue(profile, p, resolved.value);
        QString v = resolved.value;
        if (p.cmd.isEmpty() || v.isEmpty())
            continue;
        if (v == QLatin1String("\\"))
            v.clear();
        result += QLatin1Char(' ') + p.cmd + QLatin1Char(' ') + v;
    }
    return result;
}

std::optional<QString> ProfileParameterValue(const QString &profilePath, const QString &name,
                                             const ProfileRowValue &RowValue)
{
    const QFileInfo info(profilePath);
    if (!info.exists() || info.isDir())
        return std::nullopt;
    TNewInifile ini(profilePath); // dropped unwritten
    return ProfileParameterValue(ini, name, RowValue);
}

std::optional<QString> ProfileParameterValue(TNewInifile &ini, const QString &name, const ProfileRowValue &RowValue)
{
    const int count = ProfileParameterCount(ini);
    ProfileGroup group = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(ini, i, group);
        group = p.group;
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return ResolveValue(p, RowValue);
    }
    return std::nullopt;
}

QString BuildProfileArguments(const QString &profilePath, const ProfileChoices &choices)
{
    return BuildProfileArguments(profilePath, choices.rowValue());
}

std::optional<QString> ProfileParameterValue(const QString &profilePath, const QString &name,
                                             const ProfileChoices &choices)
{
    return ProfileParameterValue(profilePath, name, choices.rowValue());
}
