/*
 * Checks the task list model and the functions around it without any window. It covers moving,
 * removing and undoing rows against a QItemSelectionModel, the record selectors of ReadTaskRecord
 * and WriteTaskRecord, tool tips, columns and header, the signals the model emits, and adding
 * files through TaskAdder with a real transcoder. The Rows fixture pairs a TaskListModel whose
 * captions are single letters with the selection model a view would keep, and renders order,
 * selection and current row as short texts. Each test builds its own model, so no state passes
 * between tests.
 */
#include "platform/TessivoError.h"
#include "tasks/ProbeReport.h"
#include "tasks/TaskAdder.h"
#include "tasks/TaskListCommands.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskLog.h"
#include "tasks/TaskRecordIO.h"
#include "tasks/TaskUndoHistory.h"
#include "tests/support/CoreTestApplication.h"
#include "tests/support/ProgramFolder.h"

#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A list of rows "A", "B", ... (the letter is the caption) with the selection a view keeps of it.
// Selections and orders are written as texts: "013" selects rows 0, 1 and 3; "BACD" is an order.
struct Rows
{
    TaskListModel list;
    // The selection model watches list; declared after it, it is destroyed first and never refers
    // to a destroyed model.
    QItemSelectionModel selection{&list};

    explicit Rows(int count)
    {
        QVector<ltvItemData> records;
        for (int i = 0; i < count; ++i) {
            ltvItemData r;
            r.InputPath = QString(QChar(QLatin1Char('A' + i)));
            r.Status = QStringLiteral("OK");
            records << r;
        }
        // All records go in with one append call; changesAreSignalledOnce shows that such a call
        // is a single insertion.
        list.append(records);
    }

    void select(const QString &rows)
    {
        selection.clearSelection();
        // Each digit selects a whole row, so "13" selects rows 1 and 3; digitValue limits this to
        // rows 0 to 9.
        for (const QChar c : rows)
            selection.select(list.index(c.digitValue(), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString letters() const
    {
        QString out;
        for (int row = 0; row < list.rowCount(); ++row)
            out += list.index(row, 0).data().toString();
        return out;
    }

    QString selected() const
    {
        QString out;
        for (int row = 0; row < list.rowCount(); ++row) {
            if (selection.isRowSelected(row))
                out += QString::number(row);
        }
        return out;
    }

    // The letter of the current (focused) row; "-" for none.
    QString current() const
    {
        const QModelIndex index = selection.currentIndex();
        return index.isValid() ? index.data().toString() : QStringLiteral("-");
    }

    // NoUpdate moves the focus without touching the selection, so tests can set the current row
    // and the selection separately.
    void setCurrent(int row) { selection.setCurrentIndex(list.index(row, 0), QItemSelectionModel::NoUpdate); }
};

} // namespace

class TestTaskListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void moves_data();
    void moves();
    void moveCarriesWhatTheRowShows();
    void removeAndUndo_data();
    void removeAndUndo();
    void clearThenUndoTwice();
    void undoKeepsTenSteps();
    void recordSelectors_data();
    void recordSelectors();
    void rowOutsideTheList();
    void toolTips();
    void columnsAndHeader();
    void changesAreSignalledOnce();
    void addingProbesWithoutAWindow_data();
    void addingProbesWithoutAWindow();
};

void TestTaskListModel::moves_data()
{
    // In "up: scattered" C and E each pass the row above, giving ACBED with them selected at 1 and
    // 3. A selected row at the edge stays put, as in "up: first row only".
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("selectedAfter");
    QTest::newRow("up: first two") << 4 << "01" << true << "BACD"
                                   << "0";
    QTest::newRow("up: a block in the middle") << 4 << "12" << true << "BCAD"
                                               << "01";
    QTest::newRow("up: scattered") << 5 << "24" << true << "ACBED"
                                   << "13";
    QTest::newRow("up: nothing selected") << 3 << "" << true << "ABC"
                                          << "";
    QTest::newRow("up: first row only") << 3 << "0" << true << "ABC"
                                        << "0";
    QTest::newRow("down: last two") << 4 << "23" << false << "ABDC"
                                    << "3";
    QTest::newRow("down: a block in the middle") << 4 << "12" << false << "ADBC"
                                                 << "23";
    QTest::newRow("down: nothing selected") << 3 << "" << false << "ABC"
                                            << "";
    QTest::newRow("down: last row only") << 3 << "2" << false << "ABC"
                                         << "2";
}

void TestTaskListModel::moves()
{
    QFETCH(int, count);
    QFETCH(QString, selected);
    QFETCH(bool, up);
    Rows rows(count);
    rows.select(selected);
    // The current row is 1 in every case, so the check below shows a move never shifts the focus,
    // even when row 1 now holds another task.
    rows.setCurrent(1);
    if (up)
        MoveSelectedTasksUp(&rows.list, &rows.selection);
    else
        MoveSelectedTasksDown(&rows.list, &rows.selection);
    QTEST(rows.letters(), "letters");
    QTEST(rows.selected(), "selectedAfter");
    // The focus stays on the place, whatever task is there now.
    QCOMPARE(rows.selection.currentIndex().row(), 1);
}

void TestTaskListModel::moveCarriesWhatTheRowShows()
{
    // A task's log, tool tip, streams and percentage belong to the task: they move with its texts.
    Rows rows(3);
    // Only C gets a log, tool tip, progress and streams, so after the move each of them must be at
    // row 1 and missing at row 2.
    SetTaskLog(&rows.list, 2, QString(), QStringLiteral("log C"), "out");
    rows.list.setToolTip(2, QStringLiteral("C failed"));
    // Progress is kept as a role of the status column and read back below through
    // TaskProgressRole.
    rows.list.setProgress(2, 40, QStringLiteral("Converting, 40 %"));
    rows.list.setData(rows.list.index(2, 0), QStringLiteral("chapters\tcount=3\n"), TaskStreamsRole);
    rows.select(QStringLiteral("2"));
    MoveSelectedTasksUp(&rows.list, &rows.selection);
    QCOMPARE(rows.letters(), QStringLiteral("ACB"));
    TaskLog log;
    QVERIFY(TaskLogOf(&rows.list, 1, log));
    QCOMPARE(log.CommandLine, QStringLiteral("log C"));
    QVERIFY(!TaskLogOf(&rows.list, 2, log));
    // The tip set for the row is read through column 3, one of its cells.
    QCOMPARE(rows.list.index(1, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("C failed"));
    QCOMPARE(rows.list.index(2, 3).data(Qt::ToolTipRole).toString(), QString());
    QCOMPARE(rows.list.index(1, TaskStatusColumn).data(TaskProgressRole), QVariant(40));
    QVERIFY(!rows.list.index(2, TaskStatusColumn).data(TaskProgressRole).isValid());
    QCOMPARE(rows.list.record(1).Streams, QStringLiteral("chapters\tcount=3\n"));
    QVERIFY(rows.list.record(2).Streams.isEmpty());
}

void TestTaskListModel::removeAndUndo_data()
{
    // current is the focused row before the Remove, and currentAfter is the letter focused after
    // it. In "every other of six" D, at row 3, stays focused as it moves to row 1. In "the current
    // row goes" B is removed and no row has the focus.
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("currentAfter");
    QTest::newRow("first and last of three") << 3 << "02" << 1 << "B"
                                             << "B";
    QTest::newRow("every other of six") << 6 << "024" << 3 << "BDF"
                                        << "D";
    QTest::newRow("the current row goes") << 4 << "12" << 1 << "AD"
                                          << "-";
    QTest::newRow("nothing selected") << 3 << "" << 2 << "ABC"
                                      << "C";
    QTest::newRow("all") << 3 << "012" << 0 << ""
                         << "-";
}

void TestTaskListModel::removeAndUndo()
{
    QFETCH(int, count);
    QFETCH(QString, selected);
    QFETCH(int, current);
    Rows rows(count);
    const QString before = rows.letters();
    SetTaskLog(&rows.list, 0, QString(), QStringLiteral("log A"), "out");
    rows.select(selected);
    rows.setCurrent(current);

    TakenTaskRows taken;
    // RemoveSelectedTasks returns how many rows it took and stores them in taken for an undo; with
    // nothing selected both are zero.
    QCOMPARE(RemoveSelectedTasks(&rows.list, &rows.selection, &taken), int(selected.size()));
    QTEST(rows.letters(), "left");
    QTEST(rows.current(), "currentAfter");
    QCOMPARE(rows.selected(), QString());
    QCOMPARE(taken.size(), selected.size());

    // Undo puts every row back at its place, with what it carried, selected; the focus stays on
    // the task it was on.
    TaskUndoHistory undo;
    undo.Push(taken);
    // Pushing an empty take leaves nothing to undo, so the Undo below leaves the list as it was.
    QCOMPARE(undo.CanUndo(), !selected.isEmpty());
    undo.Undo(&rows.list, &rows.selection);
    QCOMPARE(rows.letters(), before);
    QCOMPARE(rows.selected(), selected);
    TaskLog log;
    // Row A's log is checked in every case, because A is back at row 0 whether or not it was
    // removed.
    QVERIFY(TaskLogOf(&rows.list, 0, log));
    QCOMPARE(log.CommandLine, QStringLiteral("log A"));
    // The focus after the undo is on the same letter as after the remove. A removed current row
    // stays without focus.
    QTEST(rows.current(), "currentAfter");
}

void TestTaskListModel::clearThenUndoTwice()
{
    // A Remove, rows added after it, then a Clear: undoing both brings every row back where it was,
    // the added ones after the first Undo where the list then had them.
    Rows rows(4);
    TaskUndoHistory undo;
    rows.select(QStringLiteral("1"));
    TakenTaskRows removed;
    RemoveSelectedTasks(&rows.list, &rows.selection, &removed);
    undo.Push(removed);
    ltvItemData late;
    late.InputPath = QStringLiteral("E");
    // E is added after the Remove, so it belongs to no take until the Clear.
    rows.list.append(late);
    TakenTaskRows cleared;
    ClearTasks(&rows.list, &cleared);
    undo.Push(cleared);
    QCOMPARE(rows.list.rowCount(), 0);

    QVERIFY(undo.Undo(&rows.list, &rows.selection));
    // The first Undo restores the Clear's four rows in their order at that time, ACDE, all
    // selected.
    QCOMPARE(rows.letters(), QStringLiteral("ACDE"));
    QCOMPARE(rows.selected(), QStringLiteral("0123"));
    QVERIFY(undo.Undo(&rows.list, &rows.selection));
    QCOMPARE(rows.letters(), QStringLiteral("ABCDE"));
    // The second Undo puts B back at row 1 and selects only it.
    QCOMPARE(rows.selected(), QStringLiteral("1"));
    // A third Undo finds nothing left and returns false.
    QVERIFY(!undo.Undo(&rows.list, &rows.selection));
}

void TestTaskListModel::undoKeepsTenSteps()
{
    // Depth + 2 rows and Depth + 1 removes of row 0 leave one row and one step more than the
    // history holds.
    Rows rows(TaskUndoHistory::Depth + 2);
    TaskUndoHistory undo;
    for (int i = 0; i < TaskUndoHistory::Depth + 1; ++i) {
        rows.select(QStringLiteral("0"));
        TakenTaskRows taken;
        RemoveSelectedTasks(&rows.list, &rows.selection, &taken);
        undo.Push(taken);
    }
    int undone = 0;
    // Undo returns false once the history is empty, which ends the count.
    while (undo.Undo(&rows.list, &rows.selection))
        ++undone;
    QCOMPARE(undone, TaskUndoHistory::Depth);
    // The oldest Remove, of "A", is beyond reach.
    QCOMPARE(rows.letters().left(2), QStringLiteral("BC"));
    QCOMPARE(rows.list.rowCount(), TaskUndoHistory::Depth + 1);
}

void TestTaskListModel::recordSelectors_data()
{
    // A selector n from 0 addresses the record's nth text, shown in column n + 1: 0 is Length, 3
    // OutName and 9 EndTime, as in the header of columnsAndHeader. -2 reads every text and -1 the
    // caption alone. Only selectors whose text has a number set that number: 00:01:00.5 gives 60.5
    // and 00:01:23.4 gives 83.4, while OutName leaves both at 7.
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("endTime");
    QTest::addColumn<double>("endSec");
    QTest::addColumn<double>("lengthSec");
    // The record starts with the caption "old", EndTime "9:9:9" and numbers of 7.
    QTest::newRow("-2: everything, numbers again") << -2 << "/v/a.avi"
                                                   << "00:01:00.5" << 60.5 << 83.4;
    QTest::newRow("-1: the caption alone") << -1 << "/v/a.avi"
                                           << "9:9:9" << 7.0 << 7.0;
    QTest::newRow("9: EndTime and EndSec") << 9 << "old"
                                           << "00:01:00.5" << 60.5 << 7.0;
    QTest::newRow("0: Length and LengthSec") << 0 << "old"
                                             << "9:9:9" << 7.0 << 83.4;
    QTest::newRow("3: OutName, no number") << 3 << "old"
                                           << "9:9:9" << 7.0 << 7.0;
}

void TestTaskListModel::recordSelectors()
{
    QFETCH(int, selector);
    TaskListModel list;
    ltvItemData row;
    row.InputPath = QStringLiteral("/v/a.avi");
    row.LengthText = QStringLiteral("00:01:23.4");
    row.EndTime = QStringLiteral("00:01:00.5");
    row.OutName = QStringLiteral("a");
    list.append(row);

    ltvItemData r;
    r.InputPath = QStringLiteral("old");
    r.EndTime = QStringLiteral("9:9:9");
    r.EndSec = r.LengthSec = 7;
    // r holds old values, so each case shows which fields the selector overwrote and which it left
    // alone.
    ReadTaskRecord(&list, 0, selector, r);
    QTEST(r.InputPath, "caption");
    QTEST(r.EndTime, "endTime");
    QTEST(r.EndSec, "endSec");
    QTEST(r.LengthSec, "lengthSec");

    // Writing by a selector changes that text alone; the list signals the one cell.
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    ltvItemData w;
    w.OutName = QStringLiteral("renamed");
    w.EndTime = QStringLiteral("00:00:10");
    // w also carries an EndTime, which the OutName selector must ignore.
    WriteTaskRecord(&list, 0, TaskField::OutName, w);
    QCOMPARE(list.record(0).OutName, QStringLiteral("renamed"));
    QCOMPARE(list.record(0).EndTime, QStringLiteral("00:01:00.5"));
    QCOMPARE(list.record(0).InputPath, QStringLiteral("/v/a.avi"));
    QCOMPARE(changed.size(), 1);
    // Both ends of the signalled range are the OutName cell, in column OutName + 1.
    QCOMPARE(changed.first().at(0).toModelIndex(), list.index(0, TaskField::OutName + 1));
    QCOMPARE(changed.first().at(1).toModelIndex(), list.index(0, TaskField::OutName + 1));
}

void TestTaskListModel::rowOutsideTheList()
{
    TaskListModel list;
    list.append(ltvItemData());
    ltvItemData r;
    // -1 and 1 lie on either side of row 0, the only valid row.
    for (const int row : {-1, 1}) {
        QVERIFY_THROWS_EXCEPTION(EListError, ReadTaskRecord(&list, row, TaskField::All, r));
        QVERIFY_THROWS_EXCEPTION(EListError, WriteTaskRecord(&list, row, TaskField::Status, r));
        QVERIFY_THROWS_EXCEPTION(EListError, list.setToolTip(row, QStringLiteral("tip")));
        TaskLog log;
        // TaskLogOf reports a row outside the list as having no log instead of throwing.
        QVERIFY(!TaskLogOf(&list, row, log));
    }
}

void TestTaskListModel::toolTips()
{
    // Until a tip is set a row's tip sums up its streams; a tip set stays until the record is
    // written whole again.
    TaskListModel list;
    ltvItemData r;
    r.InputPath = QStringLiteral("/v/a.avi");
    r.Streams = QStringLiteral("chapters\tcount=4\n");
    list.append(r);
    // Every column below TaskToolTipColumns shows the streams summary; "chapters\tcount=4\n" reads
    // as "4 chapters".
    for (int column = 0; column < TaskToolTipColumns; ++column)
        QCOMPARE(list.index(0, column).data(Qt::ToolTipRole).toString(), QStringLiteral("4 chapters"));
    // The first column past that range has no tip at all.
    QVERIFY(!list.index(0, TaskToolTipColumns).data(Qt::ToolTipRole).isValid());

    // TaskRowToolTip puts the given text above the streams summary, joined by a line break.
    list.setToolTip(0, TaskRowToolTip(&list, 0, QStringLiteral("Failed here")));
    QCOMPARE(list.index(0, 2).data(Qt::ToolTipRole).toString(), QStringLiteral("Failed here\n4 chapters"));
    // A tip set on one cell overrides only that cell.
    list.setData(list.index(0, 3), QStringLiteral("own"), Qt::ToolTipRole);
    QCOMPARE(list.index(0, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("own"));
    QCOMPARE(list.index(0, 0).data(Qt::ToolTipRole).toString(), QStringLiteral("Failed here\n4 chapters"));

    r.Streams.clear();
    // Writing the whole record drops the tips that were set; with the streams emptied, column 3
    // has an empty tip.
    WriteTaskRecord(&list, 0, TaskField::All, r);
    QCOMPARE(list.index(0, 3).data(Qt::ToolTipRole).toString(), QString());
}

void TestTaskListModel::columnsAndHeader()
{
    TaskListModel list;
    // Eleven columns, one for each record text, in this order.
    const QStringList header{"Input File", "Length",   "Size",       "Status",    "OutName", "OutExt",
                             "RangeStart", "RangeEnd", "ClipLength", "StartTime", "EndTime"};
    QCOMPARE(list.columnCount(), header.size());
    for (int c = 0; c < header.size(); ++c)
        QCOMPARE(list.headerData(c, Qt::Horizontal).toString(), header[c]);

    ltvItemData r;
    // TaskText gives the c-th text of the record as a reference, so column c shows its own marker
    // t0, t1 and so on.
    for (int c = 0; c < TaskTextCount; ++c)
        TaskText(r, c) = QStringLiteral("t%1").arg(c);
    list.append(r);
    for (int c = 0; c < TaskTextCount; ++c)
        QCOMPARE(list.index(0, c).data().toString(), QStringLiteral("t%1").arg(c));
    // Whole rows are selected; nothing is edited in place; the list is flat.
    QCOMPARE(list.flags(list.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    // A row's index has no child rows.
    QCOMPARE(list.rowCount(list.index(0, 0)), 0);
    QVERIFY(!list.index(1, 0).isValid());
}

void TestTaskListModel::changesAreSignalledOnce()
{
    // An add of many rows is one insertion; a percentage that does not change is not signalled;
    // a Remove of scattered rows is one reset, not a removal per row.
    TaskListModel list;
    QSignalSpy inserted(&list, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&list, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&list, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&list, &QAbstractItemModel::rowsRemoved);
    // 1000 default records go in one call. The single rowsInserted carries the last row, 999, as
    // its third argument.
    list.append(QVector<ltvItemData>(1000));
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(inserted.first().at(2).toInt(), 999);

    list.setProgress(5, 10, QStringLiteral("a"));
    // Setting the same progress and text again emits nothing. The one dataChanged names the
    // progress and accessible-text roles.
    list.setProgress(5, 10, QStringLiteral("a"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.first().at(2).value<QList<int>>(), (QList<int>{TaskProgressRole, Qt::AccessibleTextRole}));

    QVector<bool> every(1000, false);
    // Marks the even rows 0, 2, ... 998, half of the 1000.
    for (int i = 0; i < 1000; i += 2)
        every[i] = true;
    // take returns the taken records; the rows left behind are reported by one reset, not by a
    // removal per row.
    QCOMPARE(list.take(every).size(), 500);
    QCOMPARE(list.rowCount(), 500);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(removed.size(), 0);
    // The percentage went with row 5, which was not taken: it is now row 2.
    QCOMPARE(list.index(2, TaskStatusColumn).data(TaskProgressRole), QVariant(10));
}

// Adding files needs no window: each file is probed by the real transcoder and goes in once, in
// the order given, also when more files join an add that runs. Names are clips in one folder.
void TestTaskListModel::addingProbesWithoutAWindow_data()
{
    QTest::addColumn<QStringList>("rows");        // already in the list
    QTest::addColumn<QList<QStringList>>("adds"); // the second joins the first while it runs
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("added");

    QTest::newRow("in the order given") << QStringList{} << QList<QStringList>{{"c.mp4", "a.mp4", "b.mp4"}}
                                        << QStringList{"c.mp4", "a.mp4", "b.mp4"} << 3;
    // a.mp4 is already in the list and b.mp4 is named twice, so only b and c go in, which makes 2.
    QTest::newRow("a row already there or a path named twice goes in once")
        << QStringList{"a.mp4"} << QList<QStringList>{{"b.mp4", "a.mp4", "b.mp4", "c.mp4"}}
        << QStringList{"a.mp4", "b.mp4", "c.mp4"} << 2;
    QTest::newRow("files joining a running add")
        << QStringList{} << QList<QStringList>{{"a.mp4"}, {"c.mp4", "a.mp4"}} << QStringList{"a.mp4", "c.mp4"} << 2;
}

void TestTaskListModel::addingProbesWithoutAWindow()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<QStringList>, adds);
    QFETCH(QStringList, expected);
    QFETCH(int, added);
    QTemporaryDir clips;
    for (const QString &name : {QStringLiteral("a.mp4"), QStringLiteral("b.mp4"), QStringLiteral("c.mp4")})
        QVERIFY(MakeClip(clips.filePath(name), 1));
    const auto paths = [&](const QStringList &names) {
        QStringList result;
        for (const QString &name : names)
            result << clips.filePath(name);
        return result;
    };
    ProgramFolder folder;
    TaskListModel list;
    QVector<ltvItemData> present;
    // The existing rows come from NewTaskRecord with an empty ProbeResult, so they hold a path
    // without a probe.
    for (const QString &path : paths(rows))
        present << NewTaskRecord(path, ProbeResult(), QStringLiteral(".mp4"));
    list.append(present);

    TaskAdder adder(&list);
    adder.TranscoderPath = folder.transcoder();
    QSignalSpy started(&adder, &TaskAdder::started);
    QSignalSpy finished(&adder, &TaskAdder::finished);
    // Each group goes to AddFiles right after the one before, so a later group joins the add the
    // first one started.
    for (const QStringList &names : std::as_const(adds))
        adder.AddFiles(paths(names), QStringLiteral(".mp4"));
    // A single started signal shows that the groups share one add.
    QCOMPARE(started.count(), 1);
    // finished may already have been emitted; if not, the test waits up to 60 seconds for it.
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.count(), 1);
    // The first argument of finished is the number of rows added; the second is expected to be
    // false.
    QCOMPARE(finished.first().at(0).toInt(), added);
    QCOMPARE(finished.first().at(1).toBool(), false);
    QVERIFY(!adder.IsAdding());

    QStringList captions;
    // records() gives the rows in list order, so the captions show where each path went.
    for (const ltvItemData &record : list.records())
        captions << record.InputPath;
    QCOMPARE(captions, paths(expected));
    // The added rows carry what their probe found.
    for (int row = int(rows.size()); row < list.count(); ++row)
        QCOMPARE(list.record(row).FrameSize, QStringLiteral(" 320x240"));
}

TESSIVO_CORE_TEST_MAIN(TestTaskListModel)
#include "tst_tasklistmodel.moc"
