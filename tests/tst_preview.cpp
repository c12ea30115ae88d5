/*
 * Drives the preview panel through its buttons and seek bar on real clips and checks what the
 * media player, the time label and the bar do. A fixture puts a task list view and a TPreviewPanel
 * in one window. The panel's player stays null until the first preview, so the fixture's accessors
 * report stopped and zero until then. initTestCase writes three six-second clips in different
 * codecs and one text file named as an MP4 into a temporary folder that every test shares. Each
 * test clicks Play, Pause and Stop with the mouse and waits with generous timeouts for playback to
 * reach a state; the last test does the same through the main form.
 */
#include "app/TMainForm.h"
#include "preview/TPreviewPanel.h"
#include "preview/TPreviewTrackBar.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TimeText.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QLabel>
#include <QMediaPlayer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace {

// Media takes its time to start on a loaded machine; these only bound a hang.
constexpr int StartTimeout = 30000;

// A task list with the preview panel beside it, shown offscreen.
struct PreviewFixture
{
    // Rows go into the model after the view is made on it, and the panel is given that list view,
    // from whose selection it takes the row to play; the window lays both out in one column, 200
    // by 400 pixels.
    explicit PreviewFixture(const QStringList &paths)
    {
        auto *column = new QVBoxLayout(&window);
        list = new TaskListView(&tasks, &window);
        for (const QString &path : paths) {
            ltvItemData record;
            record.InputPath = path;
            tasks.append(record);
        }
        panel = new TPreviewPanel(list, &window);
        column->addWidget(list);
        column->addWidget(panel);
        window.resize(200, 400);
        window.show();
    }

    // The panel's media player, read straight from its FilterGraph member; it is null until the
    // panel first opens a file.
    QMediaPlayer *player() const { return panel->FilterGraph; }
    // With no player yet, these report stopped and 0, so tests can compare states before the first
    // Play without a null check.
    QMediaPlayer::PlaybackState state() const { return player() ? player()->playbackState() : QMediaPlayer::StoppedState; }
    qint64 position() const { return player() ? player()->position() : 0; }

    // Declared before window so it is destroyed after it, since members go in reverse order: the
    // window takes the list view and the panel, which use the model, down with it.
    TaskListModel tasks;
    QWidget window;
    // Both are owned by window through their parent; the fixture only keeps the pointers.
    TaskListView *list = nullptr;
    TPreviewPanel *panel = nullptr;
};

// Drags the seek bar's thumb to the given value with the mouse and lets it go.
void DragThumbTo(TPreviewTrackBar *bar, int value)
{
    // The option is filled from the bar's own orientation, range, position and ticks so that the
    // style computes the handle and groove where the bar draws them; with a stale value the press
    // could miss the handle.
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.tickPosition = bar->tickPosition();
    option.subControls = QStyle::SC_All;
    const QRect handle = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, bar);
    // The distance the handle can travel within the groove. Take a groove 100 pixels wide at x 0,
    // a 20-pixel handle and a range of 0 to 6: span is 80, value 4 maps to about 53, and adding
    // the groove's left edge and half the handle gives an x of about 63 for the handle's centre.
    // Only x is used, so the helper serves horizontal bars.
    const int span = groove.width() - handle.width();
    const int targetX = groove.left() + handle.width() / 2
                        + QStyle::sliderPositionFromValue(bar->minimum(), bar->maximum(), value, span);
    // The press lands on the handle's centre so the following moves drag the handle rather than
    // page toward the point.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, handle.center());
    // The helper moves halfway first, then to the target, so the bar receives the drag as more
    // than one move before the release.
    QTest::mouseMove(bar, QPoint((handle.center().x() + targetX) / 2, handle.center().y()));
    QTest::mouseMove(bar, QPoint(targetX, handle.center().y()));
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, QPoint(targetX, handle.center().y()));
}

} // namespace

class TestPreview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void startsEmpty();
    void playWithoutSelectionPlaysFirstRow_data();
    void playWithoutSelectionPlaysFirstRow();
    void playUsesFirstSelectedRowInListOrder();
    void pauseAndResume();
    void stopThenPauseDoesNothing();
    void playStartsFromTheBeginning_data();
    void playStartsFromTheBeginning();
    void seekByTheBar();
    void unplayableFileStaysStill();
    void playWithEmptyListDoesNothing();
    void mainFormOpensAndRunStopsPreview();

private:
    // Every clip path points into FClips, which initTestCase fills once; the folder goes away with
    // the test object after the last test.
    QString clip(const QString &name) const { return FClips.filePath(name); }
    QTemporaryDir FClips;
};

// Each clip is six seconds at 160 by 120 with video and audio, in H.264 with AAC, VP9 with Opus,
// and VP8 with Vorbis. The two WebM clips are encoded in realtime mode at a 200k video bitrate.
// broken.mp4 bears an MP4 name but holds only text, for the invalid-media test.
void TestPreview::initTestCase()
{
    QVERIFY(FClips.isValid());
    const QStringList lowRate{QStringLiteral("-b:v"), QStringLiteral("200k")};
    QVERIFY(MakeClip(clip(QStringLiteral("clip.mp4")), 6, QStringLiteral("160x120"),
                     QStringList{QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                                 QStringLiteral("yuv420p"), QStringLiteral("-c:a"), QStringLiteral("aac")}));
    QVERIFY(MakeClip(clip(QStringLiteral("vp9.webm")), 6, QStringLiteral("160x120"),
                     QStringList{QStringLiteral("-c:v"), QStringLiteral("libvpx-vp9"), QStringLiteral("-deadline"),
                                 QStringLiteral("realtime"), QStringLiteral("-c:a"), QStringLiteral("libopus")}
                         + lowRate));
    QVERIFY(MakeClip(clip(QStringLiteral("vp8.webm")), 6, QStringLiteral("160x120"),
                     QStringList{QStringLiteral("-c:v"), QStringLiteral("libvpx"), QStringLiteral("-deadline"),
                                 QStringLiteral("realtime"), QStringLiteral("-c:a"), QStringLiteral("libvorbis")}
                         + lowRate));
    QFile broken(clip(QStringLiteral("broken.mp4")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("This is a text file, not a video.\n");
}

void TestPreview::startsEmpty()
{
    PreviewFixture f({clip(QStringLiteral("clip.mp4"))});
    // The media framework is made on the first preview only.
    QVERIFY(!f.player());
    QCOMPARE(f.panel->labPreviewTime->text(), QStringLiteral("00:00:00"));
    QVERIFY(!f.panel->IsShowingVideo());
    QCOMPARE(f.panel->sbtnPlay->accessibleName(), QStringLiteral("Play"));
    QCOMPARE(f.panel->sbtnPause->toolTip(), QStringLiteral("Pause / Resume"));
    QCOMPARE(f.panel->sbtnStop->accessibleName(), QStringLiteral("Stop"));
    // These fixed pixel sizes pin the panel's layout: a 39 by 22 Play button, a bar 21 high and a
    // time label 57 wide.
    QCOMPARE(f.panel->sbtnPlay->geometry().size(), QSize(39, 22));
    QCOMPARE(f.panel->TrackBar->height(), 21);
    QCOMPARE(f.panel->labPreviewTime->width(), 57);
}

void TestPreview::playWithoutSelectionPlaysFirstRow_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("mp4 h264 aac") << QStringLiteral("clip.mp4");
    QTest::newRow("webm vp9 opus") << QStringLiteral("vp9.webm");
    QTest::newRow("webm vp8 vorbis") << QStringLiteral("vp8.webm");
}

void TestPreview::playWithoutSelectionPlaysFirstRow()
{
    QFETCH(QString, file);
    // A second row holds another clip, so the source check below proves that row 0 was chosen.
    PreviewFixture f({clip(file), clip(QStringLiteral("clip.mp4"))});
    // Every tick floors the playing position to whole seconds and the label shows that.
    QList<qint64> tickErrors;
    // Mismatches are collected and checked after playback, because a QVERIFY inside the lambda
    // would only return from the lambda. Each tick must carry position and duration in whole
    // seconds, so 2500 ms arrives as 2, and the bar must already hold both as its value and
    // maximum.
    QObject::connect(f.panel->TrackBar, &TPreviewTrackBar::Timer, f.panel, [&](qint64 current, qint64 stop) {
        if (current != f.player()->position() / 1000 || stop != f.player()->duration() / 1000
            || f.panel->TrackBar->value() != current || f.panel->TrackBar->maximum() != stop)
            tickErrors << current;
    });

    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);

    // Play with nothing selected selects row 0 and only that row.
    QVERIFY(f.list->isRowSelected(0));
    QVERIFY(!f.list->isRowSelected(1));
    QVERIFY(f.player());
    QCOMPARE(f.player()->source().toLocalFile(), clip(file));
    QTRY_COMPARE_WITH_TIMEOUT(f.state(), QMediaPlayer::PlayingState, StartTimeout);
    // Past 1.5 s at least one whole-second tick has arrived, so the label and tick checks below
    // see real values.
    QTRY_VERIFY_WITH_TIMEOUT(f.position() > 1500, StartTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(f.panel->IsShowingVideo(), StartTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(f.panel->labPreviewTime->text() != QStringLiteral("00:00:00"), StartTimeout);
    QVERIFY(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(f.panel->labPreviewTime->text()).hasMatch());
    // The six-second clip gives a duration of 6000 ms, which is 6 after the division by 1000.
    QCOMPARE(f.panel->TrackBar->maximum(), 6);
    QVERIFY(tickErrors.isEmpty());
}

void TestPreview::playUsesFirstSelectedRowInListOrder()
{
    PreviewFixture f({clip(QStringLiteral("vp8.webm")), clip(QStringLiteral("clip.mp4")), clip(QStringLiteral("vp9.webm"))});
    // Rows are selected 2 first, then 1, so the file is picked by list order, not by the order of
    // selection, and row 1 plays.
    f.list->setRowSelected(2, true);
    f.list->setRowSelected(1, true);
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    QCOMPARE(f.player()->source().toLocalFile(), clip(QStringLiteral("clip.mp4")));
    QVERIFY(!f.list->isRowSelected(0));
    QTRY_COMPARE_WITH_TIMEOUT(f.state(), QMediaPlayer::PlayingState, StartTimeout);
}

void TestPreview::pauseAndResume()
{
    PreviewFixture f({clip(QStringLiteral("clip.mp4"))});
    // Before any file was opened Pause / Resume has nothing to act on.
    QTest::mouseClick(f.panel->sbtnPause, Qt::LeftButton);
    QVERIFY(!f.player());

    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    // The test waits for real progress, not just the playing state, so the later pause has a
    // position to hold.
    QTRY_VERIFY_WITH_TIMEOUT(f.state() == QMediaPlayer::PlayingState && f.position() > 500, StartTimeout);
    QVERIFY(f.panel->TrackBar->IsTicking());

    QTest::mouseClick(f.panel->sbtnPause, Qt::LeftButton);
    QCOMPARE(f.state(), QMediaPlayer::PausedState);
    QVERIFY(!f.panel->TrackBar->IsTicking());
    // A short wait lets playback settle before the paused position is sampled; over the next 1.5 s
    // it may drift by less than 100 ms, and the label must not change.
    QTest::qWait(300);
    const qint64 pausedAt = f.position();
    const QString label = f.panel->labPreviewTime->text();
    QTest::qWait(1500);
    QVERIFY2(qAbs(f.position() - pausedAt) < 100, qPrintable(QString::number(f.position() - pausedAt)));
    QCOMPARE(f.panel->labPreviewTime->text(), label);

    // A second Pause click resumes: the bar ticks again and playback moves at least half a second
    // past where it was held.
    QTest::mouseClick(f.panel->sbtnPause, Qt::LeftButton);
    QCOMPARE(f.state(), QMediaPlayer::PlayingState);
    QVERIFY(f.panel->TrackBar->IsTicking());
    QTRY_VERIFY_WITH_TIMEOUT(f.position() > pausedAt + 500, StartTimeout);
}

void TestPreview::stopThenPauseDoesNothing()
{
    PreviewFixture f({clip(QStringLiteral("vp9.webm"))});
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.panel->labPreviewTime->text() != QStringLiteral("00:00:00"), StartTimeout);
    const QString label = f.panel->labPreviewTime->text();

    // Stop halts the ticks, and Pause after Stop must not restart playback, not even 1.5 s later.
    QTest::mouseClick(f.panel->sbtnStop, Qt::LeftButton);
    QCOMPARE(f.state(), QMediaPlayer::StoppedState);
    QVERIFY(!f.panel->TrackBar->IsTicking());
    QTest::mouseClick(f.panel->sbtnPause, Qt::LeftButton);
    QCOMPARE(f.state(), QMediaPlayer::StoppedState);
    QTest::qWait(1500);
    QCOMPARE(f.state(), QMediaPlayer::StoppedState);
    // The file stays loaded and the label keeps its last tick.
    QCOMPARE(f.player()->source().toLocalFile(), clip(QStringLiteral("vp9.webm")));
    QCOMPARE(f.panel->labPreviewTime->text(), label);
}

void TestPreview::playStartsFromTheBeginning_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("after Stop") << true;
    QTest::newRow("after Pause") << false;
}

void TestPreview::playStartsFromTheBeginning()
{
    QFETCH(bool, stop);
    PreviewFixture f({clip(QStringLiteral("clip.mp4"))});
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    // Playback goes past 2.5 s first, so a resume from the held position cannot pass for a fresh
    // start below 1.5 s.
    QTRY_VERIFY_WITH_TIMEOUT(f.position() > 2500, StartTimeout);
    QTest::mouseClick(stop ? f.panel->sbtnStop : f.panel->sbtnPause, Qt::LeftButton);

    // The spy is made after Stop or Pause and before Play, so it records only positions reported
    // by the new playback.
    QSignalSpy positions(f.player(), &QMediaPlayer::positionChanged);
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(f.state(), QMediaPlayer::PlayingState, StartTimeout);
    QTRY_VERIFY_WITH_TIMEOUT(f.position() > 500, StartTimeout);
    qint64 earliestPlaying = -1;
    // Zero positions are skipped, since a stopped or rewound player reports 0; the first positive
    // one tells where playback began.
    for (const QList<QVariant> &signal : positions) {
        const qint64 at = signal.at(0).toLongLong();
        if (at > 0) {
            earliestPlaying = at;
            break;
        }
    }
    QVERIFY2(earliestPlaying > 0 && earliestPlaying < 1500, qPrintable(QString::number(earliestPlaying)));
}

void TestPreview::seekByTheBar()
{
    PreviewFixture f({clip(QStringLiteral("vp8.webm"))});
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    // A maximum of 6 means the duration is known, so the bar can map a value to seconds.
    QTRY_VERIFY_WITH_TIMEOUT(f.panel->TrackBar->maximum() == 6, StartTimeout);
    // Paused, the position moves only by the seek.
    QTest::mouseClick(f.panel->sbtnPause, Qt::LeftButton);
    QTest::qWait(300);
    const qint64 before = f.position();
    // The position is below 3 s, so reaching 4 s can only come from the seek.
    QVERIFY(before < 3000);

    DragThumbTo(f.panel->TrackBar, 4);
    // Value 4 on the bar must seek to 4000 ms within 300 ms, and the player must stay paused.
    QCOMPARE(f.panel->TrackBar->value(), 4);
    QTRY_VERIFY_WITH_TIMEOUT(qAbs(f.position() - 4000) < 300, StartTimeout);
    QCOMPARE(f.state(), QMediaPlayer::PausedState);
}

void TestPreview::unplayableFileStaysStill()
{
    PreviewFixture f({clip(QStringLiteral("broken.mp4")), clip(QStringLiteral("vp8.webm"))});
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    QVERIFY(f.player());
    // The text file is rejected as invalid media, yet the player object exists.
    QTRY_COMPARE_WITH_TIMEOUT(f.player()->mediaStatus(), QMediaPlayer::InvalidMedia, StartTimeout);
    QTest::qWait(1500);
    QCOMPARE(f.position(), 0);
    QVERIFY(!f.panel->IsShowingVideo());
    QCOMPARE(f.panel->labPreviewTime->text(), QStringLiteral("00:00:00"));
    // Pause and Stop on invalid media must leave the position at 0.
    QTest::mouseClick(f.panel->sbtnPause, Qt::LeftButton);
    QTest::mouseClick(f.panel->sbtnStop, Qt::LeftButton);
    // A bar with no length seeks nowhere.
    DragThumbTo(f.panel->TrackBar, 0);
    QCOMPARE(f.position(), 0);

    // The player recovers for the next file.
    f.list->setRowSelected(0, false);
    // Row 1 is selected alone so that Play takes the VP8 clip.
    f.list->setRowSelected(1, true);
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(f.state() == QMediaPlayer::PlayingState && f.position() > 500, StartTimeout);
}

void TestPreview::playWithEmptyListDoesNothing()
{
    PreviewFixture f({});
    QTest::mouseClick(f.panel->sbtnPlay, Qt::LeftButton);
    QTest::mouseClick(f.panel->sbtnPause, Qt::LeftButton);
    QTest::mouseClick(f.panel->sbtnStop, Qt::LeftButton);
    // OpenPreview is called directly as well, and with no rows it must not make a player either.
    f.panel->OpenPreview();
    QVERIFY(!f.player());
    QCOMPARE(f.panel->labPreviewTime->text(), QStringLiteral("00:00:00"));
}

void TestPreview::mainFormOpensAndRunStopsPreview()
{
    ProgramFolder folder;
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {clip(QStringLiteral("clip.mp4"))});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // After startup the preview sits inside panPreview, and the one file handed to the constructor
    // is the only task row.
    form.CompleteStartup();
    QCOMPARE(form.Preview->parentWidget(), form.panPreview);
    QCOMPARE(form.ltvTask->model()->rowCount(), 1);
    QVERIFY(!form.Preview->FilterGraph);

    form.ltvTask->setRowSelected(0, true);
    // The form's OpenPreview plays the selected row and makes the player on first use.
    form.OpenPreview();
    QMediaPlayer *player = form.Preview->FilterGraph;
    QVERIFY(player);
    QTRY_VERIFY_WITH_TIMEOUT(player->playbackState() == QMediaPlayer::PlayingState && player->position() > 500,
                             StartTimeout);

    // DisableCommands stops the preview at once.
    form.DisableCommands();
    QCOMPARE(player->playbackState(), QMediaPlayer::StoppedState);
    // During a run the list is disabled, yet the preview still plays the selected row.
    QVERIFY(!form.ltvTask->isEnabled());
    QVERIFY(form.Preview->sbtnPlay->isEnabled() && form.Preview->sbtnPlay->isVisible());
    QTest::mouseClick(form.Preview->sbtnPlay, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(player->playbackState() == QMediaPlayer::PlayingState && player->position() > 500,
                             StartTimeout);
    // Commands come back, and no message box may have been shown during any of this.
    form.EnableCommands();
    QVERIFY(ts.messages.boxes.isEmpty());
}

TESSIVO_TEST_MAIN(TestPreview)
#include "tst_preview.moc"
