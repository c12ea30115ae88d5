/*
 * Builds the Settings dialog by hand at fixed pixel positions. The General page's controls are
 * mirrored into FGeneral on every change, and the Profiles page edits one profile file through a
 * TProfilePanel. Each control signal on the General page calls TakeGeneralFromPage, which emits
 * GeneralChanged only when the value really differs. SetGeneral fills every control while
 * FSettingGeneral is raised, so the page is taken once, at the end. Showing the dialog takes the
 * main window's input away and copies its output folder in, and hiding it gives the input back. OK
 * saves the General settings, writes the editor into the chosen profile, and closes.
 */
#include "settings/TSettingForm.h"

#include "platform/OutputFolderPicker.h"
#include "platform/RunGuarded.h"
#include "platform/Services.h"
#include "profiles/ProfileFile.h"
#include "profiles/TProfilePanel.h"
#include "settings/ProfileEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Sets the object and accessible names and returns the same widget, so a control is made, named
// and stored in one expression.
template <typename T>
T *Named(T *widget, const QString &name, const QString &accessible)
{
    widget->setObjectName(name);
    widget->setAccessibleName(accessible);
    return widget;
}

QPushButton *MakeButton(QWidget *parent, const QString &name, const QString &caption, const QRect &place)
{
    // The accessible name drops the mnemonic marker: "&Load Default" is read as "Load Default".
    auto *button = Named(new QPushButton(caption, parent), name, QString(caption).remove(QLatin1Char('&')));
    button->setGeometry(place);
    // Enter and Esc press none of the dialog's buttons.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

} // namespace

// Qt::Dialog makes this a separate window over the main window. CustomizeWindowHint with only the
// title and close hints leaves out the minimize and maximize buttons.
TSettingForm::TSettingForm(const StorageLocations &locations, Services &services, const MainWindowLink &main)
    : QWidget(main.window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint
                               | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , FLocations(locations)
    , FServices(services)
    , FMain(main)
{
    setObjectName(QStringLiteral("SettingForm"));
    setWindowTitle(tr("Settings"));
    setAccessibleName(tr("Settings"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    // Every child is placed at absolute coordinates, so the window keeps this one size.
    setFixedSize(391, 498);

    panMain = Named(new QWidget(this), QStringLiteral("panMain"), QString());
    panMain->setGeometry(0, 0, 391, 5);
    pgcSetting = Named(new QTabWidget(this), QStringLiteral("pgcSetting"), tr("Settings"));
    // The tabs start below the 5-pixel panMain strip.
    pgcSetting->setGeometry(0, 5, 391, 442);
    TabSheet1 = Named(new QWidget, QStringLiteral("TabSheet1"), tr("General"));
    TabSheet2 = Named(new QWidget, QStringLiteral("TabSheet2"), tr("Profiles"));
    pgcSetting->addTab(TabSheet1, tr("     General     "));
    pgcSetting->addTab(TabSheet2, tr("     Profiles     "));
    // Both pages must exist before FormCreate runs at the end of the constructor, because it fills
    // cmbProfile and the General controls.
    BuildGeneralPage();
    BuildProfilesPage();
    pgcSetting->setCurrentWidget(TabSheet1);

    btnDefault = MakeButton(this, QStringLiteral("btnDefault"), tr("&Load Default"), QRect(16, 461, 89, 25));
    btnOK = MakeButton(this, QStringLiteral("btnOK"), tr("&OK"), QRect(208, 461, 75, 25));
    btnCancel = MakeButton(this, QStringLiteral("btnCancel"), tr("&Cancel"), QRect(296, 461, 75, 25));
    connect(btnDefault, &QPushButton::clicked, this, Guarded(FServices.messages, this, &TSettingForm::btnDefaultClick));
    connect(btnOK, &QPushButton::clicked, this, Guarded(FServices.messages, this, &TSettingForm::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, Guarded(FServices.messages, this, &TSettingForm::btnCancelClick));
    // Tab moves from OK to Cancel, then to Load Default, then into the tabs.
    setTabOrder(btnOK, btnCancel);
    setTabOrder(btnCancel, btnDefault);
    setTabOrder(btnDefault, pgcSetting);

    // Start-up goes on when the preferences cannot be read; the error box has told why.
    RunGuarded(FServices.messages, FMain.window, [this] { FormCreate(); });
}

TSettingForm::~TSettingForm() = default;

void TSettingForm::BuildGeneralPage()
{
    QWidget *page = TabSheet1;
    labOutputDir = Named(new QLabel(tr("Default Output Path:"), page), QStringLiteral("labOutputDir"),
                         tr("Default Output Path:"));
    labOutputDir->adjustSize();
    // Right-aligns the label to end 3 pixels before the edit at x 112, centred on the edit's
    // 21-pixel height. A label 100 wide and 13 high lands at (9, 20).
    labOutputDir->move(112 - 3 - labOutputDir->width(), 16 + (21 - labOutputDir->height()) / 2);
    edtOutputDir = Named(new QLineEdit(page), QStringLiteral("edtOutputDir"), tr("Default Output Path:"));
    edtOutputDir->setGeometry(112, 16, 225, 21);
    labOutputDir->setBuddy(edtOutputDir);

    sbtnBrowse = Named(new QToolButton(page), QStringLiteral("sbtnBrowse"), tr("Browse"));
    sbtnBrowse->setToolTip(tr("Browse"));
    // The style's icon brings its own disabled look.
    sbtnBrowse->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    sbtnBrowse->setIconSize(QSize(16, 16));
    sbtnBrowse->setGeometry(344, 16, 23, 22);
    connect(sbtnBrowse, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TSettingForm::sbtnBrowseClick));

    Label1 = Named(new QLabel(tr("Synchronization Mode:"), page), QStringLiteral("Label1"),
                   tr("Synchronization Mode:"));
    Label1->move(11, 59);
    // The label is moved first and sized afterwards, so its top-left corner stays fixed and its
    // size fits the text.
    Label1->adjustSize();
    cmbSyn = Named(new QComboBox(page), QStringLiteral("cmbSyn"), tr("Synchronization Mode:"));
    cmbSyn->addItems({tr("Auto"), tr("Force Mode"), tr("Progressive Mode")});
    cmbSyn->setGeometry(124, 56, 245, 21);
    Label1->setBuddy(cmbSyn);

    Bevel2 = Named(new QFrame(page), QStringLiteral("Bevel2"), QString());
    Bevel2->setFrameShape(QFrame::HLine);
    Bevel2->setFrameShadow(QFrame::Sunken);
    // A 2-pixel sunken line at y 103, between the mode row and the check boxes.
    Bevel2->setGeometry(8, 88 + 17 - 2, 369, 2);

    auto makeCheck = [page](const QString &name, const QString &caption, const QRect &place) {
        auto *box = Named(new QCheckBox(caption, page), name, caption);
        box->setGeometry(place);
        return box;
    };
    chkOpenDir = makeCheck(QStringLiteral("chkOpenDir"), tr("Open the output directory when the task is completed. "),
                           QRect(24, 128, 313, 17));
    chkExit = makeCheck(QStringLiteral("chkExit"), tr("Exit the program when the task is completed."),
                        QRect(24, 160, 337, 17));
    chkTurnoff = makeCheck(QStringLiteral("chkTurnoff"), tr("Turn off the computer when the task is completed."),
                           QRect(24, 192, 281, 17));

    gpbOverWrite = Named(new QGroupBox(tr("Output File Overwrite"), page), QStringLiteral("gpbOverWrite"),
                         tr("Output File Overwrite"));
    gpbOverWrite->setGeometry(16, 240, 353, 105);
    rdbOverWrite = Named(new QRadioButton(tr("Overwrite"), gpbOverWrite), QStringLiteral("rdbOverWrite"),
                         tr("Overwrite"));
    rdbOverWrite->setGeometry(24, 32, 305, 17);
    // Starts on Overwrite, matching the overwrite default of GeneralSettings.
    rdbOverWrite->setChecked(true);
    rdbRename = Named(new QRadioButton(tr("Not overwrite (Rename to <Filename> + Index"), gpbOverWrite),
                      QStringLiteral("rdbRename"), tr("Not overwrite (Rename to <Filename> + Index"));
    rdbRename->setGeometry(24, 67, 305, 17);

    labSimultaneous = Named(new QLabel(tr("Simultaneous conversions:"), page),
                            QStringLiteral("labSimultaneous"), tr("Simultaneous conversions:"));
    // The rows below the design's controls share the 71 pixels left under the group box.
    labSimultaneous->move(24, 355);
    labSimultaneous->adjustSize();
    speSimultaneous = Named(new QSpinBox(page), QStringLiteral("speSimultaneous"),
                            tr("Simultaneous conversions:"));
    // More transcoders than cores only makes each of them slower.
    speSimultaneous->setRange(1, GeneralSettings::MostSimultaneous());
    // The value 1 is the same as the GeneralSettings default.
    speSimultaneous->setValue(1);
    speSimultaneous->setGeometry(184, 352, 57, 21);
    labSimultaneous->setBuddy(speSimultaneous);
    chkKeepTasks = makeCheck(QStringLiteral("chkKeepTasks"), tr("Keep the task list between starts"),
                             QRect(24, 376, 337, 17));
    chkKeepDate = makeCheck(QStringLiteral("chkKeepDate"), tr("Keep the input's file date"), QRect(24, 396, 337, 17));

    FGeneral = GeneralSettings();
    // Nothing can be connected to GeneralChanged yet, so this first take only brings FGeneral in
    // line with the controls. For example, openDir becomes false because chkOpenDir starts
    // unchecked.
    TakeGeneralFromPage();
    const auto follow = [this] { TakeGeneralFromPage(); };
    connect(edtOutputDir, &QLineEdit::textChanged, this, follow);
    connect(cmbSyn, &QComboBox::currentIndexChanged, this, follow);
    for (QCheckBox *box : {chkOpenDir, chkExit, chkTurnoff, chkKeepTasks, chkKeepDate})
        connect(box, &QCheckBox::toggled, this, follow);
    // Toggling either radio button also toggles the other, so this one connection sees every
    // switch between the two.
    connect(rdbOverWrite, &QRadioButton::toggled, this, follow);
    connect(speSimultaneous, &QSpinBox::valueChanged, this, follow);
}

void TSettingForm::TakeGeneralFromPage()
{
    // SetGeneral takes the page once it has set every control, so nobody sees half of it.
    if (FSettingGeneral)
        return;
    // The value before the take is kept so a signal that changes nothing emits nothing.
    const GeneralSettings before = FGeneral;
    FGeneral.outputPath = edtOutputDir->text();
    FGeneral.synMode = cmbSyn->currentIndex();
    FGeneral.openDir = chkOpenDir->isChecked();
    FGeneral.exit = chkExit->isChecked();
    FGeneral.turnOff = chkTurnoff->isChecked();
    FGeneral.overwrite = rdbOverWrite->isChecked();
    FGeneral.simultaneous = speSimultaneous->value();
    FGeneral.keepTaskList = chkKeepTasks->isChecked();
    FGeneral.keepInputDate = chkKeepDate->isChecked();
    if (FGeneral != before)
        Q_EMIT GeneralChanged();
}

// Only the final take below can emit, so a whole set of settings produces at most one
// GeneralChanged.
void TSettingForm::SetGeneral(const GeneralSettings &settings)
{
    FSettingGeneral = true;
    edtOutputDir->setText(settings.outputPath);
    // A mode outside the list shows no selection, just as Read stores -1 for one.
    cmbSyn->setCurrentIndex(settings.synMode >= 0 && settings.synMode < cmbSyn->count() ? settings.synMode : -1);
    chkOpenDir->setChecked(settings.openDir);
    chkExit->setChecked(settings.exit);
    chkTurnoff->setChecked(settings.turnOff);
    // The two buttons exclude each other; the checked one of a pair cannot be unchecked directly.
    (settings.overwrite ? rdbOverWrite : rdbRename)->setChecked(true);
    // The spin box holds the value within its range.
    speSimultaneous->setValue(settings.simultaneous);
    chkKeepTasks->setChecked(settings.keepTaskList);
    chkKeepDate->setChecked(settings.keepInputDate);
    FSettingGeneral = false;
    TakeGeneralFromPage();
}

// load may set read and then throw when writing the file back. The catch still shows what was read
// and rethrows, so the caller can report the error. When nothing was read, the page is left as it
// was.
void TSettingForm::LoadGeneral(void (*load)(const StorageLocations &, std::optional<GeneralSettings> &))
{
    std::optional<GeneralSettings> read;
    try {
        load(FLocations, read);
    } catch (...) {
        if (read)
            SetGeneral(*read);
        throw;
    }
    if (read)
        SetGeneral(*read);
}

void TSettingForm::BuildProfilesPage()
{
    QWidget *page = TabSheet2;
    cmbProfile = Named(new QComboBox(page), QStringLiteral("cmbProfile"), tr("Profile"));
    cmbProfile->setGeometry(8, 7, 283, 21);
    // activated fires only for the user's own choice, so refilling the list in CopyProfileList
    // does not reload the editor.
    connect(cmbProfile, &QComboBox::activated, this,
            Guarded(FServices.messages, this, &TSettingForm::cmbProfileChange));
    btnSaveAs = MakeButton(page, QStringLiteral("btnSaveAs"), tr("&Save as..."), QRect(298, 4, 75, 25));
    connect(btnSaveAs, &QPushButton::clicked, this, Guarded(FServices.messages, this, &TSettingForm::btnSaveAsClick));

    ProfileEditor = new TProfilePanel(TProfilePanel::Kind::ProfileEditor, page);
    ProfileEditor->setGeometry(8, 36, 366, 373);
    // These members point at the panel's own widgets, which the panel creates and parents.
    ScrollBox1 = ProfileEditor->ScrollBox1;
    ScrollBox1->setAccessibleName(tr("Profile"));
    panVideo = ProfileEditor->panVideo;
    btnVideo = ProfileEditor->btnVideo;
    vleVideo = ProfileEditor->vleVideo;
    panAudio = ProfileEditor->panAudio;
    btnAudio = ProfileEditor->btnAudio;
    vleAudio = ProfileEditor->vleAudio;
    panAdvanced = ProfileEditor->panAdvanced;
    btnAdvanced = ProfileEditor->btnAdvanced;
    vleAdvanced = ProfileEditor->vleAdvanced;

    // Kept from the design but never shown.
    Bevel1 = Named(new QFrame(page), QStringLiteral("Bevel1"), QString());
    Bevel1->move(7, 353);
    Bevel1->hide();
    memDescription = Named(new QPlainTextEdit(tr("Description:"), page), QStringLiteral("memDescription"),
                           tr("Description:"));
    memDescription->move(9, 355);
    memDescription->hide();
}

QString TSettingForm::PageProfilePath() const
{
    // The profile file is found by the name shown in the page's chooser.
    return ProfilePath(FLocations, cmbProfile->currentText());
}

void TSettingForm::CopyProfileList()
{
    // The choice is remembered by name, not position, and found again by exact, case-sensitive
    // name after the refill. If the name is absent, or nothing was chosen, the result is no
    // selection.
    const QString chosen = cmbProfile->currentIndex() >= 0 ? cmbProfile->currentText() : QString();
    cmbProfile->clear();
    for (int i = 0; i < FMain.cmbProfile->count(); ++i)
        cmbProfile->addItem(FMain.cmbProfile->itemText(i));
    cmbProfile->setCurrentIndex(chosen.isEmpty() ? -1 : cmbProfile->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TSettingForm::FormCreate()
{
    // Both lists keep the same order, so a position names the same profile in each.
    CopyProfileList();
    // Fills the General page from "Main". Because SetGeneral runs afterwards, FGeneral matches the
    // file once this returns without an error.
    LoadGeneral(&GeneralSettings::Load);
}

void TSettingForm::showEvent(QShowEvent *event)
{
    // Show and hide events that come from the window system are spontaneous. Only the program's
    // own show and close run FormShow and FormClose, so each takeover of input is paired with its
    // return.
    if (!event->spontaneous()) {
        if (FMain.window)
            move(FMain.window->frameGeometry().center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
        FormShow();
    }
    QWidget::showEvent(event);
}

void TSettingForm::hideEvent(QHideEvent *event)
{
    if (!event->spontaneous())
        FormClose();
    QWidget::hideEvent(event);
}

void TSettingForm::FormShow()
{
    if (FMain.SetInputEnabled)
        FMain.SetInputEnabled(false);
    // Through textChanged, this also updates FGeneral.outputPath and may emit GeneralChanged.
    edtOutputDir->setText(FMain.edtOutputdir->text());
}

void TSettingForm::FormClose()
{
    if (FMain.SetInputEnabled)
        FMain.SetInputEnabled(true);
}

void TSettingForm::btnOKClick()
{
    FMain.edtOutputdir->setText(edtOutputDir->text());
    // If this or any later step throws, close is not reached and the dialog stays open.
    FGeneral.Save(FLocations);
    // The page's choices go into its profile; the main window shows them when it shows the same one.
    // A shipped profile that cannot be written gets the user's own copy of the same name instead.
    const QString path = PageProfilePath();
    if (QFileInfo::exists(path)) {
        // A profile whose folder can be written is changed in place.
        if (FolderIsWritable(QFileInfo(path).absolutePath())) {
            SaveEditorToProfile(path);
        } else {
            QDir().mkpath(FLocations.UserProfilesFolder());
            SaveProfileCopy(path, FLocations.UserProfilesFolder() + cmbProfile->currentText() + QStringLiteral(".apf"));
        }
    }
    // The main window's panel is reloaded only when it shows the same profile the page just saved.
    if (FMain.cmbProfile->currentText() == cmbProfile->currentText() && FMain.cmbProfileChange)
        FMain.cmbProfileChange();
    // Closing hides the window, and hideEvent gives the main window its input back.
    close();
}

void TSettingForm::btnCancelClick()
{
    // The General page is live: what the user set stays in force.
    close();
}

void TSettingForm::btnDefaultClick()
{
    if (!FServices.messages.askYesNo(this, tr("Load Default"),
                                     tr("Are you sure to load the default preferences?")))
        return;
    // The defaults go into the controls, and FGeneral follows them. This step writes nothing into
    // "Main".
    LoadGeneral(&GeneralSettings::LoadDefault);
}

void TSettingForm::sbtnBrowseClick()
{
    const QString folder = BrowseOutputFolder(this, FServices);
    // An empty result leaves the box as it is.
    if (!folder.isEmpty())
        edtOutputDir->setText(folder);
}

void TSettingForm::cmbProfileChange()
{
    const QString path = PageProfilePath();
    // A listed profile whose file no longer exists leaves the editor unchanged.
    if (QFileInfo::exists(path))
        ShowProfileInEditor(path);
}

void TSettingForm::btnSaveAsClick()
{
    const QString target = FServices.dialogs.saveFile(this, QStringLiteral(".apf"),
                                                      {{tr("Profiles (*.apf)"), QStringLiteral("*.apf")}},
                                                      SaveDialogStart());
    // An empty path writes nothing.
    if (target.isEmpty())
        return;
    // Remembered so the next save dialog opens on the last path chosen.
    FSaveDialogPath = target;
    // The copy takes the page's current profile file plus the editor's values. The source file is
    // not written.
    SaveProfileCopy(PageProfilePath(), target);
    // A copy saved among the profiles is listed at once.
    if (FMain.ProfilesChanged)
        FMain.ProfilesChanged();
}

QString TSettingForm::SaveDialogStart() const
{
    // The first time in the folder the saved profile will be listed from; then the path chosen last.
    if (!FSaveDialogPath.isEmpty())
        return FSaveDialogPath;
    QDir().mkpath(FLocations.UserProfilesFolder());
    // The folder is made first, so the dialog can open in it.
    return FLocations.UserProfilesFolder();
}

void TSettingForm::ShowProfileInEditor(const QString &path)
{
    // Unlike the main window's panel, the editor takes no output extension and asks for no custom size.
    ProfileEditor->ShowProfile(path);
}

void TSettingForm::SaveEditorToProfile(const QString &path)
{
    SaveEditorsToProfile(path, *ProfileEditor);
}

void TSettingForm::SaveProfileCopy(const QString &sourcePath, const QString &targetPath)
{
    SaveEditorsToProfileCopy(sourcePath, targetPath, *ProfileEditor);
}
