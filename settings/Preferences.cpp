#include "settings/Preferences.h"

#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"

#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>

#include <memory>
#include <utility>

namespace {

const QString MainSection = QStringLiteral("Main");
// The chosen profile by name: its position names another profile once one sorts in before it.
const QString ProfileNameKey = QStringLiteral("Profile Name");

// A profile's name is a file's name and may hold what the INI reader takes apart: a "[" ends the
// section, "name=" anywhere in a line is a key, a line break ends the line. Those go as %XX.
QString EscapedProfileName(const QString &name)
{
    QString out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == '%' || u == '[' || u == ']' || u == '=')
            out += QLatin1Char('%') + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString UnescapedProfileName(const QString &text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

// A position outside the list shows no selection.
void SelectPosition(QComboBox *box, int position)
{
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

} // namespace

void LoadPreferences(const StorageLocations &locations, const MainWindowLink &main)
{
    std::unique_ptr<TNewInifile> ini(new TNewInifile(locations.PreferencesPath()));
    main.edtOutputdir->setText(ini->ReadString(MainSection, QStringLiteral("Output Path"), locations.DefaultOutputFolder));
    if (main.cmbProfile->count() > 0) {
        const QString name = UnescapedProfileName(ini->ReadString(MainSection, ProfileNameKey, QString()));
        const int named = name.isEmpty() ? -1 : main.cmbProfile->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        SelectPosition(main.cmbProfile, named >= 0 ? named : ini->ReadInteger(MainSection, QStringLiteral("Profile"), 0));
        if (main.cmbProfileChange)
            main.cmbProfileChange();
    }
    ClosePreferences(ini.release(), locations);
}

void SavePreferences(const StorageLocations &locations, const MainWindowLink &main, const GeneralSettings &general)
{
    std::unique_ptr<TNewInifile> ini(new TNewInifile(locations.PreferencesPath()));
    // Written first, so that in a new file it follows "Profile"; an older file gets it under the header.
    ini->WriteString(MainSection, ProfileNameKey, EscapedProfileName(main.cmbProfile->currentText()));
    ini->WriteInteger(MainSection, QStringLiteral("Profile"), main.cmbProfile->currentIndex());
    ini->WriteString(MainSection, QStringLiteral("Output Path"), main.edtOutputdir->text());
    general.WriteFlags(*ini);
    ClosePreferences(ini.release(), locations);
}
