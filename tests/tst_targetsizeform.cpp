/*
 * Tests the target-size dialog that opens when "Custom size" is picked from the "Target Size" row
 * of a shipped profile. The Fixture copies the shipped profiles, shows the main window with no
 * stored profile, then shows the named profile, and the run aborts if that fails. Tests pick
 * "Custom size" through the row's drop-down with End and Return, type a size, then accept or
 * dismiss. Each checks the row text, whether the main window takes input, and the byte count a run
 * started now would read. A rejected text keeps the dialog open with a message inside it rather
 * than a message box; every dismissal sets the row to "Off".
 */
#include "app/TMainForm.h"
#include "app/TConversionRun.h"
#include "convert/VideoQuality.h"
#include "profiles/ProfileArguments.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TTargetSizeForm.h"
#include "profiles/TValueListEditor.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {

// A shipped profile: its "Target Size" list ends with "Custom size".
const QString ProfileName = QStringLiteral("MKV - H.264 + AAC");

// Members are destroyed in reverse order, so the window goes before the folder it reads.
struct Fixture
{
    ProgramFolder folder{ProgramFolder::Transcoder::Fake};
    TestServices ts;
    std::unique_ptr<TMainForm> form;
    QString path;

    Fixture()
    {
        // The path is built from the profiles folder, so the copy must come first for ShowProfile
        // to find the file.
        folder.copyShippedProfiles();
        path = folder.profiles() + ProfileName + QStringLiteral(".apf");
        folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nProfile=-1\r\n");
        form = std::make_unique<TMainForm>(folder.path(), ts.services, QStringList{});
        form->show();
        // If the window is not exposed, ShowProfile is never called. Either failure stops the
        // process, since every test needs the profile shown.
        if (!QTest::qWaitForWindowExposed(form.get()) || !form->ProfilePanel->ShowProfile(path))
            qFatal("the main window did not show the profile");
    }
    TTargetSizeForm *dialog() const { return form->TargetSizeForm; }
    TValueListEditor *video() const { return form->ProfilePanel->vleVideo; }
    QString targetSize() const { return TProfilePanel::RowValue(video(), QStringLiteral("Target Size")); }
    // What a run started now reads from the panel.
    qint64 runBytes() const
    {
        // Builds the request the main window would start, then reads the encode choices. Each
        // parameter is looked up by name in the profile file for request.profile. A targetBytes of
        // 0 means no target, as with "Off" or a rejected text.
        const ConversionRequest request = form->RunRequest();
        return ReadEncodeChoices([&](const QString &name) {
                   return ProfileParameterValue(path, name, request.profile);
               }).targetBytes;
    }

    // Picks the last item of the row's drop-down list, "Custom size", with the keyboard.
    bool chooseCustomSize() const
    {
        // A missing row or a drop-down that will not open returns false, so the caller's QVERIFY
        // fails instead of crashing.
        const int row = video()->FindRow(QStringLiteral("Target Size"));
        if (row < 0 || !video()->OpenDropDown(row))
            return false;
        QComboBox *list = video()->DropDown();
        // Keys are sent only once the popup's view shows. qWaitFor returns false if it never does.
        if (!list || !QTest::qWaitFor([list] { return list->view()->isVisible(); }))
            return false;
        // End jumps to the last item, which is "Custom size" in this profile's list.
        QTest::keyClick(list->view(), Qt::Key_End);
        QTest::keyClick(list->view(), Qt::Key_Return);
        return true;
    }
};

// These are the ways to accept or dismiss the dialog. They are registered as metatypes below so
// they can be data columns.
enum class Accept { OkButton, EnterKey };
enum class Dismiss { CancelButton, EscKey, CloseBox };

} // namespace

Q_DECLARE_METATYPE(Accept)
Q_DECLARE_METATYPE(Dismiss)

class TestTargetSizeForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layout();
    void ok_data();
    void ok();
    void dismissGivesOff_data();
    void dismissGivesOff();
    void openingAgainKeepsTheText();
};

// Only the fixed size, the texts and the non-overlapping placement are checked, not exact
// geometry. The buddy lets the label's mnemonic focus the edit.
void TestTargetSizeForm::layout()
{
    Fixture f;
    TTargetSizeForm *d = f.dialog();
    QVERIFY(!d->isVisible());
    QCOMPARE(d->windowTitle(), QStringLiteral("Target Size of output files"));
    QCOMPARE(d->minimumSize(), d->maximumSize());
    QCOMPARE(d->labTargetSize->text(), QStringLiteral("Target size:"));
    QCOMPARE(d->labTargetSize->buddy(), d->edtTargetSize);
    QCOMPARE(d->btnOK->text(), QStringLiteral("&OK"));
    QCOMPARE(d->btnCancel->text(), QStringLiteral("&Cancel"));
    QVERIFY(d->edtTargetSize->text().isEmpty());
    QVERIFY(d->labMessage->text().isEmpty());
    // Every control lies inside the dialog, clear of the others.
    const QList<QWidget *> controls{d->labTargetSize, d->edtTargetSize, d->labMessage, d->btnOK, d->btnCancel};
    // Every control is checked against every other in both directions; comparing a control with
    // itself is skipped.
    for (QWidget *a : controls) {
        QVERIFY2(d->rect().contains(a->geometry()), qPrintable(a->objectName()));
        for (QWidget *b : controls)
            QVERIFY2(a == b || !a->geometry().intersects(b->geometry()), qPrintable(a->objectName() + b->objectName()));
    }
}

// Bytes of 0 mean the text is not taken. Units are decimal: "30M" is 30,000,000, "1.5G" is
// 1,500,000,000, "800k" is 800,000. "  2.5 gb " is trimmed to "2.5 gb" in the row. Letters, an
// empty text, unit "T", zero, a negative size, and the row's own caption are refused.
void TestTargetSizeForm::ok_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Accept>("accept");
    QTest::addColumn<QString>("row");     // "Custom size": not taken
    QTest::addColumn<qint64>("bytes");
    const QString kept = QStringLiteral("Custom size");
    QTest::newRow("30M") << "30M" << Accept::OkButton << "30M" << qint64(30'000'000);
    QTest::newRow("1.5G, Enter") << "1.5G" << Accept::EnterKey << "1.5G" << qint64(1'500'000'000);
    QTest::newRow("800k") << "800k" << Accept::OkButton << "800k" << qint64(800'000);
    QTest::newRow("blanks around dropped") << "  2.5 gb " << Accept::OkButton << "2.5 gb" << qint64(2'500'000'000);
    // The text of one of the list's own choices reads as that choice.
    QTest::newRow("700 MB") << "700 MB" << Accept::OkButton << "700 MB" << qint64(700'000'000);
    QTest::newRow("letters") << "abc" << Accept::OkButton << kept << qint64(0);
    QTest::newRow("empty") << "" << Accept::OkButton << kept << qint64(0);
    QTest::newRow("unknown unit, Enter") << "30T" << Accept::EnterKey << kept << qint64(0);
    QTest::newRow("no bytes") << "0M" << Accept::OkButton << kept << qint64(0);
    QTest::newRow("negative") << "-5M" << Accept::OkButton << kept << qint64(0);
    QTest::newRow("the choice's own caption") << "Custom size" << Accept::OkButton << kept << qint64(0);
}

void TestTargetSizeForm::ok()
{
    QFETCH(QString, typed);
    QFETCH(Accept, accept);
    QFETCH(QString, row);
    QFETCH(qint64, bytes);
    Fixture f;
    TTargetSizeForm *d = f.dialog();
    QVERIFY(f.form->InputEnabled());
    QVERIFY(f.chooseCustomSize());
    QCOMPARE(f.targetSize(), QStringLiteral("Custom size"));
    QVERIFY(d->isVisible());
    QVERIFY(!f.form->InputEnabled());
    // QTRY polls, so focus may reach the edit a little after the dialog shows.
    QTRY_COMPARE(QApplication::focusWidget(), d->edtTargetSize);

    QTest::keyClicks(d->edtTargetSize, typed);
    if (accept == Accept::OkButton)
        QTest::mouseClick(d->btnOK, Qt::LeftButton);
    else
        QTest::keyClick(d->edtTargetSize, Qt::Key_Return);
    QCOMPARE(f.targetSize(), row);
    // No message box in either case, because a rejection is shown in labMessage.
    QVERIFY(f.ts.messages.boxes.isEmpty());
    if (bytes > 0) {
        QVERIFY(!d->isVisible());
        QVERIFY(f.form->InputEnabled());
        QCOMPARE(f.runBytes(), bytes);
        return;
    }
    // Not taken: the dialog stays open and says why, with the text ready to be typed over.
    QVERIFY(d->isVisible());
    QVERIFY(!f.form->InputEnabled());
    QVERIFY(!d->labMessage->text().isEmpty());
    QVERIFY(d->labMessage->isVisible());
    QCOMPARE(d->focusWidget(), d->edtTargetSize);
    // The whole bad text is selected, so the "30M" typed next replaces it instead of appending.
    QCOMPARE(d->edtTargetSize->selectedText(), d->edtTargetSize->text());
    QTest::keyClicks(d->edtTargetSize, QStringLiteral("30M"));
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
    QVERIFY(!d->isVisible());
    QCOMPARE(f.targetSize(), QStringLiteral("30M"));
    QCOMPARE(f.runBytes(), qint64(30'000'000));
    // A later acceptance clears the earlier message.
    QVERIFY(d->labMessage->text().isEmpty());
}

void TestTargetSizeForm::dismissGivesOff_data()
{
    QTest::addColumn<Dismiss>("dismiss");
    QTest::newRow("Cancel") << Dismiss::CancelButton;
    QTest::newRow("Esc") << Dismiss::EscKey;
    QTest::newRow("close box") << Dismiss::CloseBox;
}

// A valid "30M" is typed first, so the check proves that each dismissal discards it and gives
// "Off" with 0 bytes.
void TestTargetSizeForm::dismissGivesOff()
{
    QFETCH(Dismiss, dismiss);
    Fixture f;
    TTargetSizeForm *d = f.dialog();
    QVERIFY(f.chooseCustomSize());
    QVERIFY(d->isVisible());
    QTest::keyClicks(d->edtTargetSize, QStringLiteral("30M"));
    if (dismiss == Dismiss::CancelButton)
        QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    else if (dismiss == Dismiss::EscKey)
        QTest::keyClick(d->edtTargetSize, Qt::Key_Escape);
    else
        d->close();
    QVERIFY(!d->isVisible());
    QCOMPARE(f.targetSize(), QStringLiteral("Off"));
    QVERIFY(f.form->InputEnabled());
    QCOMPARE(f.runBytes(), qint64(0));
    QVERIFY(f.ts.messages.boxes.isEmpty());
}

void TestTargetSizeForm::openingAgainKeepsTheText()
{
    Fixture f;
    TTargetSizeForm *d = f.dialog();
    QVERIFY(f.chooseCustomSize());
    QTest::keyClicks(d->edtTargetSize, QStringLiteral("abc"));
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
    QVERIFY(!d->labMessage->text().isEmpty());
    // The edit is cleared explicitly, so "45M" does not depend on the earlier selection.
    d->edtTargetSize->clear();
    QTest::keyClicks(d->edtTargetSize, QStringLiteral("45M"));
    QTest::mouseClick(d->btnOK, Qt::LeftButton);
    QCOMPARE(f.targetSize(), QStringLiteral("45M"));

    // From a size of one's own the list still offers "Custom size"; the dialog opens on the last text.
    QVERIFY(f.chooseCustomSize());
    QVERIFY(d->isVisible());
    QCOMPARE(d->edtTargetSize->text(), QStringLiteral("45M"));
    // The message from the earlier rejection is not carried into the reopened dialog.
    QVERIFY(d->labMessage->text().isEmpty());
    QTest::mouseClick(d->btnCancel, Qt::LeftButton);
    // Cancel gives "Off", not the previous "45M".
    QCOMPARE(f.targetSize(), QStringLiteral("Off"));

    // Another choice of the list opens nothing.
    const int row = f.video()->FindRow(QStringLiteral("Target Size"));
    QVERIFY(f.video()->OpenDropDown(row));
    QComboBox *list = f.video()->DropDown();
    QTRY_VERIFY(list->view()->isVisible());
    // From "Off", Down moves to the next item of this profile's list, "10 MB", which reads as
    // 10,000,000 bytes.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(f.targetSize(), QStringLiteral("10 MB"));
    QVERIFY(!d->isVisible());
    QVERIFY(f.form->InputEnabled());
    QCOMPARE(f.runBytes(), qint64(10'000'000));
}

TESSIVO_TEST_MAIN(TestTargetSizeForm)
#include "tst_targetsizeform.moc"
