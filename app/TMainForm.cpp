#include "app/TMainForm.h"

#include "app/HelpDocument.h"
#include "app/MakerInfo.h"
#include "app/TAboutForm.h"
#include "app/TConversionRun.h"
#include "app/TSplitterPanel.h"
#include "convert/ConversionOutput.h"
#include "platform/OutputFolderPicker.h"
#include "preview/TPreviewPanel.h"
#include "convert/HardwareEncoderCheck.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TSizeForm.h"
#include "profiles/TTargetSizeForm.h"
#include "platform/RunGuarded.h"
#include "settings/Preferences.h"
#include "settings/TSettingForm.h"
#include "storage/TNewInifile.h"
#include "tasks/TaskAdder.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskQueueFile.h"
#include "tasks/TaskQueueKeeper.h"

#include "TessivoVersion.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <memory>

TMainForm::TMainForm(const QString &programFolder, Services &services, const QStringList &arguments,
                     QWidget *parent)
    : TMainForm(StorageLocations::BesideProgram(programFolder), services, arguments, parent)
{
}

TMainForm::TMainForm(const StorageLocations &locations, Services &services, const QStringList &arguments,
                     QWidget *parent)
    : QMainWindow(parent)
    , ProgramFolder(locations.ProgramFolder)
    , Locations(locations)
    , RunHooks(services.sleep, services.notifier)
    , FServices(services)
{
    setObjectName(QStringLiteral("MainForm"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    resize(798, 539);

    BuildToolbar();
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("panClient"));
    auto *row = new QHBoxLayout(central);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    BuildMainPanel();
    row->addWidget(panMain, 1);
    panSplitter = new TSplitterPanel(central);
    row->addWidget(panSplitter);
    BuildProfileColumn();
    SetUpProfilePanel();
    row->addWidget(panProfile);
    setCentralWidget(central);

    timerTime = new QTimer(this);
    timerTime->setObjectName(QStringLiteral("timerTime"));
    timerTime->setInterval(1000);

    connect(panSplitter, &TSplitterPanel::mouseMoved, this,
            Guarded(FServices.messages, this, &TMainForm::panSplitterMouseMove));

    // The user's folders exist before anything is kept there: the queue's lock comes first.
    Locations.Prepare();
    ReportUnusableConfigFolder();
    SetupTaskList();
    FormCreate(arguments);

    AboutForm = new TAboutForm(this, FServices);
    SettingForm = new TSettingForm(Locations, FServices, SettingsLink());
    SetUpSizeForm();
    SetUpTargetSizeForm();
    SetUpConversion();
    SetUpDesktop();

    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TMainForm::~TMainForm()
{
    // Before the list goes: the keeper follows it.
    delete TaskQueue;
    TaskQueue = nullptr;
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The rules follow panMain's own size, known only once the layouts have placed it.
    if (watched == panMain && event->type() == QEvent::Resize)
        FormResize();
    if (watched == ltvTask->header() && event->type() == QEvent::PaletteChange)
        PaintHeaderText(ltvTask->header());
    if (watched == labLink) {
        if (event->type() == QEvent::MouseButtonPress) {
            SetTextColour(labLink, QColor(128, 165, 253));
        } else if (event->type() == QEvent::MouseButtonRelease) {
            SetTextColour(labLink, QColor(194, 194, 194));
            // Any button changes the colour; only a left click counts as a click.
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && labLink->rect().contains(mouse->position().toPoint()))
                RunGuarded(FServices.messages, this, [this] { labLinkClick(); });
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TMainForm::FormCreate(const QStringList &arguments)
{
    // 1 and 2: the program folder and the transcoder beside it; outputs go to the default folder.
    edtOutputdir->setText(Locations.DefaultOutputFolder);
    TranscoderPath = Locations.TranscoderPath();
    ProfilePanel->SetEncoderCheck(HardwareEncoderCheck::shared(), TranscoderPath);
    ReportMissingTranscoder();
    // 4: the version text; closing the file creates it when it is missing. A file that cannot
    // be read or written is reported and start-up goes on with the default.
    VersionText = QStringLiteral(TESSIVO_VERSION);
    bool keepTaskList = false;
    RunGuarded(FServices.messages, this, [&] {
        std::unique_ptr<TNewInifile> ini(new TNewInifile(Locations.PreferencesPath()));
        VersionText = ini->ReadString(QStringLiteral("Main"), QStringLiteral("Version"), VersionText);
        keepTaskList = ReadKeepTaskList(*ini);
        if (Locations.KeepsPreferences())
            TNewInifile::SaveAndFree(ini.release());
    });
    // 5 and 6.
    HelpFilePath = ProgramFolder + QStringLiteral("Brevlin.chm");
    setWindowTitle(MakerInfo::ProductName + QStringLiteral(" V") + VersionText);
    labProgramName->setText(MakerInfo::ProductName);
    labProgramName->adjustSize();
    labLink->setText(MakerInfo::MakerName + QStringLiteral("  ") + MakerInfo::WebAddress);
    labLink->setAccessibleName(labLink->text());
    labLink->adjustSize();
    // 7 to 9: extensions, mask and the open dialog's filter.
    SupportedExtensions = SupportedInputExtensions();
    FileMask = FileMaskOf(SupportedExtensions);
    QList<FileFilter> body;
    for (const QString &ext : std::as_const(SupportedExtensions))
        body.append({ext.mid(1).toUpper() + tr(" Files (*") + ext + QStringLiteral(")"), QStringLiteral("*") + ext});
    OpenDialogFilter = {{tr("All Support Files(") + FileMask + QStringLiteral(")"), FileMask}};
    OpenDialogFilter += body;
    OpenDialogFilter.append({tr("All Files (*.*)"), QStringLiteral("*.*")});
    // 10.
    ReadProfileList();
    // The list kept from the last time comes first; the command line's inputs follow it.
    RunGuarded(FServices.messages, this, [&] {
        if (TaskQueue->Restore(keepTaskList) > 0)
            panbg->hide();
    });
    // 11: the command-line inputs are read now (a list file that cannot be read is reported and
    // start-up goes on with an empty list) and probed once the window is up. The welcome panel
    // goes now, as it would for rows added before the first show.
    RunGuarded(FServices.messages, this, [&] {
        if (arguments.isEmpty())
            return;
        // A list file names the inputs one a line; the other arguments are then not looked at.
        FCommandLineInputs = SelectInputFiles(InputEntries(arguments), SupportedExtensions, FileMask);
        if (!FCommandLineInputs.files.isEmpty())
            panbg->hide();
    });
    // 12: drops are accepted (handled with the task list).
    setAcceptDrops(true);
    // 13 and 14.
    panBottomCenter->setFixedWidth(607);
    panBottomLeft->setFixedWidth(607);
    panBottomLeft->hide();
    ltvTask->setColumnWidth(0, 260);
    ltvTask->setColumnWidth(1, 90);
    ltvTask->setColumnWidth(2, 80);
    ltvTask->setColumnWidth(3, 100);
    SetListCommandsEnabled(Tasks->count() > 0);
    tbtnStop->setEnabled(false);
}

void TMainForm::ReportUnusableConfigFolder()
{
    // Said once here, with the system's reason: the preferences are not written back after it.
    if (Locations.KeepsPreferences())
        return;
    FServices.messages.error(this, tr("Cannot create file \"%1\". %2. Settings changed now are not kept.")
                                       .arg(Locations.PreferencesPath(), Locations.ConfigFolderProblem));
}

void TMainForm::ReportMissingTranscoder()
{
    // Said once here: without it every probe and every conversion fails.
    const QFileInfo transcoder(TranscoderPath);
    if (transcoder.isFile() && transcoder.isExecutable())
        return;
    FServices.messages.information(
        this, tr("Transcoder"),
        tr("The transcoder \"%1\" is missing or cannot be run. Install ffmpeg (apt-get install ffmpeg) "
                       "and link it there; until then files are added without their length and size, and "
                       "nothing can be converted.")
            .arg(TranscoderPath));
}

void TMainForm::ReadProfileList()
{
    cmbProfile->addItems(ProfileNames(Locations));
    cmbProfile->setCurrentIndex(-1);
}

void TMainForm::RefreshProfileList()
{
    const QString chosen = cmbProfile->currentIndex() >= 0 ? cmbProfile->currentText() : QString();
    cmbProfile->clear();
    ReadProfileList();
    if (!chosen.isEmpty())
        cmbProfile->setCurrentIndex(cmbProfile->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
    SettingForm->CopyProfileList();
}

void TMainForm::AddCommandLineInputs()
{
    if (FCommandLineInputs.files.isEmpty() && FCommandLineInputs.skipped.isEmpty())
        return;
    const InputSelection selection = std::exchange(FCommandLineInputs, {});
    RunGuarded(FServices.messages, this, [&] {
        // No profile counts as shown for these rows: they keep the empty output extension.
        AddSelection(selection, QString(), [this] {
            if (Tasks->count() > 0)
                SetListCommandsEnabled(true);
        });
    });
}

void TMainForm::CompleteStartup()
{
    AddCommandLineInputs();
    while (TaskAdding->IsAdding())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    FClosed = false;
    if (!FShownOnce) {
        FShownOnce = true;
        RunGuarded(FServices.messages, this, [this] { FormShow(); });
        // Probing starts once the window is on its way to the screen; the rows fill in as
        // the probes end.
        if (!FCommandLineInputs.files.isEmpty() || !FCommandLineInputs.skipped.isEmpty())
            QTimer::singleShot(0, this, &TMainForm::AddCommandLineInputs);
    }
}

void TMainForm::FormShow()
{
    LoadPreferences(Locations, SettingsLink());
    // A run cut off by a crash or a kill left its unfinished output behind: it goes now, not
    // only when the next run writes to this folder.
    RemoveStaleTemporaryFiles(edtOutputdir->text());
    TakeBackQueueRun();
    Q_EMIT preferencesLoaded();
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // An add still probing stops here; the rows it added stay and are kept below.
    FClosed = true;
    TaskAdding->Cancel();
    emit closing();
    // A run going on is stopped first: no transcoder outlives the window.
    RunHooks.WindowClosing();
    ConversionRun->MainWindowClosing();
    RunGuarded(FServices.messages, this, [this] { FormClose(); });
    RunGuarded(FServices.messages, this, [this] { TaskQueue->Finish(SettingForm->General().keepTaskList); });
    QMainWindow::closeEvent(event);
}

void TMainForm::FormClose()
{
    SavePreferences(Locations, SettingsLink(), SettingForm->General());
}

void TMainForm::FormResize()
{
    const int width = panMain->width();
    panBottomCenter->setFixedWidth(width);
    panBottomLeft->setFixedWidth(width);
    bbtnSetting->move(panBottomCenter->width() - 90, bbtnSetting->y());
    cmbProfile->resize(bbtnSetting->x() - 83, cmbProfile->height());
    bbtnOpen->move(panBottomCenter->width() - 90, bbtnOpen->y());
    bbtnBrowser->move(bbtnOpen->x() - 85, bbtnBrowser->y());
    edtOutputdir->resize(bbtnBrowser->x() - 83, edtOutputdir->height());
    labCurProgress->move(panBottomLeft->width() - 27, labCurProgress->y());
    pgbCurrent->resize(labCurProgress->x() - 123, pgbCurrent->height());
    labTotalProgress->move(panBottomLeft->width() - 27, labTotalProgress->y());
    pgbTotal->resize(labTotalProgress->x() - 123, pgbTotal->height());
    // The times keep to the right edge, so the file name gets the room that is left.
    const QFontMetrics metrics(labElapsed->font());
    const int timeWidth = metrics.horizontalAdvance(QStringLiteral("000:00:00")) + 2;
    labRemaining->setGeometry(panBottomLeft->width() - 8 - timeWidth, labRemaining->y(), timeWidth, labRemaining->height());
    labTimeRemaining->move(labRemaining->x() - labTimeRemaining->width() - 4, labTimeRemaining->y());
    labElapsed->setGeometry(labTimeRemaining->x() - 12 - timeWidth, labElapsed->y(), timeWidth, labElapsed->height());
    labTimeElapsed->move(labElapsed->x() - labTimeElapsed->width() - 4, labTimeElapsed->y());
    labConvertingFile->setFixedWidth(std::max(0, labTimeElapsed->x() - labConvertingFile->x() - 8));
}

void TMainForm::panSplitterMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int x)
{
    if (buttons != Qt::LeftButton || modifiers != Qt::NoModifier || x == 0)
        return;
    panProfile->setFixedWidth(std::max(0, panProfile->width() - x + 5));
    // The layouts place the panels at once; panMain's resize runs the layout rules.
    centralWidget()->layout()->activate();
}

void TMainForm::SetInputEnabled(bool enabled)
{
    // The secondary windows are children of the main window, so the window itself stays enabled.
    centralWidget()->setEnabled(enabled);
    Toolbar1->setEnabled(enabled);
}

bool TMainForm::InputEnabled() const
{
    return centralWidget()->isEnabled() && Toolbar1->isEnabled();
}

void TMainForm::SetListCommandsEnabled(bool enabled)
{
    tbtnUp->setEnabled(enabled);
    tbtnDown->setEnabled(enabled);
    tbtnRemove->setEnabled(enabled);
    tbtnClear->setEnabled(enabled);
    tbtnStart->setEnabled(enabled);
}

void TMainForm::DisableCommands()
{
    // A run starts with the preview stopped; the preview buttons stay usable during the run.
    Preview->sbtnStopClick();
    for (QToolButton *b : {tbtnAddFile, tbtnAddDir, tbtnUp, tbtnDown, tbtnRemove, tbtnClear, tbtnStart, tbtnSetting})
        b->setEnabled(false);
    tbtnStop->setEnabled(true);
    ltvTask->setEnabled(false);
    panSplitter->setEnabled(false);
    gpbProfile->setEnabled(false);
}

void TMainForm::EnableCommands()
{
    for (QToolButton *b : {tbtnAddFile, tbtnAddDir, tbtnUp, tbtnDown, tbtnRemove, tbtnClear, tbtnStart, tbtnSetting})
        b->setEnabled(true);
    tbtnStop->setEnabled(false);
    ltvTask->setEnabled(true);
    panSplitter->setEnabled(true);
    gpbProfile->setEnabled(true);
}

void TMainForm::tbtnSettingClick()
{
    SettingForm->show();
    SettingForm->raise();
    SettingForm->pgcSetting->setCurrentWidget(SettingForm->TabSheet1);
}

void TMainForm::bbtnSettingClick()
{
    // The page always opens on the main window's profile, read afresh from its file.
    SettingForm->show();
    SettingForm->raise();
    SettingForm->pgcSetting->setCurrentWidget(SettingForm->TabSheet2);
    SettingForm->cmbProfile->setCurrentIndex(cmbProfile->currentIndex());
    SettingForm->cmbProfileChange();
}

void TMainForm::cmbProfileChange()
{
    ProfilePanel->ShowProfile(ProfilePath(Locations, cmbProfile->currentText()));
}

void TMainForm::bbtnBrowserClick()
{
    const QString folder = BrowseOutputFolder(this, FServices);
    if (!folder.isEmpty())
        edtOutputdir->setText(folder);
}

void TMainForm::bbtnOpenClick()
{
    if (QFileInfo(edtOutputdir->text()).isDir())
        FServices.desktop.open(edtOutputdir->text());
}

void TMainForm::tbtnAboutClick()
{
    AboutForm->show();
}

void TMainForm::tbtnHelpClick()
{
    FServices.desktop.open(HelpDocument(ProgramFolder, HelpFilePath));
}

void TMainForm::labLinkClick()
{
    FServices.desktop.open(MakerInfo::WebAddress);
}

// ---- Profile detail panel (profiles/) ----

void TMainForm::SetUpProfilePanel()
{
    ProfilePanel = new TProfilePanel(TProfilePanel::Kind::DetailPanel, gpbProfile);
    gpbProfile->layout()->addWidget(ProfilePanel);
    connect(ProfilePanel, &TProfilePanel::OutputExtensionChanged, this,
            [this](const QString &extension) { OutputExtension = extension; });
}

void TMainForm::SetUpSizeForm()
{
    SizeForm = new TSizeForm(this, ProfilePanel->vleVideo, FServices.messages,
                             [this](bool enabled) { SetInputEnabled(enabled); });
    // Shown without waiting: the code that chose "Custom Size" goes on.
    connect(ProfilePanel, &TProfilePanel::CustomSizeRequested, SizeForm, Guarded(FServices.messages, this, [this] {
                SizeForm->show();
                SizeForm->raise();
                SizeForm->activateWindow();
            }));
}

void TMainForm::SetUpTargetSizeForm()
{
    TargetSizeForm = new TTargetSizeForm(this, ProfilePanel->vleVideo, [this](bool enabled) { SetInputEnabled(enabled); });
    connect(ProfilePanel, &TProfilePanel::TargetSizeRequested, TargetSizeForm,
            Guarded(FServices.messages, this, [this] {
                TargetSizeForm->show();
                TargetSizeForm->raise();
                TargetSizeForm->activateWindow();
            }));
}

// ---- Task list (tasks/) ----

void TMainForm::SetUpConversion()
{
    TConversionView view;
    view.owner = this;
    view.ltvTask = ltvTask;
    view.edtOutputdir = edtOutputdir;
    view.labConvertingFile = labConvertingFile;
    view.labElapsed = labElapsed;
    view.labRemaining = labRemaining;
    view.pgbCurrent = pgbCurrent;
    view.labCurProgress = labCurProgress;
    view.pgbTotal = pgbTotal;
    view.labTotalProgress = labTotalProgress;
    view.panBottomCenter = panBottomCenter;
    view.panBottomLeft = panBottomLeft;
    view.timerTime = timerTime;
    ConversionRun = new TConversionRun(view, FServices, this);
    connect(ConversionRun, &TConversionRun::runStarting, this, Guarded(FServices.messages, this, [this] {
                DisableCommands();
                RunStarting();
            }));
    connect(ConversionRun, &TConversionRun::runIdle, this, Guarded(FServices.messages, this, [this] {
                EnableCommands();
                RunEnding();
            }));
    connect(ConversionRun, &TConversionRun::taskFinished, this,
            Guarded(FServices.messages, this, &TMainForm::RunTaskFinished));
    connect(ConversionRun, &TConversionRun::runOver, this, Guarded(FServices.messages, this, &TMainForm::RunOver));
    connect(ConversionRun, &TConversionRun::closeRequested, this, &QWidget::close);
    connect(tbtnStart, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnStartClick));
    connect(tbtnStop, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnStopClick));
    connect(timerTime, &QTimer::timeout, this, Guarded(FServices.messages, this, &TMainForm::timerTimeTimer));
}

void TMainForm::tbtnStartClick()
{
    RunGuarded(FServices.messages, this, [this] { ConversionRun->tbtnStartClick(RunRequest()); });
}

ConversionRequest TMainForm::RunRequest() const
{
    ConversionRequest request;
    request.transcoderPath = TranscoderPath;
    request.profilePath = ProfilePath(Locations, cmbProfile->currentText());
    request.profile = ProfilePanel->Choices();
    request.outputExtension = OutputExtension;
    request.general = SettingForm->General();
    return request;
}

void TMainForm::tbtnStopClick()
{
    ConversionRun->tbtnStopClick();
}

void TMainForm::timerTimeTimer()
{
    ConversionRun->timerTimeTimer();
}

// ---- Preview (preview/) ----

void TMainForm::OpenPreview()
{
    Preview->OpenPreview();
}

// ---- Settings (settings/) ----

MainWindowLink TMainForm::SettingsLink()
{
    return {this, cmbProfile, edtOutputdir, [this] { cmbProfileChange(); }, [this] { RefreshProfileList(); },
            [this](bool enabled) { SetInputEnabled(enabled); }};
}
