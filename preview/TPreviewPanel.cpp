/*
 * Builds the preview panel from a stacked video area and a 54-pixel button bar. The media player
 * is made by the first preview, not at construction. The video area shows an idle picture until
 * the player's video sink delivers a valid frame, then switches to the video widget; each new
 * preview switches it back first. The seek bar ticks while the player plays and, through its Timer
 * signal, sets the time label.
 */
#include "preview/TPreviewPanel.h"

#include "platform/LiveLabel.h"
#include "preview/PreviewPictures.h"
#include "preview/TPreviewTrackBar.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TimeText.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QHBoxLayout>
#include <QLabel>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// The buttons are placed by absolute geometry inside the button row, which has no layout; left is
// the x position within that row.
QToolButton *PictureButton(QWidget *parent, const QString &name, const QString &hint, const QIcon &icon, int left)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    // The tooltip doubles as the accessible name, so a screen reader announces what the tooltip
    // says.
    button->setAccessibleName(hint);
    button->setIcon(icon);
    button->setAutoRaise(true);
    // Reachable with Tab, pressed with the space bar, as every other button.
    button->setFocusPolicy(Qt::StrongFocus);
    // The button row starts below the 21-pixel seek bar of the 54-pixel button bar.
    button->setGeometry(left, 26 - 21, 39, 22);
    return button;
}

void PaintBlack(QWidget *widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::black);
    widget->setPalette(palette);
    // Without auto-fill the Window colour set above is never painted.
    widget->setAutoFillBackground(true);
}

} // namespace

TPreviewPanel::TPreviewPanel(TaskListView *taskList, QWidget *parent)
    : QWidget(parent)
    , FTaskList(taskList)
{
    setObjectName(QStringLiteral("PreviewPanel"));
    setAccessibleName(tr("Preview"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Video area: the own picture until a file's video shows, with a spacer on its right.
    auto *videoRow = new QHBoxLayout;
    videoRow->setContentsMargins(0, 0, 0, 0);
    videoRow->setSpacing(0);
    FVideoArea = new QStackedWidget(this);
    FVideoArea->setMinimumSize(40, 30);
    PaintBlack(FVideoArea);
    FIdleArea = new QWidget(FVideoArea);
    FIdleArea->setObjectName(QStringLiteral("VideoWindow1Picture"));
    PaintBlack(FIdleArea);
    auto *picture = new QLabel(FIdleArea);
    picture->setObjectName(QStringLiteral("imgPreview"));
    picture->setPixmap(PreviewPictures::IdlePicture());
    // The idle picture also sits at a fixed position, 25 by 31 pixels into its area.
    picture->setGeometry(25, 31, 136, 63);
    VideoWindow1 = new QVideoWidget(FVideoArea);
    VideoWindow1->setObjectName(QStringLiteral("VideoWindow1"));
    VideoWindow1->setAccessibleName(tr("Video"));
    PaintBlack(VideoWindow1);
    FVideoArea->addWidget(FIdleArea);
    FVideoArea->addWidget(VideoWindow1);
    // Starting on the idle page keeps IsShowingVideo false until a frame arrives.
    FVideoArea->setCurrentWidget(FIdleArea);
    videoRow->addWidget(FVideoArea, 1);
    videoRow->addSpacing(10);
    column->addLayout(videoRow, 1);

    // Button bar: the seek bar across the top, the buttons and the time label below it.
    auto *buttonBar = new QWidget(this);
    buttonBar->setObjectName(QStringLiteral("panPreviewButtons"));
    // 54 pixels: the 21-pixel seek bar on top leaves 33 for the button row.
    buttonBar->setFixedHeight(54);
    auto *barColumn = new QVBoxLayout(buttonBar);
    barColumn->setContentsMargins(0, 0, 0, 0);
    barColumn->setSpacing(0);
    TrackBar = new TPreviewTrackBar(buttonBar);
    barColumn->addWidget(TrackBar);
    auto *buttonRow = new QWidget(buttonBar);
    barColumn->addWidget(buttonRow, 1);
    // Buttons at x 9, 48 and 87, each 39 wide, sit side by side; the time label at 136 follows 10
    // pixels after the Stop button's right edge at 126.
    sbtnPlay = PictureButton(buttonRow, QStringLiteral("sbtnPlay"), tr("Play"), PreviewPictures::PlayIcon(), 9);
    sbtnPause = PictureButton(buttonRow, QStringLiteral("sbtnPause"), tr("Pause / Resume"),
                              PreviewPictures::PauseIcon(), 48);
    sbtnStop = PictureButton(buttonRow, QStringLiteral("sbtnStop"), tr("Stop"), PreviewPictures::StopIcon(), 87);
    labPreviewTime = new QLabel(QStringLiteral("00:00:00"), buttonRow);
    labPreviewTime->setObjectName(QStringLiteral("labPreviewTime"));
    MakeNameFollowText(labPreviewTime, tr("Preview Time"));
    // y is 8 within the row, that is 29 in the whole button bar.
    labPreviewTime->setGeometry(136, 29 - 21, 57, labPreviewTime->sizeHint().height());
    column->addWidget(buttonBar);

    connect(sbtnPlay, &QToolButton::clicked, this, &TPreviewPanel::sbtnPlayClick);
    connect(sbtnPause, &QToolButton::clicked, this, &TPreviewPanel::sbtnPauseClick);
    connect(sbtnStop, &QToolButton::clicked, this, &TPreviewPanel::sbtnStopClick);
    connect(TrackBar, &TPreviewTrackBar::Timer, this, &TPreviewPanel::TrackBarTimer);
}

TPreviewPanel::~TPreviewPanel()
{
    // Stop the framework's threads before the video widget they draw into goes away.
    if (FilterGraph) {
        // Detaching the seek bar first stops its timer and its connections, so it no longer reads
        // the player while it shuts down.
        TrackBar->SetFilterGraph(nullptr);
        FilterGraph->stop();
        FilterGraph->setVideoOutput(nullptr);
    }
}

bool TPreviewPanel::IsShowingVideo() const
{
    return FVideoArea->currentWidget() == VideoWindow1;
}

void TPreviewPanel::CreateFilterGraph()
{
    // Parented to the panel, so it is deleted with it.
    FilterGraph = new QMediaPlayer(this);
    FilterGraph->setObjectName(QStringLiteral("FilterGraph"));
    // Without a sound device an audio output stalls the player; the picture plays without one.
    if (!QMediaDevices::audioOutputs().isEmpty()) {
        FAudioOutput = new QAudioOutput(FilterGraph);
        FilterGraph->setAudioOutput(FAudioOutput);
    }
    FilterGraph->setVideoOutput(VideoWindow1);
    // The first valid frame of a file is what switches the area from the idle picture to the
    // video.
    connect(VideoWindow1->videoSink(), &QVideoSink::videoFrameChanged, this, &TPreviewPanel::VideoFrameChanged);
    TrackBar->SetFilterGraph(FilterGraph);
}

int TPreviewPanel::SelectedRow() const
{
    // The first selected row in list order, whatever order the rows were selected in.
    return FTaskList->firstSelectedRow();
}

void TPreviewPanel::VideoFrameChanged(const QVideoFrame &frame)
{
    if (frame.isValid() && !IsShowingVideo())
        FVideoArea->setCurrentWidget(VideoWindow1);
}

void TPreviewPanel::OpenPreview()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (!FilterGraph)
        CreateFilterGraph();
    // Stopping and clearing the old source before showing the idle page keeps a frame of the
    // previous file from switching the area back to video early.
    FilterGraph->stop();
    FilterGraph->setSource(QUrl());
    FVideoArea->setCurrentWidget(FIdleArea);
    // A file the framework cannot play leaves the player still; that is all the user sees of it.
    FilterGraph->setSource(QUrl::fromLocalFile(FTaskList->tasks()->text(row, 0)));
    FilterGraph->play();
}

void TPreviewPanel::sbtnPlayClick()
{
    if (FTaskList->tasks()->count() == 0)
        return;
    // With rows present but none selected, Play takes the first row, so it always previews
    // something.
    if (SelectedRow() < 0)
        FTaskList->setRowSelected(0, true);
    OpenPreview();
}

void TPreviewPanel::sbtnPauseClick()
{
    if (!FilterGraph)
        return;
    switch (FilterGraph->playbackState()) {
    case QMediaPlayer::PlayingState:
        FilterGraph->pause();
        break;
    case QMediaPlayer::PausedState:
        FilterGraph->play();
        break;
    // A stopped player stays stopped; only Play loads and starts the file again.
    case QMediaPlayer::StoppedState:
        break;
    }
}

void TPreviewPanel::sbtnStopClick()
{
    // Stop keeps the source; a later Play reloads it through OpenPreview and plays from the start.
    if (FilterGraph)
        FilterGraph->stop();
}

void TPreviewPanel::TrackBarTimer(qint64 currentPosition, qint64 stopPosition)
{
    Q_UNUSED(currentPosition);
    Q_UNUSED(stopPosition);
    // The arguments go unused: the label reads the bar's value, which Tick has just set unless the
    // user holds the thumb, and then it shows the dragged position.
    labPreviewTime->setText(SecondsToTimeText(TrackBar->value()));
}
