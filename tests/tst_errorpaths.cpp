#include "app/TMainForm.h"
#include "platform/TessivoError.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "settings/TSettingForm.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QProcess>
#include <QPushButton>

#include <csignal>
#include <memory>

// Errors that user actions raise end in the error box of the window that ran them, once, with the
// text they always had; the windows work on afterwards. Any error that slipped past its handler
// would abort these tests (the application's last resort does so in debug builds).

namespace {

QByteArray Profile(const QString &codec, const QString &index)
{
    return QStringLiteral("[Main]\r\nPara=1\r\n0=Video Codec\r\n[Video Codec]\r\nSort=1\r\nCaption=%1,other,\r\n"
                          "Value=%1,other,\r\nIndex=%2\r\n")
        .arg(codec, index)
        .toUtf8();
}

// Alpha is a good profile; Bad's Index 2 is past its two items.
struct Fixture
{
    ProgramFolder folder{ProgramFolder::Transcoder::Fake};
    TestServices ts;
    std::unique_ptr<TMainForm> form;

    Fixture()
    {
        folder.write(QStringLiteral("Profiles/Alpha.apf"), Profile(QStringLiteral("alpha"), QStringLiteral("0")));
        folder.write(QStringLiteral("Profiles/Bad.apf"), Profile(QStringLiteral("bad"), QStringLiteral("2")));
        folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nProfile=0\r\n");
        form = std::make_unique<TMainForm>(folder.path(), ts.services, QStringList{});
    }
    ~Fixture()
    {
        // The temporary folder goes whatever its files' modes.
        QFile::setPermissions(preferences(), QFile::ReadOwner | QFile::WriteOwner);
    }

    QString preferences() const { return folder.file(QStringLiteral("Preferences.ini")); }
    bool readOnlyPreferences() const
    {
        return QFile::setPermissions(preferences(), QFile::ReadOwner | QFile::ReadGroup);
    }
    TSettingForm *settings() const { return form->SettingForm; }
    QString shownCodec() const
    {
        return TProfilePanel::RowValue(form->ProfilePanel->vleVideo, QStringLiteral("Video Codec"));
    }
};

// The actions, each through the real widgets.
enum class Action { MainProfile, SettingsOk, SettingsProfile, SaveAs, CloseWindow };

} // namespace

class TestErrorPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reportedOnceAndGoesOn_data();
    void reportedOnceAndGoesOn();
    void escapedErrorAbortsInDebug();
    void escapedErrorChild();
};

void TestErrorPaths::reportedOnceAndGoesOn_data()
{
    QTest::addColumn<Action>("action");
    // The message (<folder> the program folder), or its start where the system's reason follows.
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("exact");

    const QString permission = QStringLiteral("Cannot create file \"<folder>Preferences.ini\". Permission denied");
    const QString outOfRange = QStringLiteral("List index out of bounds (2)");
    QTest::newRow("main window's profile with Index past its items") << Action::MainProfile << outOfRange << true;
    QTest::newRow("Settings' OK, read-only preferences") << Action::SettingsOk << permission << true;
    QTest::newRow("Settings' profile with Index past its items") << Action::SettingsProfile << outOfRange << true;
    QTest::newRow("Save as... into a missing folder")
        << Action::SaveAs << QStringLiteral("Cannot create file \"<folder>missing/Copy.apf\". ") << false;
    QTest::newRow("closing the window, read-only preferences") << Action::CloseWindow << permission << true;
}

void TestErrorPaths::reportedOnceAndGoesOn()
{
    QFETCH(Action, action);
    QFETCH(QString, message);
    QFETCH(bool, exact);
    Fixture f;
    message.replace(QStringLiteral("<folder>"), f.folder.path());
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QVERIFY(Activate(f.form.get()));
    QCOMPARE(f.form->cmbProfile->currentText(), QStringLiteral("Alpha"));
    QVERIFY(f.ts.messages.errors().isEmpty());

    TSettingForm *s = f.settings();
    switch (action) {
    case Action::MainProfile:
        f.form->cmbProfile->setFocus();
        QTest::keyClick(f.form->cmbProfile, Qt::Key_Down);
        QCOMPARE(f.form->cmbProfile->currentText(), QStringLiteral("Bad"));
        break;
    case Action::SettingsOk:
        QVERIFY(f.readOnlyPreferences());
        QTest::mouseClick(f.form->bbtnSetting, Qt::LeftButton);
        QVERIFY(Activate(s));
        QTest::mouseClick(s->btnOK, Qt::LeftButton);
        // The failed save ends OK's work before the dialog closes.
        QVERIFY(s->isVisible());
        break;
    case Action::SettingsProfile:
        QTest::mouseClick(f.form->bbtnSetting, Qt::LeftButton);
        QVERIFY(Activate(s));
        s->cmbProfile->setFocus();
        QTest::keyClick(s->cmbProfile, Qt::Key_Down);
        QCOMPARE(s->cmbProfile->currentText(), QStringLiteral("Bad"));
        break;
    case Action::SaveAs:
        QTest::mouseClick(f.form->bbtnSetting, Qt::LeftButton);
        QVERIFY(Activate(s));
        f.ts.dialogs.fileToSave = f.folder.path() + QStringLiteral("missing/Copy.apf");
        QTest::mouseClick(s->btnSaveAs, Qt::LeftButton);
        break;
    case Action::CloseWindow:
        QVERIFY(f.readOnlyPreferences());
        QVERIFY(f.form->close());
        QVERIFY(!f.form->isVisible());
        break;
    }
    const QStringList errors = f.ts.messages.errors();
    QCOMPARE(errors.size(), 1);
    if (exact)
        QCOMPARE(errors.first(), message);
    else
        QVERIFY2(errors.first().startsWith(message), qPrintable(errors.first()));

    // The program goes on: the dialog closes, the window comes back and shows a good profile.
    if (s->isVisible()) {
        QTest::mouseClick(s->btnCancel, Qt::LeftButton);
        QVERIFY(!s->isVisible());
    }
    if (!f.form->isVisible()) {
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    }
    QVERIFY(f.form->InputEnabled());
    QVERIFY(Activate(f.form.get()));
    f.form->cmbProfile->setFocus();
    QTest::keyClick(f.form->cmbProfile, Qt::Key_Home);
    QCOMPARE(f.form->cmbProfile->currentText(), QStringLiteral("Alpha"));
    QCOMPARE(f.shownCodec(), QStringLiteral("alpha"));
    QCOMPARE(f.ts.messages.errors(), errors);
}

void TestErrorPaths::escapedErrorAbortsInDebug()
{
#ifdef NDEBUG
    QSKIP("Release builds log a missed error and go on.");
#endif
    // This same test program, running only the child below.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESSIVO_ESCAPE_CHILD"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // The test log carries the program's log lines.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("-nocrashhandler"), QStringLiteral("escapedErrorChild")});
    QVERIFY(child.waitForFinished(60000));
    const QString log = QString::fromLocal8Bit(child.readAll());
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(child.exitCode(), SIGABRT);
    QVERIFY2(log.contains(QStringLiteral("List index out of bounds (7)")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("QPushButton \"btnThrow\"")), qPrintable(log));
    QVERIFY2(!log.contains(QStringLiteral("still running")), qPrintable(log));
}

void TestErrorPaths::escapedErrorChild()
{
    if (!qEnvironmentVariableIsSet("TESSIVO_ESCAPE_CHILD"))
        QSKIP("Run by escapedErrorAbortsInDebug in a process of its own.");
    QPushButton button(QStringLiteral("Throw"));
    button.setObjectName(QStringLiteral("btnThrow"));
    // A slot that lets its error out, as no handler of the program may.
    connect(&button, &QPushButton::clicked, &button, [] { throw EListError(7); });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mouseClick(&button, Qt::LeftButton);
    qCritical("still running");
}

TESSIVO_TEST_MAIN(TestErrorPaths)
#include "tst_errorpaths.moc"
