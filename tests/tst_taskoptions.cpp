/*
 * Checks how a task's three options (new file name, start time and end time) are stored as texts
 * in a task record and shown again in the window's output grid. Record-level cases call
 * StoreTaskOptions and ShownTaskOptions on a record that comes from a probe of a 60-second input
 * and has passed once through a list row. Window cases drive a TMainForm with the fake transcoder.
 * They add files, wait for adding to end, click a row to fill the grid, type into its value cells,
 * move focus away and read the row back with ReadTaskRecord.
 */
#include "app/TMainForm.h"
#include "app/TConversionRun.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "tasks/ProbeReport.h"
#include "tasks/TaskInputNames.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskOptions.h"
#include "tasks/TaskRecordIO.h"
#include "tests/support/AddEnded.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QToolTip>

#include <memory>

namespace {

// A record as a row gives it back: the numbers recomputed from the texts.
ltvItemData AsRead(const ltvItemData &record)
{
    // A throwaway one-row model: writing all fields and reading them back makes ReadTaskRecord
    // recompute the seconds from the texts, so the record compares as one kept in a list would.
    TaskListModel list;
    list.append(ltvItemData());
    WriteTaskRecord(&list, 0, TaskField::All, record);
    ltvItemData read;
    ReadTaskRecord(&list, 0, TaskField::All, read);
    return read;
}

// A task just added whose input lasts 60 seconds.
ltvItemData SixtySecondTask()
{
    ProbeResult probe;
    // The probe counts as run with a 60-second duration, and its end text equals the duration, so
    // the range is the whole input; storeTimes finds these texts unchanged in RangeStart, RangeEnd
    // and LengthText.
    probe.ran = true;
    probe.duration = QStringLiteral("00:01:00.00");
    probe.frameSize = QStringLiteral(" 320x240");
    probe.startText = QStringLiteral("00:00:00.0");
    probe.endText = probe.duration;
    return AsRead(NewTaskRecord(QStringLiteral("/clips/clip.avi"), probe, QStringLiteral(".mp4")));
}

// A shown main window with the fake transcoder, whose probe reports 60 seconds.
struct OptionsFixture
{
    ProgramFolder folder{ProgramFolder::Transcoder::Fake};
    TestServices ts;
    std::unique_ptr<TMainForm> form;

    OptionsFixture()
    {
        // Written before the window is built, so every probe the window runs reports 60 seconds,
        // matching the 00:01:00.00 texts the window cases expect.
        folder.write(QStringLiteral("fake_transcoder.script"), "duration=00:01:00.00\n");
        form = std::make_unique<TMainForm>(folder.path(), ts.services, QStringList{});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Shown names carry this extension, so a task for clip.avi shows as clip.mp4.
        form->OutputExtension = QStringLiteral(".mp4");
    }

    TValueListEditor *grid() const { return form->ProfilePanel->vleOutput; }
    QString shown(const QString &key) const { return TProfilePanel::RowValue(grid(), key); }

    void clickRow(int row) const
    {
        // A click activates the window, as the adding's progress window may have taken that
        // away; typing needs the keyboard focus, which an inactive window does not get.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        TaskListView *list = form->ltvTask;
        // The click lands in the middle of the row, as a user's would; a mouse selection fills the
        // grid, while a keyboard move does not (see removeAndEmptyClickEmptyOptions).
        const QRect rect = list->visualRowRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Types into a value cell as the user does, then leaves the grid.
    void type(const QString &key, const QString &text) const
    {
        // The window must be active for the editor to get the keyboard focus: on a busy machine
        // the adding's progress window may still hold it.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        const int row = grid()->FindRow(key);
        // The row is made current before its value cell (column 1) is clicked; QTRY_VERIFY2 polls
        // until the line editor that the press opens holds the focus.
        grid()->SetCurrentRow(row);
        const QRect cell = grid()->visualRect(grid()->model()->index(row, 1));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QTRY_VERIFY2(qobject_cast<QLineEdit *>(QApplication::focusWidget()), "the press opens the cell editor");
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        // Selecting all first makes the typed text replace the value rather than add to it; Return
        // commits the editor.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
    }

    void leaveGrid() const
    {
        // Focus on the task list takes it out of the grid, and processing events lets the grid
        // react; the window cases read stored values only after this.
        form->ltvTask->setFocus();
        QApplication::processEvents();
    }

    ltvItemData record(int row) const
    {
        ltvItemData r;
        // Every field of the row, read from the view's own model with numbers recomputed from the
        // texts.
        ReadTaskRecord(form->ltvTask->tasks(), row, TaskField::All, r);
        return r;
    }
};

} // namespace

// Qt Test runs the private slots in declaration order; each *_data slot supplies the named rows
// that the slot of the same name fetches with QFETCH.
class TestTaskOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeTimes_data();
    void storeTimes();
    void storeName_data();
    void storeName();
    void unknownDurationKeepsItsTexts();
    void shownNameCarriesCurrentExtension();
    void clickShowsAndEditStores();
    void editWithoutSelectionStoresNothing();
    void removeAndEmptyClickEmptyOptions();
    void startPastTheEndFailsThatTaskOnStart();
    void pressBeforeAnyTaskShowsTip();
};

void TestTaskOptions::storeTimes_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QString>("storedStart");
    QTest::addColumn<QString>("storedEnd");
    QTest::addColumn<QString>("storedClip");
    // Columns: the typed start and end, then the stored start, end and clip; the clip is end minus
    // start, here 20 − 10 = 10 seconds.
    QTest::newRow("10 to 20") << "00:00:10" << "00:00:20" << "00:00:10" << "00:00:20" << "00:00:10";
    // A start of 30 after an end of 20 falls back to 00:00:00, so the clip is the whole 20
    // seconds.
    QTest::newRow("start after end") << "00:00:30" << "00:00:20" << "00:00:00" << "00:00:20" << "00:00:20";
    // A real start past the input's end is kept: the run fails the task with the reason.
    QTest::newRow("start beyond the input") << "00:01:30" << "00:05:00" << "00:01:30" << "00:05:00" << "00:03:30";
    // A start of 90 s is kept though it is past both the input and the end, and the clip is
    // 00:00:00 rather than negative; the end's trailing decimals drop, so 00:01:00.00 is stored as
    // 00:01:00.
    QTest::newRow("start beyond the input, end kept") << "00:01:30" << "00:01:00.00" << "00:01:30" << "00:01:00"
                                                      << "00:00:00";
    QTest::newRow("start at the input's end") << "00:01:00" << "00:01:00.00" << "00:01:00" << "00:01:00" << "00:00:00";
    QTest::newRow("end beyond the input") << "00:00:00.0" << "00:05:00" << "00:00:00" << "00:05:00" << "00:05:00";
    // Tenths survive: 60 − 12.5 = 47.5 seconds.
    QTest::newRow("tenths") << "00:00:12.5" << "00:01:00.00" << "00:00:12.5" << "00:01:00" << "00:00:47.5";
    QTest::newRow("start not a time") << "abc" << "00:00:20" << "00:00:00" << "00:00:20" << "00:00:20";
    // An end that is no time takes the input's 60 seconds, so the clip is 60 − 10 = 50.
    QTest::newRow("end not a time") << "00:00:10" << "xyz" << "00:00:10" << "00:01:00" << "00:00:50";
    QTest::newRow("start equals end") << "00:00:20" << "00:00:20" << "00:00:00" << "00:00:20" << "00:00:20";
    // An end of zero is treated as none, so it becomes 00:01:00 and the clip is the full minute.
    QTest::newRow("end zero") << "00:00:00" << "00:00:00" << "00:00:00" << "00:01:00" << "00:01:00";
    QTest::newRow("untouched") << "00:00:00.0" << "00:01:00.00" << "00:00:00" << "00:01:00" << "00:01:00";
    QTest::newRow("negative start") << "-1:00:00" << "00:00:20" << "00:00:00" << "00:00:20" << "00:00:20";
    QTest::newRow("decimal comma") << "00:00:5,5" << "00:00:20" << "00:00:00" << "00:00:20" << "00:00:20";
    QTest::newRow("one colon") << "00:10" << "00:00:20" << "00:00:00" << "00:00:20" << "00:00:20";
    QTest::newRow("both emptied") << "" << "" << "00:00:00" << "00:01:00" << "00:01:00";
    // 9.96 rounds to 10.0, which carries into the seconds; the stored start is 00:00:10 and the
    // clip 20 − 10 = 10.
    QTest::newRow("carry") << "00:00:09.96" << "00:00:20" << "00:00:10" << "00:00:20" << "00:00:10";
    // Values too large for a real time, by their digits or by an exponent, are treated as text
    // that is no time: an end falls back to 60 s and a start to zero.
    QTest::newRow("end too long to be real") << "00:00:10" << "9000000000000000000:00:00" << "00:00:10" << "00:01:00" << "00:00:50";
    QTest::newRow("end with a huge exponent") << "00:00:10" << "0:0:1e300" << "00:00:10" << "00:01:00" << "00:00:50";
    QTest::newRow("start too long to be real") << "9000000000000000000:00:00" << "00:00:20" << "00:00:00" << "00:00:20" << "00:00:20";
}

void TestTaskOptions::storeTimes()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QString, storedStart);
    QFETCH(QString, storedEnd);
    QFETCH(QString, storedClip);
    ltvItemData task = SixtySecondTask();
    // The texts are given in grid order: name, start, end.
    StoreTaskOptions(task, {QStringLiteral("clip.mp4"), start, end});
    QCOMPARE(task.StartTime, storedStart);
    QCOMPARE(task.EndTime, storedEnd);
    QCOMPARE(task.ClipLength, storedClip);
    // What is not an option stays.
    QCOMPARE(task.RangeStart, QStringLiteral("00:00:00.0"));
    QCOMPARE(task.RangeEnd, QStringLiteral("00:01:00.00"));
    QCOMPARE(task.LengthText, QStringLiteral("00:01:00.00"));
}

void TestTaskOptions::storeName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("outName");
    QTest::addColumn<QString>("outExt");
    // The extension runs from the last dot, the dot included, and the name is what stands before
    // it.
    QTest::newRow("other extension") << "clip.avi" << "clip" << ".avi";
    QTest::newRow("emptied") << "" << "" << "";
    QTest::newRow("no dot") << "holiday" << "holiday" << "";
    QTest::newRow("two dots") << "movie.part1.mkv" << "movie.part1" << ".mkv";
    // When a backslash, slash or colon follows the dot, there is no extension, yet the name still
    // ends at the dot: v1.0\clip gives v1.
    QTest::newRow("dot before a backslash") << "v1.0\\clip" << "v1" << "";
    QTest::newRow("dot before a slash") << "v1.0/clip" << "v1" << "";
    QTest::newRow("dot before a colon") << "a.b:c" << "a" << "";
    QTest::newRow("trailing dot") << "clip." << "clip" << ".";
}

void TestTaskOptions::storeName()
{
    QFETCH(QString, name);
    QFETCH(QString, outName);
    QFETCH(QString, outExt);
    ltvItemData task = SixtySecondTask();
    // The task's own times are passed back so only the name changes.
    StoreTaskOptions(task, {name, task.StartTime, task.EndTime});
    QCOMPARE(task.OutName, outName);
    QCOMPARE(task.OutExt, outExt);
    // ExtensionOfText agrees with the OutExt stored for each row.
    QCOMPARE(ExtensionOfText(name), outExt);
}

void TestTaskOptions::unknownDurationKeepsItsTexts()
{
    // A probe that reported no duration: the end is unknown and must stay so, rather than
    // turning into a negative time text.
    ProbeResult probe;
    probe.ran = true;
    probe.duration = QStringLiteral("N/A");
    probe.startText = QStringLiteral("00:00:00.0");
    probe.endText = probe.duration;
    ltvItemData task = AsRead(NewTaskRecord(QStringLiteral("/clips/live.mpg"), probe, QString()));
    // EndSec −1 marks an end that the probe could not give.
    QCOMPARE(task.EndSec, -1.0);
    // With the end unknown, the typed start is not kept: 00:00:00 is stored, and the end and clip
    // stay N/A.
    StoreTaskOptions(task, {QStringLiteral("live.mp4"), QStringLiteral("00:00:10"), QStringLiteral("N/A")});
    QCOMPARE(task.StartTime, QStringLiteral("00:00:00"));
    QCOMPARE(task.EndTime, QStringLiteral("N/A"));
    QCOMPARE(task.ClipLength, QStringLiteral("N/A"));
}

void TestTaskOptions::shownNameCarriesCurrentExtension()
{
    ltvItemData task = SixtySecondTask();
    task.OutName = QStringLiteral("clip");
    task.OutExt = QStringLiteral(".avi");
    // The shown name joins OutName with the extension passed in, not the stored .avi, and the
    // times are shown as the record holds them, decimals included.
    const TaskOptionTexts shown = ShownTaskOptions(task, QStringLiteral(".mp4"));
    QCOMPARE(shown.newFilename, QStringLiteral("clip.mp4"));
    QCOMPARE(shown.startTime, QStringLiteral("00:00:00.0"));
    QCOMPARE(shown.endTime, QStringLiteral("00:01:00.00"));
}

void TestTaskOptions::clickShowsAndEditStores()
{
    OptionsFixture f;
    // Two inputs, so an edit of the second row can be seen to leave the first alone; AddEnded
    // waits for adding to finish before any click.
    f.form->AddTaskFiles({QStringLiteral("/clips/first.avi"), QStringLiteral("/clips/clip.avi")});
    QVERIFY(AddEnded(*f.form));
    f.clickRow(1);
    QCOMPARE(f.shown(TaskOptionKeys::NewFilename), QStringLiteral("clip.mp4"));
    QCOMPARE(f.shown(TaskOptionKeys::StartTime), QStringLiteral("00:00:00.0"));
    QCOMPARE(f.shown(TaskOptionKeys::EndTime), QStringLiteral("00:01:00.00"));

    f.type(TaskOptionKeys::StartTime, QStringLiteral("00:00:10"));
    f.type(TaskOptionKeys::EndTime, QStringLiteral("00:00:20"));
    f.type(TaskOptionKeys::NewFilename, QStringLiteral("renamed.avi"));
    f.leaveGrid();
    // Read after leaving the grid: the clip is 20 − 10 = 10 seconds, and renamed.avi splits into
    // the name renamed and the extension .avi.
    ltvItemData r = f.record(1);
    QCOMPARE(r.StartTime, QStringLiteral("00:00:10"));
    QCOMPARE(r.EndTime, QStringLiteral("00:00:20"));
    QCOMPARE(r.ClipLength, QStringLiteral("00:00:10"));
    QCOMPARE(r.OutName, QStringLiteral("renamed"));
    QCOMPARE(r.OutExt, QStringLiteral(".avi"));
    // The other task is untouched.
    QCOMPARE(f.record(0).StartTime, QStringLiteral("00:00:00.0"));

    // A text that is no time stays in the grid; the stored time stays too.
    f.type(TaskOptionKeys::StartTime, QStringLiteral("abc"));
    f.leaveGrid();
    // The grid keeps the rejected text while the record keeps the earlier start.
    QCOMPARE(f.shown(TaskOptionKeys::StartTime), QStringLiteral("abc"));
    QCOMPARE(f.record(1).StartTime, QStringLiteral("00:00:10"));

    // Clicking the row again shows the stored texts, the name with the current extension.
    f.form->OutputExtension = QStringLiteral(".webm");
    // Clicking another row first makes the click on row 1 reload the grid, which then shows the
    // stored name with .webm although OutExt is still .avi.
    f.clickRow(0);
    f.clickRow(1);
    QCOMPARE(f.shown(TaskOptionKeys::NewFilename), QStringLiteral("renamed.webm"));
    QCOMPARE(f.shown(TaskOptionKeys::StartTime), QStringLiteral("00:00:10"));
}

// A start typed past the input's end used to fall back to the stored start, so the whole file
// was converted; now the task fails at once with the reason and the others convert.
void TestTaskOptions::startPastTheEndFailsThatTaskOnStart()
{
    OptionsFixture f;
    // A fresh output folder, so the listing at the end holds only what this run wrote.
    QTemporaryDir out;
    f.form->edtOutputdir->setText(out.path());
    f.form->AddTaskFiles({QStringLiteral("/clips/first.avi"), QStringLiteral("/clips/clip.avi")});
    QVERIFY(AddEnded(*f.form));
    f.form->SetListCommandsEnabled(true); // as the Add Files button leaves it
    f.clickRow(1);
    f.type(TaskOptionKeys::StartTime, QStringLiteral("00:01:30"));
    f.leaveGrid();
    // The spy is attached before Start; checking the count first covers a run that has already
    // ended before wait is reached.
    QSignalSpy ended(f.form->ConversionRun, &TConversionRun::runEnded);
    QTest::mouseClick(f.form->tbtnStart, Qt::LeftButton);
    QVERIFY(ended.count() > 0 || ended.wait(20000));
    QCOMPARE(f.record(0).Status, QStringLiteral("Complete"));
    // Row 0 converts and row 1 fails, and its tool tip gives the typed start and the input's end.
    QCOMPARE(f.record(1).Status, QStringLiteral("Failed"));
    QCOMPARE(f.form->ltvTask->model()->index(1, 0).data(Qt::ToolTipRole).toString(),
             QStringLiteral("The start 00:01:30 is past the end of the input (00:01:00): nothing was converted."));
    // Hidden files are listed too, so a hidden file left by either task would show; only first.mp4
    // is there.
    QCOMPARE(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("first.mp4")});
}

void TestTaskOptions::editWithoutSelectionStoresNothing()
{
    OptionsFixture f;
    f.form->AddTaskFiles({QStringLiteral("/clips/clip.avi")});
    QVERIFY(AddEnded(*f.form));
    f.clickRow(0);
    // The grid still shows row 0's options, but with no row selected the committed edit reaches no
    // record.
    f.form->ltvTask->clearSelection();
    f.type(TaskOptionKeys::StartTime, QStringLiteral("00:00:10"));
    f.leaveGrid();
    QCOMPARE(f.record(0).StartTime, QStringLiteral("00:00:00.0"));
}

void TestTaskOptions::removeAndEmptyClickEmptyOptions()
{
    OptionsFixture f;
    f.form->AddTaskFiles({QStringLiteral("/clips/a.avi"), QStringLiteral("/clips/b.avi")});
    QVERIFY(AddEnded(*f.form));
    f.form->SetListCommandsEnabled(true);
    f.clickRow(0);
    QCOMPARE(f.shown(TaskOptionKeys::NewFilename), QStringLiteral("a.mp4"));
    // A click below the rows clears the selection and the options.
    QTest::mouseClick(f.form->ltvTask->viewport(), Qt::LeftButton, {},
                      QPoint(5, f.form->ltvTask->viewport()->height() - 5));
    // Five pixels above the viewport's bottom lies below both rows; after the click the grid's
    // values are empty.
    QCOMPARE(f.shown(TaskOptionKeys::NewFilename), QString());
    QCOMPARE(f.shown(TaskOptionKeys::EndTime), QString());

    f.clickRow(1);
    QCOMPARE(f.shown(TaskOptionKeys::StartTime), QStringLiteral("00:00:00.0"));
    // Remove with nothing selected still empties the options.
    f.form->ltvTask->clearSelection();
    // Remove with nothing selected takes away no row (two remain), yet the grid is emptied.
    QTest::mouseClick(f.form->tbtnRemove, Qt::LeftButton);
    QCOMPARE(f.form->ltvTask->model()->rowCount(), 2);
    QCOMPARE(f.shown(TaskOptionKeys::StartTime), QString());

    // Moving the selection with the keyboard does not show other options.
    f.clickRow(0);
    f.form->ltvTask->setFocus();
    // Down moves the selection from row 0 to row 1, but the grid keeps showing row 0's name.
    QTest::keyClick(f.form->ltvTask, Qt::Key_Down);
    QCOMPARE(f.shown(TaskOptionKeys::NewFilename), QStringLiteral("a.mp4"));
}

void TestTaskOptions::pressBeforeAnyTaskShowsTip()
{
    OptionsFixture f;
    TValueListEditor *grid = f.grid();
    // The value cell, column 1, of the grid's second row.
    const QRect cell = grid->visualRect(grid->model()->index(1, 1));
    // A press alone with no task shown: the tip appears while the button is held down, and no
    // editor opens.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTRY_VERIFY(QToolTip::isVisible());
    QVERIFY(QToolTip::text().contains(QStringLiteral("Tip:")));
    QVERIFY(QToolTip::text().contains(QStringLiteral("Please select a file in Task List.")));
    QVERIFY(!grid->EditorMode());
    // Releasing the button and hiding the tip keep both out of the second half of the case.
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QToolTip::hideText();

    // With a task shown the press opens the editor and no tip is shown.
    f.form->AddTaskFiles({QStringLiteral("/clips/a.avi")});
    QVERIFY(AddEnded(*f.form));
    f.clickRow(0);
    // Once row 0 is shown, a full click on the same cell opens the editor.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(grid->EditorMode());
}

TESSIVO_TEST_MAIN(TestTaskOptions)
#include "tst_taskoptions.moc"
