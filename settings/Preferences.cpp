#include "settings/Preferences.h"

#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

#include <memory>
#include <utility>

namespace {

const QString MainSection = QStringLiteral("Main");
const QString KeepTaskListKey = QStringLiteral("Keep Task List");
const QString KeepInputDateKey = QStringLiteral("Keep Input Date");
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

// Closing writes the file back, unless its folder could not be made: that was reported once at
// start-up, and the settings then last as long as the program runs.
void ClosePreferences(std::unique_ptr<TNewInifile> ini, const StorageLocations &locations)
{
    if (locations.KeepsPreferences())
        TNewInifile::SaveAndFree(ini.release());
}

// A position outside the list shows no selection.
void SelectPosition(QComboBox *box, int position)
{
    box->setCurrentIndex(position >= 0 && position < box->count() ? position : -1);
}

void ReadGeneral(const StorageLocations &locations, const GeneralSettingsControls &page, const QString &section,
                 bool openDirDefault)
{
    std::unique_ptr<TNewInifile> ini(new TNewInifile(locations.PreferencesPath()));
    page.edtOutputDir->setText(ini->ReadString(section, QStringLiteral("Output Path"), locations.DefaultOutputFolder));
    SelectPosition(page.cmbSyn, ini->ReadInteger(section, QStringLiteral("Syn Mode"), 0));
    page.chkOpenDir->setChecked(ini->ReadBool(section, QStringLiteral("Auto Open Dir"), openDirDefault));
    page.chkExit->setChecked(ini->ReadBool(section, QStringLiteral("Auto Exit"), false));
    page.chkTurnoff->setChecked(ini->ReadBool(section, QStringLiteral("Auto Turn Off"), false));
    // The two buttons exclude each other; the checked one of a pair cannot be unchecked directly.
    if (ini->ReadBool(section, QStringLiteral("Overwrite"), true))
        page.rdbOverWrite->setChecked(true);
    else
        page.rdbRename->setChecked(true);
    // The spin box holds the value within 1 and the number of processor cores.
    page.speSimultaneous->setValue(ini->ReadInteger(section, QStringLiteral("Simultaneous"), 1));
    page.chkKeepTasks->setChecked(ini->ReadBool(section, KeepTaskListKey, false));
    page.chkKeepDate->setChecked(ini->ReadBool(section, KeepInputDateKey, false));
    ClosePreferences(std::move(ini), locations);
}

// "Syn Mode" and the keys after it, in the order both savers write them. A key added later is
// written after the earlier ones: a file that has those keeps their lines, and the new key goes in
// under the header, as every key written for the first time does.
void WriteGeneralFlags(TNewInifile &ini, const GeneralSettingsControls &page)
{
    ini.WriteInteger(MainSection, QStringLiteral("Syn Mode"), page.cmbSyn->currentIndex());
    ini.WriteBool(MainSection, QStringLiteral("Auto Open Dir"), page.chkOpenDir->isChecked());
    ini.WriteBool(MainSection, QStringLiteral("Auto Exit"), page.chkExit->isChecked());
    ini.WriteBool(MainSection, QStringLiteral("Auto Turn Off"), page.chkTurnoff->isChecked());
    ini.WriteBool(MainSection, QStringLiteral("Overwrite"), page.rdbOverWrite->isChecked());
    ini.WriteInteger(MainSection, QStringLiteral("Simultaneous"), page.speSimultaneous->value());
    ini.WriteBool(MainSection, KeepTaskListKey, page.chkKeepTasks->isChecked());
    ini.WriteBool(MainSection, KeepInputDateKey, page.chkKeepDate->isChecked());
}

} // namespace

bool ReadKeepTaskList(const TNewInifile &preferences)
{
    return preferences.ReadBool(MainSection, KeepTaskListKey, false);
}

void LoadGeneralSettings(const StorageLocations &locations, const GeneralSettingsControls &page)
{
    ReadGeneral(locations, page, MainSection, true);
}

void LoadDefaultGeneralSettings(const StorageLocations &locations, const GeneralSettingsControls &page)
{
    ReadGeneral(locations, page, QStringLiteral("Default"), false);
}

void SaveGeneralSettings(const StorageLocations &locations, const GeneralSettingsControls &page)
{
    std::unique_ptr<TNewInifile> ini(new TNewInifile(locations.PreferencesPath()));
    ini->WriteString(MainSection, QStringLiteral("Output Path"), page.edtOutputDir->text());
    WriteGeneralFlags(*ini, page);
    ClosePreferences(std::move(ini), locations);
}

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
    ClosePreferences(std::move(ini), locations);
}

void SavePreferences(const StorageLocations &locations, const MainWindowLink &main, const GeneralSettingsControls &page)
{
    std::unique_ptr<TNewInifile> ini(new TNewInifile(locations.PreferencesPath()));
    // Written first, so that in a new file it follows "Profile"; an older file gets it under the header.
    ini->WriteString(MainSection, ProfileNameKey, EscapedProfileName(main.cmbProfile->currentText()));
    ini->WriteInteger(MainSection, QStringLiteral("Profile"), main.cmbProfile->currentIndex());
    ini->WriteString(MainSection, QStringLiteral("Output Path"), main.edtOutputdir->text());
    WriteGeneralFlags(*ini, page);
    ClosePreferences(std::move(ini), locations);
}
