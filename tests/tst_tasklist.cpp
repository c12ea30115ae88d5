/*
 * Drives the main window's task list the way a user would, through its buttons, keys, popup menu
 * and log window, and checks the rows, the selection, per-row data, button enabling and undo.
 * ListFixture builds a shown TMainForm over a program folder without a transcoder. It fills the
 * list with rows whose captions are /clips/A.avi, /clips/B.avi and so on, and turns the list
 * commands on. Its helpers render the list as short texts of letters or digits, so each data row
 * states its expected outcome in one string. Most tests set up records, tool tips and logs through
 * ReadTaskRecord, WriteTaskRecord and SetTaskLog, act on the window, then compare those texts; one
 * test runs a real transcoder and one works on a bare TaskListModel.
 */
#include "app/TMainForm.h"
#include "app/TConversionRun.h"
#include "platform/TessivoError.h"
#include "tasks/TLogForm.h"
#include "tasks/TaskColumnSizer.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskLog.h"
#include "tasks/TaskRecordIO.h"
#include "tests/support/AddEnded.h"
#include "tests/support/ArgumentsProfile.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

namespace {

// A shown main window whose list holds rows A, B, C... (no transcoder: rows come without probing).
struct ListFixture
{
    ProgramFolder folder{ProgramFolder::Transcoder::None};
    TestServices ts;
    // Declared after folder and ts, form is destroyed before them, so the window never outlives
    // the folder or services it was built from.
    std::unique_ptr<TMainForm> form;

    explicit ListFixture(int rows)
    {
        form = std::make_unique<TMainForm>(folder.path(), ts.services, QStringList{});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QStringList paths;
        // For rows = 3 the paths are /clips/A.avi, /clips/B.avi and /clips/C.avi, added in that
        // order, so row i carries the letter 'A' + i.
        for (int i = 0; i < rows; ++i)
            paths << QStringLiteral("/clips/%1.avi").arg(QChar(QLatin1Char('A' + i)));
        form->AddTaskFiles(paths);
        // The checks that follow need the add to be over, which AddEnded reports.
        QVERIFY(AddEnded(*form));
        // With no rows the commands stay off, and popupEnabling relies on that for its empty-list
        // state.
        if (rows > 0)
            form->SetListCommandsEnabled(true);
    }

    TaskListView *list() const { return form->ltvTask; }

    // The rows' letters in list order, e.g. "BACD".
    QString letters() const
    {
        QString out;
        for (int i = 0; i < list()->model()->rowCount(); ++i)
            out += list()->model()->index(i, 0).data().toString().mid(7, 1);
        return out;
    }

    // Selected row numbers, e.g. "01".
    QString selected() const
    {
        // Each selected row adds one digit, so the text reads unambiguously only for rows 0 to 9,
        // as in every test that calls it.
        QString out;
        for (int i = 0; i < list()->model()->rowCount(); ++i) {
            if (list()->isRowSelected(i))
                out += QString::number(i);
        }
        return out;
    }

    void select(const QString &rows) const
    {
        list()->clearSelection();
        // Each character names one row by its digit value, so "13" selects rows 1 and 3. The old
        // selection is cleared first, so the text describes the whole selection.
        for (const QChar c : rows)
            list()->setRowSelected(c.digitValue(), true);
    }

    // Each row's log, by its letter: "A" for a log "log A", "-" for none.
    QString logs() const
    {
        QString out;
        for (int i = 0; i < list()->model()->rowCount(); ++i) {
            TaskLog log;
            // The tests store "log " plus the row's letter as the command line, so its last
            // character stands for the task. A row without a log gives '-'.
            out += TaskLogOf(list()->tasks(), i, log) ? log.CommandLine.right(1) : QStringLiteral("-");
        }
        return out;
    }

    // Each row's streams, by its letter: "A" for the chapters count 1 that describes A, "-" for none.
    QString streams() const
    {
        QString out;
        for (int i = 0; i < list()->model()->rowCount(); ++i) {
            ltvItemData r;
            ReadTaskRecord(list()->tasks(), i, TaskField::All, r);
            // For "chapters\tcount=3\n" the part after '=' gives 3, and 'A' + 3 - 1 is 'C'. Tests
            // give row n a count of n + 1, so the letter matches that row's caption letter.
            const int chapters = r.Streams.section(QLatin1Char('='), 1).toInt();
            out += r.Streams.isEmpty() ? QChar(QLatin1Char('-')) : QChar(QLatin1Char('A' + chapters - 1));
        }
        return out;
    }

    bool listCommandsEnabled() const
    {
        // Up speaks for the whole group. A button that disagrees only logs a warning naming it, so
        // the caller still gets one value.
        const bool on = form->tbtnUp->isEnabled();
        for (QToolButton *b : {form->tbtnDown, form->tbtnRemove, form->tbtnClear, form->tbtnStart})
            if (b->isEnabled() != on)
                qWarning("list command buttons disagree: %s", qPrintable(b->objectName()));
        return on;
    }
};

} // namespace

class TestTaskList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void move_data();
    void move();
    void moveCarriesHiddenTextsAndKeepsFocus();
    void remove_data();
    void remove();
    void clearAndKeys();
    void otherKeysKeepListBehaviour();
    void popupEnabling();
    void rightClickOpensPopup();
    void columnWidths_data();
    void columnWidths();
    void columnsFollowListWidth();
    void recordSelectors();
    void undoRemove_data();
    void undoRemove();
    void undoSeveralSteps();
    void addOrRunForgetsUndo();
    void showLogOfFailedTask();
    void logShowsTheTranscoderAsRunOverTheWindow();
    void logKeepsItsEnd();
};

void TestTaskList::move_data()
{
    // In "up: gaps" rows 1 and 3 of ABCDE are selected: B passes A and D passes C, giving BADCE
    // with the moved rows selected at 0 and 2. In "up: first two" and "up: all selected" the
    // selected top row cannot move; the row below passes it and it ends unselected.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("lettersAfter");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("up: first two") << "tbtnUp" << 4 << "01" << "BACD" << "0";
    QTest::newRow("up: block 1-2") << "tbtnUp" << 4 << "12" << "BCAD" << "01";
    QTest::newRow("up: first row stays") << "tbtnUp" << 3 << "0" << "ABC" << "0";
    QTest::newRow("up: gaps") << "tbtnUp" << 5 << "13" << "BADCE" << "02";
    QTest::newRow("up: nothing selected") << "tbtnUp" << 4 << "" << "ABCD" << "";
    QTest::newRow("up: all selected") << "tbtnUp" << 3 << "012" << "BCA" << "01";
    QTest::newRow("down: last two") << "tbtnDown" << 4 << "23" << "ABDC" << "3";
    QTest::newRow("down: block 1-2") << "tbtnDown" << 4 << "12" << "ADBC" << "23";
    QTest::newRow("down: last row stays") << "tbtnDown" << 3 << "2" << "ABC" << "2";
    QTest::newRow("down: nothing selected") << "tbtnDown" << 4 << "" << "ABCD" << "";
    QTest::newRow("down: single row list") << "tbtnDown" << 1 << "0" << "A" << "0";
}

void TestTaskList::move()
{
    QFETCH(QString, button);
    QFETCH(int, rows);
    QFETCH(QString, selected);
    QFETCH(QString, lettersAfter);
    QFETCH(QString, selectedAfter);
    ListFixture f(rows);
    // Failed tasks carry their reason as a tool tip; every other row has none.
    const auto tipOf = [](QChar letter) {
        // Rows with an even letter index (A, C, E) get a failure tip and the others an empty one,
        // so a tip left behind on the wrong row shows as a mismatch.
        return (letter.unicode() - 'A') % 2 == 0 ? QStringLiteral("Failed: reason of ") + letter : QString();
    };
    const QString before = f.letters();
    // Every other task was described by its probe: its streams move with it.
    QString streamsAfter = lettersAfter;
    // streamsAfter keeps each letter of the expected order whose row gets streams below (even
    // rows) and turns the rest into '-'. For "up: first two", BACD becomes -AC-.
    for (int row = 0; row < rows; ++row) {
        ltvItemData r;
        ReadTaskRecord(f.list()->tasks(), row, TaskField::All, r);
        // Row n gets a chapter count of n + 1, which streams() turns back into the letter of row
        // n.
        if (row % 2 == 0)
            r.Streams = QStringLiteral("chapters\tcount=%1\n").arg(row + 1);
        WriteTaskRecord(f.list()->tasks(), row, TaskField::All, r);
        streamsAfter.replace(QChar(QLatin1Char('A' + row)), row % 2 == 0 ? QChar(QLatin1Char('A' + row)) : QChar(QLatin1Char('-')));
    }
    for (int row = 0; row < rows; ++row) {
        // The tip goes on every column, so the check at the end also catches a move that carries
        // only some cells' tips.
        for (int c = 0; c < f.list()->model()->columnCount(); ++c)
            f.list()->model()->setData(f.list()->model()->index(row, c), tipOf(before.at(row)), Qt::ToolTipRole);
    }
    // Every task has a log of its own; the log moves with its task.
    for (int i = 0; i < rows; ++i)
        SetTaskLog(f.list()->tasks(), i, QString(), QStringLiteral("log ") + f.letters().at(i), QByteArray());
    f.select(selected);
    // The button is looked up by the object name in the data row, so the click reaches the same
    // slot a user does.
    QTest::mouseClick(f.form->findChild<QToolButton *>(button), Qt::LeftButton);
    QCOMPARE(f.letters(), lettersAfter);
    QCOMPARE(f.selected(), selectedAfter);
    // Logs are compared with lettersAfter because each log's command line ends with its task's
    // letter.
    QCOMPARE(f.logs(), lettersAfter);
    QCOMPARE(f.streams(), streamsAfter);
    // Moving leaves the list commands on, even with nothing selected.
    QVERIFY(f.listCommandsEnabled());
    for (int row = 0; row < rows; ++row) {
        for (int c = 0; c < f.list()->model()->columnCount(); ++c)
            QCOMPARE(f.list()->model()->index(row, c).data(Qt::ToolTipRole).toString(), tipOf(lettersAfter.at(row)));
    }
}

void TestTaskList::moveCarriesHiddenTextsAndKeepsFocus()
{
    ListFixture f(3);
    ltvItemData b;
    ReadTaskRecord(f.list()->tasks(), 1, TaskField::All, b);
    b.Status = QStringLiteral("Complete");
    b.StartTime = QStringLiteral("00:00:10");
    WriteTaskRecord(f.list()->tasks(), 1, TaskField::All, b);
    // Only the current row is set here. B ending at row 0 shows that Up acted on row 1.
    f.list()->setCurrentRow(1);
    f.form->tbtnUpClick();
    ltvItemData moved;
    ReadTaskRecord(f.list()->tasks(), 0, TaskField::All, moved);
    QCOMPARE(moved.InputPath, QStringLiteral("/clips/B.avi"));
    QCOMPARE(moved.OutName, QStringLiteral("B"));
    QCOMPARE(moved.Status, QStringLiteral("Complete"));
    QCOMPARE(moved.StartTime, QStringLiteral("00:00:10"));
    // StartSec is never written. Reading with TaskField::All derives it from StartTime, and
    // 00:00:10 gives 10.
    QCOMPARE(moved.StartSec, 10.0);
    ReadTaskRecord(f.list()->tasks(), 1, TaskField::All, moved);
    QCOMPARE(moved.OutName, QStringLiteral("A"));
    // The focus stays on the row, the texts move under it.
    QCOMPARE(f.list()->currentIndex().row(), 1);
    QCOMPARE(f.selected(), QStringLiteral("0"));
}

void TestTaskList::remove_data()
{
    // In "middle block" rows 1 to 3 of ABCDE go, leaving AE. Only removing every row turns the
    // commands off.
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("lettersAfter");
    QTest::addColumn<bool>("enabledAfter");
    QTest::newRow("rows 0 and 2 of 3") << 3 << "02" << "B" << true;
    QTest::newRow("nothing selected") << 3 << "" << "ABC" << true;
    QTest::newRow("all rows") << 2 << "01" << "" << false;
    QTest::newRow("middle block") << 5 << "123" << "AE" << true;
}

void TestTaskList::remove()
{
    QFETCH(int, rows);
    QFETCH(QString, selected);
    QFETCH(QString, lettersAfter);
    QFETCH(bool, enabledAfter);
    ListFixture f(rows);
    f.select(selected);
    QTest::mouseClick(f.form->tbtnRemove, Qt::LeftButton);
    QCOMPARE(f.letters(), lettersAfter);
    // After a Remove no row is selected, whatever was selected before.
    QCOMPARE(f.selected(), QString());
    QCOMPARE(f.listCommandsEnabled(), enabledAfter);
    // The buttons do not follow the selection.
    QCOMPARE(f.form->tbtnRemove->isEnabled(), enabledAfter);
}

void TestTaskList::clearAndKeys()
{
    ListFixture f(4);
    f.select(QStringLiteral("1"));
    f.list()->setFocus();
    // Shift+Delete removes only the selection, here B, and leaves the other rows and the commands
    // on.
    QTest::keyClick(f.list(), Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(f.letters(), QStringLiteral("ACD"));
    QVERIFY(f.listCommandsEnabled());

    // Ctrl+Backspace empties the whole list whatever is selected, which turns the list commands
    // off.
    QTest::keyClick(f.list(), Qt::Key_Backspace, Qt::ControlModifier);
    QCOMPARE(f.letters(), QString());
    QVERIFY(!f.listCommandsEnabled());

    // Backspace in an empty list: still nothing, buttons still off.
    QTest::keyClick(f.list(), Qt::Key_Backspace);
    QVERIFY(!f.listCommandsEnabled());

    // The Clear button.
    f.form->AddTaskFiles({QStringLiteral("/clips/X.avi")});
    QVERIFY(AddEnded(*f.form));
    // Commands are turned on by hand, as the fixture does after its own add, so Clear has
    // something to turn off.
    f.form->SetListCommandsEnabled(true);
    QTest::mouseClick(f.form->tbtnClear, Qt::LeftButton);
    QCOMPARE(f.list()->model()->rowCount(), 0);
    QVERIFY(!f.listCommandsEnabled());
}

void TestTaskList::otherKeysKeepListBehaviour()
{
    ListFixture f(3);
    f.list()->setFocus();
    f.list()->setCurrentRow(0);
    // Keys the list does not treat as commands still get the view's own navigation: Down moves the
    // current row and removes nothing.
    QTest::keyClick(f.list(), Qt::Key_Down);
    QCOMPARE(f.list()->currentIndex().row(), 1);
    QCOMPARE(f.list()->model()->rowCount(), 3);
}

void TestTaskList::popupEnabling()
{
    ListFixture f(0);
    QMenu *menu = f.form->ppmTask;
    QStringList texts;
    // Separators are recorded as "-", so the check covers the menu's layout as well as its
    // captions.
    for (QAction *a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(texts, (QStringList{"Open", "Show Log", "-", "Add Files...", "Add Directorys...", "-", "Remove", "Clear",
                                 "Undo"}));

    // Each call pops the menu up before reading the flags and hides it again, so every reading
    // starts from a closed menu. With no rows, only the two Add items are on.
    auto popupState = [&] {
        menu->popup(QPoint(0, 0));
        QString state;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                state += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        menu->hide();
        return state;
    };
    // Order: Open, Show Log, Add Files, Add Directorys, Remove, Clear, Undo.
    QCOMPARE(popupState(), QStringLiteral("0011000"));
    // Two rows and no selection turn on Clear only. Open, Remove and Show Log wait for a selected
    // row.
    f.form->AddTaskFiles({QStringLiteral("/clips/A.avi"), QStringLiteral("/clips/B.avi")});
    QVERIFY(AddEnded(*f.form));
    QCOMPARE(popupState(), QStringLiteral("0011010"));
    // Selecting row 1 turns on Open and Remove. Show Log stays off because that row has no log.
    f.select(QStringLiteral("1"));
    QCOMPARE(popupState(), QStringLiteral("1011110"));

    // "Remove" of the menu removes the selection.
    menu->popup(QPoint(0, 0));
    f.form->mniRemove->trigger();
    menu->hide();
    QCOMPARE(f.letters(), QStringLiteral("A"));
    // Now there is something to undo.
    QCOMPARE(popupState(), QStringLiteral("0011011"));
}

void TestTaskList::rightClickOpensPopup()
{
    ListFixture f(2);
    QWidget *viewport = f.list()->viewport();
    // A context-menu event with the Mouse reason, sent to the viewport, is what a right click
    // delivers. Its global position is where the menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(viewport, &event);
    // QTRY_VERIFY polls, so the menu may appear after the event has returned.
    QTRY_VERIFY(f.form->ppmTask->isVisible());
    // No row is selected, so Remove is off, while Clear, which needs only rows, is on.
    QVERIFY(!f.form->mniRemove->isEnabled());
    QVERIFY(f.form->mniClear->isEnabled());
    f.form->ppmTask->hide();
}

void TestTaskList::columnWidths_data()
{
    // Each width moves roughly by its share of the 530 total. With +438 the last column gets 100 *
    // 438 / 530, about 82.6, and ends at 183. Rows with a third column of 81 expect it to land on
    // an even width: 82 when growing, 80 when shrinking. A delta of one leaves every width as it
    // was.
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("widen by 10") << QList<int>{260, 90, 80, 100} << 10 << QList<int>{265, 92, 82, 102};
    QTest::newRow("half goes to even") << QList<int>{260, 90, 81, 100} << 10 << QList<int>{265, 92, 82, 102};
    QTest::newRow("shrink by 10") << QList<int>{260, 90, 80, 100} << -10 << QList<int>{255, 88, 78, 98};
    QTest::newRow("shrink, half to even") << QList<int>{260, 90, 81, 100} << -10 << QList<int>{255, 88, 80, 98};
    QTest::newRow("one pixel") << QList<int>{260, 90, 80, 100} << 1 << QList<int>{260, 90, 80, 100};
    QTest::newRow("unchanged") << QList<int>{260, 90, 80, 100} << 0 << QList<int>{260, 90, 80, 100};
    QTest::newRow("large") << QList<int>{260, 90, 80, 100} << 438 << QList<int>{475, 164, 146, 183};
}

void TestTaskList::columnWidths()
{
    QFETCH(QList<int>, before);
    QFETCH(int, delta);
    QFETCH(QList<int>, after);
    // ResizedWidths is checked on its own, with no window: it takes the four visible widths and
    // the change in list width.
    const auto w = TaskColumnSizer::ResizedWidths({before[0], before[1], before[2], before[3]}, delta);
    QCOMPARE((QList<int>{w[0], w[1], w[2], w[3]}), after);
}

void TestTaskList::columnsFollowListWidth()
{
    ListFixture f(1);
    TaskListView *list = f.list();
    // Waiting until the sizer has seen the current width makes the resize below reach it as a
    // change of exactly the 10 pixels added.
    QTRY_COMPARE(f.form->ltvTaskColumns.LastSeenWidth(), list->width());
    list->setColumnWidth(0, 260);
    list->setColumnWidth(1, 90);
    list->setColumnWidth(2, 81);
    list->setColumnWidth(3, 100);
    const int listWidth = list->width();
    // The form grows by 10, and the list by 10 as checked next, so the widths must match the "half
    // goes to even" row of columnWidths.
    f.form->resize(f.form->width() + 10, f.form->height());
    QTRY_COMPARE(list->width(), listWidth + 10);
    QCOMPARE(list->columnWidth(0), 265);
    QCOMPARE(list->columnWidth(1), 92);
    QCOMPARE(list->columnWidth(2), 82);
    QCOMPARE(list->columnWidth(3), 102);
    // The hidden data columns stay hidden.
    QVERIFY(list->isColumnHidden(4) && list->isColumnHidden(10));
}

void TestTaskList::recordSelectors()
{
    ListFixture f(1);
    ltvItemData r;
    r.InputPath = QStringLiteral("kept");
    r.LengthText = QStringLiteral("kept");
    // The Caption selector reads only the caption; LengthText keeps what the caller put there.
    ReadTaskRecord(f.list()->tasks(), 0, TaskField::Caption, r);
    QCOMPARE(r.InputPath, QStringLiteral("/clips/A.avi"));
    QCOMPARE(r.LengthText, QStringLiteral("kept"));

    r.EndTime = QStringLiteral("00:00:20");
    WriteTaskRecord(f.list()->tasks(), 0, TaskField::EndTime, r);
    ltvItemData back;
    back.StartSec = 99;
    // Reading EndTime derives EndSec from its text, 00:00:20 giving 20, and leaves StartSec,
    // preset to 99, alone.
    ReadTaskRecord(f.list()->tasks(), 0, TaskField::EndTime, back);
    QCOMPARE(back.EndSec, 20.0);
    QCOMPARE(back.StartSec, 99.0);
    // Writing one field leaves the caption cell as it was.
    QCOMPARE(f.list()->model()->index(0, 0).data().toString(), QStringLiteral("/clips/A.avi"));

    // With one row, row 1 is out of range. Only an EListError carrying this exact message counts.
    bool raised = false;
    try {
        ReadTaskRecord(f.list()->tasks(), 1, TaskField::All, back);
    } catch (const EListError &e) {
        raised = e.message() == QStringLiteral("List index out of bounds (1)");
    }
    QVERIFY(raised);
}

void TestTaskList::undoRemove_data()
{
    // Six rows A to F: each case removes the given rows and must get all six back with one undo.
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("lettersLeft");

    QTest::newRow("a block") << "123" << "AEF";
    QTest::newRow("scattered") << "035" << "BCE";
    QTest::newRow("first and last") << "05" << "BCDE";
    QTest::newRow("all") << "012345" << "";
}

void TestTaskList::undoRemove()
{
    QFETCH(QString, selected);
    QFETCH(QString, lettersLeft);
    ListFixture f(6);
    // What the rows carry besides their captions comes back too.
    ltvItemData d;
    // With count=4, streams() shows D at row 3, and the row's tool tip becomes the streams summary
    // "4 chapters".
    ReadTaskRecord(f.list()->tasks(), 3, TaskField::All, d);
    d.OutName = QStringLiteral("renamed");
    d.Status = QStringLiteral("Failed");
    d.Streams = QStringLiteral("chapters\tcount=4\n");
    WriteTaskRecord(f.list()->tasks(), 3, TaskField::All, d);
    SetTaskLog(f.list()->tasks(), 3, QString(), QStringLiteral("log D"), "output");
    // logsBefore is "---D--", since only D has a log.
    const QString logsBefore = f.logs();
    f.select(selected);
    // Plain Delete removes the selected rows; when every row goes, the commands turn off.
    QTest::keyClick(f.list(), Qt::Key_Delete);
    QCOMPARE(f.letters(), lettersLeft);
    QCOMPARE(f.listCommandsEnabled(), !lettersLeft.isEmpty());

    f.list()->setFocus();
    // One Ctrl+Z undoes the whole Remove, however scattered its rows were.
    QTest::keyClick(f.list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.letters(), QStringLiteral("ABCDEF"));
    // Back at their places, selected, with all they held.
    QCOMPARE(f.selected(), selected);
    ltvItemData back;
    ReadTaskRecord(f.list()->tasks(), 3, TaskField::All, back);
    QCOMPARE(back.OutName, QStringLiteral("renamed"));
    QCOMPARE(back.Status, QStringLiteral("Failed"));
    QCOMPARE(f.streams(), QStringLiteral("---D--"));
    QCOMPARE(f.list()->model()->index(3, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("4 chapters"));
    QCOMPARE(f.logs(), logsBefore);
    QVERIFY(f.listCommandsEnabled());
    // Nothing more to undo.
    QVERIFY(!f.form->mniUndo->isEnabled());
    // A further Ctrl+Z, with the history empty, changes nothing.
    QTest::keyClick(f.list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.letters(), QStringLiteral("ABCDEF"));
}

void TestTaskList::undoSeveralSteps()
{
    ListFixture f(5);
    f.select(QStringLiteral("1"));
    f.form->tbtnRemoveClick(); // ACDE
    f.select(QStringLiteral("3"));
    f.form->tbtnRemoveClick(); // ACD
    f.select(QStringLiteral("1"));
    f.form->tbtnUpClick();     // CAD: a move is kept in what Undo gives back
    // Backspace clears the list here. The history now holds two removes and a clear; the move is
    // not among them.
    QTest::keyClick(f.list(), Qt::Key_Backspace);
    QCOMPARE(f.letters(), QString());
    QVERIFY(!f.listCommandsEnabled());

    // Undo goes newest first. The clear gives CAD back, E returns at row 3 of that order, and B
    // returns at row 1 in front of A, since the move stays done.
    const QStringList steps{QStringLiteral("CAD"), QStringLiteral("CADE"), QStringLiteral("CBADE")};
    for (const QString &expected : steps) {
        // Through the menu as well as the key.
        QVERIFY(f.form->mniUndo->isEnabled());
        f.form->mniUndo->trigger();
        QCOMPARE(f.letters(), expected);
        QVERIFY(f.listCommandsEnabled());
    }
    QVERIFY(!f.form->mniUndo->isEnabled());

    // The oldest steps go once there are more than the history holds.
    ListFixture g(TaskUndoHistory::Depth + 2);
    // Row 0 is removed Depth + 1 times, so the first removal, of A, falls out of the history.
    // Depth undos bring back B and the rows after it, leaving Depth + 1 rows with B first.
    for (int i = 0; i < TaskUndoHistory::Depth + 1; ++i) {
        g.select(QStringLiteral("0"));
        g.form->tbtnRemoveClick();
    }
    for (int i = 0; i < TaskUndoHistory::Depth; ++i)
        g.form->mniUndoClick();
    QCOMPARE(g.list()->model()->rowCount(), TaskUndoHistory::Depth + 1);
    QCOMPARE(g.letters().at(0), QLatin1Char('B'));
    QVERIFY(!g.form->mniUndo->isEnabled());
}

void TestTaskList::addOrRunForgetsUndo()
{
    ListFixture f(3);
    f.select(QStringLiteral("0"));
    f.form->tbtnRemoveClick();
    QVERIFY(f.form->mniUndo->isEnabled());
    // A path that is in the list already adds nothing: the history stays.
    f.form->AddTaskFiles({QStringLiteral("/clips/B.avi")});
    QVERIFY(AddEnded(*f.form));
    QVERIFY(f.form->mniUndo->isEnabled());
    // A new path is added, which empties the history. Its letter in letters() is 'n', character 7
    // of /clips/new.avi.
    f.form->AddTaskFiles({QStringLiteral("/clips/new.avi")});
    QVERIFY(AddEnded(*f.form));
    QVERIFY(!f.form->mniUndo->isEnabled());
    // Ctrl+Z has nothing to undo now, so A stays gone.
    QTest::keyClick(f.list(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.letters(), QStringLiteral("BCn"));

    // A Start refused for its output folder is no run: the history stays.
    f.select(QStringLiteral("2"));
    f.form->tbtnRemoveClick();
    f.form->edtOutputdir->setText(QStringLiteral("/nonexistent/folder"));
    // The refused Start keeps the removal of new.avi undoable, as checked next.
    f.form->tbtnStartClick();
    QVERIFY(f.form->mniUndo->isEnabled());

    // A run (here one whose transcoder cannot start) forgets.
    QTemporaryDir out;
    f.form->edtOutputdir->setText(out.path());
    f.form->tbtnStartClick();
    // Waiting until Start is enabled again lets the run, which cannot start its transcoder, come
    // to its end before the history is checked.
    QTRY_VERIFY(f.form->tbtnStart->isEnabled());
    QVERIFY(!f.form->mniUndo->isEnabled());
    // The removal of new.avi before the run can no longer be undone.
    f.form->mniUndoClick();
    QCOMPARE(f.letters(), QStringLiteral("BC"));
}

void TestTaskList::showLogOfFailedTask()
{
    ListFixture f(2);
    ltvItemData r;
    r.Status = QStringLiteral("Failed");
    // Only Status is written, so the rest of row 1 keeps what the add gave it.
    WriteTaskRecord(f.list()->tasks(), 1, TaskField::Status, r);
    const QString tip = QStringLiteral("Conversion failed (exit code 1): Invalid data found when processing input");
    f.list()->model()->setData(f.list()->model()->index(1, 3), tip, Qt::ToolTipRole);
    const QString command = QStringLiteral("-y -i \"/clips/B.avi\" -c:v mpeg4 \"/out/B.avi\"");
    // The output mixes \n line ends, a progress line ended by a bare \r and one ended by \r\n.
    const QByteArray output = "ffmpeg version 5.1\nInput #0, avi, from '/clips/B.avi':\n"
                              "frame=   10 fps=0.0 q=2.0 size=1kB time=00:00:00.40 bitrate=N/A speed=1x    \r"
                              "frame=   20 fps=0.0 q=2.0 size=2kB time=00:00:00.80 bitrate=N/A speed=1x    \r\n"
                              "/clips/B.avi: Invalid data found when processing input\n";
    SetTaskLog(f.list()->tasks(), 1, QString(), command, output);

    // Shows and hides the menu so its items take their enabling for the current selection, which
    // the checks then read.
    auto popup = [&] {
        f.form->ppmTask->popup(QPoint(0, 0));
        f.form->ppmTask->hide();
    };
    // Only a row with a log has one to show.
    f.select(QStringLiteral("0"));
    popup();
    QVERIFY(!f.form->mniShowLog->isEnabled());
    // Calling the slot directly while the item is off still shows no window, so the slot checks
    // for a log itself.
    f.form->mniShowLogClick();
    QVERIFY(!f.form->LogForm->isVisible());
    f.select(QStringLiteral("1"));
    popup();
    QVERIFY(f.form->mniShowLog->isEnabled());
    f.form->mniShowLog->trigger();

    TLogForm *window = f.form->LogForm;
    QVERIFY(window->isVisible());
    // The title names the task's file.
    QVERIFY(window->windowTitle().contains(QStringLiteral("B.avi")));
    QVERIFY(window->memLog->isReadOnly());
    QVERIFY(window->memLog->textInteractionFlags() & Qt::TextSelectableByMouse);
    // The command line on top, then the output, one progress line a line.
    const QStringList lines = window->memLog->toPlainText().split(QLatin1Char('\n'));
    // A blank line separates the command line from the output.
    QCOMPARE(lines.mid(0, 2), (QStringList{command, QString()}));
    // Each bare \r ends a line of its own and \r\n ends just one. The final \n leaves an empty
    // last element after the split.
    QCOMPARE(lines.mid(2), (QStringList{QStringLiteral("ffmpeg version 5.1"),
                                        QStringLiteral("Input #0, avi, from '/clips/B.avi':"),
                                        QStringLiteral("frame=   10 fps=0.0 q=2.0 size=1kB time=00:00:00.40 bitrate=N/A speed=1x    "),
                                        QStringLiteral("frame=   20 fps=0.0 q=2.0 size=2kB time=00:00:00.80 bitrate=N/A speed=1x    "),
                                        QStringLiteral("/clips/B.avi: Invalid data found when processing input"),
                                        QString()}));
    // The tool tip stays as it was.
    QCOMPARE(f.list()->model()->index(1, 3).data(Qt::ToolTipRole).toString(), tip);
    QTest::mouseClick(window->btnClose, Qt::LeftButton);
    QVERIFY(!window->isVisible());

    // The log goes with its row.
    f.form->tbtnRemoveClick();
    QCOMPARE(f.logs(), QStringLiteral("-"));
}

void TestTaskList::logShowsTheTranscoderAsRunOverTheWindow()
{
    ProgramFolder folder(ProgramFolder::Transcoder::Real);
    QTemporaryDir in;
    QTemporaryDir out;
    const QString clip = in.filePath(QStringLiteral("clip.avi"));
    // A one-second clip gives the real transcoder something to probe and convert.
    QVERIFY(MakeClip(clip, 1.0));
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.AddTaskFiles({clip}, QStringLiteral(".avi"));
    QVERIFY(AddEnded(form));
    // Column 3 is Status; OK there marks the probe of the clip as done before the run starts.
    QTRY_COMPARE(form.ltvTask->model()->index(0, 3).data().toString(), QStringLiteral("OK"));
    form.edtOutputdir->setText(out.path());
    QVERIFY(PickArgumentsProfile(form, folder, QStringLiteral(" -c:v mpeg4"), QStringLiteral("avi")));
    // The spy is attached before Start so the end signal cannot be missed; the wait gives up after
    // 60 seconds.
    QSignalSpy ended(form.ConversionRun, &TConversionRun::runEnded);
    form.tbtnStartClick();
    QVERIFY(ended.wait(60000));
    // If the run did not complete, the row's tool tip is printed with the failure.
    QVERIFY2(form.ltvTask->model()->index(0, 3).data().toString() == QStringLiteral("Complete"),
             qPrintable(form.ltvTask->model()->index(0, 3).data(Qt::ToolTipRole).toString()));

    // Away from the screen's corner, and smaller, so that the log fits over it on the screen.
    form.resize(500, 400);
    form.move(200, 150);
    form.ltvTask->setRowSelected(0, true);
    form.mniShowLogClick();
    TLogForm *window = form.LogForm;
    QVERIFY(window->isVisible());
    // The command as it was run: the transcoder, then its arguments.
    const QString first = window->memLog->toPlainText().section(QLatin1Char('\n'), 0, 0);
    // The transcoder path comes quoted, followed by the arguments with the profile's codec option;
    // the rest of the line is not fixed.
    QVERIFY2(first.startsWith(QStringLiteral("\"%1\" -y -i \"%2\" -c:v mpeg4 ").arg(form.TranscoderPath, clip)), qPrintable(first));
    // Centres are compared on frame geometry, so both windows include their frames.
    QCOMPARE(window->frameGeometry().center(), form.frameGeometry().center());
    // Opened again after the main window moved, it opens over it again.
    window->close();
    // Moving the form before reopening shows that the position is taken anew each time the log is
    // shown.
    form.move(120, 100);
    form.mniShowLogClick();
    QCOMPARE(window->frameGeometry().center(), form.frameGeometry().center());
}

void TestTaskList::logKeepsItsEnd()
{
    // A bare model is enough, because logs are kept in the list's rows.
    TaskListModel list;
    list.append(ltvItemData());
    // 300 KB of output whose cut falls inside a two-byte character.
    QByteArray output(300 * 1024, 'x');
    // The two bytes sit at size - OutputLimit - 1 and size - OutputLimit, so keeping the last
    // OutputLimit bytes would start on the character's second byte.
    output.replace(output.size() - TaskLog::OutputLimit - 1, 2, "\xc3\xa9");
    output.replace(output.size() - 4, 4, "end\n");
    SetTaskLog(&list, 0, QString(), QStringLiteral("cmd"), output);
    TaskLog log;
    QVERIFY(TaskLogOf(&list, 0, log));
    QCOMPARE(log.CommandLine, QStringLiteral("cmd"));
    // That stray second byte is dropped too, so OutputLimit - 1 bytes are kept, all taken from the
    // end of the output.
    QCOMPARE(log.Output.size(), TaskLog::OutputLimit - 1);
    QVERIFY(output.endsWith(log.Output));
    QVERIFY(log.Text().endsWith(QStringLiteral("xxxend\n")));
    // No replacement character shows that the text does not start with half a character.
    QVERIFY(!log.Text().contains(QChar::ReplacementCharacter));
    // Clearing removes the log, after which TaskLogOf reports none.
    ClearTaskLog(&list, 0);
    QVERIFY(!TaskLogOf(&list, 0, log));
}

TESSIVO_TEST_MAIN(TestTaskList)
#include "tst_tasklist.moc"
