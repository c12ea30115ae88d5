// Where the program keeps what it writes: beside the program while its folder can be written,
// in the user's own folders when it cannot.

#include "app/TMainForm.h"
#include "profiles/ProfileFile.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "settings/TSettingForm.h"
#include "storage/StorageLocations.h"
#include "tasks/TaskQueueKeeper.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QComboBox>
#include <QToolButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// A one-parameter profile; LF line ends show whether the program wrote the file back.
QByteArray Profile(const QByteArray &codec)
{
    // Caption lists the choices separated by commas, and Index=0 picks the first one, the codec
    // passed in. For example, Profile("alpha") offers alpha and other, so choosing other stores
    // Index=1.
    return "[Main]\nPara=1\n0=Video Codec\n[Video Codec]\nSort=1\nCaption=" + codec + ",other,\nIndex=0\n";
}

bool SetMode(const QString &path, mode_t mode)
{
    // Returns false instead of failing, so callers wrap it in QVERIFY. For example, 0555 removes
    // write permission for everyone.
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Every file below the folder with its content, to tell that nothing there changed.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are included, so a dot-file left beside the program also changes the
    // snapshot. Keys are full paths, so a new file in any subfolder adds a key.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        // A file that cannot be opened is recorded as <unreadable> rather than skipped, so it
        // still takes part in the comparison.
        files[path] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }
    return files;
}

QStringList Items(const QComboBox *box)
{
    // Items are kept in the box's order, so a comparison checks both the names and their order.
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

} // namespace

class TestUserStorage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writableByMode_data();
    void writableByMode();
    void readOnlyMount();
    void locationsFollowTheFolder_data();
    void locationsFollowTheFolder();
    void readOnlyProgramFolder();
    void firstStartKeepsTheQueue();
    void unusableConfigFolderIsReportedOnce_data();
    void unusableConfigFolderIsReportedOnce();
};

void TestUserStorage::writableByMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("writable");
    QTest::newRow("0755") << 0755 << true;
    QTest::newRow("0700") << 0700 << true;
    QTest::newRow("0555 (installed read-only)") << 0555 << false;
    // 0577 gives write permission to group and others but not to the owner, who runs the test, so
    // the folder must count as not writable.
    QTest::newRow("0577 (owner may not write)") << 0577 << false;
}

void TestUserStorage::writableByMode()
{
    QFETCH(int, mode);
    QFETCH(bool, writable);
    // The tests run as the folder's owner (root in CI, where the mode alone stops no write).
    QTemporaryDir dir;
    QVERIFY(SetMode(dir.path(), mode_t(mode)));
    QCOMPARE(FolderIsWritable(dir.path()), writable);
    // The mode is restored so that QTemporaryDir can remove the folder, and so the check on the
    // missing path runs under a known mode.
    QVERIFY(SetMode(dir.path(), 0755));
    // A path that does not exist counts as not writable.
    QVERIFY(!FolderIsWritable(dir.filePath(QStringLiteral("missing"))));
}

void TestUserStorage::readOnlyMount()
{
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath(QStringLiteral("ro"));
    QVERIFY(QDir().mkpath(mountPoint));
    // QProcess::execute returns the exit code, or a negative value when mount cannot be started.
    // Both a refused mount and a missing mount command therefore lead to the skip.
    if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("ro,size=1m,mode=0777"), QStringLiteral("tmpfs"), mountPoint})
        != 0)
        QSKIP("mounting a tmpfs needs the administrator");
    // Read before unmounting, because afterwards the path is an ordinary folder again.
    const bool writable = FolderIsWritable(mountPoint);
    QProcess::execute(QStringLiteral("umount"), {mountPoint});
    // Mode 0777, but the mount is read-only.
    QVERIFY(!writable);
}

void TestUserStorage::locationsFollowTheFolder_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("withVideos");
    QTest::newRow("writable program folder") << 0755 << true;
    QTest::newRow("read-only, with a video folder") << 0555 << true;
    QTest::newRow("read-only, no video folder") << 0555 << false;
}

void TestUserStorage::locationsFollowTheFolder()
{
    QFETCH(int, mode);
    QFETCH(bool, withVideos);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    QTemporaryDir home;
    const QString config = home.filePath(QStringLiteral("config"));
    if (withVideos)
        QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Videos")));
    // HOME and XDG_CONFIG_HOME are replaced only around StorageLocations::For, so the paths it
    // returns come from the temporary home. They are restored right after, so the comparisons
    // below and later tests see the original values.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    QVERIFY(SetMode(folder.path(), mode_t(mode)));
    // The locations are taken while the program folder has the row's mode. The mode is set back to
    // 0755 straight after, so the folder can be removed.
    const StorageLocations l = StorageLocations::For(folder.path());
    QVERIFY(SetMode(folder.path(), 0755));
    qputenv("HOME", oldHome);
    qputenv("XDG_CONFIG_HOME", oldConfig);

    // A writable folder keeps everything beside the program, the default output folder included.
    if (mode == 0755) {
        QVERIFY(!l.PerUser);
        QCOMPARE(l.PreferencesPath(), folder.file(QStringLiteral("Preferences.ini")));
        QCOMPARE(l.DefaultOutputFolder, folder.path());
        QCOMPARE(l.UserProfilesFolder(), folder.profiles());
        return;
    }
    QVERIFY(l.PerUser);
    QCOMPARE(l.ProgramFolder, folder.path());
    // With XDG_CONFIG_HOME at home/config, the user's data go below config/Tessivo. For example, a
    // home of /tmp/x gives /tmp/x/config/Tessivo/Preferences.ini.
    QCOMPARE(l.PreferencesPath(), config + QStringLiteral("/Tessivo/Preferences.ini"));
    QCOMPARE(l.UserProfilesFolder(), config + QStringLiteral("/Tessivo/Profiles/"));
    // Shipped profiles are still read from the program folder, while the user's own profiles live
    // in the config folder.
    QCOMPARE(l.ShippedProfilesFolder(), folder.profiles());
    // Output falls back to the home folder when there is no Videos folder. It ends in a slash
    // either way.
    QCOMPARE(l.DefaultOutputFolder, (withVideos ? home.filePath(QStringLiteral("Videos")) : home.path()) + QLatin1Char('/'));
}

void TestUserStorage::readOnlyProgramFolder()
{
    // A transcoder beside the program: its absence would be reported.
    ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    folder.write(QStringLiteral("Profiles/Alpha.apf"), Profile("alpha"));
    folder.write(QStringLiteral("Profiles/Beta.apf"), Profile("shipped beta"));
    // Version=3.0 reappears in the window title as V3.0 once these preferences are copied and
    // read.
    folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nVersion=3.0\r\n[Default]\r\nAuto Open Dir=1\r\n");
    QTemporaryDir user;
    const QString config = user.filePath(QStringLiteral("config/Tessivo/"));
    const QString output = user.filePath(QStringLiteral("Videos/"));
    // config ends in a slash, so appending Profiles gives config/Tessivo/Profiles.
    QVERIFY(QDir().mkpath(config + QStringLiteral("Profiles")) && QDir().mkpath(output));
    const auto writeOwn = [&](const QString &name, const QByteArray &content) {
        QFile f(config + QStringLiteral("Profiles/") + name);
        // Succeeds only when the file opens and every byte is written.
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
    };
    // The user's Beta wins over the shipped one.
    QVERIFY(writeOwn(QStringLiteral("Beta.apf"), Profile("own beta")));
    QVERIFY(writeOwn(QStringLiteral("mine.apf"), Profile("mine")));
    // The snapshot is taken before the folders are locked, so the final comparison covers every
    // file beside the program, the preferences included.
    const QMap<QString, QByteArray> shipped = Snapshot(folder.path());
    // Both folders are made read-only, since locking the parent alone would not stop a profile
    // inside Profiles from being rewritten.
    QVERIFY(SetMode(folder.profiles(), 0555) && SetMode(folder.path(), 0555));
    // ForUser takes the config and output folders directly rather than from the environment, so
    // this test leaves HOME alone.
    const StorageLocations locations = StorageLocations::ForUser(folder.path(), config, output);

    TestServices ts;
    {
        TMainForm form(locations, ts.services, {});
        // The first start copies the preferences kept beside the program.
        QVERIFY(QFile::exists(config + QStringLiteral("Preferences.ini")));
        QCOMPARE(form.windowTitle(), QStringLiteral("Tessivo V3.0"));
        // Beta is listed once although both folders hold it, and mine, which exists only in the
        // user folder, is listed too.
        QCOMPARE(Items(form.cmbProfile), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("mine")}));
        QCOMPARE(Items(form.SettingForm->cmbProfile), Items(form.cmbProfile));
        QCOMPARE(form.SettingForm->edtOutputDir->text(), output);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.edtOutputdir->text(), output);
        QCOMPARE(form.cmbProfile->currentText(), QStringLiteral("Alpha"));
        // Alpha's codec comes from the shipped file. Beta's value below shows that the user's file
        // is read in place of the shipped one.
        QCOMPARE(TProfilePanel::RowValue(form.ProfilePanel->vleVideo, QStringLiteral("Video Codec")), QStringLiteral("alpha"));
        form.cmbProfile->setCurrentIndex(1);
        // Setting the index is followed by an explicit cmbProfileChange call, which loads the
        // chosen profile into the panel.
        form.cmbProfileChange();
        QCOMPARE(TProfilePanel::RowValue(form.ProfilePanel->vleVideo, QStringLiteral("Video Codec")), QStringLiteral("own beta"));

        // OK on a shipped profile saves the user's own copy of it.
        form.cmbProfile->setCurrentIndex(0);
        form.cmbProfileChange();
        QTest::mouseClick(form.bbtnSetting, Qt::LeftButton);
        TSettingForm *s = form.SettingForm;
        QCOMPARE(s->cmbProfile->currentText(), QStringLiteral("Alpha"));
        s->vleVideo->SetValue(s->vleVideo->FindRow(QStringLiteral("Video Codec")), QStringLiteral("other"));
        QTest::mouseClick(s->btnOK, Qt::LeftButton);
        QFile own(config + QStringLiteral("Profiles/Alpha.apf"));
        QVERIFY(own.open(QIODevice::ReadOnly));
        // other is the second choice in Alpha's Caption, so the saved copy holds Index=1. The CRLF
        // ending shows the program wrote the file, since Profile writes LF only.
        QVERIFY(own.readAll().contains("Index=1\r\n"));
        QCOMPARE(TProfilePanel::RowValue(form.ProfilePanel->vleVideo, QStringLiteral("Video Codec")), QStringLiteral("other"));

        // "Save as..." opens among the user's profiles, and the copy is listed at once.
        QTest::mouseClick(form.bbtnSetting, Qt::LeftButton);
        // The recording dialogs answer with this path and note in lastSaveStart the folder the
        // dialog opened in.
        ts.dialogs.fileToSave = config + QStringLiteral("Profiles/New.apf");
        QTest::mouseClick(s->btnSaveAs, Qt::LeftButton);
        QCOMPARE(ts.dialogs.lastSaveStart, config + QStringLiteral("Profiles/"));
        QVERIFY(QFile::exists(ts.dialogs.fileToSave));
        const QStringList four{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("mine"), QStringLiteral("New")};
        QCOMPARE(Items(form.cmbProfile), four);
        QCOMPARE(Items(s->cmbProfile), four);
        // Saving under a new name leaves Alpha selected in both boxes.
        QCOMPARE(form.cmbProfile->currentText(), QStringLiteral("Alpha"));
        QCOMPARE(s->cmbProfile->currentText(), QStringLiteral("Alpha"));
        s->close();
        form.close();
    }
    // No message box was shown: a read-only program folder is expected here, not reported.
    QVERIFY(ts.messages.boxes.isEmpty());
    QFile prefs(config + QStringLiteral("Preferences.ini"));
    QVERIFY(prefs.open(QIODevice::ReadOnly));
    const QByteArray written = prefs.readAll();
    // The user's output folder, not the program folder, is stored as Output Path, with CRLF line
    // ends.
    QVERIFY2(written.contains("Output Path=" + QFile::encodeName(output) + "\r\n"), written.constData());
    // Values from the copied preferences survive the rewrite.
    QVERIFY(written.contains("Version=3.0\r\n") && written.contains("[Default]\r\n"));
    // Nothing beside the program was written, the shipped profiles not even written back.
    QCOMPARE(Snapshot(folder.path()), shipped);
    QVERIFY(SetMode(folder.path(), 0755) && SetMode(folder.profiles(), 0755));
}

void TestUserStorage::firstStartKeepsTheQueue()
{
    // The user's folder does not exist yet on a first start; the queue is kept from the start.
    ProgramFolder folder;
    QTemporaryDir user;
    const QString config = user.filePath(QStringLiteral("config/Tessivo/"));
    const StorageLocations locations = StorageLocations::ForUser(folder.path(), config, user.path() + QLatin1Char('/'));
    TestServices ts;
    TMainForm form(locations, ts.services, {});
    // The queue keeper is active right after construction, although the config folder did not
    // exist before.
    QVERIFY(form.TaskQueue->IsActive());
    // Building the form has created the config folder.
    QVERIFY(QFileInfo(config).isDir());
}

void TestUserStorage::unusableConfigFolderIsReportedOnce_data()
{
    QTest::addColumn<QString>("home");   // what the home folder is made
    QTest::addColumn<QString>("reason"); // the system's reason the box must give
    QTest::newRow("XDG_CONFIG_HOME names a file") << QStringLiteral("config is a file") << QStringLiteral("Not a directory");
    QTest::newRow("read-only home") << QStringLiteral("read-only") << QStringLiteral("Permission denied");
}

void TestUserStorage::unusableConfigFolderIsReportedOnce()
{
    QFETCH(QString, home);
    QFETCH(QString, reason);
    // An installed program: its folder cannot be written, so the user's folders are used.
    ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    QTemporaryDir user;
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(user.path()));
    if (home == QLatin1String("config is a file")) {
        QFile file(user.filePath(QStringLiteral("config")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty file stands where the config folder would be, so no folder below it can be
        // created.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(file.fileName()));
    } else {
        // Unset, so the config folder is looked for under the read-only HOME.
        qunsetenv("XDG_CONFIG_HOME");
        QVERIFY(SetMode(user.path(), 0555));
    }
    QVERIFY(SetMode(folder.path(), 0555));
    const StorageLocations locations = StorageLocations::For(folder.path());
    // Checked here so the rest of the test is known to take the per-user path.
    QVERIFY(locations.PerUser);

    TestServices ts;
    {
        TMainForm form(locations, ts.services, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The Settings dialog's OK keeps nothing either, and says nothing again.
        QTest::mouseClick(form.tbtnSetting, Qt::LeftButton);
        QTest::mouseClick(form.SettingForm->btnOK, Qt::LeftButton);
        form.close();
    }
    // Modes and environment are restored before the checks, so a failed comparison below still
    // leaves the folders removable.
    QVERIFY(SetMode(folder.path(), 0755) && SetMode(user.path(), 0755));
    qputenv("HOME", oldHome);
    // An unset variable is unset again rather than set to an empty value. qgetenv returns a null
    // array only when the variable was unset.
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);

    QStringList texts;
    for (const RecordingMessages::Box &box : std::as_const(ts.messages.boxes))
        texts << box.text;
    // Exactly one box over the whole run: start, the Settings OK, and closing together.
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.first().contains(locations.PreferencesPath()) && texts.first().contains(reason), qPrintable(texts.first()));
    // Nothing was made in the home folder.
    QCOMPARE(QDir(user.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             home == QLatin1String("config is a file") ? QStringList{QStringLiteral("config")} : QStringList());
}

TESSIVO_TEST_MAIN(TestUserStorage)
#include "tst_userstorage.moc"
