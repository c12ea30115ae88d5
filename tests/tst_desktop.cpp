/*
 * Exercises the desktop program's main window, its single-instance hand-over over D-Bus, its
 * logind sleep inhibitor, its desktop notifier and the built program run as a child process.
 * Window builds an offscreen TMainForm over a program folder and recording TestServices.
 * PrivateBus runs a dbus-daemon whose address initTestCase exports as DBUS_SYSTEM_BUS_ADDRESS
 * before any test runs. MockService runs a python3-dbusmock template on a bus and exposes its call
 * log. Tests that need the session bus skip when it is not connected, and tests that run the
 * program take its path from TESSIVO_PROGRAM.
 */
#include "app/TMainForm.h"
#include "app/TConversionRun.h"
#include "platform/DesktopNotifier.h"
#include "platform/LogindSleepInhibitor.h"
#include "platform/QtServices.h"
#include "platform/SingleInstance.h"
#include "preview/TPreviewPanel.h"
#include "settings/TSettingForm.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskQueueFile.h"
#include "tests/support/AddEnded.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <csignal>

namespace {

// A main window on a program folder with the fake transcoder, shown in the offscreen platform.
struct Window
{
    // Members are built in declaration order, so ts and folder exist before the form that takes
    // folder.path() and ts.services. The form starts with an empty argument list and must be
    // exposed before key events or focus changes can reach it.
    Window()
        : folder(ProgramFolder::Transcoder::Fake)
    {
        form = std::make_unique<TMainForm>(folder.path(), ts.services, QStringList());
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    // Takes the focus away from the window (the user is elsewhere) or gives it back.
    void setActive(bool active)
    {
        // Activation is waited for because key clicks and the tab chain act on the active window.
        // For false, a second top-level widget is shown and activated, and QTRY_VERIFY polls until
        // it holds the focus. A new call replaces, and so destroys, any earlier helper widget.
        if (active) {
            form->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(form.get()));
        } else {
            other = std::make_unique<QWidget>();
            other->show();
            other->activateWindow();
            QTRY_VERIFY(other->isActiveWindow());
            QVERIFY(!form->isActiveWindow());
        }
    }

    // Creates the parent folders first, so names with a folder part such as "sub/c.avi" work. With
    // no content the file is left empty. Returns the absolute path inside the inputs folder.
    QString file(const QString &name, const QByteArray &content = QByteArray())
    {
        QDir().mkpath(QFileInfo(in.filePath(name)).absolutePath());
        QFile f(in.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return in.filePath(name);
    }
    // Reads the display text of column 0 for every row of the task list's model. The tests compare
    // it with absolute input paths, so the result is the rows' inputs in order.
    QStringList captions() const
    {
        QStringList list;
        for (int row = 0; row < form->ltvTask->model()->rowCount(); ++row)
            list << form->ltvTask->model()->index(row, 0).data().toString();
        return list;
    }

    // Recording services handed to the form; the tests read what they captured, such as sleep
    // holds, shown notifications, message boxes, opened dialogs and desktop opens.
    TestServices ts;
    ProgramFolder folder;
    // in holds the input files a test creates, and out is set as the output folder for runs; both
    // are removed with the Window.
    QTemporaryDir in;
    QTemporaryDir out;
    // Declared after the services and folders it uses, so it is destroyed before them; other,
    // declared last, is destroyed first of all.
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<QWidget> other;
};

// A D-Bus daemon of the test's own, standing in for the system bus.
struct PrivateBus
{
    // Runs dbus-daemon with its session configuration in the foreground and has it print its
    // address on standard output. The first line is read within 10 s; address stays empty when
    // nothing arrives, which initTestCase checks.
    PrivateBus()
    {
        daemon.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (daemon.waitForReadyRead(10000))
            address = QString::fromUtf8(daemon.readLine()).trimmed();
    }
    // Killed and waited for, so the daemon does not outlive the test binary.
    ~PrivateBus()
    {
        daemon.kill();
        daemon.waitForFinished();
    }
    QProcess daemon;
    QString address;
};

// A mocked service from python3-dbusmock's templates; its calls are logged to a file.
struct MockService
{
    // For a system mock, the child's DBUS_SYSTEM_BUS_ADDRESS points at busAddress, so dbusmock's
    // --system registers there; a session mock inherits this process's environment and ignores
    // busAddress. The temporary log is opened first so that it exists and has a name to pass with
    // -l. The constructor then polls up to 200 times at 50 ms, about 10 s, for name on bus, which
    // must be a connection to the same bus. ready records whether the name appeared.
    MockService(const QString &templateName, const QString &busAddress, bool system, const QString &name,
                QDBusConnection bus)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (system)
            env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
        mock.setProcessEnvironment(env);
        log.open();
        mock.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), system ? QStringLiteral("--system") : QStringLiteral("--session"),
                    QStringLiteral("-t"), templateName, QStringLiteral("-l"), log.fileName()});
        for (int i = 0; i < 200 && !bus.interface()->isServiceRegistered(name); ++i)
            QTest::qWait(50);
        ready = bus.interface()->isServiceRegistered(name);
    }
    // Terminated and waited for, so the mock and its bus name are gone before the next test.
    ~MockService()
    {
        mock.terminate();
        mock.waitForFinished();
    }
    // Rereads the whole log on each call, so callers can poll it until a method name shows up.
    QByteArray ReadLog() const
    {
        QFile f(log.fileName());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

    QTemporaryFile log;
    QProcess mock;
    bool ready = false;
};

// Empty when TESSIVO_PROGRAM is unset, and then the QProcess starts below fail.
QString ProgramPath()
{
    return qEnvironmentVariable("TESSIVO_PROGRAM");
}

} // namespace

// QtTest runs the private slots in declaration order, and each data-driven slot takes its rows
// from the matching _data slot.
class DesktopTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keyboardCommands_data();
    void keyboardCommands();
    void previewButtonsTakeTabFocus();
    void runHoldsSleepAndTellsAnUnwatchedEnd_data();
    void runHoldsSleepAndTellsAnUnwatchedEnd();
    void laterStartHandsItsInputsOver_data();
    void laterStartHandsItsInputsOver();
    void offeredInputsWaitForTheRunsEnd();
    void startRunsAloneWhenTheHandOverFails();
    void closingWindowGivesTheNameUp();
    void sleepInhibitorThroughLogind();
    void notificationThroughTheDesktop();
    void enterAnswersAQuestionWithItsDefault_data();
    void enterAnswersAQuestionWithItsDefault();
    void answersWithoutADisplay_data();
    void answersWithoutADisplay();
    void terminationSignalEndsALongAdd_data();
    void terminationSignalEndsALongAdd();

private:
    // Created in initTestCase and kept for the whole test object, so the system-bus address stays
    // valid for every later test.
    std::unique_ptr<PrivateBus> FSystemBus;
};

void DesktopTest::initTestCase()
{
    // The system bus of this process is ours before anything asks for it.
    FSystemBus = std::make_unique<PrivateBus>();
    // Fails the whole run when dbus-daemon printed no address within 10 s.
    QVERIFY(!FSystemBus->address.isEmpty());
    // Set in this process's environment, so child processes started later from the system
    // environment, such as the program in terminationSignalEndsALongAdd, see the private daemon as
    // their system bus.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", FSystemBus->address.toUtf8());
}

// Key and modifiers are stored as int and cast back in the test. running puts the form in its
// command-disabled state before the key is pressed. helpOpened expects the help file among the
// paths the desktop opened, dialogsOpened counts opened dialogs, and closed expects the window to
// be hidden. For example, Ctrl+O opens one dialog when idle and none while disabled, while F1
// opens help in both states.
void DesktopTest::keyboardCommands_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("helpOpened");
    QTest::addColumn<int>("dialogsOpened");
    QTest::addColumn<bool>("closed");

    QTest::newRow("F1 opens Help") << int(Qt::Key_F1) << int(Qt::NoModifier) << false << true << 0 << false;
    QTest::newRow("F1 during a run") << int(Qt::Key_F1) << int(Qt::NoModifier) << true << true << 0 << false;
    QTest::newRow("Ctrl+O adds files") << int(Qt::Key_O) << int(Qt::ControlModifier) << false << false << 1 << false;
    QTest::newRow("Ctrl+O during a run does nothing") << int(Qt::Key_O) << int(Qt::ControlModifier) << true << false << 0 << false;
    QTest::newRow("Ctrl+Q closes the window") << int(Qt::Key_Q) << int(Qt::ControlModifier) << false << false << 0 << true;
    QTest::newRow("O alone is no command") << int(Qt::Key_O) << int(Qt::NoModifier) << false << false << 0 << false;
}

void DesktopTest::keyboardCommands()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, running);
    QFETCH(bool, helpOpened);
    QFETCH(int, dialogsOpened);
    QFETCH(bool, closed);

    Window w;
    w.setActive(true);
    // DisableCommands is called directly, with no conversion started; in these rows Ctrl+O must be
    // ignored while F1 still opens help.
    if (running)
        w.form->DisableCommands();
    QTest::keyClick(w.form.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(w.ts.desktop.opened.contains(w.form->HelpFilePath), helpOpened);
    QCOMPARE(w.ts.dialogs.openCount, dialogsOpened);
    // Ctrl+Q shows up as the window no longer being visible.
    QCOMPARE(w.form->isVisible(), !closed);
}

// Presses Tab 100 times from the task list and records every widget that gets the focus, so each
// preview button must lie on the tab chain within 100 steps. A missing button's object name
// becomes the failure message.
void DesktopTest::previewButtonsTakeTabFocus()
{
    Window w;
    w.setActive(true);
    w.form->ltvTask->setFocus();
    QList<QWidget *> reached;
    for (int i = 0; i < 100; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    for (QWidget *button : {static_cast<QWidget *>(w.form->Preview->sbtnPlay), static_cast<QWidget *>(w.form->Preview->sbtnPause),
                            static_cast<QWidget *>(w.form->Preview->sbtnStop)})
        QVERIFY2(reached.contains(button), qPrintable(button->objectName()));
    // A focused preview button is pressed with the space bar: Play selects the first row.
    w.file(QStringLiteral("a.mp4"));
    // AddEnded is checked so that the row exists before the selection is cleared.
    w.form->AddTaskFiles({w.in.filePath(QStringLiteral("a.mp4"))});
    QVERIFY(AddEnded(*w.form));
    w.form->ltvTask->clearSelection();
    w.form->Preview->sbtnPlay->setFocus();
    // With no selection, a space-key press on the focused Play button must select row 0.
    QTest::keyClick(w.form->Preview->sbtnPlay, Qt::Key_Space);
    QVERIFY(w.form->ltvTask->isRowSelected(0));
}

// inputs are file names in the inputs folder, and watched decides whether the window keeps the
// focus. notifications lists each shown notification as its title and body separated by "|", and
// simultaneous is how many tasks run at once. In "one failed", a.mp4 converts while bad.mp4 fails
// through the transcoder script, giving "Completed: 1, failed: 1". In the last row, b.mp4 finishes
// while hang.mp4 is stopped, so one task completes.
void DesktopTest::runHoldsSleepAndTellsAnUnwatchedEnd_data()
{
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("watched");
    QTest::addColumn<QString>("ending"); // "finish", "stop" or "close"
    QTest::addColumn<QStringList>("notifications");
    QTest::addColumn<int>("simultaneous");

    const QStringList two = {QStringLiteral("a.mp4"), QStringLiteral("b.mp4")};
    QTest::newRow("unwatched, all converted")
        << two << false << "finish" << QStringList{QStringLiteral("Conversion finished|Completed: 2, failed: 0")} << 1;
    QTest::newRow("unwatched, one failed")
        << QStringList{QStringLiteral("a.mp4"), QStringLiteral("bad.mp4")} << false << "finish"
        << QStringList{QStringLiteral("Conversion finished|Completed: 1, failed: 1")} << 1;
    QTest::newRow("watched: no notification") << two << true << "finish" << QStringList() << 1;
    QTest::newRow("stopped while unwatched")
        << QStringList{QStringLiteral("a.mp4"), QStringLiteral("hang.mp4")} << false << "stop"
        << QStringList{QStringLiteral("Conversion stopped|Completed: 1, failed: 0")} << 1;
    QTest::newRow("window closed during the run")
        << QStringList{QStringLiteral("a.mp4"), QStringLiteral("hang.mp4")} << false << "close" << QStringList() << 1;
    // The last row ends first; the run is not over while the first still converts.
    QTest::newRow("two at once, the last row done first")
        << QStringList{QStringLiteral("hang.mp4"), QStringLiteral("b.mp4")} << false << "stop"
        << QStringList{QStringLiteral("Conversion stopped|Completed: 1, failed: 0")} << 2;
}

void DesktopTest::runHoldsSleepAndTellsAnUnwatchedEnd()
{
    QFETCH(QStringList, inputs);
    QFETCH(bool, watched);
    QFETCH(QString, ending);
    QFETCH(QStringList, notifications);
    QFETCH(int, simultaneous);

    Window w;
    // Through this script, inputs named with bad fail and inputs named with hang do not end on
    // their own; those are the names the data rows use.
    w.folder.write(QStringLiteral("fake_transcoder.script"),
                   "delay_ms=0\nchunks=2\nduration=00:00:02.00\nfail_input=bad\nhang_input=hang\n");
    QStringList paths;
    for (const QString &name : inputs)
        paths << w.file(name);
    w.form->AddTaskFiles(paths);
    QVERIFY(AddEnded(*w.form));
    // Each named input must become one row before the run starts.
    QCOMPARE(w.form->ltvTask->model()->rowCount(), inputs.size());
    w.form->edtOutputdir->setText(w.out.path());
    w.form->SettingForm->speSimultaneous->setValue(simultaneous);
    // Unwatched means another window holds the focus when the run ends, the only case in which the
    // data rows expect a notification.
    w.setActive(watched);

    // Held while the tasks convert; the end is told before the closing box, which waits for the user.
    QList<bool> heldAtTaskEnds;
    // Records the sleep hold only when row 0 ends. The final check expects exactly one entry,
    // true, so in every data row, stopped and closed ones included, row 0 ends once and does so
    // while the lock is held.
    connect(w.form->ConversionRun, &TConversionRun::taskFinished, w.form.get(),
            [&](int row, JobOutcome) {
                if (row == 0)
                    heldAtTaskEnds << w.ts.sleep.held;
            });
    QStringList shownAtBox;
    bool heldAtBox = true;
    // Captures state at the moment the closing message box is shown. heldAtBox starts true, so a
    // finish row in which no box appears fails the !heldAtBox check.
    w.ts.messages.onBox = [&](const RecordingMessages::Box &) {
        shownAtBox = w.ts.notifier.shown;
        heldAtBox = w.ts.sleep.held;
    };
    QSignalSpy ended(w.form->ConversionRun, &TConversionRun::runEnded);
    QSignalSpy started(w.form->ConversionRun, &TConversionRun::taskStarted);
    QSignalSpy finished(w.form->ConversionRun, &TConversionRun::taskFinished);
    w.form->tbtnStartClick();
    // For a natural finish, the notification must already have been shown and the sleep lock
    // dropped by the time the box comes up.
    if (ending == QLatin1String("finish")) {
        QVERIFY(ended.wait(20000));
        QCOMPARE(shownAtBox, notifications);
        QVERIFY(!heldAtBox);
    } else {
        // With one task at a time, two starts mean a.mp4 has ended and hang.mp4 is converting.
        // With two at once, the test also waits for b.mp4 to finish, so the stop or close lands
        // while only hang.mp4 runs and the lock is held.
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 2, 20000);
        if (simultaneous > 1)
            QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 20000);
        QVERIFY(w.ts.sleep.held);
        if (ending == QLatin1String("stop"))
            w.form->tbtnStopClick();
        else
            w.form->close();
        QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 1, 20000);
    }
    // Across the whole run the lock is taken once and released at the end, whatever ended the run;
    // closing the window shows no notification.
    QCOMPARE(heldAtTaskEnds, QList<bool>{true});
    QCOMPARE(w.ts.sleep.taken, 1);
    QVERIFY(!w.ts.sleep.held);
    QCOMPARE(w.ts.notifier.shown, notifications);
}

// arguments go to a second start whose working folder is the inputs folder. listFile, when given,
// is written there as list.tmp, rows are the expected captions relative to that folder, and errors
// counts error messages. For example, "a.mp4 sub notes.txt" yields a.mp4 and sub/c.avi: the folder
// gives its c.avi and the text file is left out. The list with CRLF line ends and a blank line
// yields b.mp4 and sub/c.avi. A missing list file yields one error and no rows.
void DesktopTest::laterStartHandsItsInputsOver_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("listFile"); // written as list.tmp when not empty
    QTest::addColumn<QStringList>("rows");    // relative to the inputs folder
    QTest::addColumn<int>("errors");

    QTest::newRow("relative files and a folder")
        << QStringList{QStringLiteral("a.mp4"), QStringLiteral("sub"), QStringLiteral("notes.txt")} << QByteArray()
        << QStringList{QStringLiteral("a.mp4"), QStringLiteral("sub/c.avi")} << 0;
    QTest::newRow("a list file, removed once the start has ended")
        << QStringList{QStringLiteral("list.tmp")} << QByteArray("b.mp4\r\n\r\nsub\r\n")
        << QStringList{QStringLiteral("b.mp4"), QStringLiteral("sub/c.avi")} << 0;
    QTest::newRow("a list file that is missing")
        << QStringList{QStringLiteral("missing.tmp")} << QByteArray() << QStringList() << 1;
}

void DesktopTest::laterStartHandsItsInputsOver()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, listFile);
    QFETCH(QStringList, rows);
    QFETCH(int, errors);

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (run under dbus-run-session)");
    Window w;
    w.file(QStringLiteral("a.mp4"));
    w.file(QStringLiteral("b.mp4"));
    w.file(QStringLiteral("notes.txt"));
    w.file(QStringLiteral("sub/c.avi"));
    if (!listFile.isEmpty())
        w.file(QStringLiteral("list.tmp"), listFile);
    // The first SingleInstance finds nobody to hand over to, so HandOver returns false and it
    // serves the name. Its receiver passes each offered folder and argument list on to the window.
    SingleInstance first(bus);
    QVERIFY(!first.HandOver(QDir::currentPath(), {}));
    QVERIFY(first.IsServing());
    first.SetReceiver([&w](const QString &dir, const QStringList &args) { w.form->OpenOfferedInputs(dir, args); });

    // The real program, started a second time in the inputs folder, hands over and ends at once.
    QProcess second;
    second.setWorkingDirectory(w.in.path());
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&second, &QProcess::finished);
    // The second start must end on its own with exit code 0 once it has handed over. Its inputs
    // reach the window later, through the receiver, so the checks below poll.
    second.start(ProgramPath(), arguments);
    QVERIFY(finished.wait(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    // The checks below still expect the list's rows after this removal, so the list must have been
    // read before the second start ended.
    QFile::remove(w.in.filePath(QStringLiteral("list.tmp")));

    QStringList expected;
    for (const QString &row : rows)
        expected << w.in.filePath(row);
    QTRY_COMPARE(w.captions(), expected);
    QTRY_COMPARE(w.ts.messages.errors().size(), errors);
    // Start is enabled only when some rows were added.
    QCOMPARE(w.form->tbtnStart->isEnabled(), !rows.isEmpty());
}

void DesktopTest::offeredInputsWaitForTheRunsEnd()
{
    Window w;
    w.folder.write(QStringLiteral("fake_transcoder.script"), "delay_ms=0\nchunks=2\nhang_input=hang\n");
    // hang.mp4 keeps the run going until it is stopped.
    w.form->AddTaskFiles({w.file(QStringLiteral("hang.mp4"))});
    QVERIFY(AddEnded(*w.form));
    w.file(QStringLiteral("late.mp4"));
    w.form->edtOutputdir->setText(w.out.path());
    QSignalSpy started(w.form->ConversionRun, &TConversionRun::taskStarted);
    w.form->tbtnStartClick();
    QTRY_COMPARE(started.count(), 1);

    // Offered while the run is going: after 100 ms the task list must still hold only hang.mp4.
    w.form->OpenOfferedInputs(w.in.path(), {QStringLiteral("late.mp4")});
    QTest::qWait(100);
    QCOMPARE(w.captions(), QStringList{w.in.filePath(QStringLiteral("hang.mp4"))});
    // Stopping ends the run, after which the waiting input is added as the second row.
    w.form->tbtnStopClick();
    QTRY_COMPARE(w.captions(), (QStringList{w.in.filePath(QStringLiteral("hang.mp4")), w.in.filePath(QStringLiteral("late.mp4"))}));
    // The late input was not converted by the run that was going on.
    QCOMPARE(w.form->ltvTask->model()->index(1, 3).data().toString(), QStringLiteral("OK"));
}

// A connection to a socket path that does not exist is not connected, so HandOver has nobody to
// reach and the instance takes no name.
void DesktopTest::startRunsAloneWhenTheHandOverFails()
{
    // No session bus: nothing to hand over to, nothing served.
    {
        SingleInstance alone(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
        QVERIFY(!alone.HandOver(QDir::currentPath(), {QStringLiteral("a.mp4")}));
        QVERIFY(!alone.IsServing());
    }
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (run under dbus-run-session)");
    // Our name held by a start that does not answer: this start runs on its own.
    QDBusConnection holder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("holder"));
    // A separate named connection takes the service name without serving anything behind it. The
    // later start's hand-over therefore gets no answer, HandOver returns false, and with the name
    // taken the instance does not serve.
    QVERIFY(holder.registerService(SingleInstance::ServiceName));
    {
        SingleInstance later(bus);
        QVERIFY(!later.HandOver(QDir::currentPath(), {QStringLiteral("a.mp4")}));
        QVERIFY(!later.IsServing());
    }
    // The name and the connection are given up so that later tests can claim the name; the block
    // above has already destroyed later.
    holder.unregisterService(SingleInstance::ServiceName);
    QDBusConnection::disconnectFromBus(QStringLiteral("holder"));
}

void DesktopTest::closingWindowGivesTheNameUp()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (run under dbus-run-session)");
    // The first instance uses its own named connection, so it is a different bus client from the
    // default session connection that the checks and the later instance use.
    QDBusConnection firstBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("first"));
    {
        SingleInstance first(firstBus);
        QVERIFY(!first.HandOver(QDir::currentPath(), {}));
        QVERIFY(first.IsServing());
        ProgramFolder folder;
        TestServices ts;
        TMainForm form(folder.path(), ts.services, {});
        QSignalSpy closing(&form, &TMainForm::closing);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.close();
        // closing is emitted once when the window closes.
        QCOMPARE(closing.count(), 1);

        // Released while its window closes, the name goes to the next start, which runs on its own
        // instead of handing its inputs to a window about to go.
        first.Release();
        QVERIFY(!first.IsServing());
        QVERIFY(!bus.interface()->isServiceRegistered(SingleInstance::ServiceName).value());
        SingleInstance later(bus);
        QVERIFY(!later.HandOver(QDir::currentPath(), {QStringLiteral("a.mp4")}));
        QVERIFY(later.IsServing());
    }
    // Leaving the block destroyed later, which was serving, and the name is then no longer
    // registered.
    QVERIFY(!bus.interface()->isServiceRegistered(SingleInstance::ServiceName).value());
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
}

void DesktopTest::sleepInhibitorThroughLogind()
{
    // A connection to the private daemon under the name private-system, used to wait for the mock
    // and to query it; the inhibitor itself is given no connection.
    QDBusConnection system = QDBusConnection::connectToBus(FSystemBus->address, QStringLiteral("private-system"));
    QVERIFY(system.isConnected());
    LogindSleepInhibitor inhibitor;
    // No logind: nothing held, nothing reported.
    inhibitor.inhibit();
    // With no logind on the private bus, inhibit must leave nothing held.
    QVERIFY(!inhibitor.isHeld());

    MockService logind(QStringLiteral("logind"), FSystemBus->address, true, QStringLiteral("org.freedesktop.login1"), system);
    QVERIFY(logind.ready);
    // Calls the mock's ListInhibitors and turns each entry into what|who|why|mode, dropping uid
    // and pid so the result does not depend on this process.
    auto inhibitors = [&system] {
        const QDBusMessage reply = system.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
            QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("ListInhibitors")));
        // a(ssssuu): what, who, why, mode, uid, pid
        QStringList list;
        const QDBusArgument arg = reply.arguments().value(0).value<QDBusArgument>();
        arg.beginArray();
        while (!arg.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            arg.beginStructure();
            arg >> what >> who >> why >> mode >> uid >> pid;
            arg.endStructure();
            list << QStringList{what, who, why, mode}.join(QLatin1Char('|'));
        }
        arg.endArray();
        return list;
    };
    // Two inhibit calls in a row must leave a single inhibitor; the expected list has exactly one
    // entry.
    inhibitor.inhibit();
    inhibitor.inhibit();
    QVERIFY(inhibitor.isHeld());
    QCOMPARE(inhibitors(), QStringList{QStringLiteral("sleep:idle|Tessivo|Converting videos|block")});
    inhibitor.release();
    QVERIFY(!inhibitor.isHeld());
    // Polled until the mock's list is empty after the release.
    QTRY_COMPARE(inhibitors(), QStringList());
    // A second release, with nothing held, must be accepted.
    inhibitor.release();
    QDBusConnection::disconnectFromBus(QStringLiteral("private-system"));
}

void DesktopTest::notificationThroughTheDesktop()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        QSKIP("no session bus (run under dbus-run-session)");
    // notify is called with no service only when the name is unregistered on the session bus, and
    // it must return without anything for the test to see.
    DesktopNotifier notifier;
    // No notification service: nothing happens.
    if (!bus.interface()->isServiceRegistered(QStringLiteral("org.freedesktop.Notifications")))
        notifier.notify(QStringLiteral("Conversion finished"), QStringLiteral("Completed: 0, failed: 0"));

    // busAddress is unused for a session mock, so an empty string is passed.
    MockService daemon(QStringLiteral("notification_daemon"), QString(), false, QStringLiteral("org.freedesktop.Notifications"), bus);
    QVERIFY(daemon.ready);
    notifier.notify(QStringLiteral("Conversion finished"), QStringLiteral("Completed: 2, failed: 1"));
    // Polled until a Notify call is logged. Exactly one call is then expected, with the
    // Notifications interface's arguments in order: application name, replaced id 0, icon, summary
    // and body.
    QTRY_VERIFY(daemon.ReadLog().contains("Notify"));
    const QByteArray log = daemon.ReadLog();
    QCOMPARE(log.count("Notify"), 1);
    QVERIFY2(log.contains("\"Tessivo\" 0 \"io.github.tessivo.Tessivo\" \"Conversion finished\" \"Completed: 2, failed: 1\""),
             log.constData());
}

// The enum value is stored as int; yes is the expected answer, which equals the default in both
// rows.
void DesktopTest::enterAnswersAQuestionWithItsDefault_data()
{
    QTest::addColumn<int>("defaultAnswer");
    QTest::addColumn<bool>("yes");
    QTest::newRow("No by default") << int(IMessages::DefaultAnswer::No) << false;
    QTest::newRow("Yes by default") << int(IMessages::DefaultAnswer::Yes) << true;
}

void DesktopTest::enterAnswersAQuestionWithItsDefault()
{
    QFETCH(int, defaultAnswer);
    QFETCH(bool, yes);
    QtMessages messages;
    bool pressed = false;
    // The real box: Enter is pressed once it is up.
    QTimer poll;
    // The timer keeps firing while askYesNo blocks in the box. Each tick looks for the active
    // modal widget and presses Return, and pressed prevents a second press.
    connect(&poll, &QTimer::timeout, this, [&] {
        if (QWidget *box = QApplication::activeModalWidget(); box && !pressed) {
            pressed = true;
            QTest::keyClick(box, Qt::Key_Return);
        }
    });
    poll.start(20);
    const bool answer = messages.askYesNo(nullptr, QStringLiteral("Tessivo"), QStringLiteral("Go on?"),
                                          IMessages::DefaultAnswer(defaultAnswer));
    // pressed shows that the real box came up and took the key.
    QVERIFY(pressed);
    QCOMPARE(answer, yes);
}

// An empty platform means QT_QPA_PLATFORM is not set for the child. "--version" after an input
// still prints the version, but after "--" it is a file name, so the program needs a window and
// ends with exit 1 and the no-display message. Asking for xcb with no display also gives exit 1.
void DesktopTest::answersWithoutADisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM; none when empty
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("answer"); // "help", "version" or "no display"

    const QString clip = QStringLiteral("clip.mp4");
    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << QString() << 0 << "help";
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << QString() << 0 << "help";
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << QString() << 0 << "version";
    QTest::newRow("--version after an input") << QStringList{clip, QStringLiteral("--version")} << QString() << 0 << "version";
    QTest::newRow("--version on the offscreen platform")
        << QStringList{QStringLiteral("--version")} << QStringLiteral("offscreen") << 0 << "version";
    QTest::newRow("no arguments") << QStringList() << QString() << 1 << "no display";
    QTest::newRow("an input, X11 asked for") << QStringList{clip} << QStringLiteral("xcb") << 1 << "no display";
    QTest::newRow("a file named --version after --")
        << QStringList{QStringLiteral("--"), QStringLiteral("--version")} << QString() << 1 << "no display";
}

void DesktopTest::answersWithoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, platform);
    QFETCH(int, exitCode);
    QFETCH(QString, answer);

    // The real program in an environment with no display at all.
    QTemporaryDir home;
    // Built from empty rather than from the system environment, so the child gets no display or
    // session-bus variables. Only PATH, a fresh HOME, the runtime folder and the sanitizer options
    // are passed on, and an unset one passes as an empty value.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), home.path());
    for (const char *name : {"XDG_RUNTIME_DIR", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        env.insert(QString::fromLatin1(name), qEnvironmentVariable(name));
    if (!platform.isEmpty())
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    const QDir programFolder = QFileInfo(ProgramPath()).dir();
    // Lists the program's folder, hidden entries included, so a settings or log file written
    // beside the program would change the listing.
    const QStringList before = programFolder.entryList(QDir::AllEntries | QDir::Hidden, QDir::Name);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(home.path());
    program.start(ProgramPath(), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromLocal8Bit(program.readAllStandardOutput());
    const QString err = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The failure message shows the exit code and standard error.
    QVERIFY2(program.exitCode() == exitCode, qPrintable(QStringLiteral("exit %1: %2").arg(program.exitCode()).arg(err)));

    if (answer == QLatin1String("version")) {
        // The version number is taken from TESSIVO_VERSION in the test's environment.
        QCOMPARE(out, QStringLiteral("tessivo %1\n").arg(qEnvironmentVariable("TESSIVO_VERSION")));
        QCOMPARE(err, QString());
    } else if (answer == QLatin1String("help")) {
        QVERIFY2(out.startsWith(QStringLiteral("Usage: tessivo ")) && out.contains(QStringLiteral("tessivo-cli")), qPrintable(out));
        QCOMPARE(err, QString());
    } else {
        // One line that says what is missing and what converts without it.
        QCOMPARE(out, QString());
        QVERIFY2(err.endsWith(QLatin1Char('\n')) && err.count(QLatin1Char('\n')) == 1, qPrintable(err));
        // Both the missing session and the command-line tool must be named.
        QVERIFY2(err.contains(QStringLiteral("graphical session")) && err.contains(QStringLiteral("tessivo-cli")), qPrintable(err));
    }
    // Nothing was written beside the program.
    QCOMPARE(programFolder.entryList(QDir::AllEntries | QDir::Hidden, QDir::Name), before);
}

void DesktopTest::terminationSignalEndsALongAdd_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void DesktopTest::terminationSignalEndsALongAdd()
{
    QFETCH(int, signalNumber);
    // The real program in a program folder of its own, adding a list of 50,000 files that its
    // transcoder probes one by one; it keeps its task list.
    ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    // The program is copied into this folder, so it reads these preferences and writes its
    // Queue.ini here; Keep Task List makes it keep its rows there.
    folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nKeep Task List=1\r\n");
    const QString program = folder.file(QStringLiteral("tessivo"));
    QVERIFY(QFile::copy(ProgramPath(), program));
    // The copy must be executable by its owner before it is started.
    QVERIFY(QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner));
    QTemporaryDir in;
    QByteArray names;
    QStringList files;
    for (int i = 0; i < 50000; ++i) {
        // Names are zero-padded to five digits, so i = 42 gives clip00042.mp4 and the files run
        // from clip00000 to clip49999. Each file is created empty and added to the list, one path
        // per line.
        files << in.filePath(QStringLiteral("clip%1.mp4").arg(i, 5, 10, QLatin1Char('0')));
        QFile file(files.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        names += files.last().toUtf8() + '\n';
    }
    const QString list = in.filePath(QStringLiteral("inputs.tmp"));
    WriteFile(list, names);

    QProcess tessivo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Offscreen lets the program open its window without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // No session bus: it runs on its own and hands nothing over.
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent/bus"));
    tessivo.setProcessEnvironment(env);
    tessivo.setProcessChannelMode(QProcess::ForwardedChannels);
    tessivo.setStandardInputFile(QProcess::nullDevice());
    tessivo.start(program, {list});
    QVERIFY(tessivo.waitForStarted());
    // Under way once the first rows are kept in its queue file.
    const QString queue = folder.file(QStringLiteral("Queue.ini"));
    TaskQueueContent kept;
    QString error;
    // Polled for up to 60 s until the queue file reads and holds at least three rows, showing that
    // the add is under way.
    QVERIFY(QTest::qWaitFor([&] { return TaskQueueFile::Read(queue, kept, error) && kept.Tasks.size() >= 3; }, 60000));

    ::kill(pid_t(tessivo.processId()), signalNumber);
    // Waited for up to 10 s. On a timeout the child is killed and reaped before the check fails,
    // so it does not outlive the test.
    const bool ended = tessivo.waitForFinished(10000);
    if (!ended) {
        tessivo.kill();
        tessivo.waitForFinished();
    }
    QVERIFY2(ended, "still adding 10 s after the signal");
    QCOMPARE(tessivo.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tessivo.exitCode(), 0);
    // Closed as the close box closes it: the rows it had are kept for the next start.
    QVERIFY2(TaskQueueFile::Read(queue, kept, error), qPrintable(error));
    // Read again after exit: the queue must not be marked running and must hold at least the three
    // rows seen but fewer than all 50,000, so the signal cut the add short. The kept rows must
    // match the list's first paths in order.
    QVERIFY(!kept.Running);
    QVERIFY2(kept.Tasks.size() >= 3 && kept.Tasks.size() < files.size(), qPrintable(QString::number(kept.Tasks.size())));
    for (qsizetype i = 0; i < kept.Tasks.size(); ++i)
        QCOMPARE(kept.Tasks.at(i).InputPath, files.at(i));
}

TESSIVO_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
