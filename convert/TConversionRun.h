#pragma once

#include "convert/ConversionJob.h"
#include "tasks/ltvItemData.h"
#include "transcoder/TranscoderProcess.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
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

// The General settings the run consults, read at the moment it needs them.
struct TRunChoices
{
    bool Rename = false;  // keep an existing output file, give the new one an index
    bool OpenDir = true;  // open the output folder after a completed batch
    bool Exit = false;    // close the program after a completed batch
    bool TurnOff = false; // power the computer off after a completed batch
    int Simultaneous = 1; // conversions at once
    bool KeepInputDate = false; // a complete output gets its input's modification time
};

class ConversionEngine;

// The window's side of the batch conversion: makes the engine's jobs from the task list, starts
// the engine, and shows what it reports in the rows, bars, labels and message boxes. The engine
// converts in list order, up to the chosen number of tasks at once; each converting task's row
// carries its own percentage (TaskProgressRole) and the current-file label names them all; the
// current-task bar follows the task that started last, the total bar the whole run.
class TConversionRun : public QObject
{
    Q_OBJECT

public:
    TConversionRun(const TConversionView &view, Services &services, QObject *parent = nullptr);
    ~TConversionRun() override;

    // Given by the main window.
    QString TranscoderPath;
    std::function<QString(const QString &profilePath)> BuildProfileArguments;
    // The profile's "Tracks" choice as the panel shows it; none (or no such hook): the transcoder
    // picks the streams itself.
    std::function<std::optional<QString>(const QString &profilePath)> TracksChoice;
    // The profile's "Quality", "Target Size" and "Loudness" as the panel shows them; none: all off.
    std::function<EncodeChoices(const QString &profilePath)> EncodeChoicesFor;
    std::function<QString()> OutputExtension;
    std::function<TRunChoices()> Choices;
    std::function<void()> DisableCommands;
    std::function<void()> EnableCommands;
    std::function<void()> CloseMainWindow;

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

    // Start: checks the output folder, disables the commands and starts the run.
    void tbtnStartClick(const QString &profilePath);
    // Starts converting every task; the run then goes on from the event loop, and runEnded()
    // is emitted however it ends.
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
    void taskStarted(int row);
    void taskFinished(int row, const QString &status);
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
    ConversionEngine *m_engine;
    QList<ltvItemData> m_records;
};
