/*
 * Tests the width-and-height dialog that opens when a shown profile has its "Video Size" row
 * stored on "Custom Size". Each test builds a fresh Fixture: a program folder with a fake
 * transcoder, one custom profile, preferences naming no profile, and a main window over that
 * folder. Opening the dialog means showing that profile through the profile panel. The tests check
 * the dialog's fixed layout and tab order, and that it takes input from the main window while
 * open. They check how OK accepts texts and writes "WxH" into the row, or names the first bad
 * field in an information box. They also check that Cancel and the close box give "Original Size",
 * that texts survive reopening, and that Enter and Esc press no button.
 */
#include "app/TMainForm.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TSizeForm.h"
#include "profiles/TValueListEditor.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// "Video Size" first in the Video group, stored on "Custom Size": showing it opens the dialog.
const QByteArray CustomProfile = "[Main]\r\nType=mp4\r\nPara=2\r\n0=Video Size\r\n1=Video Codec\r\n"
                                 "[Video Size]\r\nSort=1\r\nList=1\r\nCaption=Original Size,Custom Size,\r\n"
                                 "Value=,,\r\nIndex=1\r\n"
                                 "[Video Codec]\r\nSort=1\r\nList=1\r\nCaption=H.264,\r\nValue=libx264,\r\nIndex=0\r\n";

// Members are destroyed in reverse order, so the window goes before the services and the folder it
// was built on.
struct Fixture
{
    ProgramFolder folder{ProgramFolder::Transcoder::Fake};
    TestServices ts;
    std::unique_ptr<TMainForm> form;
    QString path;

    Fixture()
    {
        // The path is kept so open() can show the same profile again at any time.
        path = folder.write(QStringLiteral("Profiles/Custom.apf"), CustomProfile);
        // No stored profile: showing the window shows none, so the dialog stays closed.
        folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nProfile=-1\r\n");
        // The window reads the folder as it is when constructed, so both files must be written
        // before this line.
        form = std::make_unique<TMainForm>(folder.path(), ts.services, QStringList{});
    }
    // The main window owns one dialog, and every opening reuses it, which is why typed texts
    // persist between openings.
    TSizeForm *dialog() const { return form->SizeForm; }
    QString videoSize() const
    {
        // Reads the text the Video list shows for the row, not the profile file.
        return TProfilePanel::RowValue(form->ProfilePanel->vleVideo, QStringLiteral("Video Size"));
    }
    // Chooses "Custom Size" the way a shown profile does.
    void open() const
    {
        // The profile's stored Index of 1 picks the second caption, "Custom Size", so each call
        // reopens the dialog.
        form->ProfilePanel->ShowProfile(path);
    }
};

} // namespace

class TestSizeForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout();
    void openingTakesMainWindowInput();
    void ok_data();
    void ok();
    void cancelAndCloseBoxGiveOriginalSize_data();
    void cancelAndCloseBoxGiveOriginalSize();
    void textsKeptBetweenOpenings();
    void enterAndEscPressNoButton();
};

// The size is fixed because minimum equals maximum. Neither button is default or auto-default, so
// Enter in a field triggers nothing.
void TestSizeForm::layout()
{
    Fixture f;
    TSizeForm *d = f.dialog();
    QCOMPARE(d->windowTitle(), QStringLiteral("Video Size of output files"));
    QCOMPARE(d->size(), QSize(336, 106));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QCOMPARE(d->Label1->text(), QStringLiteral("Width:"));
    QCOMPARE(d->Label1->pos(), QPoint(19, 24));
    QCOMPARE(d->Label2->text(), QStringLiteral("Height:"));
    QCOMPARE(d->Label2->pos(), QPoint(176, 24));
    QCOMPARE(d->edtWidth->geometry(), QRect(56, 20, 81, 21));
    QCOMPARE(d->edtHeight->geometry(), QRect(216, 20, 97, 21));
    QCOMPARE(d->btnOK->text(), QStringLiteral("&OK"));
    QCOMPARE(d->btnOK->geometry(), QRect(160, 64, 75, 25));
    QCOMPARE(d->btnCancel->text(), QStringLiteral("&Cancel"));
    QCOMPARE(d->btnCancel->geometry(), QRect(248, 64, 75, 25));
    QVERIFY(!d->btnOK->isDefault() && !d->btnOK->autoDefault());
    QVERIFY(!d->btnCancel->isDefault() && !d->btnCancel->autoDefault());
    QVERIFY(d->edtWidth->text().isEmpty() && d->edtHeight->text().isEmpty());
    QList<QWidget *> tabOrder;
    QWidget *w = d->edtWidth;
    // Walks the focus chain once around, starting and ending at the width field, and keeps only
    // widgets that accept Tab, so the labels drop out.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            tabOrder << w;
        w = w->nextInFocusChain();
    } while (w != d->edtWidth);
    QCOMPARE(tabOrder, QList<QWidget *>({d->edtWidth, d->edtHeight, d->btnOK, d->btnCancel}));
    // It starts hidden because no profile is shown when the window is built.
    QVERIFY(!d->isVisible());
}

void TestSizeForm::openingTakesMainWindowInput()
{
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // This gives a baseline, so the later check proves that opening the dialog disabled input.
    QVERIFY(f.form->InputEnabled());
    f.open();
    QVERIFY(f.dialog()->isVisible());
    QVERIFY(f.dialog()->isEnabled());
    QVERIFY(!f.form->InputEnabled());
    QVERIFY(!f.form->cmbProfile->isEnabled());
    // The row already reads "Custom Size" while the dialog is open. Only OK or a dismissal
    // replaces it.
    QCOMPARE(f.videoSize(), QStringLiteral("Custom Size"));
    QTest::mouseClick(f.dialog()->btnCancel, Qt::LeftButton);
    QVERIFY(f.form->InputEnabled());
}

// An empty caption means the texts are accepted, and the row is the expected row text. A leading
// blank passes but a trailing one fails. "$280" and "0x1E0" are written into the row as typed.
// "2147483648" is 2^31, one past the largest signed 32-bit value, and is rejected. When both
// fields are wrong, only the width is reported.
void TestSizeForm::ok_data()
{
    QTest::addColumn<QString>("width");
    QTest::addColumn<QString>("height");
    QTest::addColumn<QString>("caption");   // empty: accepted
    QTest::addColumn<QString>("row");
    const QString width = QStringLiteral("Incorrect Width");
    const QString height = QStringLiteral("Incorrect Height");
    const QString custom = QStringLiteral("Custom Size");
    QTest::newRow("640 480") << "640" << "480" << QString() << "640x480";
    QTest::newRow("leading blank kept") << " 640" << "480" << QString() << " 640x480";
    QTest::newRow("hexadecimal kept as typed") << "$280" << "480" << QString() << "$280x480";
    QTest::newRow("negative") << "-640" << "480" << QString() << "-640x480";
    QTest::newRow("zero") << "0" << "480" << QString() << "0x480";
    QTest::newRow("plus sign") << "+640" << "0x1E0" << QString() << "+640x0x1E0";
    QTest::newRow("letters") << "abc" << "480" << width << custom;
    QTest::newRow("trailing blank") << "640 " << "480" << width << custom;
    QTest::newRow("empty width") << "" << "480" << width << custom;
    QTest::newRow("beyond 32 bits") << "2147483648" << "480" << width << custom;
    QTest::newRow("empty height") << "640" << "" << height << custom;
    QTest::newRow("height 48o") << "640" << "48o" << height << custom;
    QTest::newRow("both wrong: width first") << "abc" << "" << width << custom;
}

void TestSizeForm::ok()
{
    QFETCH(QString, width);
    QFETCH(QString, height);
    QFETCH(QString, caption);
    QFETCH(QString, row);
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.open();
    TSizeForm *d = f.dialog();
    QVERIFY(d->isVisible());
    // setText fills the fields directly, without keystrokes.
    d->edtWidth->setText(width);
    d->edtHeight->setText(height);
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
    // A rejected entry leaves the row on "Custom Size".
    QCOMPARE(f.videoSize(), row);
    if (caption.isEmpty()) {
        QVERIFY(f.ts.messages.boxes.isEmpty());
        QVERIFY(!d->isVisible());
        QVERIFY(f.form->InputEnabled());
        return;
    }
    // Each OK click that fails gives exactly one box.
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    const RecordingMessages::Box box = f.ts.messages.boxes.first();
    QCOMPARE(box.kind, QStringLiteral("information"));
    QCOMPARE(box.caption, caption);
    const bool widthWrong = caption == QStringLiteral("Incorrect Width");
    QCOMPARE(box.text, widthWrong ? QStringLiteral("Please specify a proper width for output videos.")
                                  : QStringLiteral("Please specify a proper height for output videos."));
    // Focus moves to the field that failed, so the user can retype it at once.
    QCOMPARE(d->focusWidget(), widthWrong ? d->edtWidth : d->edtHeight);
    QVERIFY(d->isVisible());
    // The dialog stays open, and the main window stays disabled with it.
    QVERIFY(!f.form->InputEnabled());
}

void TestSizeForm::cancelAndCloseBoxGiveOriginalSize_data()
{
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close box") << true;
}

// Both ways out discard valid texts: "640" and "480" still give "Original Size", with no box.
void TestSizeForm::cancelAndCloseBoxGiveOriginalSize()
{
    QFETCH(bool, closeBox);
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.open();
    f.dialog()->edtWidth->setText(QStringLiteral("640"));
    f.dialog()->edtHeight->setText(QStringLiteral("480"));
    if (closeBox)
        f.dialog()->close();
    else
        QTest::mouseClick(f.dialog()->btnCancel, Qt::LeftButton);
    QVERIFY(!f.dialog()->isVisible());
    QCOMPARE(f.videoSize(), QStringLiteral("Original Size"));
    QVERIFY(f.form->InputEnabled());
    QVERIFY(f.ts.messages.boxes.isEmpty());
}

void TestSizeForm::textsKeptBetweenOpenings()
{
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.open();
    // The fields start empty on the first opening, so the typed keys make the whole text.
    QTest::keyClicks(f.dialog()->edtWidth, QStringLiteral("720"));
    QTest::keyClicks(f.dialog()->edtHeight, QStringLiteral("576"));
    QTest::mouseClick(f.dialog()->btnOK, Qt::LeftButton);
    QCOMPARE(f.videoSize(), QStringLiteral("720x576"));

    // Showing the profile again reopens the same dialog with the last accepted texts.
    f.open();
    QVERIFY(f.dialog()->isVisible());
    QCOMPARE(f.dialog()->edtWidth->text(), QStringLiteral("720"));
    QCOMPARE(f.dialog()->edtHeight->text(), QStringLiteral("576"));
    QTest::mouseClick(f.dialog()->btnCancel, Qt::LeftButton);
    // Cancel resets the row but leaves the field texts as they were.
    QCOMPARE(f.dialog()->edtWidth->text(), QStringLiteral("720"));
}

void TestSizeForm::enterAndEscPressNoButton()
{
    Fixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    f.open();
    f.dialog()->edtWidth->setText(QStringLiteral("640"));
    f.dialog()->edtHeight->setText(QStringLiteral("480"));
    // Return in a field, and Esc in a field or on the dialog, all leave it open and the row
    // unchanged.
    QTest::keyClick(f.dialog()->edtHeight, Qt::Key_Return);
    QTest::keyClick(f.dialog()->edtHeight, Qt::Key_Escape);
    QTest::keyClick(f.dialog(), Qt::Key_Escape);
    QVERIFY(f.dialog()->isVisible());
    QCOMPARE(f.videoSize(), QStringLiteral("Custom Size"));
    // The dialog is closed so the test does not end with it still open.
    f.dialog()->close();
}

TESSIVO_TEST_MAIN(TestSizeForm)
#include "tst_sizeform.moc"
