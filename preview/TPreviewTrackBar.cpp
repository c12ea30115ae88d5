/*
 * Keeps a slider in step with a media player. A timer runs only while the player plays; each tick
 * rescales the maximum to the duration in TimerInterval units, moves the thumb and emits Timer.
 * Releasing the thumb seeks the player to the matching point.
 */
#include "preview/TPreviewTrackBar.h"

#include <QTimer>

TPreviewTrackBar::TPreviewTrackBar(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
    , FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("TrackBar"));
    setAccessibleName(tr("Seek Bar"));
    setTickPosition(QSlider::TicksAbove);
    // An empty range until the first tick makes ThumbReleased ignore a release.
    setRange(0, 0);
    setFixedHeight(21);
    FTimer->setInterval(TimerInterval);
    connect(FTimer, &QTimer::timeout, this, &TPreviewTrackBar::Tick);
    connect(this, &QSlider::sliderReleased, this, &TPreviewTrackBar::ThumbReleased);
}

void TPreviewTrackBar::SetFilterGraph(QMediaPlayer *player)
{
    if (FFilterGraph)
        disconnect(FFilterGraph, nullptr, this, nullptr);
    FFilterGraph = player;
    FTimer->stop();
    if (!FFilterGraph)
        return;
    connect(FFilterGraph, &QMediaPlayer::playbackStateChanged, this, &TPreviewTrackBar::PlaybackStateChanged);
    // Clearing the pointer when the player is destroyed keeps Tick and ThumbReleased from using a
    // deleted player.
    connect(FFilterGraph, &QObject::destroyed, this, [this] {
        FFilterGraph = nullptr;
        FTimer->stop();
    });
    // A player already playing sends no state change, so the timer is set from its current state
    // here.
    PlaybackStateChanged(FFilterGraph->playbackState());
}

bool TPreviewTrackBar::IsTicking() const
{
    return FTimer->isActive();
}

void TPreviewTrackBar::PlaybackStateChanged(QMediaPlayer::PlaybackState state)
{
    if (state == QMediaPlayer::PlayingState)
        FTimer->start();
    else
        FTimer->stop();
}

void TPreviewTrackBar::Tick()
{
    if (!FFilterGraph)
        return;
    const qint64 stopPosition = FFilterGraph->duration() / TimerInterval;
    const qint64 currentPosition = FFilterGraph->position() / TimerInterval;
    setMaximum(static_cast<int>(stopPosition));
    // A thumb the user holds stays where the user put it.
    if (!isSliderDown())
        setValue(static_cast<int>(currentPosition));
    Q_EMIT Timer(currentPosition, stopPosition);
}

void TPreviewTrackBar::ThumbReleased()
{
    // Before the first tick (or for a file of unknown length) the bar marks no point of the file.
    if (!FFilterGraph || maximum() <= 0)
        return;
    // Multiplying before dividing keeps the seek finer than one bar step: with maximum 90, thumb
    // at 45 and a 90500 ms duration, the player goes to 45250 ms.
    FFilterGraph->setPosition(FFilterGraph->duration() * sliderPosition() / maximum());
}
