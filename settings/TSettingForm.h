#pragma once

#include "settings/GeneralSettings.h"
#include "settings/MainWindowLink.h"
#include "storage/StorageLocations.h"

#include <QWidget>

struct Services;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TProfilePanel;
class TValueListEditor;

// The Settings dialog: the General page, which edits the General settings, and the Profiles page
// (the profile editor). One instance lives as long as the main window; closing only hides it. It
// is not modal, but the main window takes no input while it is open.
class TSettingForm : public QWidget
{
    Q_OBJECT

public:
    // Runs FormCreate: the main window's profile list is copied and the General settings loaded.
    TSettingForm(const StorageLocations &locations, Services &services, const MainWindowLink &main);
    ~TSettingForm() override;

    // The General settings in force: every change on the General page counts at once, whether
    // the dialog is then closed with OK or Cancel.
    const GeneralSettings &General() const { return FGeneral; }
    // Shows these settings on the General page; they are in force from now on.
    void SetGeneral(const GeneralSettings &settings);
    // The Profiles page's profile path: the file of the page chooser's profile, the user's own first.
    QString PageProfilePath() const;
    // Copies the main window's profile list into the page's chooser, keeping the chosen name.
    void CopyProfileList();

    QWidget *panMain = nullptr;
    QTabWidget *pgcSetting = nullptr;
    QWidget *TabSheet1 = nullptr;
    QWidget *TabSheet2 = nullptr;
    QPushButton *btnDefault = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;

    // General page.
    QLabel *labOutputDir = nullptr;
    QLineEdit *edtOutputDir = nullptr;
    QToolButton *sbtnBrowse = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cmbSyn = nullptr;
    QFrame *Bevel2 = nullptr;
    QCheckBox *chkOpenDir = nullptr;
    QCheckBox *chkExit = nullptr;
    QCheckBox *chkTurnoff = nullptr;
    QGroupBox *gpbOverWrite = nullptr;
    QRadioButton *rdbOverWrite = nullptr;
    QRadioButton *rdbRename = nullptr;
    QLabel *labSimultaneous = nullptr;
    QSpinBox *speSimultaneous = nullptr;
    QCheckBox *chkKeepTasks = nullptr;
    QCheckBox *chkKeepDate = nullptr;

    // Profiles page.
    QComboBox *cmbProfile = nullptr;
    QPushButton *btnSaveAs = nullptr;
    // The editor's groups; their collapse buttons and cell look are the panel's own.
    TProfilePanel *ProfileEditor = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    QLabel *panVideo = nullptr;
    QPushButton *btnVideo = nullptr;
    TValueListEditor *vleVideo = nullptr;
    QLabel *panAudio = nullptr;
    QPushButton *btnAudio = nullptr;
    TValueListEditor *vleAudio = nullptr;
    QLabel *panAdvanced = nullptr;
    QPushButton *btnAdvanced = nullptr;
    TValueListEditor *vleAdvanced = nullptr;
    QFrame *Bevel1 = nullptr;
    QPlainTextEdit *memDescription = nullptr;

Q_SIGNALS:
    // The General settings changed: on the page, by Load Default, or by SetGeneral.
    void GeneralChanged();

public Q_SLOTS:
    void btnOKClick();
    void btnCancelClick();
    void btnDefaultClick();
    void sbtnBrowseClick();

    void cmbProfileChange();
    void btnSaveAsClick();
    void ShowProfileInEditor(const QString &path);
    void SaveEditorToProfile(const QString &path);
    void SaveProfileCopy(const QString &sourcePath, const QString &targetPath);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void BuildGeneralPage();
    // The General page's controls changed: the settings follow them.
    void TakeGeneralFromPage();
    // Load and Load Default: what was read reaches the page even when writing the file back fails.
    void LoadGeneral(void (*load)(const StorageLocations &, std::optional<GeneralSettings> &));
    void BuildProfilesPage();
    QString SaveDialogStart() const;

    StorageLocations FLocations;
    Services &FServices;
    MainWindowLink FMain;
    GeneralSettings FGeneral;
    bool FSettingGeneral = false;
    // The save dialog opens with the path chosen last.
    QString FSaveDialogPath;
};
