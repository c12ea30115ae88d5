#include "app/TMainForm.h"
#include "app/TConversionRun.h"
#include "platform/TessivoError.h"
#include "settings/TSettingForm.h"
#include "storage/TNewInifile.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskQueueKeeper.h"
#include "tasks/TaskRecordIO.h"
#include "tests/support/AddEnded.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QLockFile>
#include <QProcess>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <csignal>
#include <memory>

Q_DECLARE_METATYPE(ltvItemData)
Q_DECLARE_METATYPE(TaskQueueRun)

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

// The eleven texts of a task, then its streams.
QStringList Texts(const ltvItemData &r)
{
    QStringList texts;
    for (int c = 0; c < TaskTextCount; ++c)
        texts << TaskText(r, c);
    return texts << r.Streams;
}

// The streams of a film as the probe worker describes them: tabs, line breaks, escapes and other
// scripts in one text.
const QString FilmStreams = QString::fromUtf8(
    "stream\tindex=0\tkind=video\tcodec=h264\tlanguage=\ttitle=\tdefault=1\tforced=0\trotation=90\n"
    "stream\tindex=1\tkind=audio\tcodec=aac\tlanguage=eng\ttitle=\tdefault=1\tforced=0\tchannels=2\tlayout=stereo\n"
    "stream\tindex=2\tkind=audio\tcodec=ac3\tlanguage=deu\ttitle=Kommentar%09%7C%25 Ã¤\tdefault=0\tforced=0"
    "\tchannels=6\tlayout=5.1(side)\n"
    "stream\tindex=3\tkind=subtitle\tcodec=subrip\tlanguage=deu\ttitle=\tdefault=0\tforced=1\tsubtitle=text\n"
    "chapters\tcount=12\n");

QList<QStringList> Texts(const QVector<ltvItemData> &records)
{
    QList<QStringList> out;
    for (const ltvItemData &r : records)
        out << Texts(r);
    return out;
}

QList<QStringList> ListTexts(const TaskListView *list)
{
    QList<QStringList> out;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        ltvItemData r;
        ReadTaskRecord(list->tasks(), row, TaskField::All, r);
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

// A queue file as the program writes it: the section "Queue", then what follows it (the run's
// section, say) as it is given.
QByteArray QueueText(bool running, const QVector<ltvItemData> &tasks, const QByteArray &after = QByteArray())
{
    return "[Queue]\r\nRunning=" + QByteArray(running ? "1" : "0") + "\r\nCount=" + QByteArray::number(tasks.size())
           + "\r\nTasks=" + TaskQueueFile::EncodeTasks(tasks).toUtf8() + "\r\n" + after;
}

// Starts a run_batch child and waits until it has pressed Start.
bool StartBatch(QProcess &child, const QStringList &arguments)
{
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(qEnvironmentVariable("TESSIVO_RUN_BATCH"), arguments);
    if (!child.waitForStarted())
        return false;
    QByteArray said;
    return QTest::qWaitFor(
               [&] {
                   said += child.readAllStandardOutput();
                   return said.contains("started") || child.state() != QProcess::Running;
               },
               120000)
           && child.state() == QProcess::Running;
}

// Waits until the queue file holds the given number of tasks, one of them "Converting", and the
// run's temporary output is in the folder.
bool WaitConverting(const QString &queue, int tasks, const QString &outputFolder)
{
    return QTest::qWaitFor(
        [&] {
            const TaskQueueContent seen = ReadQueue(queue);
            return seen.Tasks.size() == tasks
                   && std::any_of(seen.Tasks.begin(), seen.Tasks.end(),
                                  [](const ltvItemData &r) { return r.Status == QStringLiteral("Converting"); })
                   && !TemporaryFilesIn(outputFolder).isEmpty();
        },
        60000);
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
        // The command line's rows are in once start-up has ended.
        form->CompleteStartup();
        return form.get();
    }
    TaskListView *list() const { return form->ltvTask; }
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
    void recordsWithoutStreams();
    void runRoundTrip_data();
    void runRoundTrip();
    void runNotReadReadsBackNotRead_data();
    void runNotReadReadsBackNotRead();
    void textLongerThanAPathIsNotWritten();
    void unreadableFileIsSetAside_data();
    void unreadableFileIsSetAside();
    void badRunValueCostsThatSettingOnly_data();
    void badRunValueCostsThatSettingOnly();
    void normalClose_data();
    void normalClose();
    void abnormalEndAsks_data();
    void abnormalEndAsks();
    void restoreBringsBackItsRun_data();
    void restoreBringsBackItsRun();
    void fileFollowsTheList();
    void everyWindowKeepsItsOwnFile();
    void killedDuringRunComesBack();
    void twoKilledWindowsBothComeBack();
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
    ltvItemData described = Record(QStringLiteral("/v/film.mkv"));
    described.Streams = FilmStreams;
    QTest::newRow("streams of a film beside a file without") << QVector<ltvItemData>{described, ini, described};
    // As long as a path can be: 4,096 bytes, also when each is written as three characters.
    ltvItemData longest = Record(QStringLiteral("/") + QString(2047, QChar(0xe9)) + QStringLiteral("a"));
    longest.OutName = QString(4096, QLatin1Char(';'));
    QTest::newRow("texts as long as a path") << QVector<ltvItemData>{longest};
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

// A record of a file written before the streams were kept has eleven texts: it reads with none,
// beside records that have them.
void TestTaskQueue::recordsWithoutStreams()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QueueName);
    ltvItemData described = Record(QStringLiteral("/v/film.mkv"));
    described.Streams = FilmStreams;
    const QVector<ltvItemData> records{Record(QStringLiteral("/v/old.avi")), described};
    QString tasks = TaskQueueFile::EncodeTasks(records);
    const QString withoutStreams = TaskQueueFile::EncodeTasks({records.first()});
    QVERIFY(withoutStreams.endsWith(QLatin1Char('|')));
    tasks.replace(0, withoutStreams.size(), withoutStreams.chopped(1));
    WriteFile(path, "[Queue]\r\nRunning=0\r\nCount=2\r\nTasks=" + tasks.toUtf8() + "\r\n");

    const TaskQueueContent back = ReadQueue(path);
    QCOMPARE(Texts(back.Tasks), Texts(records));
    QCOMPARE(back.Tasks.first().Streams, QString());
}

void TestTaskQueue::runRoundTrip_data()
{
    QTest::addColumn<TaskQueueRun>("run");

    TaskQueueRun plain;
    plain.Profile = QStringLiteral("MP4 - H.264 + AAC");
    plain.OutputFolder = QStringLiteral("/home/u/Videos/");
    QTest::newRow("plain") << plain;
    TaskQueueRun other{QStringLiteral("x]y[Queue] a=b|c;d%e%41"),
                       QStringLiteral("/v/[Run]\r\nProfile=1/Tasks=;"),
                       true,
                       7,
                       false,
                       true,
                       true,
                       true,
                       {}};
    QTest::newRow("INI characters and line breaks") << other;
    TaskQueueRun empty{QString(), QString(), false, 1, false, false, false, false, {}};
    QTest::newRow("nothing chosen") << empty;
    TaskQueueRun wide{QStringLiteral("Ünïcödé ✓"),
                      QStringLiteral("/") + QString(2047, QChar(0xe9)) + QStringLiteral("/"),
                      true,
                      2147483647,
                      true,
                      false,
                      false,
                      true,
                      {}};
    QTest::newRow("other scripts, as long as a path") << wide;
}

void TestTaskQueue::runRoundTrip()
{
    QFETCH(TaskQueueRun, run);
    QTemporaryDir dir;
    const QString path = dir.filePath(QueueName);
    const QVector<ltvItemData> records{Record(QStringLiteral("/videos/a.mp4")), Record(QStringLiteral("/videos/b.avi"))};
    TaskQueueFile::Write(path, {true, records, run});

    TaskQueueContent back;
    QString error;
    QVERIFY2(TaskQueueFile::Read(path, back, error), qPrintable(error));
    QVERIFY(back.Run.has_value());
    QVERIFY(*back.Run == run);
    QCOMPARE(Texts(back.Tasks), Texts(records));

    // A reader that knows only the list reads it as before: the run's section comes after it,
    // and nothing in its values starts a section or holds a key. The key added last stands last.
    const TNewInifile ini(path);
    QCOMPARE(ini.Lines().at(0), QByteArray("[Queue]"));
    QCOMPARE(ini.Lines().at(4), QByteArray("[Run]"));
    QCOMPARE(ini.Lines().size(), 13);
    QCOMPARE(ini.Lines().at(12), QByteArray("Keep Input Date=") + (run.KeepInputDate ? "1" : "0"));
    QCOMPARE(ini.ReadString(QStringLiteral("Queue"), QStringLiteral("Tasks"), QString()), TaskQueueFile::EncodeTasks(records));
    for (qsizetype i = 5; i < ini.Lines().size(); ++i)
        QCOMPARE(ini.Lines().at(i).count('['), 0);

    // Written again without a run, the file keeps none.
    TaskQueueFile::Write(path, {false, records});
    QVERIFY(TaskQueueFile::Read(path, back, error));
    QVERIFY(!back.Run.has_value());
    QCOMPARE(TNewInifile(path).Lines().size(), 4);
}

void TestTaskQueue::runNotReadReadsBackNotRead_data()
{
    QTest::addColumn<QStringList>("unread");

    QTest::newRow("one setting") << QStringList{QStringLiteral("Simultaneous")};
    // Found by fuzzing: a missing date flag reads as "no", so a broken one was read back as read.
    QTest::newRow("the date flag") << QStringList{QStringLiteral("Keep Input Date")};
    QTest::newRow("the folder and the date flag")
        << QStringList{QStringLiteral("Output Path"), QStringLiteral("Keep Input Date")};
    QTest::newRow("all but one") << QStringList{QStringLiteral("Profile"), QStringLiteral("Output Path"),
                                                QStringLiteral("Overwrite"), QStringLiteral("Simultaneous"),
                                                QStringLiteral("Auto Open Dir"), QStringLiteral("Auto Exit"),
                                                QStringLiteral("Keep Input Date")};
}

// What could not be read is kept as not read, so the window keeps its own setting after any
// number of writes.
void TestTaskQueue::runNotReadReadsBackNotRead()
{
    QFETCH(QStringList, unread);
    QTemporaryDir dir;
    const QString path = dir.filePath(QueueName);
    TaskQueueRun run;
    run.Profile = unread.contains(QStringLiteral("Profile")) ? QString() : QStringLiteral("MP4 - H.264 + AAC");
    run.OutputFolder = unread.contains(QStringLiteral("Output Path")) ? QString() : QStringLiteral("/out/");
    run.Unread = unread;
    TaskQueueFile::Write(path, {true, {Record(QStringLiteral("/videos/a.mp4"))}, run});
    TaskQueueContent back;
    QString error;
    QVERIFY2(TaskQueueFile::Read(path, back, error), qPrintable(error));
    QVERIFY(back.Run.has_value());
    QCOMPARE(back.Run->Unread, unread);
    QVERIFY(*back.Run == run);
}

void TestTaskQueue::textLongerThanAPathIsNotWritten()
{
    // The reader would refuse the file: the one there stays as it was.
    QTemporaryDir dir;
    const QString path = dir.filePath(QueueName);
    const QVector<ltvItemData> records{Record(QStringLiteral("/videos/a.mp4"))};
    TaskQueueFile::Write(path, {true, records});
    const QByteArray before = ReadAll(path);
    ltvItemData tooLong = Record(QStringLiteral("/videos/b.mp4"));
    tooLong.OutName = QString(2048, QChar(0xe9)) + QLatin1Char('a');
    QVERIFY_THROWS_EXCEPTION(EFCreateError, TaskQueueFile::Write(path, {true, {tooLong}}));
    TaskQueueRun run;
    run.OutputFolder = QString(4097, QLatin1Char('o'));
    QVERIFY_THROWS_EXCEPTION(EFCreateError, TaskQueueFile::Write(path, {true, records, run}));
    QCOMPARE(ReadAll(path), before);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QueueName});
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
    // No path is longer than 4,096 bytes: a longer text is damage, however it is written.
    ltvItemData longName = Record(QStringLiteral("/") + QString(2047, QChar(0xe9)) + QStringLiteral("ab"));
    QTest::newRow("a name longer than a path") << QueueText(true, {Record(QStringLiteral("/v/a.mp4")), longName}) << false;
    ltvItemData longEscaped = Record(QStringLiteral("/v/a.mp4"));
    longEscaped.OutName = QString(4097, QLatin1Char(';'));
    QTest::newRow("an escaped name longer than a path") << QueueText(false, {longEscaped}) << false;
    ltvItemData longTime = Record(QStringLiteral("/v/a.mp4"));
    longTime.StartTime = QStringLiteral("00:00:") + QString(5000, QLatin1Char('0'));
    QTest::newRow("a time longer than a path") << QueueText(true, {longTime}) << false;
    // Found by fuzzing: the start time goes to the transcoder as it stands, and its blank made two
    // arguments of it (the second an output file that "-y" would overwrite).
    ltvItemData startNoTime = Record(QStringLiteral("/v/a.mp4"));
    startNoTime.StartTime = QStringLiteral("00:00:01 /home/user/notes.txt");
    QTest::newRow("a start time that is no time") << QueueText(true, {startNoTime}) << false;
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
    QCOMPARE(f.list()->model()->rowCount(), 0);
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
    QCOMPARE(f.list()->model()->rowCount(), 0);
}

void TestTaskQueue::badRunValueCostsThatSettingOnly_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("unread"); // the keys the question names

    QTest::newRow("a count that is no number")
        << QByteArray("Simultaneous=2") << QByteArray("Simultaneous=two") << "Simultaneous";
    QTest::newRow("a count with a letter")
        << QByteArray("Simultaneous=2") << QByteArray("Simultaneous=2x") << "Simultaneous";
    QTest::newRow("no conversion at once")
        << QByteArray("Simultaneous=2") << QByteArray("Simultaneous=0") << "Simultaneous";
    QTest::newRow("a negative count") << QByteArray("Simultaneous=2") << QByteArray("Simultaneous=-1")
                                      << "Simultaneous";
    QTest::newRow("a count past int") << QByteArray("Simultaneous=2") << QByteArray("Simultaneous=2147483648")
                                      << "Simultaneous";
    QTest::newRow("a flag that is no flag") << QByteArray("Overwrite=0") << QByteArray("Overwrite=yes") << "Overwrite";
    QTest::newRow("a flag of 2") << QByteArray("Overwrite=0") << QByteArray("Overwrite=2") << "Overwrite";
    QTest::newRow("a setting missing") << QByteArray("Auto Exit=0\r\n") << QByteArray() << "Auto Exit";
    QTest::newRow("a broken escape") << QByteArray("/a%3Db") << QByteArray("/a%3") << "Output Path";
    QTest::newRow("a folder longer than a path")
        << QByteArray("@OUT@/a%3Db %5B1%5D/") << "/" + QByteArray(4096, 'o') + "/"
        << "Output Path";
    QTest::newRow("a profile name longer than a path")
        << QByteArray("Profile=MKV - H.264 + AAC") << "Profile=" + QByteArray(4097, 'p') << "Profile";
    QTest::newRow("a date flag that is no flag")
        << QByteArray("Keep Input Date=1") << QByteArray("Keep Input Date=yes") << "Keep Input Date";
    QTest::newRow("two at once") << QByteArray("Simultaneous=2\r\nOverwrite=0")
                                 << QByteArray("Simultaneous=0\r\nOverwrite=") << "Overwrite, Simultaneous";
}

// A list is worth more than the settings of its run: one value that cannot be read falls back to
// the window's own setting, and the restore question says which.
void TestTaskQueue::badRunValueCostsThatSettingOnly()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, unread);
    QueueFixture f;
    f.folder.copyShippedProfiles();
    QTemporaryDir out;
    const QString folder = out.path() + QStringLiteral("/a=b [1]/");
    QVERIFY(QDir().mkpath(folder));
    QByteArray run =
        "[Run]\r\nKeep Input Date=1\r\nAuto Turn Off=0\r\nAuto Exit=0\r\nAuto Open Dir=0\r\n"
        "Simultaneous=2\r\nOverwrite=0\r\nOutput Path=@OUT@/a%3Db %5B1%5D/\r\nProfile=MKV - H.264 + AAC\r\n";
    QVERIFY(run.contains(from));
    run.replace(from, to).replace("@OUT@", QFile::encodeName(out.path()));
    QVector<ltvItemData> tasks;
    for (int i = 0; i < 6; ++i)
        tasks << Record(QStringLiteral("/clips/take%1.avi").arg(i));
    f.folder.write(QueueName, QueueText(true, tasks, run));

    TMainForm *form = f.start();
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes.first().kind, QStringLiteral("question"));
    QCOMPARE(
        f.ts.messages.boxes.first().text,
        QStringLiteral("Restore the 6 tasks from the last time Tessivo ran?\n\nThese settings of that run could not "
                       "be read, so the current ones are used: %1.")
            .arg(unread));
    QCOMPARE(f.list()->model()->rowCount(), 6);
    QVERIFY(!QFileInfo::exists(f.queue() + QStringLiteral(".bad")));

    // What was read comes back; what was not stays as the preferences have it.
    const GeneralSettings general = form->SettingForm->General();
    const bool profileRead = !unread.contains(QStringLiteral("Profile"));
    QCOMPARE(form->cmbProfile->currentText(),
             profileRead ? QStringLiteral("MKV - H.264 + AAC") : QStringLiteral("AVI - MPEG-4 + MP3"));
    QCOMPARE(form->edtOutputdir->text(), unread.contains(QStringLiteral("Output Path")) ? f.folder.path() : folder);
    QCOMPARE(general.rename(), !unread.contains(QStringLiteral("Overwrite")));
    QCOMPARE(general.simultaneous,
             unread.contains(QStringLiteral("Simultaneous")) ? 1 : std::min(2, QThread::idealThreadCount()));
    QCOMPARE(general.openDir, unread.contains(QStringLiteral("Auto Open Dir")));
    QCOMPARE(general.keepInputDate, !unread.contains(QStringLiteral("Keep Input Date")));
    QVERIFY(!general.exit && !general.turnOff);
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
    QVERIFY(AddEnded(*form));
    form->SetListCommandsEnabled(true);
    ltvItemData r;
    ReadTaskRecord(f.list()->tasks(), 1, TaskField::All, r);
    r.OutName = QStringLiteral("renamed");
    r.StartTime = QStringLiteral("00:00:01");
    WriteTaskRecord(f.list()->tasks(), 1, TaskField::OutName, r);
    WriteTaskRecord(f.list()->tasks(), 1, TaskField::StartTime, r);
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
        QCOMPARE(f.list()->model()->rowCount(), 0);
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
    QTest::addColumn<QString>("question");

    const QString three = QStringLiteral("Restore the 3 tasks from the last time Tessivo ran?");
    QTest::newRow("yes") << 3 << false << true << true << 3 << three;
    QTest::newRow("no") << 3 << false << false << true << 0 << three;
    QTest::newRow("no, with the setting on") << 3 << true << false << true << 0 << three;
    QTest::newRow("empty list: nothing to ask") << 0 << false << true << false << 0 << QString();
    QTest::newRow("one task") << 1 << false << true << true << 1
                              << QStringLiteral("Restore the 1 task from the last time Tessivo ran?");
    QTest::newRow("two tasks") << 2 << false << true << true << 2
                               << QStringLiteral("Restore the 2 tasks from the last time Tessivo ran?");
}

void TestTaskQueue::abnormalEndAsks()
{
    QFETCH(int, rows);
    QFETCH(bool, keep);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(int, restored);
    QFETCH(QString, question);
    QueueFixture f(keep);
    const QStringList statuses{QStringLiteral("Complete"), QStringLiteral("Converting"), QStringLiteral("OK")};
    QVector<ltvItemData> kept;
    for (int i = 0; i < rows; ++i)
        kept << Record(QStringLiteral("/clips/kept%1.avi").arg(i), statuses.at(i % 3));
    // The first task was described by its probe.
    if (rows > 0)
        kept.first().Streams = FilmStreams;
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
        QCOMPARE(f.ts.messages.boxes.first().text, question);
        // Enter restores: only a deliberate No gives the list up.
        QVERIFY(f.ts.messages.boxes.first().yesByDefault);
    }
    QCOMPARE(f.list()->model()->rowCount(), restored + 1);
    for (int i = 0; i < restored; ++i) {
        ltvItemData expected = kept[i];
        // Its conversion was cut off, and the row says so.
        if (expected.Status == QStringLiteral("Converting"))
            expected.Status = QStringLiteral("Interrupted");
        ltvItemData r;
        ReadTaskRecord(f.list()->tasks(), i, TaskField::All, r);
        QCOMPARE(Texts(r), Texts(expected));
    }
    if (restored > 0)
        QCOMPARE(f.list()->model()->index(0, 0).data(Qt::ToolTipRole).toString(),
                 QString::fromUtf8("Audio: eng aac 2ch, deu ac3 5.1 · Subtitles: deu · 12 chapters"));
    QCOMPARE(f.list()->model()->index(restored, 0).data().toString(), late);
    // A file that keeps no run leaves the window's own settings.
    QCOMPARE(form->edtOutputdir->text(), f.folder.path());
    // The file now follows this run's list.
    QVERIFY(f.waitIdle());
    QCOMPARE(Texts(ReadQueue(f.queue()).Tasks), ListTexts(f.list()));
    form->close();
    QVERIFY(!QFileInfo::exists(f.queue()) || keep);
}

void TestTaskQueue::restoreBringsBackItsRun_data()
{
    QTest::addColumn<QByteArray>("run");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("folder"); // below the test's folder; empty: the program folder
    QTest::addColumn<bool>("rename");
    QTest::addColumn<int>("simultaneous");
    QTest::addColumn<bool>("openDir");
    QTest::addColumn<bool>("keepDate");

    const QByteArray run = "[Run]\r\nAuto Turn Off=0\r\nAuto Exit=0\r\nAuto Open Dir=0\r\nSimultaneous=2\r\n"
                           "Overwrite=0\r\nOutput Path=@OUT@/a%3Db %5B1%5D/\r\nProfile=MKV - H.264 + AAC\r\n";
    const int two = std::min(2, QThread::idealThreadCount());
    QTest::newRow("kept with the list") << run + "Keep Input Date=1\r\n" << "MKV - H.264 + AAC" << "a=b [1]/" << true
                                        << two << false << true;
    // Written before the input's date was kept: the rest of the run reads as it did.
    QTest::newRow("kept without the input's date") << run << "MKV - H.264 + AAC" << "a=b [1]/" << true << two << false
                                                   << false;
    QTest::newRow("a profile that is gone")
        << QByteArray(run).replace("MKV - H.264 + AAC", "Gone") << "AVI - MPEG-4 + MP3" << "a=b [1]/" << true << two
        << false << false;
    // Files written before the run was kept: the window's own settings stay.
    QTest::newRow("none kept") << QByteArray() << "AVI - MPEG-4 + MP3" << QString() << false << 1 << true << false;
}

void TestTaskQueue::restoreBringsBackItsRun()
{
    QFETCH(QByteArray, run);
    QFETCH(QString, profile);
    QFETCH(QString, folder);
    QFETCH(bool, rename);
    QFETCH(int, simultaneous);
    QFETCH(bool, openDir);
    QFETCH(bool, keepDate);
    QueueFixture f;
    f.folder.copyShippedProfiles();
    QTemporaryDir out;
    const QString expectedFolder = folder.isEmpty() ? f.folder.path() : out.path() + QLatin1Char('/') + folder;
    QVERIFY(QDir().mkpath(expectedFolder + QStringLiteral("sub")));

    // The second task was converting when its program was killed; the first task's output name
    // leads into a folder below the output folder.
    ltvItemData first = Record(QStringLiteral("/clips/one.avi"));
    first.OutName = QStringLiteral("sub/take one");
    const ltvItemData second = Record(QStringLiteral("/clips/two.avi"), QStringLiteral("Converting"));
    f.folder.write(QueueName, QueueText(true, {first, second}, QByteArray(run).replace("@OUT@", QFile::encodeName(out.path()))));
    // What its conversions left, by a process that is gone: in each folder a restored task writes to.
    const QStringList cutOff{f.folder.write(QStringLiteral(".x.part-4194303.avi"), "partial"),
                             expectedFolder + QStringLiteral(".two.part-4194303.mkv"),
                             expectedFolder + QStringLiteral("sub/.take one.part-4194303.mkv")};
    WriteFile(cutOff[1], "partial");
    WriteFile(cutOff[2], "partial");

    TMainForm *form = f.start();
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.list()->model()->rowCount(), 2);
    QCOMPARE(form->cmbProfile->currentText(), profile);
    QCOMPARE(form->OutputExtension, profile.startsWith(QLatin1String("MKV")) ? QStringLiteral(".mkv") : QStringLiteral(".avi"));
    QCOMPARE(form->edtOutputdir->text(), expectedFolder);
    const GeneralSettings &general = form->SettingForm->General();
    QCOMPARE(general.rename(), rename);
    QCOMPARE(general.simultaneous, simultaneous);
    QCOMPARE(general.openDir, openDir);
    QCOMPARE(general.keepInputDate, keepDate);
    QVERIFY(!general.exit && !general.turnOff);
    for (const QString &path : cutOff)
        QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
    QCOMPARE(f.list()->model()->index(0, 3).data().toString(), QStringLiteral("OK"));
    QCOMPARE(f.list()->model()->index(1, 3).data().toString(), QStringLiteral("Interrupted"));

    // The file keeps the run as the window has it now.
    QVERIFY(f.waitIdle());
    QCOMPARE(Texts(ReadQueue(f.queue()).Tasks), ListTexts(f.list()));
    const TNewInifile kept(f.queue());
    QCOMPARE(kept.ReadString(QStringLiteral("Run"), QStringLiteral("Profile"), QString()), profile);
    QCOMPARE(kept.ReadBool(QStringLiteral("Run"), QStringLiteral("Keep Input Date"), !keepDate), keepDate);
    // A change of the setting reaches the file.
    form->SettingForm->chkKeepDate->setChecked(!keepDate);
    QVERIFY(QTest::qWaitFor(
        [&] {
            const std::optional<TaskQueueRun> now = ReadQueue(f.queue()).Run;
            return now && now->KeepInputDate == !keepDate;
        },
        10000));

    // The next Start clears the mark at once, before the task's turn comes.
    form->SettingForm->chkOpenDir->setChecked(false);
    form->tbtnStartClick();
    QVERIFY(form->ConversionRun->IsBusy());
    QCOMPARE(f.list()->model()->index(1, 3).data().toString(), QString());
    QVERIFY(QTest::qWaitFor([&] { return !form->ConversionRun->IsBusy(); }, 30000));
    const QString after = f.list()->model()->index(1, 3).data().toString();
    QVERIFY2(after == QStringLiteral("Complete") || after == QStringLiteral("Failed"), qPrintable(after));
}

void TestTaskQueue::fileFollowsTheList()
{
    QueueFixture f;
    TMainForm *form = f.start();
    // Rows that come all at once, without probing.
    QVERIFY(QFile::remove(f.folder.transcoder()));
    QSignalSpy written(form->TaskQueue, &TaskQueueKeeper::written);
    QStringList paths;
    for (int i = 0; i < 1000; ++i)
        paths << QStringLiteral("/clips/many%1.avi").arg(i, 4, 10, QLatin1Char('0'));
    form->AddTaskFiles(paths);
    QVERIFY(AddEnded(*form));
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
        WriteTaskRecord(f.list()->tasks(), row, TaskField::Status, r);
    }
    f.list()->setRowSelected(5, true);
    form->tbtnUpClick();
    QVERIFY(f.waitIdle());
    QCOMPARE(written.size(), 1);
    QCOMPARE(Texts(ReadQueue(f.queue()).Tasks), ListTexts(f.list()));

    // A tool tip is no task data.
    written.clear();
    f.list()->model()->setData(f.list()->model()->index(0, 3), QStringLiteral("tip"), Qt::ToolTipRole);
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

void TestTaskQueue::everyWindowKeepsItsOwnFile()
{
    QueueFixture f(true);
    const QVector<ltvItemData> kept{Record(QStringLiteral("/clips/a.avi")), Record(QStringLiteral("/clips/b.avi"))};
    TaskQueueFile::Write(f.queue(), {true, kept});
    const QByteArray before = f.folder.read(QueueName);
    // The program that wrote the file still runs.
    QLockFile other(f.queue() + QStringLiteral(".lock"));
    QVERIFY(other.tryLock(0));

    // A second window keeps its list in the next file, and leaves the first program's alone.
    TMainForm *form = f.start();
    QVERIFY(f.ts.messages.boxes.isEmpty());
    QCOMPARE(f.list()->model()->rowCount(), 0);
    QVERIFY(form->TaskQueue->IsActive());
    const QString second = f.folder.file(QStringLiteral("Queue-2.ini"));
    QCOMPARE(form->TaskQueue->QueuePath(), second);
    form->AddTaskFiles({QStringLiteral("/clips/c.avi")});
    QVERIFY(AddEnded(*form));
    QVERIFY(f.waitIdle());
    const TaskQueueContent own = ReadQueue(second);
    QVERIFY(own.Running);
    QCOMPARE(own.Tasks.size(), 1);
    QCOMPARE(own.Tasks.first().InputPath, QStringLiteral("/clips/c.avi"));
    form->close();
    QCOMPARE(f.folder.read(QueueName), before);
    QVERIFY(!ReadQueue(second).Running);

    // Once that program has gone, the next start takes the first file and brings back both
    // lists: the one cut off (asked about) and the one kept at a close.
    other.unlock();
    form = f.start();
    QCOMPARE(f.ts.messages.boxes.size(), 1);
    QCOMPARE(f.ts.messages.boxes.first().text, QStringLiteral("Restore the 2 tasks from the last time Tessivo ran?"));
    QCOMPARE(form->TaskQueue->QueuePath(), f.queue());
    QCOMPARE(ListTexts(f.list()), Texts(kept + own.Tasks));
    QVERIFY(!QFileInfo::exists(second));
    QVERIFY(f.waitIdle());
    QCOMPARE(Texts(ReadQueue(f.queue()).Tasks), ListTexts(f.list()));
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

    // Its run: a profile other than the first, its own output folder, renaming.
    const QString profile = QStringLiteral("MKV - H.264 + AAC");
    QProcess child;
    QVERIFY(StartBatch(child, QStringList{QStringLiteral("--profile"), profile, QStringLiteral("--rename"), folder.path(),
                                          out.path()}
                                  + inputs));
    // Killed while a later task converts, once an earlier one is done.
    const QString queue = folder.file(QueueName);
    TaskQueueContent seen;
    QVERIFY(QTest::qWaitFor(
        [&] {
            seen = ReadQueue(queue);
            return seen.Tasks.size() == 20 && seen.Tasks.at(0).Status != QStringLiteral("Converting")
                   && std::any_of(seen.Tasks.begin(), seen.Tasks.end(),
                                  [](const ltvItemData &r) { return r.Status == QStringLiteral("Converting"); })
                   && !TemporaryFilesIn(out.path()).isEmpty();
        },
        60000));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(10000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // What the cut-off conversion was writing.
    QVERIFY(!TemporaryFilesIn(out.path()).isEmpty());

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
    QCOMPARE(form.ltvTask->model()->rowCount(), 20);
    for (int i = 0; i < 20; ++i) {
        ltvItemData r;
        ReadTaskRecord(form.ltvTask->tasks(), i, TaskField::All, r);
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
            QCOMPARE(r.Status, QStringLiteral("Interrupted"));
        else
            QCOMPARE(r.Status, QStringLiteral("OK"));
    }
    QVERIFY(form.panbg->isHidden());
    QVERIFY(form.tbtnStart->isEnabled());
    // The run comes back with its list, and what it left in its folder is gone.
    QCOMPARE(form.cmbProfile->currentText(), profile);
    QCOMPARE(form.OutputExtension, QStringLiteral(".mkv"));
    QCOMPARE(form.edtOutputdir->text(), out.path());
    QVERIFY(form.SettingForm->General().rename());
    QCOMPARE(TemporaryFilesIn(out.path()), QStringList());
}

void TestTaskQueue::twoKilledWindowsBothComeBack()
{
    // Two windows on one program folder, each converting its own list into its own folder (the
    // fake transcoder takes 10 s a task), both killed.
    ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    folder.copyShippedProfiles();
    folder.write(QStringLiteral("fake_transcoder.script"), "chunks=100\ndelay_ms=100\n");
    QTemporaryDir clips;
    QTemporaryDir outA;
    QTemporaryDir outB;
    QStringList inputsA;
    QStringList inputsB;
    for (const QString &name : {QStringLiteral("a1"), QStringLiteral("a2")})
        inputsA << clips.filePath(name + QStringLiteral(".avi"));
    for (const QString &name : {QStringLiteral("b1"), QStringLiteral("b2"), QStringLiteral("b3")})
        inputsB << clips.filePath(name + QStringLiteral(".avi"));
    for (const QString &input : inputsA + inputsB)
        WriteFile(input, "x");

    QProcess first;
    QVERIFY(StartBatch(first, QStringList{QStringLiteral("--profile"), QStringLiteral("MKV - H.264 + AAC"), folder.path(),
                                          outA.path()}
                                  + inputsA));
    QVERIFY(WaitConverting(folder.file(QueueName), 2, outA.path()));
    QProcess second;
    QVERIFY(StartBatch(second, QStringList{QStringLiteral("--profile"), QStringLiteral("WebM - VP9 + Opus"), folder.path(),
                                           outB.path()}
                                   + inputsB));
    QVERIFY(WaitConverting(folder.file(QStringLiteral("Queue-2.ini")), 3, outB.path()));
    for (QProcess *child : {&first, &second}) {
        ::kill(pid_t(child->processId()), SIGKILL);
        QVERIFY(child->waitForFinished(10000));
    }

    // The next start brings both lists back: its own file's first, with that window's run.
    TestServices ts;
    ts.messages.answerYes = true;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QCOMPARE(ts.messages.boxes.size(), 1);
    QCOMPARE(ts.messages.boxes.first().text, QStringLiteral("Restore the 5 tasks from the last time Tessivo ran?"));
    QStringList restored;
    QStringList statuses;
    for (int row = 0; row < form.ltvTask->model()->rowCount(); ++row) {
        restored << form.ltvTask->model()->index(row, 0).data().toString();
        statuses << form.ltvTask->model()->index(row, 3).data().toString();
    }
    QCOMPARE(restored, inputsA + inputsB);
    QCOMPARE(statuses, (QStringList{QStringLiteral("Interrupted"), QStringLiteral("OK"), QStringLiteral("Interrupted"),
                                    QStringLiteral("OK"), QStringLiteral("OK")}));
    QCOMPARE(form.cmbProfile->currentText(), QStringLiteral("MKV - H.264 + AAC"));
    QCOMPARE(form.edtOutputdir->text(), outA.path());
    // What both cut-off conversions left is gone, from both folders.
    QCOMPARE(TemporaryFilesIn(outA.path()), QStringList());
    QCOMPARE(TemporaryFilesIn(outB.path()), QStringList());
    // One window, one file: the other list now lives in it.
    QCOMPARE(form.TaskQueue->QueuePath(), folder.file(QueueName));
    QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("Queue-2.ini"))));
    QVERIFY(QTest::qWaitFor([&] { return form.TaskQueue->IsIdle(); }, 10000));
    QCOMPARE(ReadQueue(folder.file(QueueName)).Tasks.size(), 5);
}

TESSIVO_TEST_MAIN(TestTaskQueue)
#include "tst_taskqueue.moc"
