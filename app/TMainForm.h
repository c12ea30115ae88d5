#pragma once

#include "app/ConversionRequest.h"
#include "app/RunDesktopHooks.h"
#include "platform/Services.h"
#include "storage/StorageLocations.h"
#include "tasks/TaskColumnSizer.h"
#include "tasks/TaskInputNames.h"
#include "tasks/TaskUndoHistory.h"

#include <QLabel>
#include <QMainWindow>
#include <QStringList>

#include <functional>

class QComboBox;
class QFrame;
class QGroupBox;
class QHeaderView;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTimer;
class QColor;
class QToolBar;
class QToolButton;
class TAboutForm;
class TConversionRun;
class TaskAdder;
class TaskAddProgress;
class TaskListEvents;
class TaskListModel;
class TaskListView;
class TaskQueueKeeper;
struct TaskQueueRun;
class TLogForm;
class TPreviewPanel;
class TProfilePanel;
class TSizeForm;
class TTargetSizeForm;
class TSplitterPanel;
class TSettingForm;
struct MainWindowLink;

// The main window: toolbar, task list, profile detail panel with the preview, and the bottom bar
// that shows the output settings or, during a run, the progress panel.
class TMainForm : public QMainWindow
{
    Q_OBJECT

public:
    // programFolder ends with the folder separator; arguments are the command-line inputs
    // (without the program's own name).
    TMainForm(const QString &programFolder, Services &services, const QStringList &arguments,
              QWidget *parent = nullptr);
    // The same, with the places for the preferences, the user's profiles and the outputs given.
    TMainForm(const StorageLocations &locations, Services &services, const QStringList &arguments,
              QWidget *parent = nullptr);
    ~TMainForm() override;

    // Values worked out at start-up.
    QString ProgramFolder;
    StorageLocations Locations;
    QString TranscoderPath;
    QString VersionText;
    QString HelpFilePath;
    QStringList SupportedExtensions;
    QString FileMask;
    QList<FileFilter> OpenDialogFilter;
    // "." + the Type of the profile shown last; empty until a profile has been shown.
    QString OutputExtension;

    Services &services() { return FServices; }
    bool InputEnabled() const;

    // Controls, named as the program's design names them.
    QToolBar *Toolbar1 = nullptr;
    QToolButton *tbtnAddFile = nullptr;
    QToolButton *tbtnAddDir = nullptr;
    QToolButton *tbtnUp = nullptr;
    QToolButton *tbtnDown = nullptr;
    QToolButton *tbtnRemove = nullptr;
    QToolButton *tbtnClear = nullptr;
    QToolButton *tbtnStart = nullptr;
    QToolButton *tbtnStop = nullptr;
    QToolButton *tbtnSetting = nullptr;
    QToolButton *tbtnAbout = nullptr;
    QToolButton *tbtnHelp = nullptr;

    QWidget *panProfile = nullptr;
    QSplitter *Splitter1 = nullptr;
    QGroupBox *gpbProfile = nullptr;
    QWidget *panPreview = nullptr;
    TSplitterPanel *panSplitter = nullptr;

    QWidget *panMain = nullptr;
    QWidget *panLeft = nullptr;
    // The tasks, and the list that shows them.
    TaskListModel *Tasks = nullptr;
    TaskListView *ltvTask = nullptr;
    QMenu *ppmTask = nullptr;
    QWidget *panBottom = nullptr;
    QWidget *panBottomRight = nullptr;

    QWidget *panBottomCenter = nullptr;
    QComboBox *cmbProfile = nullptr;
    QPushButton *bbtnSetting = nullptr;
    QLineEdit *edtOutputdir = nullptr;
    QPushButton *bbtnBrowser = nullptr;
    QPushButton *bbtnOpen = nullptr;

    QWidget *panBottomLeft = nullptr;
    QLabel *labConvertingFile = nullptr;
    QLabel *labElapsed = nullptr;
    QLabel *labRemaining = nullptr;
    QLabel *labTimeElapsed = nullptr;
    QLabel *labTimeRemaining = nullptr;
    QProgressBar *pgbCurrent = nullptr;
    QLabel *labCurProgress = nullptr;
    QProgressBar *pgbTotal = nullptr;
    QLabel *labTotalProgress = nullptr;

    QFrame *panbg = nullptr;
    QLabel *labProgramName = nullptr;
    QLabel *labGetttingStart = nullptr;
    QLabel *labStep1 = nullptr;
    QLabel *labStep2 = nullptr;
    QLabel *labstep3 = nullptr;
    QLabel *imgbg = nullptr;
    QLabel *labLink = nullptr;

    QTimer *timerTime = nullptr;

    TAboutForm *AboutForm = nullptr;

public Q_SLOTS:
    void FormResize();
    void panSplitterMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x);
    void DisableCommands();
    void EnableCommands();
    // The secondary windows take the main window's input away while they are open.
    void SetInputEnabled(bool enabled);
    // Enables or disables the five buttons that follow whether the list has rows.
    void SetListCommandsEnabled(bool enabled);

    void tbtnSettingClick();
    void bbtnSettingClick();
    void bbtnBrowserClick();
    void bbtnOpenClick();
    void tbtnAboutClick();
    void tbtnHelpClick();
    void labLinkClick();

    void cmbProfileChange();
    // Lists the profiles afresh in both choosers, keeping the chosen names.
    void RefreshProfileList();

    // Adds the inputs named on the command line as tasks, with an empty output extension, and
    // enables the list commands when rows were added. Runs from the event loop right after the
    // window is first shown, so the window is on screen while the inputs are probed; nothing
    // when they were added already.
    void AddCommandLineInputs();

public:
    // Ends start-up: adds the command-line inputs when that has not happened yet, or waits for
    // that add to end. Returns with every command-line row in place.
    void CompleteStartup();

    // ---- Profile detail panel (profiles/) ----
public:
    // The Output, Video, Audio and Advanced groups inside gpbProfile.
    TProfilePanel *ProfilePanel = nullptr;
    // The custom size dialog, opened by a "Custom Size" choice in the "Video Size" row.
    TSizeForm *SizeForm = nullptr;
    // Asks for a size of one's own, opened by a "Custom size" choice in the "Target Size" row.
    TTargetSizeForm *TargetSizeForm = nullptr;

private:
    void SetUpProfilePanel();
    void SetUpSizeForm();
    void SetUpTargetSizeForm();

    // ---- Task list (tasks/) ----
public:
    // Probes and appends the inputs of one add (several files probed at once).
    TaskAdder *TaskAdding = nullptr;
    // The add's progress dialog, and the window's input held back while an add runs.
    TaskAddProgress *TaskAddingProgress = nullptr;
    TaskListEvents *ltvTaskEvents = nullptr;
    TaskColumnSizer ltvTaskColumns;
    QAction *mniOpen = nullptr;
    QAction *mniAddFiles = nullptr;
    QAction *mniAddDir = nullptr;
    QAction *mniRemove = nullptr;
    QAction *mniClear = nullptr;
    QAction *mniShowLog = nullptr;
    QAction *mniUndo = nullptr;
    // Keeps the list in the queue file beside the preferences while the program runs.
    TaskQueueKeeper *TaskQueue = nullptr;
    // The rows the last Removes and Clears took away.
    TaskUndoHistory TaskUndo;
    // The log window of "Show Log".
    TLogForm *LogForm = nullptr;

    // Adding returns at once; the rows come in as their probes end. then runs when the add that
    // the call starts, or joins, has ended (every row in, or cancelled); before the call returns
    // when nothing is to be probed.
    using AfterAdd = std::function<void()>;
    // Adds one file as a task (nothing when the path is already a row's caption).
    void AddTaskFile(const QString &path);
    // Adds the supported files directly in the folder, sorted by name.
    void AddTaskFolder(const QString &folder, AfterAdd then = {});
    // Adds the files as tasks in this order, probing them side by side.
    void AddTaskFiles(const QStringList &paths, AfterAdd then = {});
    void AddTaskFiles(const QStringList &paths, const QString &outputExtension, AfterAdd then = {});
    // Adds named or dropped entries: supported files as they are, folders as their supported
    // files; what is left out is named in one message once the add has ended.
    void AddInputs(const QStringList &entries, AfterAdd then = {});
    void AddSelection(const InputSelection &selection, const QString &outputExtension, AfterAdd then = {});
    // Empties "New Filename", "Start Time" and "End Time".
    void EmptyTaskOptions();
    // The first selected row; -1 when none is.
    int FirstSelectedTask() const;
    // The run the list belongs to as the window has it: profile, output folder, General settings.
    TaskQueueRun QueueRun() const;

public Q_SLOTS:
    void tbtnAddFileClick();
    void tbtnAddDirClick();
    void tbtnRemoveClick();
    void tbtnClearClick();
    void tbtnUpClick();
    void tbtnDownClick();
    void ltvTaskClick();
    void ltvTaskDblClick();
    void ltvTaskKeyDown(int key);
    void ltvTaskResize();
    void ppmTaskPopup();
    // Edit > Undo (Ctrl+Z): puts back the rows of the last Remove or Clear.
    void mniUndoClick();
    // Opens the log window on the first selected row's log.
    void mniShowLogClick();
    // The per-task options in the Output group of the profile panel.
    void vleOutputValidate();
    void vleOutputMouseDown(Qt::MouseButton button, const QPoint &pos);
    void vleOutputClick();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void SetupTaskList();
    // Adds and runs make earlier places meaningless: the undo steps go.
    void ForgetUndo();
    // The add has ended: what waited for it goes on.
    void TaskAddFinished(int added);
    QList<AfterAdd> FAfterAdd;
    // Once the preferences are in: the restored list's run comes back, what the lists' cut-off
    // conversions left goes, and the queue file follows the run from then on.
    void TakeBackQueueRun();

    // ---- Conversion (convert/) ----
public:
    // The batch run: its state (RunState, lengths, timer counts) and the current transcoder.
    TConversionRun *ConversionRun = nullptr;
    // What Start hands the run now: the profile and what the panel shows, the output extension,
    // the General settings.
    ConversionRequest RunRequest() const;
public Q_SLOTS:
    void tbtnStartClick();
    void tbtnStopClick();
    void timerTimeTimer();
private:
    void SetUpConversion();

    // ---- Preview (preview/) ----
public:
    TPreviewPanel *Preview = nullptr;
public Q_SLOTS:
    // Plays the selected row's file in the preview (the list's double-click and "Open").
    void OpenPreview();

    // ---- Desktop (platform/) ----
public:
    // Keeps the system awake during a run and tells an unwatched end.
    RunDesktopHooks RunHooks;
public Q_SLOTS:
    // Inputs handed over by a later start of the program: its command line, with relative paths
    // (also those inside a list file) taken from workingDirectory. The window comes to the front;
    // during a run the inputs wait for its end.
    void OpenOfferedInputs(const QString &workingDirectory, const QStringList &arguments);
private:
    void SetUpDesktop();
    // The run's start and end as the run reports them.
    void RunStarting();
    void RunTaskFinished(int row, JobOutcome outcome);
    void RunOver();
    void RunEnding();
    void AddOfferedInputs();
    QStringList FOfferedInputs;

    // ---- Settings (settings/) ----
public:
    // The Settings dialog; its General page holds the live General settings.
    TSettingForm *SettingForm = nullptr;
    // The controls and handlers the preferences and the Settings dialog use.
    MainWindowLink SettingsLink();

Q_SIGNALS:
    // Emitted once the main window has been shown the first time and loaded its preferences.
    void preferencesLoaded();
    // Emitted as the main window starts to close, before the run stops and the preferences are saved.
    void closing();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate(const QStringList &arguments);
    void FormShow();
    void FormClose();
    void BuildToolbar();
    static void SetTextColour(QWidget *widget, const QColor &colour);
    static void PaintHeaderText(QHeaderView *header);
    void BuildProfileColumn();
    void BuildMainPanel();
    void BuildBottomBar();
    void BuildWelcomePanel();
    void ReadProfileList();
    void ReportMissingTranscoder();
    void ReportUnusableConfigFolder();
    QToolButton *AddToolButton(const QString &name, const QString &hint, const QString &themeIcon, int image);

    Services &FServices;
    bool FShownOnce = false;
    // Closed and not shown again since: an add that the close cut short says nothing more.
    bool FClosed = false;
    // The files the command line names, read at start-up and added once the window is shown.
    InputSelection FCommandLineInputs;
};
