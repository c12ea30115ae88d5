#include "profiles/ProfileChoices.h"

#include "platform/TessivoError.h"
#include "storage/TNewInifile.h"

#include <algorithm>

namespace {

// Video, Audio, Advanced; within a group the rows keep their order.
void SortByGroup(QList<ProfileChoices::Shown> &shown)
{
    std::stable_sort(shown.begin(), shown.end(), [](const ProfileChoices::Shown &a, const ProfileChoices::Shown &b) {
        return static_cast<int>(a.group) < static_cast<int>(b.group);
    });
}

} // namespace

ProfileChoices ProfileChoices::stored(const TNewInifile &ini)
{
    ProfileChoices choices;
    choices.m_extension = QStringLiteral(".") + ProfileType(ini);
    const int count = ProfileParameterCount(ini);
    ProfileGroup previous = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(ini, i, previous);
        previous = p.group;
        QString text = p.caption;
        if (p.isList) {
            const QStringList items = SplitItemList(p.caption);
            if (p.index < 0 || p.index >= items.size())
                throw EListError(p.index);
            text = items.at(p.index);
        }
        // Every row is kept, a repeated name too, so the order stays the panel's.
        choices.m_shown << Shown{p.group, p.name, text};
    }
    SortByGroup(choices.m_shown);
    return choices;
}

QString ProfileChoices::shown(ProfileGroup group, const QString &name) const
{
    for (const Shown &s : m_shown) {
        if (s.group == group && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return s.text;
    }
    return QString();
}

void ProfileChoices::setShown(ProfileGroup group, const QString &name, const QString &text)
{
    for (Shown &s : m_shown) {
        if (s.group == group && s.name.compare(name, Qt::CaseInsensitive) == 0) {
            s.text = text;
            return;
        }
    }
    // After the group's last row, as the panel appends it.
    m_shown << Shown{group, name, text};
    SortByGroup(m_shown);
}

void ProfileChoices::setGroup(ProfileGroup group, const QList<QPair<QString, QString>> &rows)
{
    m_shown.removeIf([group](const Shown &s) { return s.group == group; });
    for (const auto &[name, text] : rows)
        m_shown << Shown{group, name, text};
    SortByGroup(m_shown);
}

ProfileRowValue ProfileChoices::rowValue() const
{
    // A copy: the builder may outlive this value.
    return [shown = *this](ProfileGroup group, const QString &name) { return shown.shown(group, name); };
}
