#pragma once

#include "app/ConversionRequest.h"
#include "convert/ConversionJob.h"
#include "tasks/ltvItemData.h"
#include "transcoder/TranscoderProcess.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;
class TaskListView;
class QWidget;
struct Services;

// The main window's controls the run reads and drives.
struct TConversionView
{
    QWidget *owner = nullptr; // the main window: owner of the message boxes
    TaskListView *ltvTask = nullptr;
    QLineEdit *edtOutputdir = nullptr;
    QLabel *labConvertingFile = nullptr;
    QLabel *labElapsed = nullptr;
    QLabel *labRemaining = nullptr;
    QProgressBar *pgbCurrent = nullptr;
    QLabel *labCurProgress = nullptr;
    QProgressBar *pgbTotal = nullptr;
    QLabel *labTotalProgress = nullptr;
    QWidget *panBottomCenter = nullptr;
    QWidget *panBottomLeft = nullptr;
    QTimer *timerTime = nullptr;
};

class ConversionEngine;

// The window's side of the batch conversion: takes the window's request, makes the engine's jobs
// from the task list, starts the engine, and shows what it reports in the rows, bars, labels and
// message boxes. It tells the window by its signals; how each task ended travels as a JobOutcome
// and becomes a status text only in the row that shows it. The engine converts in list order, up
// to the chosen number of tasks at once; each converting task's row carries its own percentage
// (TaskProgressRole) and the current-file label names them all; the current-task bar follows the
// task that started last, the total bar the whole run.
class TConversionRun : public QObject
{
    Q_OBJECT

public:
    TConversionRun(const TConversionView &view, Services &services, QObject *parent = nullptr);
    ~TConversionRun() override;

    // The transcoder of the run under way (the request's).
    QString TranscoderPath;

    enum : int
    {
        Idle = 0,
        Running = 1,
        StopRequested = 2
    };
    int RunState = Idle;
    double TaskLength = 0;
    double TaskPosition = 0;
    qint32 ElapsedSeconds = 0;
    qint32 RemainingSeconds = 0;
    int FailedCount = 0;

    // The profile arguments of this run, and the current task's row, temporary path and command
    // line (the text names the output path; the transcoder is given the temporary path). The
    // current task is the one that started last; in a taskFinished() slot, the one that finished.
    QString ProfileArguments;
    int CurrentRow = -1;
    QString TemporaryPath;
    QString CommandLine;

    // Start: checks the output folder, takes the commands away (runStarting()), builds the
    // profile's switches from the request and starts the run.
    void tbtnStartClick(const ConversionRequest &request);
    // Starts converting every task with the request Start took; the run then goes on from the
    // event loop, and runEnded() is emitted however it ends.
    void RunConversion(const QString &profileArguments, const std::optional<QString> &tracks,
                       const EncodeChoices &encode = {});
    void tbtnStopClick();
    void timerTimeTimer();
    // The main window closes: a running transcoder is stopped, its task marked "Stop" and its
    // temporary file removed; no further task starts.
    void MainWindowClosing();

    bool IsConverting() const;
    // From Start until the run has ended and its closing box is answered.
    bool IsBusy() const { return RunState != Idle; }
    // The transcoder of the current task, while one runs.
    TranscoderProcess *Transcoder() const;
    ConversionEngine *Engine() const { return m_engine; }

Q_SIGNALS:
    // Start passed its checks: the window's commands go for the run.
    void runStarting();
    // The run has ended, or Start was left by an error before it began: the commands come back.
    // Emitted before runEnded().
    void runIdle();
    // A completed batch asks for the program to close (exit or power-off chosen).
    void closeRequested();
    void taskStarted(int row);
    void taskFinished(int row, JobOutcome outcome);
    void runEnded();
    // The run is over, however it ended; emitted before any closing message box, which waits
    // for the user.
    void runOver();

private:
    void JobStarted(int row);
    void JobProgress(int row);
    void JobFinished(int row, JobOutcome outcome, const QString &reason);
    void RunFinished(RunEnd end);
    void StopHandling();
    void EndOfRunActions();
    void ReturnToIdle();
    void EndRun();
    void SetStatus(int row, const QString &status, const QString &toolTip = QString());
    void ShowBars();
    void ShowCurrent();
    void ShowTaskProgress(int row, const QVariant &percent);
    void ShowConvertingFiles();

    TConversionView m_view;
    Services &m_services;
    ConversionRequest m_request;
    ConversionEngine *m_engine;
    // Each task's clip length in seconds, worked out once at Start: progress asks for it often.
    QVector<double> m_clipLengths;
    // The row's record while it is in the list; none otherwise.
    const ltvItemData *Record(int row) const;
};
