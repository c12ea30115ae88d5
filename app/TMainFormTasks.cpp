// The main window's task list: adding inputs, list commands, options of the selected task.
#include "app/TMainForm.h"

#include "convert/ConversionOutput.h"
#include "platform/ByteFileNames.h"
#include "platform/OwnedMessages.h"
#include "platform/RunGuarded.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "settings/TSettingForm.h"
#include "tasks/TLogForm.h"
#include "tasks/TaskAddProgress.h"
#include "tasks/TaskAdder.h"
#include "tasks/TaskListCommands.h"
#include "tasks/TaskListEvents.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskLog.h"
#include "tasks/TaskOptions.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskQueueKeeper.h"
#include "tasks/TaskRecordIO.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

#include <memory>
#include <utility>

// Wires the list, its context menu, the list buttons and the output-options editor, then creates
// the log window and the queue keeper. It uses Tasks, ltvTask, ppmTask, the tbtn buttons and
// ProfilePanel, so all of these must already exist.
void TMainForm::SetupTaskList()
{
    TaskAdding = new TaskAdder(Tasks, this);
    TaskAddingProgress = new TaskAddProgress(TaskAdding, this, this);
    // The adder reports how many rows it put in; TaskAddFinished then runs every step that was
    // waiting on the add.
    connect(TaskAdding, &TaskAdder::finished, this, [this](int added) { TaskAddFinished(added); });
    ltvTaskEvents = new TaskListEvents(ltvTask);
    connect(ltvTaskEvents, &TaskListEvents::clicked, this, Guarded(FServices.messages, this, &TMainForm::ltvTaskClick));
    connect(ltvTaskEvents, &TaskListEvents::resized, this,
            Guarded(FServices.messages, this, &TMainForm::ltvTaskResize));
    connect(ltvTaskEvents, &TaskListEvents::deletePressed, this,
            Guarded(FServices.messages, this, [this] { ltvTaskKeyDown(Qt::Key_Delete); }));
    connect(ltvTaskEvents, &TaskListEvents::backspacePressed, this,
            Guarded(FServices.messages, this, [this] { ltvTaskKeyDown(Qt::Key_Backspace); }));
    connect(ltvTask, &QAbstractItemView::doubleClicked, this,
            Guarded(FServices.messages, this, &TMainForm::ltvTaskDblClick));

    // Shares the double-click handler, which opens the preview only when something is selected.
    mniOpen = ppmTask->addAction(tr("Open"), this,
                                 Guarded(FServices.messages, this, &TMainForm::ltvTaskDblClick));
    mniOpen->setObjectName(QStringLiteral("mniOpen"));
    mniShowLog = ppmTask->addAction(tr("Show Log"), this,
                                    Guarded(FServices.messages, this, &TMainForm::mniShowLogClick));
    mniShowLog->setObjectName(QStringLiteral("mniShowLog"));
    ppmTask->addSeparator();
    mniAddFiles = ppmTask->addAction(tr("Add Files..."), this,
                                     Guarded(FServices.messages, this, &TMainForm::tbtnAddFileClick));
    mniAddFiles->setObjectName(QStringLiteral("mniAddFiles"));
    mniAddDir = ppmTask->addAction(tr("Add Directorys..."), this,
                                   Guarded(FServices.messages, this, &TMainForm::tbtnAddDirClick));
    mniAddDir->setObjectName(QStringLiteral("mniAddDir"));
    ppmTask->addSeparator();
    mniRemove = ppmTask->addAction(tr("Remove"), this,
                                   Guarded(FServices.messages, this, &TMainForm::tbtnRemoveClick));
    mniRemove->setObjectName(QStringLiteral("mniRemove"));
    mniClear = ppmTask->addAction(tr("Clear"), this,
                                  Guarded(FServices.messages, this, &TMainForm::tbtnClearClick));
    mniClear->setObjectName(QStringLiteral("mniClear"));
    mniUndo = ppmTask->addAction(tr("Undo"), this,
                                 Guarded(FServices.messages, this, &TMainForm::mniUndoClick));
    mniUndo->setObjectName(QStringLiteral("mniUndo"));
    // Ctrl+Z in the list; an edit box keeps its own.
    mniUndo->setShortcut(QKeySequence::Undo);
    mniUndo->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    mniUndo->setEnabled(false);
    // Added to the list itself so its shortcut works there. It stays disabled until a remove or
    // clear leaves something to undo.
    ltvTask->addAction(mniUndo);
    // Enabled states are refreshed each time the menu opens, not kept up to date continuously.
    connect(ppmTask, &QMenu::aboutToShow, this, Guarded(FServices.messages, this, &TMainForm::ppmTaskPopup));
    connect(ltvTask, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { ppmTask->popup(ltvTask->viewport()->mapToGlobal(pos)); });

    connect(tbtnAddFile, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnAddFileClick));
    connect(tbtnAddDir, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnAddDirClick));
    connect(tbtnUp, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnUpClick));
    connect(tbtnDown, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnDownClick));
    connect(tbtnRemove, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnRemoveClick));
    connect(tbtnClear, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnClearClick));

    TValueListEditor *vleOutput = ProfilePanel->vleOutput;
    connect(vleOutput, &TValueListEditor::Validate, this,
            Guarded(FServices.messages, this, &TMainForm::vleOutputValidate));
    connect(vleOutput, &TValueListEditor::MouseDown, this,
            Guarded(FServices.messages, this, &TMainForm::vleOutputMouseDown));
    connect(vleOutput, &TValueListEditor::Click, this, Guarded(FServices.messages, this, &TMainForm::vleOutputClick));

    LogForm = new TLogForm(this);
    // The queue file lives beside the preferences path. The keeper works on Tasks and reports its
    // messages through the window.
    TaskQueue = new TaskQueueKeeper(Tasks, TaskQueueFile::PathBeside(Locations.PreferencesPath()),
                                    std::make_unique<OwnedMessages>(FServices.messages, this), this);
}

// Called when a run starts and after any add that put in rows, so Undo only reaches back to
// removals made since then.
void TMainForm::ForgetUndo()
{
    TaskUndo.Clear();
    mniUndo->setEnabled(false);
}

// Gives the queue keeper a snapshot of the run settings as they are now. With no profile chosen
// (index -1), Profile is empty.
TaskQueueRun TMainForm::QueueRun() const
{
    TaskQueueRun run;
    run.Profile = cmbProfile->currentIndex() >= 0 ? cmbProfile->currentText() : QString();
    run.OutputFolder = edtOutputdir->text();
    const GeneralSettings &general = SettingForm->General();
    run.Rename = general.rename();
    run.Simultaneous = general.simultaneous;
    run.OpenDir = general.openDir;
    run.Exit = general.exit;
    run.TurnOff = general.turnOff;
    run.KeepInputDate = general.keepInputDate;
    return run;
}

// Restores the last session's settings first, and only then installs the run source and connects
// the change signals. Because of this order, the restoring writes below do not send RunChanged.
void TMainForm::TakeBackQueueRun()
{
    // Every folder the lists of the last time write to, whichever run they belong to.
    for (const QString &folder : TaskQueue->LeftOutputFolders(edtOutputdir->text()))
        RemoveStaleTemporaryFiles(folder);
    if (const std::optional<TaskQueueRun> run = TaskQueue->RestoredRun()) {
        // A profile that is gone, or a setting that could not be read, leaves the window's own.
        const int profile = run->has(QueueRunKey::Profile)
                                ? cmbProfile->findText(run->Profile, Qt::MatchExactly | Qt::MatchCaseSensitive)
                                : -1;
        // setCurrentIndex does not emit activated, so the profile's change handler is called by
        // hand. It is skipped when the profile is already current.
        if (profile >= 0 && profile != cmbProfile->currentIndex()) {
            cmbProfile->setCurrentIndex(profile);
            cmbProfileChange();
        }
        if (run->has(QueueRunKey::OutputPath))
            edtOutputdir->setText(run->OutputFolder);
        GeneralSettings general = SettingForm->General();
        if (run->has(QueueRunKey::Overwrite))
            general.overwrite = !run->Rename;
        if (run->has(QueueRunKey::Simultaneous))
            general.simultaneous = run->Simultaneous;
        if (run->has(QueueRunKey::OpenDir))
            general.openDir = run->OpenDir;
        if (run->has(QueueRunKey::Exit))
            general.exit = run->Exit;
        if (run->has(QueueRunKey::TurnOff))
            general.turnOff = run->TurnOff;
        if (run->has(QueueRunKey::KeepInputDate))
            general.keepInputDate = run->KeepInputDate;
        SettingForm->SetGeneral(general);
    }
    // The lambda reads the widgets each time the keeper asks, so it always gets the current
    // values.
    TaskQueue->SetRunSource([this] { return QueueRun(); });
    connect(cmbProfile, &QComboBox::currentIndexChanged, TaskQueue, &TaskQueueKeeper::RunChanged);
    connect(edtOutputdir, &QLineEdit::textChanged, TaskQueue, &TaskQueueKeeper::RunChanged);
    connect(SettingForm, &TSettingForm::GeneralChanged, TaskQueue, &TaskQueueKeeper::RunChanged);
}

void TMainForm::AddTaskFile(const QString &path)
{
    AddTaskFiles({path});
}

void TMainForm::AddTaskFolder(const QString &folder, AfterAdd then)
{
    // An empty folder gives an empty list, which still runs then, as AddTaskFiles does for no
    // paths.
    AddTaskFiles(FolderInputFiles(folder, FileMask), std::move(then));
}

void TMainForm::AddTaskFiles(const QStringList &paths, AfterAdd then)
{
    AddTaskFiles(paths, OutputExtension, std::move(then));
}

// Queues then in FAfterAdd, where it runs when the adder finishes. With no paths and no add in
// progress, it runs at once through TaskAddFinished(0). If an add is in progress, it waits for
// that add's end.
void TMainForm::AddTaskFiles(const QStringList &paths, const QString &outputExtension, AfterAdd then)
{
    if (then)
        FAfterAdd << std::move(then);
    if (paths.isEmpty()) {
        if (!TaskAdding->IsAdding())
            TaskAddFinished(0);
        return;
    }
    // The welcome panel goes for good once a file is offered, added or not.
    panbg->hide();
    // Copied on every add, so the adder always uses the window's current transcoder path.
    TaskAdding->TranscoderPath = TranscoderPath;
    TaskAdding->AddFiles(paths, outputExtension);
}

void TMainForm::TaskAddFinished(int added)
{
    // An add that put in rows clears the undo history; an add of zero rows keeps it.
    if (added > 0)
        ForgetUndo();
    // One that starts another add leaves its own steps for that add's end.
    const QList<AfterAdd> waiting = std::exchange(FAfterAdd, {});
    for (const AfterAdd &then : waiting)
        RunGuarded(FServices.messages, this, then);
}

void TMainForm::AddInputs(const QStringList &entries, AfterAdd then)
{
    // SelectInputFiles splits the entries into the files to add and those skipped, by the
    // supported extensions and the file mask.
    AddSelection(SelectInputFiles(entries, SupportedExtensions, FileMask), OutputExtension, std::move(then));
}

void TMainForm::AddSelection(const InputSelection &selection, const QString &outputExtension, AfterAdd then)
{
    // Wraps the caller's step so that the skipped-files message comes before it.
    AddTaskFiles(selection.files, outputExtension, [this, skipped = selection.skipped, then = std::move(then)] {
        // What was named or dropped but not added is said once, at the end; not by a window that
        // closed meanwhile, whose box would hold its end up.
        if (!skipped.isEmpty() && !FClosed)
            FServices.messages.information(this, tr("Files Not Added"), SkippedInputsText(skipped));
        if (then)
            then();
    });
}

// Blanks the three option rows. vleOutputMouseDown takes an empty NewFilename to mean that no task
// is shown.
void TMainForm::EmptyTaskOptions()
{
    TValueListEditor *vleOutput = ProfilePanel->vleOutput;
    TProfilePanel::SetRowValue(vleOutput, TaskOptionKeys::NewFilename, QString());
    TProfilePanel::SetRowValue(vleOutput, TaskOptionKeys::StartTime, QString());
    TProfilePanel::SetRowValue(vleOutput, TaskOptionKeys::EndTime, QString());
}

void TMainForm::tbtnAddFileClick()
{
    const QStringList chosen = FServices.dialogs.openFiles(this, OpenDialogFilter);
    QStringList ordered;
    if (!chosen.isEmpty()) {
        // The dialog's first file is added last.
        ordered = chosen.mid(1);
        ordered << chosen.first();
    }
    AddTaskFiles(ordered, [this] {
        // When the list holds exactly one task, that task is selected and its options are shown.
        if (Tasks->count() == 1) {
            ltvTask->setCurrentRow(0);
            ltvTaskClick();
        }
        ltvTask->setFocus();
        if (Tasks->count() > 0)
            SetListCommandsEnabled(true);
    });
}

void TMainForm::tbtnAddDirClick()
{
    QString folder;
    const bool chosen =
        FServices.dialogs.SelectFolder(this, tr("Add a directory to the Task List"), QString(), folder);
    const AfterAdd then = [this] {
        ltvTask->setFocus();
        if (Tasks->count() > 0)
            SetListCommandsEnabled(true);
    };
    // Even when no folder is chosen, an empty add still runs then, so focus returns to the list.
    if (chosen)
        AddTaskFolder(folder, then);
    else
        AddTaskFiles({}, then);
}

void TMainForm::tbtnRemoveClick()
{
    TakenTaskRows taken;
    RemoveSelectedTasks(Tasks, ltvTask->selectionModel(), &taken);
    // The removed rows go onto the undo stack, and Undo is enabled if anything can be taken back.
    TaskUndo.Push(taken);
    mniUndo->setEnabled(TaskUndo.CanUndo());
    // The options shown may belong to a task that is now gone.
    EmptyTaskOptions();
    if (Tasks->count() == 0)
        SetListCommandsEnabled(false);
}

void TMainForm::tbtnClearClick()
{
    TakenTaskRows taken;
    // Like remove, but takes every row, so the list commands are turned off.
    ClearTasks(Tasks, &taken);
    TaskUndo.Push(taken);
    mniUndo->setEnabled(TaskUndo.CanUndo());
    EmptyTaskOptions();
    SetListCommandsEnabled(false);
}

void TMainForm::tbtnUpClick()
{
    MoveSelectedTasksUp(Tasks, ltvTask->selectionModel());
}

void TMainForm::tbtnDownClick()
{
    MoveSelectedTasksDown(Tasks, ltvTask->selectionModel());
}

int TMainForm::FirstSelectedTask() const
{
    // Gives -1 when nothing is selected, which ltvTaskClick and vleOutputValidate check for.
    return ltvTask->firstSelectedRow();
}

void TMainForm::ltvTaskClick()
{
    const int row = FirstSelectedTask();
    if (row < 0) {
        EmptyTaskOptions();
        return;
    }
    ltvItemData record;
    // Reads the whole record; ShownTaskOptions formats the three texts using OutputExtension.
    ReadTaskRecord(Tasks, row, TaskField::All, record);
    const TaskOptionTexts shown = ShownTaskOptions(record, OutputExtension);
    TValueListEditor *vleOutput = ProfilePanel->vleOutput;
    TProfilePanel::SetRowValue(vleOutput, TaskOptionKeys::NewFilename, shown.newFilename);
    TProfilePanel::SetRowValue(vleOutput, TaskOptionKeys::StartTime, shown.startTime);
    TProfilePanel::SetRowValue(vleOutput, TaskOptionKeys::EndTime, shown.endTime);
}

void TMainForm::vleOutputValidate()
{
    const int row = FirstSelectedTask();
    if (row < 0)
        return;
    ltvItemData record;
    ReadTaskRecord(Tasks, row, TaskField::All, record);
    const TValueListEditor *vleOutput = ProfilePanel->vleOutput;
    // Reads the three edited texts into the record, then writes back only the five fields listed.
    // Other fields stay as they are in the model.
    StoreTaskOptions(record, {TProfilePanel::RowValue(vleOutput, TaskOptionKeys::NewFilename),
                              TProfilePanel::RowValue(vleOutput, TaskOptionKeys::StartTime),
                              TProfilePanel::RowValue(vleOutput, TaskOptionKeys::EndTime)});
    for (int field : {TaskField::OutName, TaskField::OutExt, TaskField::ClipLength, TaskField::StartTime,
                      TaskField::EndTime})
        WriteTaskRecord(Tasks, row, field, record);
}

void TMainForm::vleOutputMouseDown(Qt::MouseButton, const QPoint &pos)
{
    TValueListEditor *vleOutput = ProfilePanel->vleOutput;
    if (!TProfilePanel::RowValue(vleOutput, TaskOptionKeys::NewFilename).isEmpty()) {
        ProfilePanel->RepaintAllGroups();
        return;
    }
    // No task shown: a tip instead of an editor. Like a balloon, it stays with the window
    // under the mouse and shows again whenever the mouse rests there.
    const QPoint global = vleOutput->viewport()->mapToGlobal(pos);
    QWidget *under = QApplication::widgetAt(global);
    // widgetAt can return null, for example over another application's window; the viewport stands
    // in for it.
    if (!under)
        under = vleOutput->viewport();
    const QString tip = tr("<b>Tip:</b><br>Please select a file in Task List.");
    under->setToolTip(tip);
    QToolTip::showText(global, tip, under);
    // Ends editing so that no editor stays open on a row when no task is shown.
    vleOutput->EndEditing();
}

void TMainForm::vleOutputClick()
{
    ProfilePanel->RepaintAllGroups();
}

void TMainForm::ltvTaskDblClick()
{
    if (ltvTask->selectionModel()->hasSelection())
        OpenPreview();
}

void TMainForm::ltvTaskKeyDown(int key)
{
    if (key == Qt::Key_Delete)
        tbtnRemoveClick();
    else if (key == Qt::Key_Backspace)
        tbtnClearClick();
}

void TMainForm::ltvTaskResize()
{
    ltvTaskColumns.Resize(ltvTask);
}

// The add commands are always on. Show Log is on only when TaskLogOf finds a log for the first
// selected row.
void TMainForm::ppmTaskPopup()
{
    const bool selected = ltvTask->selectionModel()->hasSelection();
    mniOpen->setEnabled(selected);
    mniRemove->setEnabled(selected);
    mniClear->setEnabled(Tasks->count() > 0);
    mniAddFiles->setEnabled(true);
    mniAddDir->setEnabled(true);
    TaskLog log;
    mniShowLog->setEnabled(TaskLogOf(Tasks, FirstSelectedTask(), log));
    mniUndo->setEnabled(TaskUndo.CanUndo());
}

void TMainForm::mniUndoClick()
{
    // Does nothing while the list is disabled, and this also covers the Ctrl+Z shortcut. Undo
    // returning false means nothing was restored.
    if (!ltvTask->isEnabled() || !TaskUndo.Undo(Tasks, ltvTask->selectionModel()))
        return;
    mniUndo->setEnabled(TaskUndo.CanUndo());
    if (Tasks->count() > 0)
        SetListCommandsEnabled(true);
}

void TMainForm::mniShowLogClick()
{
    const int row = FirstSelectedTask();
    TaskLog log;
    if (TaskLogOf(Tasks, row, log))
        LogForm->ShowLog(Tasks->text(row, 0), log);
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepts only URL drags, and only while the list is enabled; the drag-move and drop handlers
    // repeat the same check.
    if (ltvTask->isEnabled() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dragMoveEvent(QDragMoveEvent *event)
{
    if (ltvTask->isEnabled() && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent *event)
{
    if (!ltvTask->isEnabled() || !event->mimeData()->hasUrls()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Whole paths, in the drop's order.
    QStringList dropped;
    // From the list's bytes where there is one: a file name that is not UTF-8 is still a file.
    const QString uriList = QStringLiteral("text/uri-list");
    if (event->mimeData()->hasFormat(uriList)) {
        dropped = ByteFileNames::localFilesOfUriList(event->mimeData()->data(uriList));
    } else {
        // Fallback when there is no uri-list: only local-file URLs are taken, and any others are
        // dropped without notice.
        for (const QUrl &url : event->mimeData()->urls()) {
            if (url.isLocalFile())
                dropped << QDir::toNativeSeparators(url.toLocalFile());
        }
    }
    // Dropped files go through the same selection and skipped-files message as offered inputs.
    RunGuarded(FServices.messages, this, [&] {
        AddInputs(dropped, [this] {
            if (Tasks->count() > 0)
                SetListCommandsEnabled(true);
        });
    });
}
