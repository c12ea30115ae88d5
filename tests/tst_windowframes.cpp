// Runs on a real X server with openbox managing the windows (tests/WithWindowManager.sh): what the
// window manager makes of the dialogs' title bars and of the main window's toolbar.
#include "app/TMainForm.h"
#include "platform/QtServices.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TSizeForm.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {

// "Video Size" stored on "Custom Size": showing the profile opens the size dialog.
const QByteArray CustomProfile = "[Main]\r\nType=mp4\r\nPara=1\r\n0=Video Size\r\n"
                                 "[Video Size]\r\nSort=1\r\nList=1\r\nCaption=Original Size,Custom Size,\r\n"
                                 "Value=,,\r\nIndex=1\r\n";

// "Target Size" stored on "Custom size": showing the profile opens the target size dialog.
const QByteArray TargetProfile = "[Main]\r\nType=mp4\r\nPara=1\r\n0=Target Size\r\n"
                                 "[Target Size]\r\nSort=1\r\nList=1\r\nCaption=Off,Custom size,\r\n"
                                 "Value=,,\r\nIndex=1\r\n";

// One property as xprop prints it for the arguments naming a window: the text after
// "NAME(TYPE) = " or "NAME(TYPE): ", empty while unset.
QString XProperty(const QStringList &window, const char *name)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), QStringList(window) << QLatin1String(name));
    if (!xprop.waitForFinished(10000))
        return {};
    const QString line = QString::fromLocal8Bit(xprop.readAllStandardOutput()).trimmed();
    const qsizetype type = line.indexOf(QLatin1String(")"));
    if (type < 0 || !line.startsWith(QLatin1String(name) + QLatin1Char('(')))
        return {};
    const QString rest = line.mid(type + 1);
    if (rest.startsWith(QLatin1String(" = ")))
        return rest.mid(3);
    return rest.startsWith(QLatin1String(": ")) ? rest.mid(2) : QString();
}

QString WindowProperty(const QWidget *window, const char *name)
{
    return XProperty({QStringLiteral("-id"), QString::number(window->winId())}, name);
}

// The name the running window manager gives itself on its check window; empty without one.
QString WindowManagerName()
{
    // "window id # 0x400001"
    const QString check = XProperty({QStringLiteral("-root")}, "_NET_SUPPORTING_WM_CHECK");
    const QString id = check.section(QLatin1Char('#'), 1).trimmed();
    if (id.isEmpty())
        return {};
    QString name = XProperty({QStringLiteral("-id"), id}, "_NET_WM_NAME");
    return name.remove(QLatin1Char('"'));
}

} // namespace

class TestWindowFrames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fixedDialogsCannotBeResized_data();
    void fixedDialogsCannotBeResized();
    void messageBoxCannotBeMaximised();
    void toolbarKeepsItsHeight();
};

void TestWindowFrames::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // The window manager may still be starting.
    QTRY_COMPARE_WITH_TIMEOUT(WindowManagerName(), QStringLiteral("Openbox"), 15000);
}

void TestWindowFrames::fixedDialogsCannotBeResized_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::newRow("size dialog") << QStringLiteral("SizeForm");
    QTest::newRow("target size dialog") << QStringLiteral("TargetSizeForm");
    QTest::newRow("settings dialog") << QStringLiteral("SettingForm");
    QTest::newRow("about box") << QStringLiteral("AboutForm");
}

void TestWindowFrames::fixedDialogsCannotBeResized()
{
    QFETCH(QString, dialog);
    ProgramFolder folder{ProgramFolder::Transcoder::Fake};
    const QString profile = folder.write(QStringLiteral("Profiles/Custom.apf"), CustomProfile);
    folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nProfile=-1\r\n");
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *window = form.findChild<QWidget *>(dialog);
    QVERIFY(window);
    const QSize size = window->size();

    if (dialog == QLatin1String("SizeForm"))
        form.ProfilePanel->ShowProfile(profile);
    else if (dialog == QLatin1String("TargetSizeForm"))
        form.ProfilePanel->ShowProfile(folder.write(QStringLiteral("Profiles/Target.apf"), TargetProfile));
    else
        QTest::mouseClick(dialog == QLatin1String("SettingForm") ? form.tbtnSetting : form.tbtnAbout, Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // The widget's native window is the one on screen.
    QCOMPARE(window->winId(), window->windowHandle()->winId());

    // Openbox lists what the user may do with a window once it manages it; the title bar's
    // buttons follow that list.
    QString actions;
    QTRY_VERIFY_WITH_TIMEOUT((actions = WindowProperty(window, "_NET_WM_ALLOWED_ACTIONS")).contains(
                                 QLatin1String("_NET_WM_ACTION_CLOSE")),
                             10000);
    QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")), qPrintable(actions));
    QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_RESIZE")), qPrintable(actions));
    QVERIFY2(actions.contains(QLatin1String("_NET_WM_ACTION_MOVE")), qPrintable(actions));

    // Still a framed dialog with a title bar: left, right, top, bottom.
    const QStringList extents = WindowProperty(window, "_NET_FRAME_EXTENTS").split(QLatin1String(", "));
    QCOMPARE(extents.size(), 4);
    QVERIFY2(extents.at(2).toInt() > 10, qPrintable(extents.join(QLatin1Char(' '))));
    QVERIFY(WindowProperty(window, "_NET_WM_WINDOW_TYPE").contains(QLatin1String("_NET_WM_WINDOW_TYPE_DIALOG")));

    // It takes the keyboard at once and keeps its size.
    QTRY_VERIFY(window->isActiveWindow());
    if (dialog != QLatin1String("AboutForm"))
        QCOMPARE(window->size(), size);

    window->close();
    QTRY_VERIFY(form.InputEnabled());
}

void TestWindowFrames::messageBoxCannotBeMaximised()
{
    QtMessages messages;
    QString actions;
    bool active = false;
    // The box waits for its answer: it is looked at once the window manager has it, then answered.
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box)
            return;
        const QString now = WindowProperty(box, "_NET_WM_ALLOWED_ACTIONS");
        if (!now.contains(QLatin1String("_NET_WM_ACTION_CLOSE")) || !box->isActiveWindow())
            return;
        actions = now;
        active = true;
        poll.stop();
        QTest::keyClick(box, Qt::Key_Return);
    });
    poll.start(50);
    QTimer::singleShot(20000, &poll, [&] {
        poll.stop();
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    QVERIFY(messages.askYesNo(nullptr, QStringLiteral("Tessivo"), QStringLiteral("Go on?"),
                              IMessages::DefaultAnswer::Yes));
    QVERIFY(active);
    QVERIFY2(!actions.contains(QLatin1String("_NET_WM_ACTION_MAXIMIZE")), qPrintable(actions));
}

void TestWindowFrames::toolbarKeepsItsHeight()
{
    ProgramFolder folder{ProgramFolder::Transcoder::Fake};
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.Toolbar1->height(), 75);
    QCOMPARE(form.tbtnStart->size(), QSize(56, 54));
}

TESSIVO_TEST_MAIN(TestWindowFrames)
#include "tst_windowframes.moc"
