/*
 * Tests GeneralSettings as a value that is read from and written to Preferences.ini in a throwaway
 * program folder. Load and LoadDefault fill a std::optional from the [Main] or [Default] section,
 * fall back to defaults for missing or unreadable keys, and keep Simultaneous between one and
 * MostSimultaneous. Save rewrites present keys in place and puts new ones under the header, and a
 * save followed by a load must give back an equal value. Load must have filled its result before
 * it throws on a file it cannot write. RunOptions must map the settings onto the ConversionOptions
 * of a run.
 */
#include "platform/TessivoError.h"
#include "settings/GeneralSettings.h"
#include "storage/StorageLocations.h"
#include "storage/TNewInifile.h"
#include "tests/support/CoreTestApplication.h"
#include "tests/support/ProgramFolder.h"

#include <QFile>
#include <QTest>

#include <memory>

// Lets the value travel in data columns; QCOMPARE on it also needs GeneralSettings to have
// operator==.
Q_DECLARE_METATYPE(GeneralSettings)

// The General settings as a value against the preferences file: what each key gives, what is
// written back, byte for byte, and what a run takes from them.
class TestGeneralSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadReadsTheKeys_data();
    void loadReadsTheKeys();
    void saveWritesTheKeys_data();
    void saveWritesTheKeys();
    void savedSettingsLoadAgain_data();
    void savedSettingsLoadAgain();
    void unwritableFileStillGivesWhatWasRead();
    void runOptionsFollowTheSettings();
};

namespace {

// Builds a value field by field in argument order, so that each data row fits on one line; syn
// goes to synMode, keepTasks to keepTaskList and keepDate to keepInputDate.
GeneralSettings Settings(const QString &outputPath, int syn, bool openDir, bool exit, bool turnOff, bool overwrite,
                         int simultaneous, bool keepTasks, bool keepDate)
{
    GeneralSettings s;
    s.outputPath = outputPath;
    s.synMode = syn;
    s.openDir = openDir;
    s.exit = exit;
    s.turnOff = turnOff;
    s.overwrite = overwrite;
    s.simultaneous = simultaneous;
    s.keepTaskList = keepTasks;
    s.keepInputDate = keepDate;
    return s;
}

// Used both inside the file's bytes and as the expected outputPath, so the row "every key" expects
// exactly the text it wrote.
const QByteArray Path = "/out/";

} // namespace

void TestGeneralSettings::loadReadsTheKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("defaults"); // Load Default instead of Load
    QTest::addColumn<GeneralSettings>("expected");
    // This bound depends on the machine, so the row for Simultaneous=999 expects it rather than a
    // fixed number.
    const int most = GeneralSettings::MostSimultaneous();
    // The program folder stands in for a missing "Output Path"; the tests fill it in.
    QTest::newRow("no file: the defaults")
        << QByteArray() << false << Settings({}, 0, true, false, false, true, 1, false, false);
    // With no file, the only difference from Load is openDir, which is false here and true for
    // Load.
    QTest::newRow("Load Default: no folder to open")
        << QByteArray() << true << Settings({}, 0, false, false, false, true, 1, false, false);
    QTest::newRow("every key") << QByteArray(
        "[Main]\r\nOutput Path=" + Path
        + "\r\nSyn Mode=2\r\nAuto Open Dir=0\r\nAuto Exit=1\r\n"
          "Auto Turn Off=1\r\nOverwrite=0\r\nSimultaneous=1\r\nKeep Task List=1\r\nKeep Input Date=1\r\n")
                               << false << Settings(Path, 2, false, true, true, false, 1, true, true);
    QTest::newRow("Load Default reads its own section")
        << QByteArray("[Main]\r\nAuto Exit=1\r\n[Default]\r\nOutput Path=/d/\r\nAuto Open Dir=1\r\nOverwrite=0\r\n")
        << true << Settings(QStringLiteral("/d/"), 0, true, false, false, false, 1, false, false);
    // 3 is read as -1, the value that chooses no mode, while 0 to 2 are kept as written.
    QTest::newRow("a Syn Mode outside the list chooses none")
        << QByteArray("[Main]\r\nSyn Mode=3\r\n") << false
        << Settings({}, -1, true, false, false, true, 1, false, false);
    QTest::newRow("a word is not a yes/no: the default")
        << QByteArray("[Main]\r\nOverwrite=yes\r\nAuto Open Dir=no\r\n") << false
        << Settings({}, 0, true, false, false, true, 1, false, false);
    QTest::newRow("no conversions at all is one") << QByteArray("[Main]\r\nSimultaneous=0\r\n") << false
                                                  << Settings({}, 0, true, false, false, true, 1, false, false);
    QTest::newRow("more conversions than cores: one per core")
        << QByteArray("[Main]\r\nSimultaneous=999\r\n") << false
        << Settings({}, 0, true, false, false, true, most, false, false);
}

void TestGeneralSettings::loadReadsTheKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, defaults);
    QFETCH(GeneralSettings, expected);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    // Only a null array, which the rows use for no file, leaves the folder without Preferences.ini
    // before the load.
    if (!file.isNull())
        folder.write(QStringLiteral("Preferences.ini"), file);
    const StorageLocations locations = StorageLocations::BesideProgram(folder.path());
    // An empty expected path stands for the default output folder, which is known only once the
    // locations for this folder exist.
    if (expected.outputPath.isEmpty())
        expected.outputPath = locations.DefaultOutputFolder;
    std::optional<GeneralSettings> read;
    (defaults ? GeneralSettings::LoadDefault : GeneralSettings::Load)(locations, read);
    QVERIFY(read.has_value());
    QCOMPARE(*read, expected);
    // Reading leaves the file's content as it was (a missing file is made, empty).
    QCOMPARE(folder.read(QStringLiteral("Preferences.ini")), file.isNull() ? QByteArray() : file);
}

void TestGeneralSettings::saveWritesTheKeys_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<GeneralSettings>("settings");
    QTest::addColumn<QByteArray>("written");
    // Save writes these keys in the reverse of this order, after Output Path: Syn Mode first, then
    // Auto Open Dir and the rest, and Keep Input Date last.
    const QByteArray flags =
        "Keep Input Date=1\r\nKeep Task List=0\r\nSimultaneous=1\r\nOverwrite=0\r\nAuto Turn Off=0\r\n"
        "Auto Exit=1\r\nAuto Open Dir=0\r\nSyn Mode=-1\r\n";
    const GeneralSettings some = Settings(QStringLiteral("/out"), -1, false, true, false, false, 1, false, true);
    // Each key written for the first time goes in under the header: the last written comes first.
    QTest::newRow("new file") << QByteArray() << some << QByteArray("[Main]\r\n" + flags + "Output Path=/out\r\n");
    // Here the comment line and Version survive, the six keys already in [Main] are rewritten
    // where they stood, and the three missing ones, Simultaneous, Keep Task List and Keep Input
    // Date, land right under the header; [Default] keeps its own Overwrite=1.
    QTest::newRow("keys keep their lines, other lines stay")
        << QByteArray("; mine\r\n[Main]\r\nVersion=2.5\r\nOutput Path=/old/\r\nSyn Mode=1\r\nAuto Open Dir=1\r\n"
                      "Auto Exit=0\r\nAuto Turn Off=0\r\nOverwrite=1\r\n[Default]\r\nOverwrite=1\r\n")
        << some
        << QByteArray("; mine\r\n[Main]\r\nKeep Input Date=1\r\nKeep Task List=0\r\nSimultaneous=1\r\nVersion=2.5\r\n"
                      "Output Path=/out\r\nSyn Mode=-1\r\nAuto Open Dir=0\r\nAuto Exit=1\r\nAuto Turn Off=0\r\n"
                      "Overwrite=0\r\n[Default]\r\nOverwrite=1\r\n");
}

void TestGeneralSettings::saveWritesTheKeys()
{
    QFETCH(QByteArray, file);
    QFETCH(GeneralSettings, settings);
    QFETCH(QByteArray, written);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    if (!file.isNull())
        folder.write(QStringLiteral("Preferences.ini"), file);
    settings.Save(StorageLocations::BesideProgram(folder.path()));
    QCOMPARE(folder.read(QStringLiteral("Preferences.ini")), written);
}

void TestGeneralSettings::savedSettingsLoadAgain_data()
{
    QTest::addColumn<GeneralSettings>("settings");
    QTest::newRow("defaults") << GeneralSettings();
    // A folder with blanks must come back exactly as written.
    QTest::newRow("every flag turned") << Settings(QStringLiteral("/a folder/with blanks/"), 1, false, true, true,
                                                   false, 1, true, true);
    // -1 must survive the round trip, and a relative output path is kept as it is rather than
    // replaced by the default folder.
    QTest::newRow("no synchronization mode")
        << Settings(QStringLiteral("relative"), -1, true, false, false, true, 1, false, false);
    QTest::newRow("every core") << Settings(QStringLiteral("/x/"), 2, true, false, false, true,
                                            GeneralSettings::MostSimultaneous(), false, false);
}

void TestGeneralSettings::savedSettingsLoadAgain()
{
    QFETCH(GeneralSettings, settings);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const StorageLocations locations = StorageLocations::BesideProgram(folder.path());
    settings.Save(locations);
    std::optional<GeneralSettings> read;
    GeneralSettings::Load(locations, read);
    QVERIFY(read.has_value());
    QCOMPARE(*read, settings);
}

void TestGeneralSettings::unwritableFileStillGivesWhatWasRead()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nAuto Exit=1\r\n");
    // The file is readable but not writable by its owner, so Load can read Auto Exit but throws
    // EFCreateError when it writes the file; the check after the throw shows the optional was
    // already filled.
    QFile::setPermissions(path, QFile::ReadOwner);
    std::optional<GeneralSettings> read;
    QVERIFY_THROWS_EXCEPTION(EFCreateError,
                             GeneralSettings::Load(StorageLocations::BesideProgram(folder.path()), read));
    QVERIFY(read.has_value() && read->exit);
}

void TestGeneralSettings::runOptionsFollowTheSettings()
{
    // Each pass feeds the same flag to overwrite and to keepInputDate, so both values of each
    // mapping are seen: rename is the inverse of overwrite, and keepInputDate is passed through.
    for (const bool overwrite : {true, false}) {
        GeneralSettings s = Settings(QStringLiteral("/page/"), 0, true, false, false, overwrite, 2, false, overwrite);
        // The settings' own outputPath, /page/, must not reach the options; the second argument,
        // the main window's folder, does.
        const ConversionOptions options = s.RunOptions(QStringLiteral("/t/wmaspi.dll"), QStringLiteral("/main/"));
        QCOMPARE(options.transcoderPath, QStringLiteral("/t/wmaspi.dll"));
        // The run writes where the main window's box says, not the page's own path.
        QCOMPARE(options.outputFolder, QStringLiteral("/main/"));
        QCOMPARE(options.rename, !overwrite);
        QCOMPARE(options.simultaneous, 2);
        QCOMPARE(options.keepInputDate, overwrite);
    }
}

TESSIVO_CORE_TEST_MAIN(TestGeneralSettings)
#include "tst_generalsettings.moc"
