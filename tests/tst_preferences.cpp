/*
 * Checks, through Qt Test, how the preferences file in a program folder is read when the main
 * window is built, shown on the settings page, and written back on OK and on closing the window.
 * Each test builds a fresh folder with MakeFolder and constructs a TMainForm on it with the
 * services made in init. It then inspects widgets, the General() settings and the file's bytes.
 * Most tests follow one order: construct, show and wait until exposed, open the page with
 * tbtnSetting, act, then click OK, Cancel or close the form, because those are the points where
 * the file is read or written. The services record every message box and take the answer to each
 * question from answerYes.
 */
#include "app/TMainForm.h"
#include "platform/RunGuarded.h"
#include "settings/Preferences.h"
#include "settings/TSettingForm.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <memory>

namespace {

// Body written into every profile file. All profiles get the same bytes, so they differ only by
// file name. The tests expect the list in name order: with Alpha, Beta, the Clip profile and
// Gamma, Gamma sits at position 3.
const QByteArray TwoProfiles = "[Main]\r\nType=mp4\r\nPara=0\r\n";

// A program folder with two small profiles and, when given, a preferences file.
std::unique_ptr<ProgramFolder> MakeFolder(const QByteArray &preferences = QByteArray(), bool withProfiles = true)
{
    auto folder = std::make_unique<ProgramFolder>(ProgramFolder::Transcoder::Fake);
    // Passing false leaves the profile list empty; the "empty profile list" row uses this.
    if (withProfiles) {
        folder->write(QStringLiteral("Profiles/Alpha.apf"), TwoProfiles);
        folder->write(QStringLiteral("Profiles/Beta.apf"), TwoProfiles);
    }
    // Only a null array skips the file. A default argument is null, so no Preferences.ini exists.
    // An empty but non-null array would still write an empty file.
    if (!preferences.isNull())
        folder->write(QStringLiteral("Preferences.ini"), preferences);
    return folder;
}

} // namespace

// Qt Test runs each private slot as one test. A slot ending in _data fills the rows for the slot
// of the same name, which is run once per row and reads the row with QFETCH.
class TestPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init before every test function, so each test starts with new services and an
    // empty record of message boxes.
    void init();
    void firstStartDefaults();
    void generalKeysRead_data();
    void generalKeysRead();
    void storedProfilePosition_data();
    void storedProfilePosition();
    void storedProfileName_data();
    void storedProfileName();
    void profileNameSurvivesAnAddedProfile_data();
    void profileNameSurvivesAnAddedProfile();
    void settingsSurviveARestart();
    void loadDefaultThenCancelStaysInForce();
    void loadDefaultAnsweredNoChangesNothing();
    void okWritesThePathAsTyped();
    void otherLinesAreKept();
    void unreadablePreferencesShowErrorBox();
    void simultaneousConversions_data();
    void simultaneousConversions();
    void keepInputDate_data();
    void keepInputDate();
    void keepInputDateJoinsAFileOfEarlierKeys();

private:
    // Points into FOwned. The tests use it for the services passed to each form and for the
    // recorded boxes and answers.
    TestServices *FServices = nullptr;
    // Owns the services of the current test; replacing it in init drops the previous test's
    // records.
    std::unique_ptr<TestServices> FOwned;
};

void TestPreferences::init()
{
    FOwned = std::make_unique<TestServices>();
    FServices = FOwned.get();
}

void TestPreferences::firstStartDefaults()
{
    auto folder = MakeFolder();
    const QString ini = folder->file(QStringLiteral("Preferences.ini"));
    {
        // Built in an inner scope so the form is destroyed before the file is read, after close
        // has written the keys.
        TMainForm form(folder->path(), FServices->services, {});
        TSettingForm *s = form.SettingForm;
        QVERIFY(s);
        QCOMPARE(s->edtOutputDir->text(), folder->path());
        QCOMPARE(s->cmbSyn->currentText(), QStringLiteral("Auto"));
        QVERIFY(s->chkOpenDir->isChecked());
        QVERIFY(!s->chkExit->isChecked());
        QVERIFY(!s->chkTurnoff->isChecked());
        QVERIFY(s->rdbOverWrite->isChecked());
        QVERIFY(!s->rdbRename->isChecked());
        QVERIFY(!s->chkKeepDate->isChecked());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.edtOutputdir->text(), folder->path());
        QCOMPARE(form.cmbProfile->currentText(), QStringLiteral("Alpha"));
        // Before the window is closed, the file exists but is empty: a first start creates it, and
        // writes no keys until the exit.
        QVERIFY(QFile::exists(ini));
        QCOMPARE(QFileInfo(ini).size(), 0);
        // Closing writes every key. Profile=0 and Profile Name=Alpha, because Alpha is first in
        // the list and nothing was stored; Output Path is the program folder itself.
        form.close();
    }
    // Keys first written are put under the header, so they read in the reverse order of writing.
    QCOMPARE(folder->read(QStringLiteral("Preferences.ini")),
             Lines({QStringLiteral("[Main]"), QStringLiteral("Keep Input Date=0"), QStringLiteral("Keep Task List=0"), QStringLiteral("Simultaneous=1"), QStringLiteral("Overwrite=1"), QStringLiteral("Auto Turn Off=0"),
                    QStringLiteral("Auto Exit=0"), QStringLiteral("Auto Open Dir=1"), QStringLiteral("Syn Mode=0"),
                    QStringLiteral("Output Path=") + folder->path(), QStringLiteral("Profile=0"), QStringLiteral("Profile Name=Alpha")}));
    // A missing preferences file on a first start raises no message box.
    QVERIFY(FServices->messages.boxes.isEmpty());
}

void TestPreferences::generalKeysRead_data()
{
    // Each row gives the file's bytes and the expected state: the Syn Mode list index, the four
    // check or radio states and Keep Task List.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("syn");
    QTest::addColumn<bool>("openDir");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<bool>("turnOff");
    QTest::addColumn<bool>("overwrite");
    QTest::addColumn<bool>("keep");

    // A missing Auto Open Dir reads as checked. Auto Exit=1 shows that the other keys are still
    // read.
    QTest::newRow("Auto Open Dir missing") << QByteArray("[Main]\r\nAuto Exit=1\r\n") << 0 << true << true << false << true << false;
    QTest::newRow("Auto Open Dir 0") << QByteArray("[Main]\r\nAuto Open Dir=0\r\n") << 0 << false << false << false << true << false;
    QTest::newRow("Overwrite 0") << QByteArray("[Main]\r\nOverwrite=0\r\n") << 0 << true << false << false << false << false;
    QTest::newRow("Overwrite 1") << QByteArray("[Main]\r\nOverwrite=1\r\n") << 0 << true << false << false << true << false;
    // Overwrite takes "yes" as true and "False" as false. Compare the last row: Keep Task List
    // reads "yes" as false, so the two keys do not accept the same words.
    QTest::newRow("Overwrite yes") << QByteArray("[Main]\r\nOverwrite=yes\r\n") << 0 << true << false << false << true << false;
    QTest::newRow("Overwrite False") << QByteArray("[Main]\r\nOverwrite=False\r\n") << 0 << true << false << false << false << false;
    QTest::newRow("Syn Mode 2") << QByteArray("[Main]\r\nSyn Mode=2\r\n") << 2 << true << false << false << true << false;
    // A Syn Mode past the end of the list leaves no item selected (index -1). Text that is not a
    // number gives 0.
    QTest::newRow("Syn Mode 3") << QByteArray("[Main]\r\nSyn Mode=3\r\n") << -1 << true << false << false << true << false;
    QTest::newRow("Syn Mode text") << QByteArray("[Main]\r\nSyn Mode=x\r\n") << 0 << true << false << false << true << false;
    // The section and key names match in any letter case, and TRUE is read as true.
    QTest::newRow("Auto Turn Off TRUE") << QByteArray("[main]\r\nAUTO TURN OFF=TRUE\r\n") << 0 << true << false << true << true << false;
    // At start only "Main" is read. Values found only under "Default" have no effect, so every
    // column keeps its default.
    QTest::newRow("only Default section") << QByteArray("[Default]\r\nAuto Open Dir=0\r\nOverwrite=0\r\nKeep Task List=1\r\n")
                                          << 0 << true << false << false << true << false;
    QTest::newRow("Keep Task List 1") << QByteArray("[Main]\r\nKeep Task List=1\r\n") << 0 << true << false << false << true
                                      << true;
    QTest::newRow("Keep Task List yes") << QByteArray("[Main]\r\nKeep Task List=yes\r\n") << 0 << true << false << false
                                        << true << false;
}

void TestPreferences::generalKeysRead()
{
    QFETCH(QByteArray, file);
    QFETCH(int, syn);
    QFETCH(bool, openDir);
    QFETCH(bool, exit);
    QFETCH(bool, turnOff);
    QFETCH(bool, overwrite);
    QFETCH(bool, keep);
    auto folder = MakeFolder(file);
    TMainForm form(folder->path(), FServices->services, {});
    TSettingForm *s = form.SettingForm;
    // The checkbox and the live General() settings must agree, since the run reads the latter.
    QCOMPARE(s->chkKeepTasks->isChecked(), keep);
    QCOMPARE(s->General().keepTaskList, keep);
    QCOMPARE(s->cmbSyn->currentIndex(), syn);
    QCOMPARE(s->chkOpenDir->isChecked(), openDir);
    QCOMPARE(s->chkExit->isChecked(), exit);
    QCOMPARE(s->chkTurnoff->isChecked(), turnOff);
    QCOMPARE(s->rdbOverWrite->isChecked(), overwrite);
    QCOMPARE(s->rdbRename->isChecked(), !overwrite);
    // What the run asks for.
    const GeneralSettings &live = s->General();
    QCOMPARE(live.overwrite, overwrite);
    // rename() is the complement of overwrite, matching the pair of radio buttons.
    QCOMPARE(live.rename(), !overwrite);
    QCOMPARE(live.openDir, openDir);
    QCOMPARE(live.exit, exit);
    QCOMPARE(live.turnOff, turnOff);
    // The page's state is what the exit writes: a Syn Mode outside the list comes back as -1.
    form.close();
    // The exit writes the page's index as it stands. For the "Syn Mode 3" row that is -1, so the
    // file ends up with "Syn Mode=-1".
    QVERIFY(folder->read(QStringLiteral("Preferences.ini")).contains("Syn Mode=" + QByteArray::number(syn) + "\r\n"));
}

void TestPreferences::storedProfilePosition_data()
{
    QTest::addColumn<bool>("withProfiles");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QByteArray>("written");

    // With two profiles, valid positions are 0 and 1. A stored 2, a negative value or an empty
    // list selects nothing (-1), and the exit writes that -1 back.
    QTest::newRow("second") << true << QByteArray("Profile=1") << 1 << QByteArray("Profile=1");
    QTest::newRow("missing key") << true << QByteArray() << 0 << QByteArray("Profile=0");
    QTest::newRow("equal to the count") << true << QByteArray("Profile=2") << -1 << QByteArray("Profile=-1");
    QTest::newRow("negative") << true << QByteArray("Profile=-1") << -1 << QByteArray("Profile=-1");
    QTest::newRow("empty profile list") << false << QByteArray("Profile=0") << -1 << QByteArray("Profile=-1");
}

void TestPreferences::storedProfilePosition()
{
    QFETCH(bool, withProfiles);
    QFETCH(QByteArray, stored);
    QFETCH(int, selected);
    QFETCH(QByteArray, written);
    // An empty row value writes only the header, so the "missing key" row has a file with a
    // section but no Profile key.
    auto folder = MakeFolder("[Main]\r\n" + (stored.isEmpty() ? QByteArray() : stored + "\r\n"), withProfiles);
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The selection is applied by the time the window is exposed.
    QCOMPARE(form.cmbProfile->currentIndex(), selected);
    form.close();
    QVERIFY2(folder->read(QStringLiteral("Preferences.ini")).contains(written + "\r\n"),
             folder->read(QStringLiteral("Preferences.ini")).constData());
}

void TestPreferences::storedProfileName_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("selected");

    // The profiles listed: Alpha, Beta, "Clip [HD] q=1 %41" and Gamma.
    QTest::newRow("written by the old version: the position") << QByteArray("Profile=1") << "Beta";
    // When the stored name matches a listed profile, it wins over the position: here Profile=1
    // would be Beta, but Gamma is selected.
    QTest::newRow("name and position: the name") << QByteArray("Profile=1\r\nProfile Name=Gamma") << "Gamma";
    // The order of the two lines does not matter; the name still wins over Profile=3.
    QTest::newRow("name above the position") << QByteArray("Profile Name=Alpha\r\nProfile=3") << "Alpha";
    QTest::newRow("name no longer listed: the position") << QByteArray("Profile=1\r\nProfile Name=Gone") << "Beta";
    // The name must match exactly in letter case; "gamma" finds nothing, so position 1 (Beta) is
    // used.
    QTest::newRow("name in another letter case: the position") << QByteArray("Profile=1\r\nProfile Name=gamma") << "Beta";
    // An empty name counts as absent; position 3 is Gamma.
    QTest::newRow("empty name: the position") << QByteArray("Profile=3\r\nProfile Name=") << "Gamma";
    // The stored name holds percent codes for "[", "]", "=" and "%", as the row's pair shows, and
    // is decoded before it is compared with the list.
    QTest::newRow("escaped name") << QByteArray("Profile=0\r\nProfile Name=Clip %5BHD%5D q%3D1 %2541") << "Clip [HD] q=1 %41";
    // A name that is found makes an out-of-range position irrelevant.
    QTest::newRow("name and a position outside the list") << QByteArray("Profile=9\r\nProfile Name=Beta") << "Beta";
}

void TestPreferences::storedProfileName()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, selected);
    auto folder = MakeFolder("[Main]\r\n" + stored + "\r\n");
    // The file name holds brackets, an equals sign and a percent sign. Once escaped, it must not
    // break the INI lines.
    folder->write(QStringLiteral("Profiles/Clip [HD] q=1 %41.apf"), TwoProfiles);
    folder->write(QStringLiteral("Profiles/Gamma.apf"), TwoProfiles);
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.cmbProfile->currentText(), selected);
    QVERIFY(FServices->messages.boxes.isEmpty());
}

// A profile added before the chosen one moves its position; the stored name still finds it, and a
// name that the INI reader would misread ("[" ends a section, "=" starts a value) leaves the other
// keys readable.
void TestPreferences::profileNameSurvivesAnAddedProfile_data()
{
    // The profile the user picks, then its expected escaped form in the file, then its index in
    // the list.
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("storedName");
    QTest::addColumn<int>("position"); // among Alpha, Beta and the chosen one

    QTest::newRow("plain") << "Beta" << QByteArray("Beta") << 1;
    // The Clip name sorts after Beta, so it is at position 2, as is the line-break name.
    QTest::newRow("brackets, equals sign, percent") << "Clip [HD] q=1 %41" << QByteArray("Clip %5BHD%5D q%3D1 %2541") << 2;
    QTest::newRow("line break") << "Two\nLines" << QByteArray("Two%0ALines") << 2;
}

void TestPreferences::profileNameSurvivesAnAddedProfile()
{
    QFETCH(QString, chosen);
    QFETCH(QByteArray, storedName);
    QFETCH(int, position);
    // As the old version left it: Beta chosen, by its position only.
    auto folder = MakeFolder("[Main]\r\nProfile=1\r\nOutput Path=/out/\r\n");
    // Beta is already in the folder, so only the other names need a profile file.
    if (chosen != QLatin1String("Beta"))
        folder->write(QStringLiteral("Profiles/") + chosen + QStringLiteral(".apf"), TwoProfiles);
    {
        TMainForm form(folder->path(), FServices->services, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.cmbProfile->currentText(), QStringLiteral("Beta"));
        // The choice is made on the main window; the exit then writes both the name and the new
        // position.
        form.cmbProfile->setCurrentIndex(form.cmbProfile->findText(chosen));
        form.close();
    }
    // The new key goes under the header; the lines that were there keep their order.
    const QByteArray written = folder->read(QStringLiteral("Preferences.ini"));
    // Profile and Profile Name are both new to the file, so they go in under the header. Output
    // Path stays on the line after them.
    QVERIFY2(written.contains("\r\nProfile Name=" + storedName + "\r\nProfile=" + QByteArray::number(position)
                              + "\r\nOutput Path=/out/\r\n"),
             written.constData());

    // Aardvark sorts before Alpha, so every position moves up by one. In the "plain" row,
    // Profile=1 would now point at Alpha; the stored name Beta keeps the choice.
    folder->write(QStringLiteral("Profiles/Aardvark.apf"), TwoProfiles);
    TMainForm again(folder->path(), FServices->services, {});
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QCOMPARE(again.cmbProfile->currentText(), chosen);
    QCOMPARE(again.edtOutputdir->text(), QStringLiteral("/out/"));
    QVERIFY(FServices->messages.boxes.isEmpty());
}

void TestPreferences::settingsSurviveARestart()
{
    auto folder = MakeFolder();
    const QString output = folder->path() + QStringLiteral("out/");
    {
        TMainForm form(folder->path(), FServices->services, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The page is opened before it is edited, as a user would, so the OK click acts on a
        // visible dialog.
        QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
        TSettingForm *s = form.SettingForm;
        s->edtOutputDir->setText(output);
        s->cmbSyn->setCurrentIndex(1);
        s->chkOpenDir->setChecked(false);
        s->chkExit->setChecked(true);
        s->chkTurnoff->setChecked(true);
        s->rdbRename->setChecked(true);
        // The profile is changed on the main window. OK writes only the page's keys, so the
        // profile reaches the file through the exit.
        form.cmbProfile->setCurrentIndex(1);
        QTest::mouseClick(s->btnOK, Qt::LeftButton);
        form.close();
    }
    TMainForm again(folder->path(), FServices->services, {});
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    TSettingForm *s = again.SettingForm;
    QCOMPARE(again.edtOutputdir->text(), output);
    QCOMPARE(again.cmbProfile->currentIndex(), 1);
    QCOMPARE(s->edtOutputDir->text(), output);
    QCOMPARE(s->cmbSyn->currentIndex(), 1);
    QVERIFY(!s->chkOpenDir->isChecked());
    QVERIFY(s->chkExit->isChecked());
    QVERIFY(s->chkTurnoff->isChecked());
    QVERIFY(s->rdbRename->isChecked());
    QVERIFY(FServices->messages.boxes.isEmpty());
}

void TestPreferences::loadDefaultThenCancelStaysInForce()
{
    // "Main" sets everything away from its default, and "Default" sets only Output Path and Auto
    // Exit. Load Default must therefore fill the rest with built-in defaults.
    const QByteArray file = Lines({QStringLiteral("[Main]"), QStringLiteral("Output Path=/main/"), QStringLiteral("Syn Mode=2"),
                                   QStringLiteral("Auto Open Dir=1"), QStringLiteral("Auto Exit=1"),
                                   QStringLiteral("Auto Turn Off=1"), QStringLiteral("Overwrite=0"),
                                   QStringLiteral("Keep Task List=1"), QStringLiteral("[Default]"),
                                   QStringLiteral("Output Path=/default/"),
                                   QStringLiteral("Auto Exit=0")});
    auto folder = MakeFolder(file);
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSettingForm *s = form.SettingForm;
    QVERIFY(s->chkOpenDir->isChecked() && s->chkExit->isChecked() && s->rdbRename->isChecked());
    QVERIFY(s->chkKeepTasks->isChecked());
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    // The recorded services answer the coming question with yes.
    FServices->messages.answerYes = true;
    QTest::mouseClick(s->btnDefault, Qt::LeftButton);
    QCOMPARE(FServices->messages.boxes.size(), 1);
    QCOMPARE(FServices->messages.boxes.first().kind, QStringLiteral("question"));
    QCOMPARE(FServices->messages.boxes.first().caption, QStringLiteral("Load Default"));
    QCOMPARE(FServices->messages.boxes.first().text, QStringLiteral("Are you sure to load the default preferences?"));
    // "Default" has no "Auto Open Dir": there the default is no.
    QCOMPARE(s->edtOutputDir->text(), QStringLiteral("/default/"));
    // The keys missing from "Default" come back as Syn Mode 0, Auto Open Dir unchecked, Overwrite
    // and Keep Task List off.
    QCOMPARE(s->cmbSyn->currentIndex(), 0);
    QVERIFY(!s->chkOpenDir->isChecked());
    QVERIFY(!s->chkExit->isChecked());
    QVERIFY(!s->chkTurnoff->isChecked());
    QVERIFY(s->rdbOverWrite->isChecked());
    QVERIFY(!s->chkKeepTasks->isChecked());
    // Load Default writes nothing.
    QCOMPARE(folder->read(QStringLiteral("Preferences.ini")), file);
    QTest::mouseClick(s->btnCancel, Qt::LeftButton);
    QVERIFY(!s->isVisible());
    // Cancel does not undo Load Default: the loaded values stay in force for the run.
    QVERIFY(s->General().overwrite);
    QVERIFY(!s->General().openDir && !s->General().exit && !s->General().turnOff);
    // Cancel left the main window's folder alone; the exit writes the defaults in force.
    QCOMPARE(form.edtOutputdir->text(), QStringLiteral("/main/"));
    // The exit rewrites existing "Main" keys in place and puts the four keys the file lacked under
    // the header. Output Path keeps /main/ from the main window. The "Default" section is left
    // unchanged.
    form.close();
    const QByteArray after = folder->read(QStringLiteral("Preferences.ini"));
    QCOMPARE(after, Lines({QStringLiteral("[Main]"), QStringLiteral("Keep Input Date=0"), QStringLiteral("Simultaneous=1"), QStringLiteral("Profile=0"), QStringLiteral("Profile Name=Alpha"), QStringLiteral("Output Path=/main/"),
                           QStringLiteral("Syn Mode=0"), QStringLiteral("Auto Open Dir=0"), QStringLiteral("Auto Exit=0"),
                           QStringLiteral("Auto Turn Off=0"), QStringLiteral("Overwrite=1"),
                           QStringLiteral("Keep Task List=0"), QStringLiteral("[Default]"),
                           QStringLiteral("Output Path=/default/"), QStringLiteral("Auto Exit=0")}));
}

void TestPreferences::loadDefaultAnsweredNoChangesNothing()
{
    // Auto Open Dir is absent, so it reads as checked; Auto Exit and Rename are set from the file.
    auto folder = MakeFolder("[Main]\r\nAuto Exit=1\r\nOverwrite=0\r\n");
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSettingForm *s = form.SettingForm;
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    // The question is answered no, so the page must keep every value it had.
    FServices->messages.answerYes = false;
    QTest::mouseClick(s->btnDefault, Qt::LeftButton);
    QCOMPARE(FServices->messages.boxes.size(), 1);
    QVERIFY(s->chkExit->isChecked());
    QVERIFY(s->chkOpenDir->isChecked());
    QVERIFY(s->rdbRename->isChecked());
}

void TestPreferences::okWritesThePathAsTyped()
{
    auto folder = MakeFolder();
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSettingForm *s = form.SettingForm;
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    s->edtOutputDir->clear();
    // The text is typed key by key, with a folder that does not exist and a trailing space, to
    // show that OK keeps the path exactly as entered.
    QTest::keyClicks(s->edtOutputDir, QStringLiteral("/no/such folder "));
    s->chkExit->setChecked(true);
    QTest::mouseClick(s->btnOK, Qt::LeftButton);
    QVERIFY(!s->isVisible());
    // OK hands the path to the main window unchanged.
    QCOMPARE(form.edtOutputdir->text(), QStringLiteral("/no/such folder "));
    // OK writes the General keys only; the profile is written at exit.
    QCOMPARE(folder->read(QStringLiteral("Preferences.ini")),
             Lines({QStringLiteral("[Main]"), QStringLiteral("Keep Input Date=0"), QStringLiteral("Keep Task List=0"), QStringLiteral("Simultaneous=1"), QStringLiteral("Overwrite=1"), QStringLiteral("Auto Turn Off=0"),
                    QStringLiteral("Auto Exit=1"), QStringLiteral("Auto Open Dir=1"), QStringLiteral("Syn Mode=0"),
                    QStringLiteral("Output Path=/no/such folder ")}));
    // An edit of the path that is cancelled is gone at the next opening.
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    // On opening, the page takes its path from the main window's field.
    QCOMPARE(s->edtOutputDir->text(), QStringLiteral("/no/such folder "));
    s->edtOutputDir->setText(QStringLiteral("/elsewhere/"));
    s->chkTurnoff->setChecked(true);
    QTest::mouseClick(s->btnCancel, Qt::LeftButton);
    // The main window's field is changed while the page is closed. The next opening must show that
    // value, not the cancelled /elsewhere/.
    form.edtOutputdir->setText(QStringLiteral("/main/"));
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    QCOMPARE(s->edtOutputDir->text(), QStringLiteral("/main/"));
    // Cancel restores only the path. The Auto Turn Off box checked before Cancel is still checked
    // at the next opening.
    QVERIFY(s->chkTurnoff->isChecked());
    QTest::mouseClick(s->btnCancel, Qt::LeftButton);
}

void TestPreferences::otherLinesAreKept()
{
    // A comment line before any section, keys the program does not use, and a second section must
    // all survive the exit.
    const QByteArray file = Lines({QStringLiteral("; mine"), QStringLiteral("[Main]"), QStringLiteral("Version=3.1"),
                                   QStringLiteral("Profile=1"), QStringLiteral("Extra=x"), QStringLiteral("[Other]"),
                                   QStringLiteral("Key=v")});
    auto folder = MakeFolder(file);
    {
        TMainForm form(folder->path(), FServices->services, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.close();
    }
    // Only Profile Name is new beside the general keys. Profile=1 keeps its line, and its name,
    // Beta, is written as well.
    QCOMPARE(folder->read(QStringLiteral("Preferences.ini")),
             Lines({QStringLiteral("; mine"), QStringLiteral("[Main]"), QStringLiteral("Keep Input Date=0"), QStringLiteral("Keep Task List=0"), QStringLiteral("Simultaneous=1"), QStringLiteral("Overwrite=1"),
                    QStringLiteral("Auto Turn Off=0"), QStringLiteral("Auto Exit=0"), QStringLiteral("Auto Open Dir=1"),
                    QStringLiteral("Syn Mode=0"), QStringLiteral("Output Path=") + folder->path(), QStringLiteral("Profile Name=Beta"),
                    QStringLiteral("Version=3.1"), QStringLiteral("Profile=1"), QStringLiteral("Extra=x"),
                    QStringLiteral("[Other]"), QStringLiteral("Key=v")}));
}

void TestPreferences::simultaneousConversions_data()
{
    // Kept at least 1, so the expected values are at least 1 whatever the thread count call
    // reports.
    const int cores = std::max(1, QThread::idealThreadCount());
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("loaded");
    QTest::addColumn<int>("loadedDefault");
    QTest::newRow("missing") << QByteArray("[Main]\r\nOverwrite=1\r\n") << 1 << 1;
    QTest::newRow("stored") << QByteArray("[Main]\r\nSimultaneous=2\r\n[Default]\r\nSimultaneous=1\r\n")
                            << std::min(2, cores) << 1;
    QTest::newRow("from Default") << QByteArray("[Default]\r\nSimultaneous=2\r\n") << 1 << std::min(2, cores);
    QTest::newRow("below the range") << QByteArray("[Main]\r\nSimultaneous=0\r\n") << 1 << 1;
    // Values are held within 1 up to the number of cores: 0 becomes 1, and 999 becomes the core
    // count.
    QTest::newRow("above the cores") << QByteArray("[Main]\r\nSimultaneous=999\r\n") << cores << 1;
}

void TestPreferences::simultaneousConversions()
{
    QFETCH(QByteArray, file);
    QFETCH(int, loaded);
    QFETCH(int, loadedDefault);
    auto folder = MakeFolder(file);
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSettingForm *s = form.SettingForm;
    QCOMPARE(s->speSimultaneous->minimum(), 1);
    QCOMPARE(s->speSimultaneous->value(), loaded);
    QCOMPARE(s->General().simultaneous, loaded);
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    FServices->messages.answerYes = true;
    QTest::mouseClick(s->btnDefault, Qt::LeftButton);
    QCOMPARE(s->speSimultaneous->value(), loadedDefault);
    QTest::mouseClick(s->btnOK, Qt::LeftButton);
    // OK stores what is in force, in "Main".
    const QByteArray written = folder->read(QStringLiteral("Preferences.ini"));
    // Skipping one character past the header's "[" means the next "[" found is the start of the
    // following section. The slice then holds only the "Main" lines.
    const QByteArray fromMain = written.mid(written.indexOf("[Main]") + 1);
    const QByteArray mainSection = fromMain.left(fromMain.indexOf('[') < 0 ? fromMain.size() : fromMain.indexOf('['));
    QVERIFY(mainSection.contains("Simultaneous=" + QByteArray::number(loadedDefault) + "\r\n"));
}

void TestPreferences::keepInputDate_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("loaded");
    QTest::addColumn<bool>("loadedDefault");
    QTest::newRow("missing") << QByteArray("[Main]\r\nOverwrite=1\r\n") << false << false;
    // A "Default" value is used only by Load Default, not at start.
    QTest::newRow("stored") << QByteArray("[Main]\r\nKeep Input Date=1\r\n[Default]\r\nKeep Input Date=0\r\n") << true
                            << false;
    QTest::newRow("from Default") << QByteArray("[Default]\r\nKeep Input Date=1\r\n") << false << true;
    QTest::newRow("TRUE in other letters") << QByteArray("[main]\r\nKEEP INPUT DATE=TRUE\r\n") << true << false;
    // Unlike Overwrite, this key reads "yes" as false.
    QTest::newRow("yes is no yes/no value") << QByteArray("[Main]\r\nKeep Input Date=yes\r\n") << false << false;
}

void TestPreferences::keepInputDate()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, loaded);
    QFETCH(bool, loadedDefault);
    auto folder = MakeFolder(file);
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSettingForm *s = form.SettingForm;
    const QString caption = QStringLiteral("Keep the input's file date");
    QCOMPARE(s->chkKeepDate->text(), caption);
    QCOMPARE(s->chkKeepDate->accessibleName(), caption);
    QCOMPARE(s->chkKeepDate->isChecked(), loaded);
    const GeneralSettings &live = s->General();
    QCOMPARE(live.keepInputDate, loaded);
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    FServices->messages.answerYes = true;
    QTest::mouseClick(s->btnDefault, Qt::LeftButton);
    QCOMPARE(s->chkKeepDate->isChecked(), loadedDefault);
    // The user's click on the box, then OK: what is in force is stored in "Main".
    QTest::mouseClick(s->chkKeepDate, Qt::LeftButton, {}, QPoint(6, s->chkKeepDate->height() / 2));
    QCOMPARE(live.keepInputDate, !loadedDefault);
    QTest::mouseClick(s->btnOK, Qt::LeftButton);
    // The click toggled the box, so the stored value is the opposite of what Load Default gave.
    const QByteArray stored = QByteArray("Keep Input Date=") + (loadedDefault ? "0" : "1") + "\r\n";
    const QByteArray written = folder->read(QStringLiteral("Preferences.ini"));
    // The file may have "[main]" in small letters (the "TRUE in other letters" row). Lower-casing
    // an ASCII copy keeps the length, so the index still fits the original bytes.
    const QByteArray fromMain = written.mid(written.toLower().indexOf("[main]") + 1);
    const QByteArray mainSection = fromMain.left(fromMain.indexOf('[') < 0 ? fromMain.size() : fromMain.indexOf('['));
    QVERIFY2(mainSection.contains(stored), written.constData());
    form.close();
    TMainForm again(folder->path(), FServices->services, {});
    // A new form reads the stored value at construction, without being shown.
    QCOMPARE(again.SettingForm->chkKeepDate->isChecked(), !loadedDefault);
}

// A file that has every key written before this one: their lines stay as they are, and each still
// reads its own value. The new key goes in as every key written for the first time does, under the
// section's header, and stays on that line when it is written again.
void TestPreferences::keepInputDateJoinsAFileOfEarlierKeys()
{
    // One line for each key written before Keep Input Date, plus an unknown Version key, all with
    // values away from the defaults where they can be.
    const QStringList earlier{QStringLiteral("Profile=1"), QStringLiteral("Output Path=/main/"),
                              QStringLiteral("Syn Mode=2"), QStringLiteral("Auto Open Dir=0"),
                              QStringLiteral("Auto Exit=1"), QStringLiteral("Auto Turn Off=0"),
                              QStringLiteral("Overwrite=0"), QStringLiteral("Simultaneous=1"),
                              QStringLiteral("Keep Task List=1"), QStringLiteral("Version=3.1")};
    const QStringList after{QStringLiteral("[Default]"), QStringLiteral("Keep Input Date=1")};
    const QByteArray file = Lines(QStringList{QStringLiteral("[Main]")} + earlier + after);
    auto folder = MakeFolder(file);
    TMainForm form(folder->path(), FServices->services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    TSettingForm *s = form.SettingForm;
    // Keep Input Date=1 is only under "Default", so at start the box is unchecked.
    QVERIFY(!s->chkKeepDate->isChecked());
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    QTest::mouseClick(s->chkKeepDate, Qt::LeftButton, {}, QPoint(6, s->chkKeepDate->height() / 2));
    QTest::mouseClick(s->btnOK, Qt::LeftButton);
    QCOMPARE(folder->read(QStringLiteral("Preferences.ini")),
             Lines(QStringList{QStringLiteral("[Main]"), QStringLiteral("Keep Input Date=1")} + earlier + after));
    // Written again at exit, in its place (the profile's name, new to the file, goes above it).
    s->chkKeepDate->setChecked(false);
    // The box is unchecked without OK, so the page state written at exit is 0. It replaces the
    // line that OK put in, and Profile Name goes in above it.
    form.close();
    QCOMPARE(folder->read(QStringLiteral("Preferences.ini")),
             Lines(QStringList{QStringLiteral("[Main]"), QStringLiteral("Profile Name=Beta"),
                               QStringLiteral("Keep Input Date=0")}
                   + earlier + after));
    // Every earlier key is read back with its own value, which shows that the added lines did not
    // shift or hide any of them.
    TMainForm again(folder->path(), FServices->services, {});
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    const TSettingForm *t = again.SettingForm;
    QVERIFY(!t->chkKeepDate->isChecked());
    QCOMPARE(again.cmbProfile->currentIndex(), 1);
    QCOMPARE(again.edtOutputdir->text(), QStringLiteral("/main/"));
    QCOMPARE(t->cmbSyn->currentIndex(), 2);
    QVERIFY(!t->General().openDir && t->General().exit && !t->General().turnOff && t->General().rename());
    QCOMPARE(t->General().simultaneous, 1);
    QVERIFY(t->General().keepTaskList);
}

void TestPreferences::unreadablePreferencesShowErrorBox()
{
    // A folder in the file's place can be neither read nor written, whoever runs the test.
    auto folder = MakeFolder();
    const QString ini = folder->file(QStringLiteral("Preferences.ini"));
    TMainForm form(folder->path(), FServices->services, {});
    // The form is built while the empty file exists. It is then swapped for a folder of the same
    // name, so the read at show fails.
    QVERIFY(QFile::remove(ini));
    QVERIFY(QDir(folder->path()).mkdir(QStringLiteral("Preferences.ini")));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Exactly one error is reported, and its text names the file's path.
    QCOMPARE(FServices->messages.errors().size(), 1);
    QVERIFY2(FServices->messages.errors().constLast().contains(ini), qPrintable(FServices->messages.errors().constLast()));

    // OK: the main window already has the path, the file cannot take it, the dialog stays open.
    TSettingForm *s = form.SettingForm;
    QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
    s->edtOutputDir->setText(QStringLiteral("/typed/"));
    QTest::mouseClick(s->btnOK, Qt::LeftButton);
    QCOMPARE(FServices->messages.errors().size(), 2);
    QVERIFY(FServices->messages.errors().constLast().contains(ini));
    QCOMPARE(form.edtOutputdir->text(), QStringLiteral("/typed/"));
    // The failed write on OK is reported as a second error. The main window still takes the typed
    // path, and the dialog stays open.
    QVERIFY(s->isVisible());
    QTest::mouseClick(s->btnDefault, Qt::LeftButton);
    // Load Default also reports an error on the unreadable file.
    QCOMPARE(FServices->messages.errors().size(), 3);
    QTest::mouseClick(s->btnCancel, Qt::LeftButton);
    // Cancel still closes the page and gives input back to the main window.
    QVERIFY(form.InputEnabled());

    // Exit: reported, and the window closes all the same.
    form.close();
    // The exit's failed write is the fourth error. The window closes anyway, and the folder in the
    // file's place is left as it was.
    QCOMPARE(FServices->messages.errors().size(), 4);
    QVERIFY(!form.isVisible());
    QVERIFY(QFileInfo(ini).isDir());
}

TESSIVO_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
