/*
 * Tests how inputs become rows of the task list. The cases cover the name and extension rules,
 * list files and command-line entries, parsing a probe report, and the window's add through the
 * file dialog, a folder, a drop, the command line and a hand-over. The real ffmpeg, the probe
 * worker or the fake transcoder does the probing. An add returns at once and rows arrive as probes
 * end, so most tests wait with AddEnded or QTRY before looking. TaskAdder's finished signal
 * carries the row count and whether the add was cancelled. initTestCase makes the clips once for
 * every test; each test builds its own program folder and services.
 */
#include "app/TMainForm.h"
#include "platform/ByteFileNames.h"
#include "platform/TerminationSignals.h"
#include "platform/TessivoError.h"
#include "tasks/ProbeReport.h"
#include "tasks/TaskAddProgress.h"
#include "tasks/TaskAdder.h"
#include "tasks/TaskInputNames.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskRecordIO.h"
#include "tasks/TimeText.h"
#include "tests/support/AddEnded.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"
#include "transcoder/ProbeWorkerPool.h"

#include <QCloseEvent>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QWindow>

#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The header of a report as ffmpeg writes it for an input, with the path in the Input line; middle
// is the rest of the report, which each case varies.
QString Canned(const QString &path, const QString &middle)
{
    return QStringLiteral("ffmpeg version 5.1 Copyright (c) 2000-2022 the FFmpeg developers\n"
                          "  configuration: --enable-libx264, --enable-gpl\n"
                          "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from '%1':\n")
               .arg(path)
        + middle;
}

} // namespace

class TestAddInputs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void names_data();
    void names();
    void inputEntries_data();
    void inputEntries();
    void reportParsing_data();
    void reportParsing();

    void probesRealFiles_data();
    void probesRealFiles();
    void addFilesOrderAndDuplicates();
    void addFilesCancelledSelectsSingleRow();
    void folderAddsSupportedFilesSorted();
    void folderListsRegularFilesOnly();
    void commandLine();
    void commandLineListFile();
    void unreadableListFileIsReported();
    void commandLineRowsFillInAfterShow_data();
    void commandLineRowsFillInAfterShow();
    void dropFolderAndUnsupportedFile();
    void dropIgnoredWhileListDisabled();
    void dropTakesLongPathsWhole();
    void transcoderMissingStillAddsRows();
    void cancelKeepsRowsAdded();
    void probeIsBounded_data();
    void probeIsBounded();
    void aFileWhoseWorkerDiesIsProbedAgain_data();
    void aFileWhoseWorkerDiesIsProbedAgain();
    void openDialogListsAudioAfterVideo();
    void takesAudioFiles_data();
    void takesAudioFiles();
    void listFileMustBeARegularFileOfSaneSize_data();
    void listFileMustBeARegularFileOfSaneSize();
    void closeDuringAnAddStopsItAndCloses_data();
    void closeDuringAnAddStopsItAndCloses();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();

private:
    // The returned form has run CompleteStartup, so command-line inputs are already rows, which
    // commandLine checks with no wait.
    std::unique_ptr<TMainForm> MakeForm(const ProgramFolder &folder, TestServices &ts, const QStringList &args = {})
    {
        auto form = std::make_unique<TMainForm>(folder.path(), ts.services, args);
        form->CompleteStartup();
        return form;
    }
    static QStringList Captions(const TMainForm &form)
    {
        QStringList out;
        // Column 0 of each row, top to bottom; the tests compare it with input paths.
        for (int i = 0; i < form.ltvTask->model()->rowCount(); ++i)
            out << form.ltvTask->model()->index(i, 0).data().toString();
        return out;
    }
    static ltvItemData Record(const TMainForm &form, int row)
    {
        ltvItemData r;
        // Reads every field of one row through the program's own record reader.
        ReadTaskRecord(form.ltvTask->tasks(), row, TaskField::All, r);
        return r;
    }
    void Drop(TMainForm &form, const QStringList &paths, bool *accepted = nullptr)
    {
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString &p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        // Enter and drop are sent to the form in that order, as in a real drag; accepted tells
        // whether the enter was taken.
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &enter);
        if (accepted)
            *accepted = enter.isAccepted();
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&form, &drop);
    }

    // Holds the shared clips for the whole run; it is removed when the test object is destroyed.
    QTemporaryDir FClips;
    QString FMp4, FWebm, FAvi, FAudio, FText, FFlac, FWav;
};

// Made once: two-second mp4, avi (mpeg4 video, no audio) and audio-only mp4 files, a one-second
// webm, two-second flac and wav files with no video, and a text file named .mp4.
void TestAddInputs::initTestCase()
{
    QVERIFY(FClips.isValid());
    const QString dir = FClips.path() + QLatin1Char('/');
    FMp4 = dir + QStringLiteral("clip.mp4");
    FWebm = dir + QStringLiteral("clip.webm");
    FAvi = dir + QStringLiteral("clip.avi");
    FAudio = dir + QStringLiteral("audio.mp4");
    FText = dir + QStringLiteral("notes.mp4");
    QVERIFY(MakeClip(FMp4, 2));
    // Its one-second length tells it apart from the two-second clips, which
    // addFilesOrderAndDuplicates relies on.
    QVERIFY(MakeClip(FWebm, 1, QStringLiteral("320x240"), {QStringLiteral("-deadline"), QStringLiteral("realtime")}));
    QVERIFY(MakeClip(FAvi, 2, QStringLiteral("320x240"), {QStringLiteral("-c:v"), QStringLiteral("mpeg4")}, false));
    // -vn drops the video stream, leaving only the sine.
    QVERIFY(MakeClip(FAudio, 2, QStringLiteral("320x240"), {QStringLiteral("-vn")}));
    FFlac = dir + QStringLiteral("tone.flac");
    FWav = dir + QStringLiteral("tone.wav");
    QVERIFY(MakeClip(FFlac, 2, QStringLiteral("320x240"), {QStringLiteral("-vn")}));
    QVERIFY(MakeClip(FWav, 2, QStringLiteral("320x240"), {QStringLiteral("-vn")}));
    QFile text(FText);
    QVERIFY(text.open(QIODevice::WriteOnly));
    // Text with a video extension passes the name check but probes to no length.
    text.write("not a video\n");
}

void TestAddInputs::names_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("supported");
    QTest::addColumn<QString>("stripped");
    // The extension matches regardless of case, since "A.AVI" is supported.
    QTest::newRow("upper case") << "/clips/A.AVI" << true << "/clips/A";
    QTest::newRow("two dots") << "/clips/movie.part1.avi" << true << "/clips/movie.part1";
    QTest::newRow("no dot") << "README" << false << "README";
    QTest::newRow("empty") << "" << false << "";
    QTest::newRow("flv") << "/clips/x.flv" << false << "/clips/x";
    // A dot only in a folder name is not an extension, yet stripping still cuts there:
    // "/clips.avi/readme" gives "/clips".
    QTest::newRow("dot in folder only") << "/clips.avi/readme" << false << "/clips";
    QTest::newRow("mpeg") << "/a/b.mpeg" << true << "/a/b";
    // A trailing dot is no supported extension, and stripping removes just the dot.
    QTest::newRow("trailing dot") << "/a/b." << false << "/a/b";
}

void TestAddInputs::names()
{
    QFETCH(QString, path);
    QFETCH(bool, supported);
    QFETCH(QString, stripped);
    // The list is passed in, not taken from the program, so .flv is out here, while the window in
    // dropFolderAndUnsupportedFile adds one found in a folder.
    const QStringList extensions{".avi", ".mpg", ".mpeg", ".mp4", ".wmv", ".mov", ".vob", ".asf"};
    QCOMPARE(HasSupportedExtension(path, extensions), supported);
    QCOMPARE(StripExtension(path), stripped);
}

void TestAddInputs::inputEntries_data()
{
    QTest::addColumn<QStringList>("arguments"); // "LIST" is a list file in the folder below
    QTest::addColumn<QString>("folder");        // "DIR": the list file's folder
    QTest::addColumn<QStringList>("entries");
    // Arguments that are not a list file come back unchanged and in order.
    QTest::newRow("plain arguments") << QStringList{"/a/x.avi", "list.tmp"} << "" << QStringList{"/a/x.avi", "list.tmp"};
    // A list file as the first argument: its lines replace all the arguments, the empty line stays
    // as an empty entry, and /a/x.avi is dropped.
    QTest::newRow("a list file first: its lines only")
        << QStringList{"DIR/list.TMP", "/a/x.avi"} << "" << QStringList{"/c/one.mp4", "", "/c/two.avi"};
    // A relative list file name is found in the folder passed as the second argument.
    QTest::newRow("a relative list file from the folder given")
        << QStringList{"list.TMP"} << "DIR" << QStringList{"/c/one.mp4", "", "/c/two.avi"};
    QTest::newRow("nothing") << QStringList{} << "" << QStringList{};
}

void TestAddInputs::inputEntries()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);
    QFETCH(QStringList, entries);
    QTemporaryDir dir;
    // The lines end with CR LF and the middle one is empty, which the rows above expect as three
    // entries.
    WriteFile(dir.filePath(QStringLiteral("list.TMP")), "/c/one.mp4\r\n\r\n/c/two.avi\r\n");
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("DIR"), dir.path());
    // "DIR" is replaced in the folder too, so in either column it names this temporary folder.
    QCOMPARE(InputEntries(arguments, folder.replace(QStringLiteral("DIR"), dir.path())), entries);
}

void TestAddInputs::reportParsing_data()
{
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("duration");
    QTest::addColumn<QString>("frameSize");
    // Shared by the cases: 3 s, kept as text exactly as the report shows it.
    const QString dur = QStringLiteral("  Duration: 00:00:03.00, start: 0.000000, bitrate: 121 kb/s\n");
    QTest::newRow("h264 progressive")
        << dur + "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(progressive), 320x240 [SAR 1:1 DAR 4:3], 41 kb/s, 25 fps\n"
        << "00:00:03.00" << " 320x240";
    // The pixel format's parentheses hold commas; the size must still be found after them, giving
    // 640x480.
    QTest::newRow("commas in parentheses")
        << dur + "  Stream #0:0[0x1](und): Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, bt709, progressive), 640x480 [SAR 1:1 DAR 4:3], 41 kb/s\n"
        << "00:00:03.00" << " 640x480";
    // Here SAR follows after a comma, not inside brackets, so the size field ends at that comma.
    QTest::newRow("vp9, size before SAR comma")
        << dur + "  Stream #0:0: Video: vp9 (Profile 0), yuv420p(tv, progressive), 320x240, SAR 1:1 DAR 4:3, 25 fps\n"
        << "00:00:03.00" << " 320x240";
    QTest::newRow("mpeg4 plain")
        << dur + "  Stream #0:0: Video: mpeg4 (Simple Profile) (FMP4 / 0x34504D46), yuv420p, 320x240 [SAR 1:1 DAR 4:3], 25 fps\n"
        << "00:00:03.00" << " 320x240";
    QTest::newRow("example of the program's design")
        << "  Duration: 00:01:23.4, start: 0.000000, bitrate: 1000 kb/s\n    Stream #0:0: Video: mpeg4, yuv420p, 640x480, 25.00 fps(r)\n"
        << "00:01:23.4" << " 640x480";
    // The metadata lines hold "Duration:" and "Video," before the real lines. Only the real
    // Duration line and the video stream's line count, so the size is 1280x720 though an audio
    // stream comes first.
    QTest::newRow("metadata with commas and keywords")
        << "  Metadata:\n    title           : Holiday Video, part 1, Duration: long, 2020\n"
           "    creation_time   : 2023-01-01T00:00:00.000000Z\n"
           + dur + "  Stream #0:0(und): Audio: aac (LC), 44100 Hz, mono\n    Metadata:\n      title : Video, 1x2, x\n"
                   "  Stream #0:1(und): Video: h264 (High), yuv420p(tv, bt709, progressive), 1280x720, 25 fps\n"
        << "00:00:03.00" << " 1280x720";
    // N/A is kept as the duration text, and the size is still read.
    QTest::newRow("duration N/A")
        << "  Duration: N/A, bitrate: N/A\n  Stream #0:0: Video: mjpeg, yuvj420p(pc, bt470bg/unknown/unknown), 320x240, 25 tbr\n"
        << "N/A" << " 320x240";
    // An hour count this large gives an empty duration; the size is still read.
    QTest::newRow("duration too long to be a real length")
        << "  Duration: 9000000000000000000:00:00.00, start: 0.000000, bitrate: 1 kb/s\n  Stream #0:0: Video: mpeg4, yuv420p, 320x240, 25 fps\n"
        << "" << " 320x240";
    // No video stream, so the frame size is empty.
    QTest::newRow("audio only") << dur + "  Stream #0:0[0x1](und): Audio: aac (LC) (mp4a / 0x6134706D), 44100 Hz, mono, fltp\n"
                                << "00:00:03.00" << "";
    QTest::newRow("not a media file")
        << "[mov,mp4,m4a,3gp,3g2,mj2 @ 0x55] moov atom not found\n/clips/x.mp4: Invalid data found when processing input\n"
        << "" << "";
    // An empty middle leaves only the header, and nothing is found.
    QTest::newRow("empty report") << "" << "" << "";
}

void TestAddInputs::reportParsing()
{
    QFETCH(QString, middle);
    QFETCH(QString, duration);
    QFETCH(QString, frameSize);
    const QString path = QStringLiteral("/clips/x.mp4");
    // The frame size keeps its leading space, for example " 320x240".
    const ProbeResult r = ParseProbeReport(Canned(path, middle), path);
    QCOMPARE(r.duration, duration);
    QCOMPARE(r.frameSize, frameSize);
    // Every case starts at zero and ends at the duration text, which is empty when none was found.
    QCOMPARE(r.startText, QStringLiteral("00:00:00.0"));
    QCOMPARE(r.endText, duration);
}

void TestAddInputs::probesRealFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<double>("seconds"); // -1: no length
    QTest::addColumn<QString>("size");
    QTest::newRow("mp4") << QStringLiteral("clip.mp4") << 2.0 << " 320x240";
    QTest::newRow("webm") << QStringLiteral("clip.webm") << 1.0 << " 320x240";
    QTest::newRow("avi") << QStringLiteral("clip.avi") << 2.0 << " 320x240";
    QTest::newRow("audio only") << QStringLiteral("audio.mp4") << 2.0 << "";
    QTest::newRow("text named .mp4") << QStringLiteral("notes.mp4") << -1.0 << "";
    // gone.mp4 is never made; it still becomes a row with status OK and no length.
    QTest::newRow("missing file") << QStringLiteral("gone.mp4") << -1.0 << "";
}

void TestAddInputs::probesRealFiles()
{
    QFETCH(QString, file);
    QFETCH(double, seconds);
    QFETCH(QString, size);
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The panel shown while the list is empty; it must hide once a row is in.
    QVERIFY(form->panbg->isVisible());
    // Set directly, so the row's output extension is known to be .mp4.
    form->OutputExtension = QStringLiteral(".mp4");
    const QString path = FClips.path() + QLatin1Char('/') + file;
    ts.dialogs.filesToOpen = {path};
    // A real click on the Add Files button, answered by the scripted dialog preset above.
    QTest::mouseClick(form->tbtnAddFile, Qt::LeftButton);
    QVERIFY(AddEnded(*form));

    QCOMPARE(Captions(*form), QStringList{path});
    const ltvItemData r = Record(*form, 0);
    if (seconds < 0) {
        QCOMPARE(r.LengthText, QString());
    } else {
        // Within 0.1 s of the clip's length; for example, 2 s shows as 00:00:02.xx, which the
        // prefix check below allows.
        QVERIFY2(qAbs(r.LengthSec - seconds) < 0.1, qPrintable(r.LengthText));
        QVERIFY2(r.LengthText.startsWith(QStringLiteral("00:00:0")), qPrintable(r.LengthText));
    }
    QCOMPARE(r.FrameSize, size);
    QCOMPARE(r.Status, QStringLiteral("OK"));
    // The output name is the file name without its extension: clip.mp4 gives clip.
    QCOMPARE(r.OutName, StripExtension(file));
    QCOMPARE(r.OutExt, QStringLiteral(".mp4"));
    QCOMPARE(r.RangeStart, QStringLiteral("00:00:00.0"));
    QCOMPARE(r.StartTime, QStringLiteral("00:00:00.0"));
    // With no range chosen, the range and the clip run over the whole length.
    QCOMPARE(r.RangeEnd, r.LengthText);
    QCOMPARE(r.ClipLength, r.LengthText);
    QCOMPARE(r.EndTime, r.LengthText);
    // One row after Add Files: it is selected and the list commands are on.
    QVERIFY(form->ltvTask->isRowSelected(0));
    QVERIFY(form->tbtnStart->isEnabled() && form->tbtnUp->isEnabled());
    QVERIFY(!form->panbg->isVisible());
}

void TestAddInputs::addFilesOrderAndDuplicates()
{
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    const QString dir = FClips.path() + QLatin1Char('/');
    ts.dialogs.filesToOpen = {FMp4, FAvi, FWebm};
    form->tbtnAddFileClick();
    QVERIFY(AddEnded(*form));
    // The rows come in this order, not in the order the dialog returned the paths.
    QCOMPARE(Captions(*form), (QStringList{FAvi, FWebm, FMp4}));
    // The dialog's first filter is the window's whole mask.
    QCOMPARE(ts.dialogs.lastFilters.first().pattern, form->FileMask);
    // Each row holds its own results (probed side by side, appended in order).
    QCOMPARE(Record(*form, 0).FrameSize, QStringLiteral(" 320x240"));
    QVERIFY(qAbs(Record(*form, 1).LengthSec - 1.0) < 0.1);
    QVERIFY(qAbs(Record(*form, 2).LengthSec - 2.0) < 0.1);
    // With three rows added none is selected, unlike the single row in probesRealFiles.
    QVERIFY(!form->ltvTask->isRowSelected(0));

    // The same paths again, twice in one dialog: nothing new. A path differing in case is new.
    ts.dialogs.filesToOpen = {FAvi, FAvi, FMp4, dir + QStringLiteral("CLIP.avi")};
    form->tbtnAddFileClick();
    QVERIFY(AddEnded(*form));
    QCOMPARE(Captions(*form), (QStringList{FAvi, FWebm, FMp4, dir + QStringLiteral("CLIP.avi")}));
}

void TestAddInputs::addFilesCancelledSelectsSingleRow()
{
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // A file added directly, not through the dialog, is left unselected with Start off.
    form->AddTaskFile(FMp4);
    QVERIFY(AddEnded(*form));
    QVERIFY(!form->ltvTask->isRowSelected(0));
    QVERIFY(!form->tbtnStart->isEnabled());
    ts.dialogs.filesToOpen.clear();
    form->tbtnAddFileClick();
    QCOMPARE(ts.dialogs.openCount, 1);
    // Cancelling the dialog still selects the single row and turns Start on.
    QVERIFY(form->ltvTask->isRowSelected(0));
    QVERIFY(form->tbtnStart->isEnabled());
    // QTRY, since the focus arrives through the event loop.
    QTRY_VERIFY(form->ltvTask->hasFocus());
}

void TestAddInputs::folderAddsSupportedFilesSorted()
{
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    QTemporaryDir dir;
    // Only supported names directly in the folder are expected: c.txt is skipped, sub/d.avi is not
    // reached, and b.AVI matches in upper case.
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("b.AVI"))));
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("a.mpg"))));
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("c.txt"))));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub")));
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("sub/d.avi"))));

    // An empty folder adds nothing and leaves the welcome panel.
    QTemporaryDir empty;
    // An empty folder: the dialog's title is recorded, and no rows, no Clear and the welcome panel
    // stay.
    ts.dialogs.folderToSelect = empty.path();
    form->tbtnAddDirClick();
    QVERIFY(AddEnded(*form));
    QCOMPARE(ts.dialogs.lastTitle, QStringLiteral("Add a directory to the Task List"));
    QCOMPARE(form->ltvTask->model()->rowCount(), 0);
    QVERIFY(!form->panbg->isHidden());
    QVERIFY(!form->tbtnClear->isEnabled());

    ts.dialogs.folderToSelect = dir.path();
    form->tbtnAddDirClick();
    QVERIFY(AddEnded(*form));
    // Sorted by name: a.mpg before b.AVI.
    QCOMPARE(Captions(*form), (QStringList{dir.filePath(QStringLiteral("a.mpg")), dir.filePath(QStringLiteral("b.AVI"))}));
    QCOMPARE(Record(*form, 1).FrameSize, QStringLiteral(" 320x240"));
    QVERIFY(form->panbg->isHidden());
    QVERIFY(form->tbtnClear->isEnabled());
    // Rows added from a folder are not selected.
    QVERIFY(!form->ltvTask->selectionModel()->hasSelection());
}

void TestAddInputs::folderListsRegularFilesOnly()
{
    // A pipe named like a clip would hold its probe for good; a dangling link names no file.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("b.avi"))));
    // a.avi is a named pipe.
    QCOMPARE(mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("a.avi"))).constData(), 0600), 0);
    // c.mp4 links to a file that does not exist.
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone.mp4")), dir.filePath(QStringLiteral("c.mp4"))));
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral(".hidden.mpg"))));
    // The hidden file is listed, but the pipe and the dangling link are not; ".hidden.mpg" sorts
    // before "b.avi".
    QCOMPARE(FolderInputFiles(dir.path(), QStringLiteral("*.avi;*.mpg;*.mp4;")),
             (QStringList{dir.filePath(QStringLiteral(".hidden.mpg")), dir.filePath(QStringLiteral("b.avi"))}));
}

void TestAddInputs::commandLine()
{
    QTemporaryDir dir;
    const QString upper = dir.filePath(QStringLiteral("A.AVI"));
    QVERIFY(QFile::copy(FAvi, upper));
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("notes.txt"))));
    QTemporaryDir sub;
    QVERIFY(QFile::copy(FMp4, sub.filePath(QStringLiteral("x.mp4"))));
    ProgramFolder folder;
    TestServices ts;
    // A supported file, a text file, a folder, a missing file and FWebm; the folder gives its
    // x.mp4 in its place.
    auto form = MakeForm(folder, ts,
                         {upper, dir.filePath(QStringLiteral("notes.txt")), sub.path(),
                          dir.filePath(QStringLiteral("missing.avi")), FWebm});
    // Probed before any profile has been shown.
    QCOMPARE(Captions(*form), (QStringList{upper, sub.filePath(QStringLiteral("x.mp4")), FWebm}));
    QVERIFY(qAbs(Record(*form, 1).LengthSec - 2.0) < 0.1);
    // Hence the empty output extension.
    QCOMPARE(Record(*form, 0).OutExt, QString());
    QVERIFY(form->tbtnStart->isEnabled() && form->tbtnDown->isEnabled());
    QVERIFY(form->panbg->isHidden());
    // What was left out is named in one message.
    QCOMPARE(ts.messages.boxes.size(), 1);
    QCOMPARE(ts.messages.boxes.first().kind, QStringLiteral("information"));
    // Each left-out file is named with its reason, in argument order.
    QCOMPARE(ts.messages.boxes.first().text,
             QStringLiteral("These files were not added to the Task List:\n\n") + dir.filePath(QStringLiteral("notes.txt"))
                 + QStringLiteral(" (not a supported video file)\n") + dir.filePath(QStringLiteral("missing.avi"))
                 + QStringLiteral(" (not found)"));
}

void TestAddInputs::commandLineListFile()
{
    ProgramFolder folder;
    const QString list = folder.write(QStringLiteral("LIST.TMP"),
                                      (FAvi + QStringLiteral("\r\n\r\n") + FMp4 + QStringLiteral("\r\n")).toUtf8());
    TestServices ts;
    // The list file comes first, so its two entries are the inputs and FWebm and FAudio are not
    // added.
    auto form = MakeForm(folder, ts, {list, FWebm, FAudio});
    QCOMPARE(Captions(*form), (QStringList{FAvi, FMp4}));
    // The list file is left in place after reading.
    QVERIFY(QFile::exists(list));
    // The empty line names nothing.
    QVERIFY(ts.messages.boxes.isEmpty());
}

void TestAddInputs::unreadableListFileIsReported()
{
    ProgramFolder folder;
    TestServices ts;
    const QString list = folder.file(QStringLiteral("gone.tmp"));
    auto form = MakeForm(folder, ts, {list, FMp4});
    // A list file that does not exist is reported once as an error naming it, and FMp4 after it is
    // not added either.
    QCOMPARE(ts.messages.errors().size(), 1);
    QVERIFY(ts.messages.errors().first().contains(list));
    QCOMPARE(form->ltvTask->model()->rowCount(), 0);
    QVERIFY(!form->tbtnStart->isEnabled());
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    QVERIFY(form->panbg->isVisible());
}

void TestAddInputs::commandLineRowsFillInAfterShow_data()
{
    QTest::addColumn<QString>("named");
    QTest::newRow("files") << "files";
    QTest::newRow("list file") << "list";
    QTest::newRow("folder") << "folder";
}

void TestAddInputs::commandLineRowsFillInAfterShow()
{
    QFETCH(QString, named);
    // Every probe waits for the gate, so nothing can be in the list before the test opens it.
    ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    folder.copyShippedProfiles();
    const QString gate = folder.file(QStringLiteral("probes.go"));
    // The fake transcoder's probes wait until the gate file exists; the test creates it from
    // inside the add.
    folder.write(QStringLiteral("fake_transcoder.script"), (QStringLiteral("probe_wait_file=") + gate).toUtf8());
    QTemporaryDir clips;
    QStringList files;
    for (int i = 0; i < 20; ++i) {
        // Empty files c00.mp4 to c19.avi with alternating extensions; for example, i=1 gives
        // c01.avi.
        const QString name = QStringLiteral("c%1.%2").arg(i, 2, 10, QLatin1Char('0')).arg(QLatin1String(i % 2 ? "avi" : "mp4"));
        QFile file(clips.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        files << file.fileName();
    }
    // Three ways to name the same twenty files: each path, a list file with one per line, or the
    // folder that holds them.
    QStringList arguments = files;
    if (named == QLatin1String("list"))
        arguments = {folder.write(QStringLiteral("inputs.tmp"), files.join(QLatin1Char('\n')).toUtf8())};
    else if (named == QLatin1String("folder"))
        arguments = {clips.path()};

    TestServices ts;
    TMainForm mainForm(folder.path(), ts.services, arguments);
    // Constructing the form adds nothing; the inputs wait for CompleteStartup.
    QCOMPARE(mainForm.ltvTask->model()->rowCount(), 0);
    // Seen from inside the add, once its progress is up: the window is on screen and has shown
    // its profile while every probe is still out. Then the probes may answer.
    bool exposedWhileProbing = false;
    int rowsWhileProbing = -1;
    QString extensionShown;
    QWidget *progressOwner = nullptr;
    // progressShown fires while the add runs and no probe has answered yet; the state recorded
    // here is checked afterwards.
    connect(mainForm.TaskAddingProgress, &TaskAddProgress::progressShown, this, [&] {
        exposedWhileProbing = mainForm.windowHandle() && mainForm.windowHandle()->isExposed();
        rowsWhileProbing = mainForm.ltvTask->model()->rowCount();
        extensionShown = mainForm.OutputExtension;
        progressOwner = mainForm.TaskAddingProgress->Progress()->parentWidget();
        QFile gateFile(gate);
        // Opening for writing creates the gate file and lets every waiting probe answer.
        QVERIFY(gateFile.open(QIODevice::WriteOnly));
    });
    mainForm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainForm));
    QVERIFY(mainForm.panbg->isHidden());
    // CompleteStartup returns with the add done, so the checks below see every row.
    mainForm.CompleteStartup();

    QVERIFY(exposedWhileProbing);
    QCOMPARE(rowsWhileProbing, 0);
    QVERIFY(!extensionShown.isEmpty());
    // The progress dialog belongs to the main window.
    QCOMPARE(progressOwner, &mainForm);
    QCOMPARE(Captions(mainForm), files);
    for (int i = 0; i < files.size(); ++i) {
        const ltvItemData r = Record(mainForm, i);
        // Each row gets the length the fake transcoder reports, 00:00:05.00, though the files are
        // empty.
        QCOMPARE(r.LengthText, QStringLiteral("00:00:05.00"));
        // As in commandLine, rows from the command line get no output extension.
        QCOMPARE(r.OutExt, QString());
    }
    QVERIFY(mainForm.tbtnStart->isEnabled() && mainForm.tbtnClear->isEnabled());
    QVERIFY(!mainForm.TaskAdding->IsAdding());
    QVERIFY(ts.messages.boxes.isEmpty());
}

void TestAddInputs::dropFolderAndUnsupportedFile()
{
    QTemporaryDir dir;
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("b.AVI"))));
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("a.mpg"))));
    const QString flv = dir.filePath(QStringLiteral("clip.flv"));
    QVERIFY(QFile::copy(FAvi, flv));
    const QString other = dir.filePath(QStringLiteral("clip.rm"));
    QVERIFY(QFile::copy(FAvi, other));
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    bool accepted = false;
    // A folder, a .flv file that is also inside it, an .rm file and FMp4, dropped together.
    Drop(*form, {dir.path(), flv, other, FMp4}, &accepted);
    QVERIFY(accepted);
    QVERIFY(AddEnded(*form));
    // The folder gives its supported files (the .flv among them), then the dropped .flv comes
    // again and is not added twice; the .rm file is named.
    QCOMPARE(Captions(*form), (QStringList{dir.filePath(QStringLiteral("a.mpg")), dir.filePath(QStringLiteral("b.AVI")),
                                           flv, FMp4}));
    QCOMPARE(ts.messages.boxes.size(), 1);
    QVERIFY2(ts.messages.boxes.first().text.endsWith(other + QStringLiteral(" (not a supported video file)")),
             qPrintable(ts.messages.boxes.first().text));
    QVERIFY(form->tbtnRemove->isEnabled());
    // Rows added by a drop are not selected.
    QVERIFY(!form->ltvTask->selectionModel()->hasSelection());
}

void TestAddInputs::dropIgnoredWhileListDisabled()
{
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    // With commands off the drag is refused and nothing is added.
    form->DisableCommands();
    bool accepted = true;
    Drop(*form, {FMp4}, &accepted);
    QVERIFY(!accepted);
    QCOMPARE(form->ltvTask->model()->rowCount(), 0);
}

void TestAddInputs::dropTakesLongPathsWhole()
{
    QTemporaryDir dir;
    QString deep = dir.path();
    // Folders of 60 letters are added until the path passes 300 characters.
    while (deep.size() < 300)
        deep += QLatin1Char('/') + QString(60, QLatin1Char('d'));
    QVERIFY(QDir().mkpath(deep));
    const QString file = deep + QStringLiteral("/clip.mp4");
    QVERIFY(QFile::copy(FMp4, file));
    QVERIFY(file.size() > 253);
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    Drop(*form, {file});
    QVERIFY(AddEnded(*form));
    QCOMPARE(Captions(*form), QStringList{file});
    QVERIFY(qAbs(Record(*form, 0).LengthSec - 2.0) < 0.1);
}

void TestAddInputs::transcoderMissingStillAddsRows()
{
    // No transcoder link: the rows still come in, with an empty length and start and a length of
    // -1.
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    TestServices ts;
    auto form = MakeForm(folder, ts);
    form->AddTaskFiles({FMp4, FAvi});
    // No wait is needed: without a transcoder the rows are in when AddTaskFiles returns.
    QCOMPARE(Captions(*form), (QStringList{FMp4, FAvi}));
    const ltvItemData r = Record(*form, 0);
    QCOMPARE(r.Status, QStringLiteral("OK"));
    QCOMPARE(r.LengthText, QString());
    QCOMPARE(r.StartTime, QString());
    QCOMPARE(r.OutName, QStringLiteral("clip"));
    QCOMPARE(r.LengthSec, -1.0);
}

void TestAddInputs::cancelKeepsRowsAdded()
{
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 40; ++i) {
        const QString f = dir.filePath(QStringLiteral("c%1.mp4").arg(i, 2, 10, QLatin1Char('0')));
        QVERIFY(QFile::copy(FMp4, f));
        files << f;
    }
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Shortens the delay before the progress dialog shows to 100 ms.
    form->TaskAddingProgress->ProgressDelayMs = 100;

    QString label;
    int rowsWhenCancelled = -1;
    bool keysHeldBack = false;
    QPushButton *late = nullptr;
    int lateClicks = -1;
    connect(form->TaskAddingProgress, &TaskAddProgress::progressShown, this, [&] {
        // The checks run from a zero-time timer, after progressShown's handlers return, while the
        // add still runs.
        QTimer::singleShot(0, this, [&] {
            QProgressDialog *progress = form->TaskAddingProgress->Progress();
            QVERIFY(progress && progress->isVisible());
            // The window stays live but takes no input that could change the list.
            while (form->ltvTask->model()->rowCount() < 3)
                QTest::qWait(10);
            const int rows = form->ltvTask->model()->rowCount();
            form->ltvTask->setFocus();
            // Backspace on the list must not remove a row while adding: the count may only stay or
            // grow.
            QTest::keyClick(form->ltvTask, Qt::Key_Backspace);
            keysHeldBack = form->ltvTask->model()->rowCount() >= rows;
            // A widget the window gains during the add is held back as well.
            late = new QPushButton(QStringLiteral("late"), form.get());
            late->show();
            QSignalSpy lateClicked(late, &QPushButton::clicked);
            QTest::mouseClick(late, Qt::LeftButton);
            lateClicks = int(lateClicked.count());
            label = progress->labelText();
            rowsWhenCancelled = form->ltvTask->model()->rowCount();
            // The progress dialog's button cancels the add.
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        });
    });
    QSignalSpy finished(form->TaskAdding, &TaskAdder::finished);
    form->AddTaskFiles(files);
    QVERIFY(AddEnded(*form));

    QCOMPARE(finished.count(), 1);
    // The second argument of finished is true: the add was cancelled.
    QCOMPARE(finished.first().at(1).toBool(), true);
    QVERIFY(keysHeldBack);
    QCOMPARE(lateClicks, 0);
    QVERIFY(late);
    // After the add the late button takes clicks again, so it was held back only while adding.
    QSignalSpy lateClicked(late, &QPushButton::clicked);
    QTest::mouseClick(late, Qt::LeftButton);
    QCOMPARE(lateClicked.count(), 1);
    // The label counts against all 40 files.
    QVERIFY2(label.contains(QStringLiteral("of 40")), qPrintable(label));
    const int rows = form->ltvTask->model()->rowCount();
    // The rows in at the cancel stay and more may follow, but never all 40.
    QVERIFY2(rows >= rowsWhenCancelled && rows < 40, qPrintable(QString::number(rows)));
    QCOMPARE(finished.first().at(0).toInt(), rows);
    for (int i = 0; i < rows; ++i) {
        // The rows are the first files in order, each fully probed.
        QCOMPARE(form->ltvTask->model()->index(i, 0).data().toString(), files[i]);
        QVERIFY(qAbs(Record(*form, i).LengthSec - 2.0) < 0.1);
    }
    // The dialog is gone and the adder is idle.
    QVERIFY(form->TaskAddingProgress->Progress() == nullptr);
    QVERIFY(!form->TaskAdding->IsAdding());
}

void TestAddInputs::probeIsBounded_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("size");
    // Only the size bound can end the endless reports: their time limit lies beyond any test.
    QTest::newRow("endless output before the report") << QByteArray("probe_flood=before\n") << 3600000 << "" << "";
    // The report comes before the flood, so its values are kept when the size bound ends the
    // output.
    QTest::newRow("endless output after the report")
        << QByteArray("probe_flood=after\nduration=00:00:07.00\n") << 3600000 << "00:00:07.00" << " 320x240";
    // The 3 s time limit ends the hang, leaving no length.
    QTest::newRow("hangs") << QByteArray("probe_hang=1\n") << 3000 << "" << "";
    QTest::newRow("ordinary report") << QByteArray("duration=00:00:07.00\n") << 3600000 << "00:00:07.00" << " 320x240";
}

void TestAddInputs::probeIsBounded()
{
    QFETCH(QByteArray, script);
    QFETCH(int, timeLimitMs);
    QFETCH(QString, length);
    QFETCH(QString, size);
    QTemporaryDir dir;
    const QString pidFile = dir.filePath(QStringLiteral("pid"));
    const QString scriptFile = dir.filePath(QStringLiteral("fake.script"));
    QFile file(scriptFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script's lines, then pid_file, where the fake records its process id for the final
    // check.
    file.write(script + "pid_file=" + pidFile.toUtf8() + "\n");
    file.close();
    qputenv("TESSIVO_FAKE_SCRIPT", QFile::encodeName(scriptFile));
    // The guard unsets the variable when the test returns, whether it passed or failed.
    const auto restore = qScopeGuard([] { qunsetenv("TESSIVO_FAKE_SCRIPT"); });

    TaskListModel list;
    // An adder over a bare model, with no window.
    TaskAdder adder(&list, nullptr);
    adder.TranscoderPath = FakeTranscoderPath();
    adder.ProbeTimeLimitMs = timeLimitMs;
    QSignalSpy finished(&adder, &TaskAdder::finished);
    adder.AddFiles({FMp4}, QStringLiteral(".mp4"));
    // finished may already have been emitted inside AddFiles; otherwise wait for it.
    QVERIFY(finished.count() == 1 || finished.wait(60000));
    QCOMPARE(finished.first().at(0).toInt(), 1);
    // Not cancelled, and one row however the probe ended.
    QCOMPARE(finished.first().at(1).toBool(), false);
    ltvItemData r;
    ReadTaskRecord(&list, 0, TaskField::All, r);
    QCOMPARE(r.LengthText, length);
    QCOMPARE(r.FrameSize, size);
    QCOMPARE(r.Status, QStringLiteral("OK"));

    // The transcoder was stopped and reaped.
    QFile pid(pidFile);
    QVERIFY(pid.open(QIODevice::ReadOnly));
    const pid_t id = pid_t(pid.readAll().toInt());
    QVERIFY(id > 0);
    // kill with signal 0 fails once no such process exists, so the probe's process has ended and
    // been reaped.
    QVERIFY(::kill(id, 0) != 0);
}

namespace {

// The probe worker among the pool's, other than the one given, that has the file open; 0 when
// none has.
qint64 WorkerReading(const ProbeWorkerPool &pool, const QString &path, qint64 other)
{
    // Each worker's open descriptors are entries under /proc/<pid>/fd; one whose link target is
    // the path shows that worker has the file open.
    for (const qint64 pid : pool.workerProcessIds()) {
        if (pid == other)
            continue;
        const QDir fds(QStringLiteral("/proc/%1/fd").arg(pid));
        for (const QString &fd : fds.entryList(QDir::System | QDir::NoDotAndDotDot))
            if (QFile::symLinkTarget(fds.filePath(fd)) == path)
                return pid;
    }
    return 0;
}

} // namespace

void TestAddInputs::aFileWhoseWorkerDiesIsProbedAgain_data()
{
    // What befalls the worker on the file, then the fresh one that tries it again; 0: the second
    // is left to read the file.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    // SIGKILL ends a worker at once; SIGSTOP leaves it stuck until the time limit finds it out.
    QTest::newRow("killed, then probed") << int(SIGKILL) << 0;
    QTest::newRow("stopped, then probed") << int(SIGSTOP) << 0;
    // Both tries fail, so the file ends unprobed.
    QTest::newRow("killed, then stopped") << int(SIGKILL) << int(SIGSTOP);
}

void TestAddInputs::aFileWhoseWorkerDiesIsProbedAgain()
{
    QFETCH(int, first);
    QFETCH(int, second);
    // Without a built worker the real program folder has no worker link to test.
    if (ProbeWorkerPath().isEmpty())
        QSKIP("no probe worker was built");
    const ProgramFolder folder(ProgramFolder::Transcoder::Real);
    QTemporaryDir inputs;
    const QString clip = inputs.filePath(QStringLiteral("clip.mkv"));
    // A one-second 64x48 clip; all five inputs but the pipe are links to it.
    QVERIFY(MakeClip(clip, 1, QStringLiteral("64x48")));
    // The third file is a pipe: its worker waits in it, held by the test, until it is given
    // the clip's bytes.
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths << inputs.filePath(QStringLiteral("clip%1.mkv").arg(i));
        // Index 2, the third input, is the pipe.
        if (i == 2)
            QCOMPARE(::mkfifo(QFile::encodeName(paths.last()).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(clip, paths.last()));
    }
    const QString pipe = paths.at(2);
    int writer = -1;
    // Closes the write end at most once: exchange sets writer to -1, so a second call does
    // nothing.
    const auto closeWriter = [&writer] {
        if (writer >= 0)
            ::close(std::exchange(writer, -1));
    };
    // The guard closes the write end if the test returns early.
    const auto cleanup = qScopeGuard(closeWriter);
    // Waits for a worker other than the one given to open the pipe and returns it; the pipe is
    // held open for writing, so that the worker waits for its bytes. The test holds its reading end
    // too, so that between a worker's death and the next one's open the pipe is never without a
    // reader (a write then would fail with EPIPE).
    const auto workerInThePipe = [&](const ProbeWorkerPool &pool, qint64 other) -> qint64 {
        qint64 worker = 0;
        if (!QTest::qWaitFor(
                [&] {
                    if (writer < 0)
                        writer = ::open(QFile::encodeName(pipe).constData(), O_RDWR);
                    // Polls until a worker other than the given one has the pipe open.
                    return writer >= 0 && (worker = WorkerReading(pool, pipe, other)) != 0;
                },
                20000))
            return 0;
        return worker;
    };

    TaskListModel list;
    TaskAdder adder(&list, nullptr);
    adder.TranscoderPath = folder.transcoder();
    // A stopped worker is found out at the time limit.
    adder.ProbeTimeLimitMs = 4000;
    QSignalSpy finished(&adder, &TaskAdder::finished);
    adder.AddFiles(paths, QStringLiteral(".mp4"));
    // The pool the adder uses for this transcoder path.
    ProbeWorkerPool *pool = ProbeWorkerPool::ForTranscoder(folder.transcoder());
    QVERIFY(pool);
    // The files before the pipe are in: the helper has answered.
    QVERIFY(QTest::qWaitFor([&] { return list.count() == 2; }, 30000));

    const qint64 held = workerInThePipe(*pool, 0);
    QVERIFY(held > 0);
    // The signal from the data goes to the worker holding the pipe.
    QCOMPARE(::kill(pid_t(held), first), 0);
    // The file is tried again by a fresh worker, which opens the pipe in its turn.
    const qint64 fresh = workerInThePipe(*pool, held);
    QVERIFY(fresh > 0);
    if (second != 0) {
        QCOMPARE(::kill(pid_t(fresh), second), 0);
    } else {
        const QByteArray bytes = ReadAll(clip);
        // Under 64 KiB, so one write fits in the pipe's buffer and returns without waiting for the
        // reader.
        QVERIFY(bytes.size() < 65536);
        const ssize_t written = ::write(writer, bytes.constData(), size_t(bytes.size()));
        QVERIFY2(written == ssize_t(bytes.size()), qPrintable(QStringLiteral("%1 of %2 bytes: %3").arg(written).arg(bytes.size()).arg(QString::fromLocal8Bit(strerror(errno)))));
        // Closing the write end gives the worker end of file after the bytes.
        closeWriter();
    }
    QVERIFY(finished.count() == 1 || finished.wait(30000));
    // Closes a write end still open, as in the case where the second worker was stopped.
    closeWriter();

    QCOMPARE(list.count(), paths.size());
    for (int row = 0; row < list.count(); ++row) {
        const ltvItemData &record = list.record(row);
        QCOMPARE(record.Status, QStringLiteral("OK"));
        const QString tip = list.index(row, TaskStatusColumn).data(Qt::ToolTipRole).toString();
        // Only the pipe's row in the two-failure case is left unprobed, with this tip.
        if (row == 2 && second != 0) {
            QCOMPARE(record.LengthText, QString());
            QCOMPARE(tip, QStringLiteral("Not probed: the probe ended twice while reading this file."));
        } else {
            // Every other row, the pipe's included when the second worker read it, has the clip's
            // length.
            QCOMPARE(record.LengthText, list.record(0).LengthText);
            QVERIFY(!record.LengthText.isEmpty());
            QVERIFY2(!tip.startsWith(QStringLiteral("Not probed")), qPrintable(tip));
        }
    }
    QVERIFY(ProcessGone(held));
    // A worker that was left to read is not required to be gone.
    QVERIFY(ProcessGone(fresh) || second == 0);
}

void TestAddInputs::openDialogListsAudioAfterVideo()
{
    // The video extensions keep their places; the audio ones follow them, in the mask and as
    // entries of their own before "All Files".
    ProgramFolder folder;
    TestServices ts;
    auto form = MakeForm(folder, ts);
    const QString audio = QStringLiteral("*.flac;*.wav;*.m4a;*.ogg;*.opus;*.aac;*.mp3;*.wma;");
    QVERIFY2(form->FileMask.startsWith(QStringLiteral("*.avi;*.mpg;*.mpeg;*.mp4;*.wmv;*.mov;*.vob;*.asf;")),
             qPrintable(form->FileMask));
    QVERIFY2(form->FileMask.endsWith(QStringLiteral("*.ogv;") + audio), qPrintable(form->FileMask));
    const QList<FileFilter> &filter = form->OpenDialogFilter;
    QCOMPARE(filter.first().pattern, form->FileMask);
    QStringList last;
    // The last ten filters: the final video entry, the eight audio ones and All Files.
    for (qsizetype i = filter.size() - 10; i < filter.size(); ++i)
        last << filter.at(i).description + QLatin1Char('|') + filter.at(i).pattern;
    QCOMPARE(last, (QStringList{"OGV Files (*.ogv)|*.ogv", "FLAC Files (*.flac)|*.flac", "WAV Files (*.wav)|*.wav",
                                "M4A Files (*.m4a)|*.m4a", "OGG Files (*.ogg)|*.ogg", "OPUS Files (*.opus)|*.opus",
                                "AAC Files (*.aac)|*.aac", "MP3 Files (*.mp3)|*.mp3", "WMA Files (*.wma)|*.wma",
                                "All Files (*.*)|*.*"}));
}

void TestAddInputs::takesAudioFiles_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("file");
    QTest::newRow("command line") << "command line" << "tone.flac";
    QTest::newRow("list file") << "list file" << "tone.flac";
    QTest::newRow("drop") << "drop" << "tone.wav";
    QTest::newRow("folder") << "folder" << "tone.flac";
    QTest::newRow("hand-over") << "hand-over" << "tone.wav";
}

void TestAddInputs::takesAudioFiles()
{
    QFETCH(QString, way);
    QFETCH(QString, file);
    // An audio file, alone in its folder, next to a file that is still not taken.
    QTemporaryDir dir;
    const QString path = dir.filePath(file);
    QVERIFY(QFile::copy(FClips.filePath(file), path));
    WriteFile(dir.filePath(QStringLiteral("cover.txt")), "x");
    ProgramFolder folder;
    TestServices ts;
    QStringList arguments;
    // Only the command line and the list file go in through the arguments; the other ways act once
    // the window is shown.
    if (way == QLatin1String("command line"))
        arguments = {path};
    else if (way == QLatin1String("list file"))
        arguments = {folder.write(QStringLiteral("inputs.tmp"), path.toUtf8() + "\n")};
    auto form = MakeForm(folder, ts, arguments);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    if (way == QLatin1String("drop")) {
        Drop(*form, {path});
    } else if (way == QLatin1String("folder")) {
        ts.dialogs.folderToSelect = dir.path();
        form->tbtnAddDirClick();
    } else if (way == QLatin1String("hand-over")) {
        // Hands over a folder and a file name within it.
        form->OpenOfferedInputs(dir.path(), {file});
    }
    // QTRY, since the add may still be running.
    QTRY_COMPARE(Captions(*form), QStringList{path});
    const ltvItemData r = Record(*form, 0);
    QVERIFY2(qAbs(r.LengthSec - 2.0) < 0.1, qPrintable(r.LengthText));
    // An audio file has no frame size.
    QCOMPARE(r.FrameSize, QString());
    QCOMPARE(r.Status, QStringLiteral("OK"));
    QVERIFY(form->tbtnStart->isEnabled());
    // cover.txt is skipped without a message, in the folder way too.
    QVERIFY(ts.messages.boxes.isEmpty());
}

void TestAddInputs::listFileMustBeARegularFileOfSaneSize_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // empty: the list is read
    QTest::newRow("a named pipe") << "fifo" << "not a regular file";
    QTest::newRow("a link to /dev/zero") << "zero" << "not a regular file";
    QTest::newRow("a folder") << "folder" << "";
    QTest::newRow("more than 1,000,000 lines") << "lines" << "too long";
    QTest::newRow("more than 64 MB") << "bytes" << "too long";
    QTest::newRow("1,000,000 lines, the last without a line break") << "most lines" << "";
}

void TestAddInputs::listFileMustBeARegularFileOfSaneSize()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString list = dir.filePath(QStringLiteral("inputs.tmp"));
    int lines = 0;
    if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(list).constData(), 0600), 0);
    } else if (kind == QLatin1String("zero")) {
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), list));
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(list));
    } else if (kind == QLatin1String("lines") || kind == QLatin1String("most lines")) {
        // One line over a million, or exactly a million.
        lines = kind == QLatin1String("lines") ? 1000001 : 1000000;
        QByteArray text = QByteArray("x\n").repeated(lines);
        // Without the last line break a million lines still count as a million, and the list is
        // read.
        if (kind == QLatin1String("most lines"))
            text.chop(1);
        WriteFile(list, text);
    } else {
        QFile big(list);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte past 64 MiB; resize makes the size without writing the bytes.
        QVERIFY(big.resize(64 * 1024 * 1024 + 1));
    }

    // The rule itself, as the window's command line and the command-line tool use it.
    QString message;
    QStringList entries;
    try {
        // InputEntries throws a TessivoError for a list it refuses, with a message naming the
        // file.
        entries = InputEntries({list});
    } catch (const TessivoError &error) {
        message = error.message();
    }
    if (kind == QLatin1String("most lines")) {
        QCOMPARE(message, QString());
        QCOMPARE(entries.size(), lines);
        return;
    }
    // An empty reason matches any message, so the folder case only needs the path to be named.
    QVERIFY2(message.contains(list), qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));

    // Handed over to a running window, which reports it and goes on.
    ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    TestServices ts;
    auto form = MakeForm(folder, ts);
    // The hand-over reports the refusal as one error box and adds nothing.
    form->OpenOfferedInputs(dir.path(), {QStringLiteral("inputs.tmp")});
    QTRY_COMPARE(ts.messages.errors().size(), 1);
    QVERIFY2(ts.messages.errors().first().contains(list), qPrintable(ts.messages.errors().first()));
    QCOMPARE(form->ltvTask->model()->rowCount(), 0);
}

void TestAddInputs::closeDuringAnAddStopsItAndCloses_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("close box") << "close box";
    QTest::newRow("SIGTERM") << "SIGTERM";
}

void TestAddInputs::closeDuringAnAddStopsItAndCloses()
{
    QFETCH(QString, ending);
    // The close box, or the system asking the program to end, while rows are still coming: the
    // add stops as cancelled, the rows in place stay and are kept in the queue file, and the
    // window closes at once.
    ProgramFolder folder(ProgramFolder::Transcoder::Fake);
    // Keep Task List is on, so the rows in place are written to Queue.ini when the window closes.
    folder.write(QStringLiteral("Preferences.ini"), "[Main]\r\nKeep Task List=1\r\n");
    // Probes slow enough that the 500 files take many seconds.
    folder.write(QStringLiteral("fake_transcoder.script"), "probe_delay_ms=20\n");
    QTemporaryDir dir;
    QStringList files;
    for (int i = 0; i < 500; ++i) {
        files << dir.filePath(QStringLiteral("c%1.mp4").arg(i, 3, 10, QLatin1Char('0')));
        // Empty files, which the fake transcoder probes.
        WriteFile(files.last(), QByteArray());
    }
    TestServices ts;
    auto form = MakeForm(folder, ts);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // Wired as the program wires it.
    TerminationSignals termination;
    QVERIFY(termination.isInstalled());
    connect(&termination, &TerminationSignals::received, form.get(), &QWidget::close);
    QSignalSpy finished(form->TaskAdding, &TaskAdder::finished);

    form->AddTaskFiles(files);
    // The add goes on from the event loop, which is free to deliver the close.
    QVERIFY(form->TaskAdding->IsAdding());
    // Waits for a few rows, so the close comes in the middle of the add.
    QTRY_VERIFY_WITH_TIMEOUT(form->ltvTask->model()->rowCount() >= 5, 60000);
    const int rowsAtClose = form->ltvTask->model()->rowCount();
    QElapsedTimer sinceClose;
    sinceClose.start();
    if (ending == QLatin1String("close box")) {
        // As the platform delivers the close box.
        QCloseEvent close;
        QApplication::sendEvent(form->windowHandle(), &close);
        // The close is accepted at once, not refused while the add runs.
        QVERIFY(close.isAccepted());
    } else {
        // raise sends SIGTERM to this process; the received signal, wired above, closes the
        // window.
        QCOMPARE(::raise(SIGTERM), 0);
    }
    // The close is not held until the add ends (500 slow probes take many seconds): the window
    // goes with the rows already in. How long it takes is for the benchmark, not for this test.
    QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
    qInfo("closed %lld ms after the close, with %d of %d rows in", qint64(sinceClose.elapsed()),
          int(form->ltvTask->model()->rowCount()), int(files.size()));

    QVERIFY(!form->TaskAdding->IsAdding());
    const QStringList rows = Captions(*form);
    QVERIFY2(rows.size() >= rowsAtClose && rows.size() < files.size(), qPrintable(QString::number(rows.size())));
    // The rows are the first files, in order.
    QCOMPARE(rows, files.mid(0, rows.size()));
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toInt(), rows.size());
    // The add ends as cancelled.
    QCOMPARE(finished.first().at(1).toBool(), true);
    TaskQueueContent kept;
    QString error;
    QVERIFY2(TaskQueueFile::Read(folder.file(QStringLiteral("Queue.ini")), kept, error), qPrintable(error));
    // The queue is kept as not running, with exactly the rows that were in.
    QVERIFY(!kept.Running);
    QCOMPARE(kept.Tasks.size(), rows.size());
    QCOMPARE(kept.Tasks.last().InputPath, rows.last());
    // Nothing comes later, and nothing was asked or said.
    QTest::qWait(200);
    QCOMPARE(form->ltvTask->model()->rowCount(), rows.size());
    QCOMPARE(finished.count(), 1);
    QVERIFY(ts.messages.boxes.isEmpty());
}

void TestAddInputs::namesThatAreNotUtf8_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("how");

    for (const char *how : {"folder", "drop", "list file", "command line"}) {
        // Two names whose bytes are not valid UTF-8, each tried through every way in.
        QTest::addRow("FF FE, %s", how) << QByteArray("a\xff\xfe.avi") << QString::fromLatin1(how);
        QTest::addRow("C0 80, %s", how) << QByteArray("b\xc0\x80.avi") << QString::fromLatin1(how);
    }
}

// A name made on a system with another encoding is no valid UTF-8; the file is there all the same,
// is probed and converted, and shows with replacement characters.
void TestAddInputs::namesThatAreNotUtf8()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, how);
    QTemporaryDir dir;
    const QByteArray folderBytes = QFile::encodeName(dir.path()) + '/';
    const QByteArray pathBytes = folderBytes + name;
    QVERIFY(QFile::copy(FAvi, dir.filePath(QStringLiteral("plain"))));
    // The copy is made under a plain name and then renamed by its bytes, which a QString path
    // could not name.
    QCOMPARE(::rename(QFile::encodeName(dir.filePath(QStringLiteral("plain"))).constData(), pathBytes.constData()), 0);
    // Qt cannot name the file to remove it with the folder: it goes by its bytes.
    const auto removeByBytes = qScopeGuard([&pathBytes] { ::unlink(pathBytes.constData()); });
    // Decoding the bytes as UTF-8 puts replacement characters in, which is how the row shows the
    // name.
    const QString shown = QString::fromUtf8(pathBytes);
    QVERIFY(shown.contains(QChar(QChar::ReplacementCharacter)));

    ProgramFolder folder;
    TestServices ts;
    std::unique_ptr<TMainForm> form;
    if (how == QStringLiteral("folder")) {
        form = MakeForm(folder, ts);
        ts.dialogs.folderToSelect = dir.path();
        form->tbtnAddDirClick();
    } else if (how == QStringLiteral("drop")) {
        form = MakeForm(folder, ts);
        QMimeData mime;
        // The uri-list is written by hand with the bytes percent-encoded and the slashes kept, so
        // the URL carries the raw bytes.
        mime.setData(QStringLiteral("text/uri-list"), "file://" + pathBytes.toPercentEncoding("/") + "\r\n");
        QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
    } else if (how == QStringLiteral("list file")) {
        const QString list = dir.filePath(QStringLiteral("inputs.tmp"));
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pathBytes + "\n");
        file.close();
        form = MakeForm(folder, ts, {list});
    } else {
        QByteArray program("tessivo");
        QByteArray argument(pathBytes);
        char *argv[] = {program.data(), argument.data(), nullptr};
        // ByteFileNames turns the argv bytes into names that still reach the file, as the isFile
        // check shows.
        const QStringList arguments = ByteFileNames::arguments(2, argv);
        QCOMPARE(arguments.size(), 1);
        QVERIFY(QFileInfo(arguments.first()).isFile());
        form = MakeForm(folder, ts, arguments);
    }
    QVERIFY(AddEnded(*form));

    QVERIFY2(ts.messages.boxes.isEmpty(),
             qPrintable(ts.messages.boxes.isEmpty() ? QString() : ts.messages.boxes.first().text));
    QCOMPARE(Captions(*form), QStringList{shown});
    const ltvItemData r = Record(*form, 0);
    QCOMPARE(r.FrameSize, QStringLiteral(" 320x240"));
    QVERIFY(!r.LengthText.isEmpty());
    QCOMPARE(r.Status, QStringLiteral("OK"));
    // The output is named as the file shows.
    QCOMPARE(r.OutName, QString::fromUtf8(name.chopped(4)));
    // What is reached by the row's path is the file itself.
    QCOMPARE(QFileInfo(r.InputPath).size(), QFileInfo(FAvi).size());
}

TESSIVO_TEST_MAIN(TestAddInputs)
#include "tst_addinputs.moc"
