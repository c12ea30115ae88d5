/*
 * Checks the program's main window against fixed expectations: the defaults it starts with, the
 * profile list it builds from the Profiles folder, which commands are enabled in each state, the
 * exact places of toolbar and panels, the dialogs' borders, and how it reports bad preferences,
 * output folders and transcoders. Each test builds its own ProgramFolder, TestServices and
 * TMainForm, so no state carries from one test to the next. The services record what the form asks
 * for (the folder a dialog answers, the paths handed to the desktop, the message boxes and
 * errors), and most assertions read those records. Tests that check geometry or visibility show
 * the form and wait until it is exposed, since sizes and visibility only settle once the window is
 * on screen.
 */
#include "app/MakerInfo.h"
#include "app/TAboutForm.h"
#include "app/TMainForm.h"
#include "app/TSplitterPanel.h"
#include "storage/StorageLocations.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

// Qt Test runs each slot once; a slot with a matching _data slot runs once per data row, and the
// row's columns are read back with QFETCH or QTEST.
class TestMainForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void startsWithDefaults();
    void profileListIsSortedAndFiltered();
    void commandTable();
    void toolbarAndPanelsKeepTheirPlaces();
    void resizeKeepsBottomBarRules();
    void dialogBorders_data();
    void dialogBorders();
    void splitterDrag_data();
    void splitterDrag();
    void browseAndOpen();
    void aboutBox();
    void aboutBoxClosesOnReturn();
    void helpOpens_data();
    void helpOpens();
    void welcomeLink_data();
    void welcomeLink();
    void unreadablePreferencesShowsErrorBox();
    void outputFolderWithLineBreakIsRefused();
    void missingTranscoderIsReportedOnce_data();
    void missingTranscoderIsReportedOnce();
};

// Constructing the form alone is enough to write Preferences.ini into the program folder. The
// expected transcoder path is a plain join of the folder path and the file name.
void TestMainForm::startsWithDefaults()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    QCOMPARE(form.windowTitle(), QStringLiteral("Tessivo V2.5"));
    QVERIFY(QFile::exists(folder.file(QStringLiteral("Preferences.ini"))));
    QCOMPARE(form.TranscoderPath, folder.path() + QStringLiteral("wmaspi.dll"));
    // The video files first, then the audio files.
    const QString mask = QStringLiteral("*.avi;*.mpg;*.mpeg;*.mp4;*.wmv;*.mov;*.vob;*.asf;*.mkv;*.webm;*.m4v;*.ts;*.mts;"
                                        "*.m2ts;*.flv;*.3gp;*.ogv;*.flac;*.wav;*.m4a;*.ogg;*.opus;*.aac;*.mp3;*.wma;");
    QCOMPARE(form.FileMask, mask);
    // 27 entries: one "All Support Files" entry holding the whole mask, one per pattern of the
    // mask (25), and a final "*.*". Counting from zero, avi is 1, mpg is 2 and mpeg is 3; mkv
    // lands at 9, 3gp at 16 and ogv at 17.
    QCOMPARE(form.OpenDialogFilter.size(), 27);
    QCOMPARE(form.OpenDialogFilter.first().description, QStringLiteral("All Support Files(") + mask + QStringLiteral(")"));
    QCOMPARE(form.OpenDialogFilter.first().pattern, mask);
    QCOMPARE(form.OpenDialogFilter.at(3).description, QStringLiteral("MPEG Files (*.mpeg)"));
    QCOMPARE(form.OpenDialogFilter.at(9).description, QStringLiteral("MKV Files (*.mkv)"));
    QCOMPARE(form.OpenDialogFilter.at(16).description, QStringLiteral("3GP Files (*.3gp)"));
    QCOMPARE(form.OpenDialogFilter.at(17).pattern, QStringLiteral("*.ogv"));
    QCOMPARE(form.OpenDialogFilter.last().pattern, QStringLiteral("*.*"));
    QCOMPARE(form.ltvTask->columnWidth(0), 260);
    QCOMPARE(form.ltvTask->columnWidth(3), 100);
    // Visibility is only meaningful once the top window is shown; panBottomLeft stays hidden even
    // then.
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.panbg->isVisible());
    QVERIFY(!form.panBottomLeft->isVisible());
    QCOMPARE(form.edtOutputdir->text(), folder.path());
}

void TestMainForm::profileListIsSortedAndFiltered()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("Profiles/My.Phone.apf"), "[Main]\r\nType=mp4\r\n");
    folder.write(QStringLiteral("Profiles/Default.APF"), "[Main]\r\nType=avi\r\n");
    folder.write(QStringLiteral("Profiles/readme.txt"), "x");
    QDir(folder.profiles()).mkdir(QStringLiteral("old.apf"));
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    QCOMPARE(form.cmbProfile->count(), 2);
    QCOMPARE(form.cmbProfile->itemText(0), QStringLiteral("Default"));
    QCOMPARE(form.cmbProfile->itemText(1), QStringLiteral("My.Phone"));
    QCOMPARE(form.cmbProfile->currentIndex(), -1);
}

// With no tasks, the list-editing commands and Start/Stop are off. DisableCommands turns off
// everything but Stop, About and Help, together with the task list, splitter and profile group.
// EnableCommands brings them back and turns Stop off again.
void TestMainForm::commandTable()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    auto enabled = [&](const char *name) { return form.findChild<QToolButton *>(QLatin1String(name))->isEnabled(); };
    for (const char *n : {"tbtnAddFile", "tbtnAddDir", "tbtnSetting", "tbtnAbout", "tbtnHelp"})
        QVERIFY2(enabled(n), n);
    for (const char *n : {"tbtnUp", "tbtnDown", "tbtnRemove", "tbtnClear", "tbtnStart", "tbtnStop"})
        QVERIFY2(!enabled(n), n);
    form.DisableCommands();
    for (const char *n : {"tbtnAddFile", "tbtnAddDir", "tbtnUp", "tbtnDown", "tbtnRemove", "tbtnClear", "tbtnStart",
                          "tbtnSetting"})
        QVERIFY2(!enabled(n), n);
    QVERIFY(enabled("tbtnStop") && enabled("tbtnAbout") && enabled("tbtnHelp"));
    QVERIFY(!form.ltvTask->isEnabled());
    QVERIFY(!form.panSplitter->isEnabled());
    QVERIFY(!form.gpbProfile->isEnabled());
    form.EnableCommands();
    for (const char *n : {"tbtnAddFile", "tbtnUp", "tbtnStart", "tbtnSetting", "tbtnAbout"})
        QVERIFY2(enabled(n), n);
    QVERIFY(!enabled("tbtnStop"));
    QVERIFY(form.ltvTask->isEnabled());
    QVERIFY(form.panSplitter->isEnabled());
    QVERIFY(form.gpbProfile->isEnabled());
    // Every button carries its hint as accessible name.
    QCOMPARE(form.tbtnAddFile->accessibleName(), QStringLiteral("Add Video Files"));
    QCOMPARE(form.tbtnAddFile->toolTip(), QStringLiteral("Add Video Files"));
}

// The numbers follow from one another. The 539-high window loses 75 to the toolbar, leaving panels
// 464 high starting at y=75. The 200-wide profile column sits at 798-200=598, the 10-wide splitter
// at 588, and the main panel fills 0 to 588. The 77-high bottom panel starts at 75+464-77=462.
void TestMainForm::toolbarAndPanelsKeepTheirPlaces()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), QSize(798, 539));
    QCOMPARE(form.Toolbar1->geometry(), QRect(0, 0, 798, 75));
    const QList<QToolButton *> buttons = form.Toolbar1->findChildren<QToolButton *>(QRegularExpression(QStringLiteral("^tbtn")));
    // Eleven buttons, the same eleven names the command table checks.
    QCOMPARE(buttons.size(), 11);
    for (const QToolButton *b : buttons) {
        QCOMPARE(b->size(), QSize(56, 54));
        QCOMPARE(b->iconSize(), QSize(48, 48));
        // Inside the bar, not cut by its edges.
        QVERIFY2(form.Toolbar1->rect().contains(b->geometry()), qPrintable(b->objectName()));
    }
    // The panels below take the rest: right to left the profile column, the splitter, the main panel.
    const auto placed = [&](QWidget *w) { return QRect(w->mapTo(&form, QPoint(0, 0)), w->size()); };
    // placed maps each widget's origin into the form's coordinates, so nested panels are compared
    // in one frame.
    QCOMPARE(placed(form.panProfile), QRect(598, 75, 200, 464));
    QCOMPARE(placed(form.panSplitter), QRect(588, 75, 10, 464));
    QCOMPARE(placed(form.panMain), QRect(0, 75, 588, 464));
    QCOMPARE(placed(form.panBottom), QRect(0, 75 + 464 - 77, 588, 77));
    QCOMPARE(placed(form.panPreview).height(), 177);
}

// The widths grow from the start width and then shrink below it, so both directions of the bottom
// bar's layout are exercised.
void TestMainForm::resizeKeepsBottomBarRules()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (int w : {798, 1000, 700}) {
        form.resize(w, 539);
        // The window manager (offscreen: the platform) hands the new size back as an event.
        QTRY_COMPARE(form.width(), w);
        // Distances are measured from the main panel's right edge, not the form's, because the
        // profile column and splitter sit to its right.
        const int right = form.panMain->width();
        QCOMPARE(form.bbtnSetting->x(), right - 90);
        QCOMPARE(form.bbtnOpen->x(), right - 90);
        QCOMPARE(form.bbtnBrowser->x(), right - 175);
        // right()+1 is the first pixel past a widget, so each check is an exact gap: 8 pixels
        // between the edit box and Browse, and 9 between the profile combo and Setting.
        QCOMPARE(form.edtOutputdir->geometry().right() + 1, form.bbtnBrowser->x() - 8);
        QCOMPARE(form.cmbProfile->geometry().right() + 1, form.bbtnSetting->x() - 9);
        QCOMPARE(form.pgbCurrent->geometry().right() + 1, form.labCurProgress->x() - 8);
        QCOMPARE(form.pgbTotal->geometry().right() + 1, form.labTotalProgress->x() - 8);
    }
}

// Each row names the objectName of a dialog the form creates as its child, with the fixed size
// expected. An invalid QSize skips the size comparison and keeps only the fixed-size check.
void TestMainForm::dialogBorders_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QSize>("clientSize");
    QTest::newRow("size dialog") << QStringLiteral("SizeForm") << QSize(336, 106);
    QTest::newRow("target size dialog") << QStringLiteral("TargetSizeForm") << QSize(336, 122);
    QTest::newRow("settings dialog") << QStringLiteral("SettingForm") << QSize(391, 498);
    // Its size follows its texts.
    QTest::newRow("about box") << QStringLiteral("AboutForm") << QSize();
}

void TestMainForm::dialogBorders()
{
    QFETCH(QString, dialog);
    QFETCH(QSize, clientSize);
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    // The dialog is found by object name among the form's children without being opened.
    auto *window = form.findChild<QWidget *>(dialog);
    QVERIFY(window);
    // A fixed border: a title bar with the close button only, and no resizing.
    const Qt::WindowFlags flags = window->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowContextHelpButtonHint));
    // Polishing and activating the layout first lets a layout-driven minimum settle. A fixed
    // border shows up as equal minimum and maximum sizes.
    window->ensurePolished();
    if (window->layout())
        window->layout()->activate();
    QCOMPARE(window->minimumSize(), window->maximumSize());
    if (clientSize.isValid())
        QCOMPARE(window->minimumSize(), clientSize);
}

// x is a mouse position on the 10-pixel splitter, whose middle is at 5. With x=-15 the mouse is 20
// left of the middle, so the profile column widens by 20. With x=15 it is 10 right, narrowing the
// column by 10. A right button, or an x of zero, leaves the width as it was.
void TestMainForm::splitterDrag_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("widthChange");
    QTest::newRow("left button, 20 left of the middle") << int(Qt::LeftButton) << -15 << 20;
    QTest::newRow("left button, 10 right of the middle") << int(Qt::LeftButton) << 15 << -10;
    QTest::newRow("right button") << int(Qt::RightButton) << -15 << 0;
    QTest::newRow("x zero") << int(Qt::LeftButton) << 0 << 0;
}

void TestMainForm::splitterDrag()
{
    QFETCH(int, button);
    QFETCH(int, x);
    QFETCH(int, widthChange);
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const int before = form.panProfile->width();
    // The move handler is called directly with the button state and x, not through synthetic mouse
    // events.
    form.panSplitterMouseMove(Qt::MouseButtons(button), Qt::NoModifier, x);
    QCOMPARE(form.panProfile->width(), before + widthChange);
}

// The folder dialog answers with folderToSelect, and the form stores "/tmp" with a trailing slash.
// An empty answer leaves the box unchanged. Open hands only an existing folder to the desktop, so
// the missing folder adds nothing. Help then opens Brevlin.chm in the program folder.
void TestMainForm::browseAndOpen()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    ts.dialogs.folderToSelect = QStringLiteral("/tmp");
    QTest::mouseClick(form.bbtnBrowser, Qt::LeftButton);
    QCOMPARE(ts.dialogs.lastTitle, QStringLiteral("Select the output directory."));
    QCOMPARE(form.edtOutputdir->text(), QStringLiteral("/tmp/"));
    ts.dialogs.folderToSelect.clear();
    QTest::mouseClick(form.bbtnBrowser, Qt::LeftButton);
    QCOMPARE(form.edtOutputdir->text(), QStringLiteral("/tmp/"));
    QTest::mouseClick(form.bbtnOpen, Qt::LeftButton);
    QCOMPARE(ts.desktop.opened, QStringList{QStringLiteral("/tmp/")});
    form.edtOutputdir->setText(folder.path() + QStringLiteral("missing"));
    QTest::mouseClick(form.bbtnOpen, Qt::LeftButton);
    QCOMPARE(ts.desktop.opened.size(), 1);
    QTest::mouseClick(form.tbtnHelp, Qt::LeftButton);
    QCOMPARE(ts.desktop.opened.last(), folder.path() + QStringLiteral("Brevlin.chm"));
}

void TestMainForm::helpOpens_data()
{
    // Paths below a root that holds an installed layout: the program folder is lib/tessivo/.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("opened");
    // The .chm inside the program folder is opened whenever it exists, ahead of both manuals.
    // Without it, whichever index.html exists is opened. With nothing at all, the .chm path is
    // still handed to the desktop.
    const QString chm = QStringLiteral("lib/tessivo/Brevlin.chm");
    const QString beside = QStringLiteral("lib/tessivo/manual/index.html");
    const QString installed = QStringLiteral("share/doc/tessivo/manual/index.html");
    QTest::newRow("nothing: the help file, the desktop reports it") << QStringList{} << chm;
    QTest::newRow("manual beside the program") << QStringList{beside} << beside;
    QTest::newRow("installed manual") << QStringList{installed} << installed;
    QTest::newRow("the help file wins") << QStringList{chm, beside, installed} << chm;
    // Creating ".../index.html/x" makes index.html a folder, which must not be taken for the
    // manual.
    QTest::newRow("a folder is no manual") << QStringList{beside + QStringLiteral("/x")} << chm;
}

void TestMainForm::helpOpens()
{
    QFETCH(QStringList, files);
    QFETCH(QString, opened);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString base = root.path() + QStringLiteral("/");
    QVERIFY(QDir(base).mkpath(QStringLiteral("lib/tessivo")));
    // Only existence matters, so each name gets its parent folders and an empty file.
    for (const QString &name : std::as_const(files)) {
        QVERIFY(QDir(base).mkpath(QFileInfo(base + name).path()));
        QFile file(base + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TestServices ts;
    // The program folder is passed with its trailing slash, as ProgramFolder paths are elsewhere.
    TMainForm form(base + QStringLiteral("lib/tessivo/"), ts.services, {});
    form.show();
    QTest::mouseClick(form.tbtnHelp, Qt::LeftButton);
    QCOMPARE(ts.desktop.opened, QStringList{base + opened});
}

// The version label comes from Version in Preferences.ini's [Main] section (3.1 here), not from
// the window title's 2.5.
void TestMainForm::aboutBox()
{
    ProgramFolder folder;
    folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nVersion=3.1\r\n");
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.tbtnAbout, Qt::LeftButton);
    QWidget *about = form.AboutForm;
    QVERIFY(about->isVisible());
    QCOMPARE(about->windowTitle(), QStringLiteral("About"));
    QCOMPARE(about->findChild<QLabel *>(QStringLiteral("labVersion"))->text(), QStringLiteral("Version 3.1"));
    // The licence the package metadata declares.
    QFile metainfo(QFINDTESTDATA("../packaging/io.github.tessivo.Tessivo.metainfo.xml"));
    QVERIFY(metainfo.open(QIODevice::ReadOnly));
    const QRegularExpressionMatch license =
        QRegularExpression(QStringLiteral("<project_license>([^<]+)</project_license>")).match(QString::fromUtf8(metainfo.readAll()));
    QVERIFY(license.hasMatch());
    const QLabel *labLicense = about->findChild<QLabel *>(QStringLiteral("labLicense"));
    QVERIFY(labLicense);
    QCOMPARE(labLicense->text(), QStringLiteral("Released under the %1 License.").arg(license.captured(1)));
    for (const QLabel *label : about->findChildren<QLabel *>())
        QVERIFY2(!label->text().contains(QStringLiteral("rights reserved")), qPrintable(label->text()));
    // The main window takes no input while the box is open.
    QVERIFY(!form.InputEnabled());
    // Support hands a mailto: address to the desktop without closing the box.
    QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("btnSupport")), Qt::LeftButton);
    QVERIFY(ts.desktop.opened.last().startsWith(QStringLiteral("mailto:")));
    QTest::mouseClick(about->findChild<QPushButton *>(QStringLiteral("btnOK")), Qt::LeftButton);
    QVERIFY(!about->isVisible());
    QVERIFY(form.InputEnabled());
    // Hidden, not destroyed: it opens again.
    QTest::mouseClick(form.tbtnAbout, Qt::LeftButton);
    QVERIFY(about->isVisible() && !form.InputEnabled());
    about->close();
    QVERIFY(form.InputEnabled());
}

// Return goes to the widget that holds focus when the box is activated. OK being the default
// button is what makes Return close the box instead of pressing Support.
void TestMainForm::aboutBoxClosesOnReturn()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::mouseClick(form.tbtnAbout, Qt::LeftButton);
    QWidget *about = form.AboutForm;
    QVERIFY(Activate(about));
    auto *ok = about->findChild<QPushButton *>(QStringLiteral("btnOK"));
    QVERIFY(ok->isDefault());
    // Return where the box puts the focus when it opens: OK is pressed, no address is opened.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!about->isVisible());
    QCOMPARE(ts.desktop.opened, QStringList());
    QVERIFY(form.InputEnabled());
}

void TestMainForm::welcomeLink_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("opens");
    QTest::newRow("left button") << int(Qt::LeftButton) << true;
    QTest::newRow("right button") << int(Qt::RightButton) << false;
}

// The link reads the maker name and web address separated by two spaces. Any button turns it from
// grey (194,194,194) to blue (128,165,253) while pressed and back on release, but only a left
// button opens the address.
void TestMainForm::welcomeLink()
{
    QFETCH(int, button);
    QFETCH(bool, opens);
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QLabel *link = form.labLink;
    QCOMPARE(link->text(), MakerInfo::MakerName + QStringLiteral("  ") + MakerInfo::WebAddress);
    const auto colour = [link] { return link->palette().color(QPalette::WindowText); };
    QCOMPARE(colour(), QColor(194, 194, 194));
    QTest::mousePress(link, Qt::MouseButton(button));
    QCOMPARE(colour(), QColor(128, 165, 253));
    QTest::mouseRelease(link, Qt::MouseButton(button));
    QCOMPARE(colour(), QColor(194, 194, 194));
    QCOMPARE(ts.desktop.opened, opens ? QStringList{MakerInfo::WebAddress} : QStringList{});
}

// A folder named Preferences.ini makes reading fail without depending on file permissions. Every
// error, at start-up and when saving on close, must name that path, and the title still falls back
// to its default.
void TestMainForm::unreadablePreferencesShowsErrorBox()
{
    // A folder in the file's place cannot be read as a file, whoever runs the test.
    ProgramFolder folder;
    QDir(folder.path()).mkdir(QStringLiteral("Preferences.ini"));
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    // Start-up reports the file (the version read, the Settings dialog's load) and goes on.
    QVERIFY(!ts.messages.errors().isEmpty());
    QVERIFY2(ts.messages.errors().first().contains(folder.file(QStringLiteral("Preferences.ini"))),
             qPrintable(ts.messages.errors().first()));
    QCOMPARE(form.windowTitle(), QStringLiteral("Tessivo V2.5"));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const qsizetype atStart = ts.messages.errors().size();
    form.close();
    QVERIFY(ts.messages.errors().size() > atStart);
    for (const QString &e : ts.messages.errors())
        QVERIFY2(e.contains(folder.file(QStringLiteral("Preferences.ini"))), qPrintable(e));
}

// The stored file uses CRLF lines. The form lives in an inner block so it is destroyed before the
// file is read back. The file must then match byte for byte, proving that neither the refused
// browse nor the close wrote anything.
void TestMainForm::outputFolderWithLineBreakIsRefused()
{
    ProgramFolder folder;
    const QByteArray stored = "[Main]\r\nProfile=0\r\nOutput Path=/tmp/\r\nSyn Mode=0\r\nAuto Open Dir=1\r\n"
                              "Auto Exit=0\r\nAuto Turn Off=0\r\nOverwrite=1\r\n";
    folder.write(QStringLiteral("Preferences.ini"), stored);
    TestServices ts;
    {
        TMainForm form(folder.path(), ts.services, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        ts.dialogs.folderToSelect = QStringLiteral("/tmp/two\nlines");
        // A folder holding a line break cannot be stored as one ini value. It is refused at once
        // with one box captioned Output Path, and the edit box keeps /tmp/.
        QTest::mouseClick(form.bbtnBrowser, Qt::LeftButton);
        QCOMPARE(form.edtOutputdir->text(), QStringLiteral("/tmp/"));
        QCOMPARE(ts.messages.boxes.size(), 1);
        QCOMPARE(ts.messages.boxes.first().caption, QStringLiteral("Output Path"));
        QVERIFY(ts.messages.boxes.first().text.contains(QStringLiteral("cannot be stored")));

        // Text that reaches the box some other way is refused when the window closes.
        form.edtOutputdir->setText(QStringLiteral("/tmp/a\rb\nc/"));
        form.close();
        QCOMPARE(ts.messages.errors().size(), 1);
        QVERIFY2(ts.messages.errors().first().contains(QStringLiteral("Output Path")), qPrintable(ts.messages.errors().first()));
    }
    QCOMPARE(folder.read(QStringLiteral("Preferences.ini")), stored);
}

// "real" gives the folder a working transcoder. Every other row starts with none: "text" then
// writes a plain text file under the transcoder's name, and "folder" creates a directory at the
// transcoder path.
void TestMainForm::missingTranscoderIsReportedOnce_data()
{
    QTest::addColumn<QString>("transcoder");
    QTest::addColumn<bool>("reported");
    QTest::newRow("ffmpeg") << "real" << false;
    QTest::newRow("missing") << "missing" << true;
    QTest::newRow("not a program") << "text" << true;
    QTest::newRow("a folder") << "folder" << true;
}

// Two inputs make sure the problem is reported once per start-up, not once per task. The inputs
// exist as empty files, so both still become rows after CompleteStartup.
void TestMainForm::missingTranscoderIsReportedOnce()
{
    QFETCH(QString, transcoder);
    QFETCH(bool, reported);
    ProgramFolder folder(transcoder == QLatin1String("real") ? ProgramFolder::Transcoder::Real : ProgramFolder::Transcoder::None);
    if (transcoder == QLatin1String("text"))
        folder.write(StorageLocations::TranscoderName(), "not a program\n");
    else if (transcoder == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(folder.transcoder()));
    // Two inputs that exist, so only the transcoder can be reported.
    QTemporaryDir clips;
    const QStringList inputs{clips.filePath(QStringLiteral("a.avi")), clips.filePath(QStringLiteral("b.avi"))};
    for (const QString &input : inputs) {
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TestServices ts;
    TMainForm form(folder.path(), ts.services, inputs);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.CompleteStartup();
    QCOMPARE(form.ltvTask->model()->rowCount(), 2);
    QCOMPARE(ts.messages.boxes.size(), reported ? 1 : 0);
    if (reported) {
        // The box must name the transcoder path it looked for and mention ffmpeg.
        const QString text = ts.messages.boxes.first().text;
        QVERIFY2(text.contains(folder.transcoder()) && text.contains(QStringLiteral("ffmpeg")),
                 qPrintable(text));
    }
}

TESSIVO_TEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
