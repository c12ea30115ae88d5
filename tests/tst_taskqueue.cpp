#include "app/TMainForm.h"
#include "settings/TSettingForm.h"
#include "storage/TNewInifile.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskQueueKeeper.h"
#include "tasks/TaskRecordIO.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>
#include <memory>

Q_DECLARE_METATYPE(ltvItemData)

namespace {

const QString QueueName = QStringLiteral("Queue.ini");

ltvItemData Record(const QString &input, const QString &status = QStringLiteral("OK"))
{
    ltvItemData r;
    r.InputPath = input;
    r.LengthText = QStringLiteral("00:00:03.00");
    r.FrameSize = QStringLiteral(" 320x240 [SAR 1:1 DAR 4:3]");
    r.Status = status;
    r.OutName = QFileInfo(input).completeBaseName();
    r.OutExt = QStringLiteral(".mp4");
    r.RangeStart = QStringLiteral("00:00:00.0");
    r.RangeEnd = r.LengthText;
    r.ClipLength = QStringLiteral("00:00:01.5");
    r.StartTime = QStringLiteral("00:00:00.5");
    r.EndTime = QStringLiteral("00:00:02");
    return r;
}

QStringList Texts(const ltvItemData &r)
{
    QStringList texts;
    for (int c = 0; c < TaskTextCount; ++c)
        texts << TaskText(r, c);
    return texts;
}

QList<QStringList> Texts(const QVector<ltvItemData> &records)
{
    QList<QStringList> out;
    for (const ltvItemData &r : records)
        out << Texts(r);
    return out;
}

QList<QStringList> ListTexts(const QTreeWidget *list)
{
    QList<QStringList> out;
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        ltvItemData r;
        ReadTaskRecord(list, row, TaskField::All, r);
        out << Texts(r);
    }
    return out;
}

TaskQueueContent ReadQueue(const QString &path)
{
    TaskQueueContent content;
    QString error;
    if (!TaskQueueFile::Read(path, content, error))
        qWarning("queue file not read: %s", qPrintable(error));
    return content;
}

// A program folder with the fake transcoder (start-up reports a missing one) and a preferences file.
struct QueueFixture
{
    ProgramFolder folder{ProgramFolder::Transcoder::Fake};
    TestServices ts;
    std::unique_ptr<TMainForm> form;

    explicit QueueFixture(bool keep = false)
    {
        folder.write(QStringLiteral("Preferences.ini"), keep ? "[Main]\r\nKeep Task List=1\r\n" : "[Main]\r\n");
    }
    QString queue() const { return folder.file(QueueName); }

    TMainForm *start(const QStringList &arguments = {})
    {
        form = std::make_unique<TMainForm>(folder.path(), ts.services, arguments);
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get()))
            qWarning("main window not shown");
        return form.get();
    }
    QTreeWidget *list() const { return form->ltvTask; }
    bool waitIdle() const
    {
        return QTest::qWaitFor([this] { return form->TaskQueue->IsIdle(); }, 10000);
    }
};

} // namespace

class TestTaskQueue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fileRoundTrip_data();
    void fileRoundTrip();
    void unreadableFileIsSetAside_data();
    void unreadableFileIsSetAside();
    void normalClose_data();
    void normalClose();
    void abnormalEndAsks_data();
    void abnormalEndAsks();
    void fileFollowsTheList();
    void secondProgramLeavesTheFileAlone();
    void killedDuringRunComesBack();
};

void TestTaskQueue::fileRoundTrip_data()
{
    QTest::addColumn<QVector<ltvItemData>>("records");

    QTest::newRow("no rows") << QVector<ltvItemData>{};
    QTest::newRow("plain") << QVector<ltvItemData>{Record(QStringLiteral("/videos/a.mp4")),
                                                   Record(QStringLiteral("/videos/b.avi"), QStringLiteral("Complete"))};
    ltvItemData ini = Record(QStringLiteral("/v/[2020] a=b|c;d%e%41.avi"));
    ini.OutName = QStringLiteral("x]y[Queue]");
    ini.Status = QStringLiteral("Tasks=;Count=9");
    ltvItemData breaks = Record(QStringLiteral("/v/line\r\nbreak\rand\ttab\x01.mp4"));
    breaks.OutName = QStringLiteral("\n");
    ltvItemData wide = Record(QStringLiteral("/v/Ünïcödé 日本 ✓.mov"));
    ltvItemData empty;
    QTest::newRow("INI and list characters") << QVector<ltvItemData>{ini, ini};
    QTest::newRow("line breaks and controls") << QVector<ltvItemData>{breaks};
    QTest::newRow("other scripts") << QVector<ltvItemData>{wide};
    QTest::newRow("empty texts") << QVector<ltvItemData>{empty, empty, Record(QStringLiteral("/v/z.mp4"))};
}

void TestTaskQueue::fileRoundTrip()
{
    QFETCH(QVector<ltvItemData>, records);
    QTemporaryDir dir;
    const QString path = dir.filePath(QueueName);
    TaskQueueFile::Write(path, {true, records});

    TaskQueueContent back;
    QString error;
    QVERIFY2(TaskQueueFile::Read(path, back, error), qPrintable(error));
    QVERIFY(back.Running);
    QCOMPARE(Texts(back.Tasks), Texts(records));
    for (const ltvItemData &r : std::as_const(back.Tasks)) {
        QCOMPARE(r.StartSec, r.StartTime.isEmpty() ? -1.0 : 0.5);
        QCOMPARE(r.ClipLengthSec, r.ClipLength.isEmpty() ? -1.0 : 1.5);
    }

    // One section of three lines, whatever the texts hold: nothing in them breaks a line or
    // starts a section.
    const TNewInifile ini(path);
    QCOMPARE(ini.Lines().size(), 4);
    QCOMPARE(ini.Lines().at(0), QByteArray("[Queue]"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("Queue"), QStringLiteral("Count"), -1), records.size());
    QCOMPARE(ini.ReadString(QStringLiteral("Queue"), QStringLiteral("Running"), QString()), QStringLiteral("1"));
    for (qsizetype i = 1; i < ini.Lines().size(); ++i)
        QVERIFY(!ini.Lines().at(i).contains('['));

    // Written again shorter, it holds the new rows only.
    TaskQueueFile::Write(path, {false, records.mid(0, 1)});
    QVERIFY(TaskQueueFile::Read(path, back, error));
    QVERIFY(!back.Running);
    QCOMPARE(Texts(back.Tasks), Texts(records.mid(0, 1)));
}

void TestTaskQueue::unreadableFileIsSetAside_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("folder");

    const QByteArray row = "/v/a.mp4|00:00:03.00| 320x240|OK|a|.mp4|00:00:00.0|00:00:03.00|00:00:03.00|00:00:00.0|00:00:03.00";
    QTest::newRow("not an INI file") << QByteArray("hello") + '\0' + QByteArray("\xff\xfe world\n") << false;
    QTest::newRow("empty file") << QByteArray("") << false;
    QTest::newRow("no Running") << "[Queue]\r\nCount=1\r\nTasks=" + row + "\r\n" << false;
    QTest::newRow("Running not a flag") << "[Queue]\r\nRunning=yes\r\nCount=1\r\nTasks=" + row + "\r\n" << false;
    QTest::newRow("count disagrees") << "[Queue]\r\nRunning=1\r\nCount=2\r\nTasks=" + row + "\r\n" << false;
    QTest::newRow("count missing") << "[Queue]\r\nRunning=1\r\nTasks=" + row + "\r\n" << false;
    QTest::newRow("ten texts") << "[Queue]\r\nRunning=1\r\nCount=1\r\nTasks=" + row.left(row.lastIndexOf('|')) + "\r\n"
                               << false;
    QTest::newRow("broken escape") << "[Queue]\r\nRunning=1\r\nCount=1\r\nTasks=" + row + "%G1\r\n" << false;
    QTest::newRow("cut escape") << "[Queue]\r\nRunning=1\r\nCount=1\r\nTasks=" + row + "%4\r\n" << false;
    QTest::newRow("folder in its place") << QByteArray() << true;
}

void TestTaskQueue::unreadableFileIsSetAside()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QueueFixture f;
    if (folder)
        QVERIFY(QDir(f.folder.path()).mkpath(QueueName + QStringLiteral("/inside")));
    else
        f.folder.write(QueueName, content);

    TMainForm *form = f.start();
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes.first().kind, QStringLiteral("information"));
    QVERIFY2(f.ts.messages.boxes.first().text.contains(QStringLiteral("could not be read")),
             qPrintable(f.ts.messages.boxes.first().text));
    QVERIFY(f.ts.messages.boxes.first().text.contains(f.queue() + QStringLiteral(".bad")));
    // The start is the usual one.
    QCOMPARE(f.list()->topLevelItemCount(), 0);
    QVERIFY(!form->panbg->isHidden());
    QVERIFY(!form->tbtnStart->isEnabled());
    QVERIFY(!QFileInfo::exists(f.queue()));
    if (folder)
        QVERIFY(QFileInfo(f.queue() + QStringLiteral(".bad/inside")).isDir());
    else
        QCOMPARE(f.folder.read(QueueName + QStringLiteral(".bad")), content);
    form->close();

    // Reported once: the next start has nothing to say.
    f.ts.messages.boxes.clear();
    f.start();
    QVERIFY(f.ts.messages.boxes.isEmpty());
    QCOMPARE(f.list()->topLevelItemCount(), 0);
}

void TestTaskQueue::normalClose_data()
{
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("checked");

    QTest::newRow("off") << false << false;
    QTest::newRow("on") << true << true;
    QTest::newRow("switched on before the close") << false << true;
    QTest::newRow("switched off before the close") << true << false;
}

void TestTaskQueue::normalClose()
{
    QFETCH(bool, stored);
    QFETCH(bool, checked);
    QueueFixture f(stored);
    TMainForm *form = f.start();
    QCOMPARE(form->SettingForm->chkKeepTasks->isChecked(), stored);
    QCOMPARE(form->SettingForm->chkKeepTasks->text(), QStringLiteral("Keep the task list between starts"));
    form->AddTaskFiles({QStringLiteral("/clips/a.avi"), QStringLiteral("/clips/b [1].avi"), QStringLiteral("/clips/c.avi")});
    form->SetListCommandsEnabled(true);
    ltvItemData r;
    ReadTaskRecord(f.list(), 1, TaskField::All, r);
    r.OutName = QStringLiteral("renamed");
    r.StartTime = QStringLiteral("00:00:01");
    WriteTaskRecord(f.list(), 1, TaskField::OutName, r);
    WriteTaskRecord(f.list(), 1, TaskField::StartTime, r);
    const QList<QStringList> rows = ListTexts(f.list());

    // While the program runs the file is there, whatever the setting, and says so.
    QVERIFY(f.waitIdle());
    TaskQueueContent running = ReadQueue(f.queue());
    QVERIFY(running.Running);
    QCOMPARE(Texts(running.Tasks), rows);

    form->SettingForm->chkKeepTasks->setChecked(checked);
    form->close();
    QCOMPARE(QFileInfo::exists(f.queue()), checked);
    QVERIFY(f.folder.read(QStringLiteral("Preferences.ini"))
                .contains(QByteArray("Keep Task List=") + (checked ? "1" : "0") + "\r\n"));
    if (checked)
        QVERIFY(!ReadQueue(f.queue()).Running);

    form = f.start();
    QVERIFY(f.ts.messages.boxes.isEmpty());
    QCOMPARE(form->SettingForm->chkKeepTasks->isChecked(), checked);
    if (checked) {
        QCOMPARE(ListTexts(f.list()), rows);
        QVERIFY(form->panbg->isHidden());
        QVERIFY(form->tbtnStart->isEnabled() && form->tbtnClear->isEnabled());
        // Running again: the file says so as soon as the window has settled.
        QVERIFY(QTest::qWaitFor([&] { return ReadQueue(f.queue()).Running; }, 10000));
    } else {
        QCOMPARE(f.list()->topLevelItemCount(), 0);
        QVERIFY(!form->panbg->isHidden());
        QVERIFY(!form->tbtnStart->isEnabled());
        QVERIFY(!QFileInfo::exists(f.queue()));
    }
}

void TestTaskQueue::abnormalEndAsks_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("keep");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("restored");

    QTest::newRow("yes") << 3 << false << true << true << 3;
    QTest::newRow("no") << 3 << false << false << true << 0;
    QTest::newRow("no, with the setting on") << 3 << true << false << true << 0;
    QTest::newRow("empty list: nothing to ask") << 0 << false << true << false << 0;
}

void TestTaskQueue::abnormalEndAsks()
{
    QFETCH(int, rows);
    QFETCH(bool, keep);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(int, restored);
    QueueFixture f(keep);
    const QStringList statuses{QStringLiteral("Complete"), QStringLiteral("Converting"), QStringLiteral("OK")};
    QVector<ltvItemData> kept;
    for (int i = 0; i < rows; ++i)
        kept << Record(QStringLiteral("/clips/kept%1.avi").arg(i), statuses.at(i % 3));
    TaskQueueFile::Write(f.queue(), {true, kept});
    // An input on the command line joins after the restored rows.
    const QString late = f.folder.write(QStringLiteral("late.avi"), "x");
    // What the cut-off conversion was writing, by a process that is gone; whatever the answer,
    // it is removed.
    const QString cutOff = f.folder.write(QStringLiteral(".kept1.part-4194303.avi"), "partial");

    f.ts.messages.answerYes = answer;
    TMainForm *form = f.start({late});
    QVERIFY(!QFileInfo::exists(cutOff));
    QCOMPARE(f.ts.messages.boxes.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(f.ts.messages.boxes.first().kind, QStringLiteral("question"));
        QCOMPARE(f.ts.messages.boxes.first().caption, QStringLiteral("Tessivo"));
        QCOMPARE(f.ts.messages.boxes.first().text, QStringLiteral("Restore the 3 tasks from the last time Tessivo ran?"));
        // Enter restores: only a deliberate No gives the list up.
        QVERIFY(f.ts.messages.boxes.first().yesByDefault);
    }
    QCOMPARE(f.list()->topLevelItemCount(), restored + 1);
    for (int i = 0; i < restored; ++i) {
        ltvItemData expected = kept[i];
        // Its conversion was cut off.
        if (expected.Status == QStringLiteral("Converting"))
            expected.Status.clear();
        ltvItemData r;
        ReadTaskRecord(f.list(), i, TaskField::All, r);
        QCOMPARE(Texts(r), Texts(expected));
    }
    QCOMPARE(f.list()->topLevelItem(restored)->text(0), late);
    // The file now follows this run's list.
    QVERIFY(f.waitIdle());
    QCOMPARE(Texts(ReadQueue(f.queue()).Tasks), ListTexts(f.list()));
    form->close();
    QVERIFY(!QFileInfo::exists(f.queue()) || keep);
}

void TestTaskQueue::fileFollowsTheList()
{
    QueueFixture f;
    TMainForm *form = f.start();
    // Rows that come all at once, without probing.
    QVERIFY(QFile::remove(f.folder.file(QStringLiteral("wmaspi.dll"))));
    QSignalSpy written(form->TaskQueue, &TaskQueueKeeper::written);
    QStringList paths;
    for (int i = 0; i < 1000; ++i)
        paths << QStringLiteral("/clips/many%1.avi").arg(i, 4, 10, QLatin1Char('0'));
    form->AddTaskFiles(paths);
    form->SetListCommandsEnabled(true);
    QVERIFY(f.waitIdle());
    // One add, one write.
    QCOMPARE(written.size(), 1);
    QCOMPARE(ReadQueue(f.queue()).Tasks.size(), 1000);

    // Many changes in one go make one write too.
    written.clear();
    ltvItemData r;
    for (int row = 0; row < 1000; ++row) {
        r.Status = QStringLiteral("Complete");
        WriteTaskRecord(f.list(), row, TaskField::Status, r);
    }
    f.list()->topLevelItem(5)->setSelected(true);
    form->tbtnUpClick();
    QVERIFY(f.waitIdle());
    QCOMPARE(written.size(), 1);
    QCOMPARE(Texts(ReadQueue(f.queue()).Tasks), ListTexts(f.list()));

    // A tool tip is no task data.
    written.clear();
    f.list()->topLevelItem(0)->setToolTip(3, QStringLiteral("tip"));
    QCoreApplication::processEvents();
    QVERIFY(f.waitIdle());
    QCOMPARE(written.size(), 0);

    // Remove, Undo and Clear: the file follows; an empty list leaves none.
    form->tbtnRemoveClick();
    QVERIFY(f.waitIdle());
    QCOMPARE(ReadQueue(f.queue()).Tasks.size(), 999);
    form->mniUndoClick();
    QVERIFY(f.waitIdle());
    QCOMPARE(Texts(ReadQueue(f.queue()).Tasks), ListTexts(f.list()));
    form->tbtnClearClick();
    QVERIFY(f.waitIdle());
    QVERIFY(!QFileInfo::exists(f.queue()));
    QVERIFY(f.ts.messages.boxes.isEmpty());
}

void TestTaskQueue::secondProgramLeavesTheFileAlone()
{
    QueueFixture f(true);
    const QVector<ltvItemData> kept{Record(QStringLiteral("/clips/a.avi")), Record(QStringLiteral("/clips/b.avi"))};
    TaskQueueFile::Write(f.queue(), {true, kept});
    const QByteArray before = f.folder.read(QueueName);
    // The program that wrote the file still runs.
    QLockFile other(f.queue() + QStringLiteral(".lock"));
    QVERIFY(other.tryLock(0));

    TMainForm *form = f.start();
    QVERIFY(f.ts.messages.boxes.isEmpty());
    QCOMPARE(f.list()->topLevelItemCount(), 0);
    QVERIFY(!form->TaskQueue->IsActive());
    form->AddTaskFiles({QStringLiteral("/clips/c.avi")});
    QTest::qWait(50);
    form->close();
    QCOMPARE(f.folder.read(QueueName), before);

    // Once that program has gone, the next start takes the file over.
    other.unlock();
    f.start();
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.list()->topLevelItemCount(), 2);
}

void TestTaskQueue::killedDuringRunComesBack()
{
    // A real program converting with the real ffmpeg, killed while it converts.
    ProgramFolder folder(ProgramFolder::Transcoder::Real);
    folder.copyShippedProfiles();
    QTemporaryDir clips;
    QTemporaryDir out;
    const QString first = clips.filePath(QStringLiteral("clip01.mp4"));
    QVERIFY(MakeClip(first, 3));
    QStringList inputs{first};
    for (int i = 2; i <= 20; ++i) {
        const QString copy = clips.filePath(QStringLiteral("clip%1.mp4").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(QFile::copy(first, copy));
        inputs << copy;
    }

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(qEnvironmentVariable("TESSIVO_RUN_BATCH"), QStringList{folder.path(), out.path()} + inputs);
    QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
    QByteArray said;
    QVERIFY(QTest::qWaitFor(
        [&] {
            said += child.readAllStandardOutput();
            return said.contains("started") || child.state() != QProcess::Running;
        },
        120000));
    QCOMPARE(child.state(), QProcess::Running);
    // Killed while a later task converts, once an earlier one is done.
    const QString queue = folder.file(QueueName);
    TaskQueueContent seen;
    QVERIFY(QTest::qWaitFor(
        [&] {
            seen = ReadQueue(queue);
            return seen.Tasks.size() == 20 && seen.Tasks.at(0).Status != QStringLiteral("Converting")
                   && std::any_of(seen.Tasks.begin(), seen.Tasks.end(),
                                  [](const ltvItemData &r) { return r.Status == QStringLiteral("Converting"); });
        },
        60000));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The file the killed program left: running, every task as it had it.
    const TaskQueueContent left = ReadQueue(queue);
    QVERIFY(left.Running);
    QCOMPARE(left.Tasks.size(), 20);
    int converting = -1;
    for (int i = 0; i < 20; ++i) {
        if (left.Tasks[i].Status == QStringLiteral("Converting"))
            converting = i;
    }
    QVERIFY(converting > 0);

    TestServices ts;
    ts.messages.answerYes = true;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QCOMPARE(ts.messages.boxes.size(), 1);
    QCOMPARE(ts.messages.boxes.first().text, QStringLiteral("Restore the 20 tasks from the last time Tessivo ran?"));
    QCOMPARE(form.ltvTask->topLevelItemCount(), 20);
    for (int i = 0; i < 20; ++i) {
        ltvItemData r;
        ReadTaskRecord(form.ltvTask, i, TaskField::All, r);
        QCOMPARE(r.InputPath, inputs[i]);
        QCOMPARE(r.LengthText, QStringLiteral("00:00:03.00"));
        QVERIFY(r.FrameSize.contains(QStringLiteral("320x240")));
        QCOMPARE(r.OutName, QStringLiteral("take %1").arg(i + 1));
        QCOMPARE(r.OutExt, QStringLiteral(".avi"));
        QCOMPARE(r.StartTime, QStringLiteral("00:00:00.5"));
        QCOMPARE(r.EndTime, QStringLiteral("00:00:02"));
        QCOMPARE(r.ClipLength, QStringLiteral("00:00:01.5"));
        if (i < converting)
            QVERIFY2(!r.Status.isEmpty() && r.Status != QStringLiteral("OK"), qPrintable(r.Status));
        else if (i == converting)
            QCOMPARE(r.Status, QString());
        else
            QCOMPARE(r.Status, QStringLiteral("OK"));
    }
    QVERIFY(form.panbg->isHidden());
    QVERIFY(form.tbtnStart->isEnabled());
}

TESSIVO_TEST_MAIN(TestTaskQueue)
#include "tst_taskqueue.moc"
