// The main window's controls: where each sits and how it looks.
#include "app/TMainForm.h"

#include "app/MakerInfo.h"
#include "app/ToolbarIcons.h"
#include "platform/LiveLabel.h"
#include "platform/ReadableText.h"
#include "platform/RunGuarded.h"
#include "preview/TPreviewPanel.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskStatusDelegate.h"
#include "tasks/ltvItemData.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

// The task list's header keeps this fill in every theme.
const QColor HeaderColour(239, 239, 239);

// Creates a label at a fixed pixel position, sized to fit its text in the font it has now. Callers
// that change the font afterwards call adjustSize again, as labProgramName does. The object name
// is set only when one is given. The accessible name starts as the label's text, so a label
// created with empty text, such as labLink, gets an empty accessible name.
QLabel *MakeLabel(QWidget *parent, const QString &name, const QString &text, int left, int top)
{
    auto *label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    label->setAccessibleName(text);
    label->move(left, top);
    label->adjustSize();
    return label;
}

QFont TahomaFont(int pixels, bool bold)
{
    // Sized in pixels, the same unit as the fixed geometries that hold these welcome labels.
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace

// Chooses the header's text colour from the fixed HeaderColour fill and the list's own ButtonText
// colour, passing both to ReadableTextOn. If the header has no parent widget, it uses its own
// palette's colour in place of the list's.
void TMainForm::PaintHeaderText(QHeaderView *header)
{
    // The header keeps its light fill in every theme; a dark theme's light text would vanish on it.
    const QWidget *list = header->parentWidget();
    QPalette pal = header->palette();
    pal.setColor(QPalette::ButtonText,
                 ReadableTextOn(HeaderColour, (list ? list->palette() : pal).color(QPalette::ButtonText)));
    header->setPalette(pal);
}

// Sets only WindowText, the role a QLabel draws its text with; the rest of the palette is left as
// it is.
void TMainForm::SetTextColour(QWidget *widget, const QColor &colour)
{
    QPalette pal = widget->palette();
    pal.setColor(QPalette::WindowText, colour);
    widget->setPalette(pal);
}

// Appends one button to Toolbar1, so the order of calls is the order on screen. Every button gets
// the same 48-pixel icon and a fixed 56 by 54 size. ToolbarIcon receives both the theme icon name
// and the image index. The hint serves as both the tooltip and the accessible name.
QToolButton *TMainForm::AddToolButton(const QString &name, const QString &hint, const QString &themeIcon, int image)
{
    auto *button = new QToolButton(Toolbar1);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setAutoRaise(true);
    button->setIcon(ToolbarIcon(themeIcon, image));
    button->setIconSize(QSize(48, 48));
    button->setFixedSize(56, 54);
    Toolbar1->addWidget(button);
    return button;
}

// Must run before SetupTaskList and SetUpDesktop, which connect the tbtn buttons and read
// tbtnAddFile's enabled state.
void TMainForm::BuildToolbar()
{
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    Toolbar1->setFloatable(false);
    Toolbar1->setIconSize(QSize(48, 48));
    // Hides the tool bar's toggle action, so it does not appear in the main window's context menu
    // and the tool bar cannot be hidden from there.
    Toolbar1->toggleViewAction()->setVisible(false);
    addToolBar(Qt::TopToolBarArea, Toolbar1);
    // After adding: the main window resets a tool bar's minimum size as it takes it in.
    Toolbar1->setFixedHeight(75);

    tbtnAddFile = AddToolButton(QStringLiteral("tbtnAddFile"), tr("Add Video Files"), QStringLiteral("list-add"), 0);
    tbtnAddDir = AddToolButton(QStringLiteral("tbtnAddDir"), tr("Add Directory"), QStringLiteral("folder-new"), 1);
    Toolbar1->addSeparator();
    tbtnUp = AddToolButton(QStringLiteral("tbtnUp"), tr("Move Up"), QStringLiteral("go-up"), 2);
    tbtnDown = AddToolButton(QStringLiteral("tbtnDown"), tr("Move Down"), QStringLiteral("go-down"), 3);
    tbtnRemove = AddToolButton(QStringLiteral("tbtnRemove"), tr("Remove"), QStringLiteral("list-remove"), 4);
    tbtnClear = AddToolButton(QStringLiteral("tbtnClear"), tr("Clear"), QStringLiteral("edit-clear"), 5);
    Toolbar1->addSeparator();
    tbtnStart = AddToolButton(QStringLiteral("tbtnStart"), tr("Start"), QStringLiteral("media-playback-start"), 6);
    tbtnStop = AddToolButton(QStringLiteral("tbtnStop"), tr("Stop"), QStringLiteral("media-playback-stop"), 7);
    Toolbar1->addSeparator();
    tbtnSetting = AddToolButton(QStringLiteral("tbtnSetting"), tr("Settings"), QStringLiteral("preferences-system"), 8);
    Toolbar1->addSeparator();
    tbtnAbout = AddToolButton(QStringLiteral("tbtnAbout"), tr("About"), QStringLiteral("help-about"), 11);
    tbtnHelp = AddToolButton(QStringLiteral("tbtnHelp"), tr("Help"), QStringLiteral("help-contents"), 12);

    // Only these three buttons are connected here; SetupTaskList connects the list and add
    // buttons.
    connect(tbtnSetting, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnSettingClick));
    connect(tbtnAbout, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnAboutClick));
    connect(tbtnHelp, &QToolButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::tbtnHelpClick));
}

// Needs ltvTask, because the preview panel is built on it, so BuildMainPanel must run first. The
// column keeps a fixed width of 200 pixels.
void TMainForm::BuildProfileColumn()
{
    panProfile = new QWidget;
    panProfile->setObjectName(QStringLiteral("panProfile"));
    panProfile->setFixedWidth(200);
    auto *column = new QVBoxLayout(panProfile);
    column->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, panProfile);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(4);
    Splitter1->setChildrenCollapsible(false);
    gpbProfile = new QGroupBox(tr("Profile Detail"));
    gpbProfile->setObjectName(QStringLiteral("gpbProfile"));
    gpbProfile->setAccessibleName(tr("Profile Detail"));
    // The layout's constructor installs it on the group box, which is why the next line can reach
    // it through layout().
    new QVBoxLayout(gpbProfile);
    gpbProfile->layout()->setContentsMargins(2, 2, 2, 2);
    panPreview = new QWidget;
    panPreview->setObjectName(QStringLiteral("panPreview"));
    panPreview->setAccessibleName(tr("Preview"));
    new QVBoxLayout(panPreview);
    panPreview->layout()->setContentsMargins(0, 0, 0, 0);
    Preview = new TPreviewPanel(ltvTask, panPreview);
    panPreview->layout()->addWidget(Preview);
    Splitter1->addWidget(gpbProfile);
    Splitter1->addWidget(panPreview);
    // When the column grows or shrinks, only the profile group changes height; the preview keeps
    // its size.
    Splitter1->setStretchFactor(0, 1);
    Splitter1->setStretchFactor(1, 0);
    // 539 - 75 - 177 - 4 = 283. Taking off the tool bar's fixed 75, the 4-pixel handle and the
    // preview's 177 gives the profile group 283 pixels at the start.
    Splitter1->setSizes({539 - 75 - 177 - 4, 177});
    column->addWidget(Splitter1);
}

// Builds the list row, the bottom bar and the welcome panel, in that order. It creates Tasks,
// ltvTask and ppmTask, which the later set-up steps use.
void TMainForm::BuildMainPanel()
{
    panMain = new QWidget;
    panMain->setObjectName(QStringLiteral("panMain"));
    auto *outer = new QVBoxLayout(panMain);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(0);
    panLeft = new QWidget(panMain);
    panLeft->setObjectName(QStringLiteral("panLeft"));
    // A 10-pixel strip to the left of the list; the welcome panel's x of 10 lines up with its
    // right edge.
    panLeft->setFixedWidth(10);
    listRow->addWidget(panLeft);

    Tasks = new TaskListModel(this);
    ltvTask = new TaskListView(Tasks, panMain);
    ltvTask->setObjectName(QStringLiteral("ltvTask"));
    ltvTask->setAccessibleName(tr("Task List"));
    ltvTask->setContextMenuPolicy(Qt::CustomContextMenu);
    // The model's columns: the caption and ten sub-items; sub-items 3 to 9 are hidden data.
    // Hidden sections keep their size in the header's length; give them none, or the list
    // would scroll sideways over empty space.
    ltvTask->header()->setMinimumSectionSize(0);
    // Column 0 holds the caption and sub-item n sits in column n + 1, so sub-items 3 to 9 are
    // columns 4 to 10. That is why the loop stops before 11.
    for (int c = 4; c < 11; ++c) {
        ltvTask->header()->resizeSection(c, 0);
        ltvTask->setColumnHidden(c, true);
    }
    // Column widths are then set by ltvTaskColumns whenever the list is resized, through
    // ltvTaskResize.
    ltvTask->header()->setStretchLastSection(false);
    // A converting task's own percentage, as a bar behind its status.
    ltvTask->setItemDelegateForColumn(TaskStatusColumn, new TaskStatusDelegate(ltvTask));
    // A style sheet fixes the section fill regardless of the palette, which is why PaintHeaderText
    // has to choose the text colour to match it.
    ltvTask->header()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(HeaderColour.name()));
    PaintHeaderText(ltvTask->header());
    ltvTask->header()->installEventFilter(this);
    // Stretch 1: the list takes all of the row's width beside the fixed strip.
    listRow->addWidget(ltvTask, 1);
    outer->addLayout(listRow, 1);

    // Left empty here; SetupTaskList adds its actions, so that must run after this.
    ppmTask = new QMenu(this);
    ppmTask->setObjectName(QStringLiteral("ppmTask"));

    // Creates panBottom, so it must come before panBottom is added to the layout.
    BuildBottomBar();
    outer->addWidget(panBottom);
    // Built last, as a child of panMain outside any layout. As a later sibling it is drawn over
    // the list, until AddTaskFiles hides it.
    BuildWelcomePanel();
}

// Two panels share panBottomRight at the same 607 by 77 rectangle: the output settings bar and the
// progress panel. Which one is visible is decided outside this method. Every child is placed by
// hand in pixels.
void TMainForm::BuildBottomBar()
{
    panBottom = new QWidget(panMain);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    panBottom->setFixedHeight(77);
    auto *bottomLayout = new QHBoxLayout(panBottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    panBottomRight = new QWidget(panBottom);
    panBottomRight->setObjectName(QStringLiteral("panBottomRight"));
    bottomLayout->addWidget(panBottomRight);

    // Output settings bar. Places are kept by FormResize.
    panBottomCenter = new QWidget(panBottomRight);
    panBottomCenter->setObjectName(QStringLiteral("panBottomCenter"));
    panBottomCenter->setGeometry(0, 0, 607, 77);
    MakeLabel(panBottomCenter, QStringLiteral("labProfile"), tr("Profile:"), 16, 15);
    cmbProfile = new QComboBox(panBottomCenter);
    cmbProfile->setObjectName(QStringLiteral("cmbProfile"));
    cmbProfile->setAccessibleName(tr("Profile:"));
    // Spans x 74 to 515, leaving a gap before the Setting button at 517.
    cmbProfile->setGeometry(74, 11, 441, 22);
    bbtnSetting = new QPushButton(tr("&Setting"), panBottomCenter);
    bbtnSetting->setObjectName(QStringLiteral("bbtnSetting"));
    bbtnSetting->setAccessibleName(tr("Setting"));
    bbtnSetting->setGeometry(517, 9, 80, 25);
    MakeLabel(panBottomCenter, QStringLiteral("labOutputPath"), tr("Output Path:"), 8, 47);
    edtOutputdir = new QLineEdit(panBottomCenter);
    edtOutputdir->setObjectName(QStringLiteral("edtOutputdir"));
    edtOutputdir->setAccessibleName(tr("Output Path:"));
    edtOutputdir->setGeometry(75, 43, 359, 22);
    bbtnBrowser = new QPushButton(tr("&Browse"), panBottomCenter);
    bbtnBrowser->setObjectName(QStringLiteral("bbtnBrowser"));
    bbtnBrowser->setAccessibleName(tr("Browse"));
    bbtnBrowser->setGeometry(432, 41, 80, 25);
    bbtnOpen = new QPushButton(tr("&Open"), panBottomCenter);
    bbtnOpen->setObjectName(QStringLiteral("bbtnOpen"));
    bbtnOpen->setAccessibleName(tr("Open"));
    bbtnOpen->setGeometry(517, 41, 80, 25);
    connect(bbtnSetting, &QPushButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::bbtnSettingClick));
    connect(bbtnBrowser, &QPushButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::bbtnBrowserClick));
    connect(bbtnOpen, &QPushButton::clicked, this, Guarded(FServices.messages, this, &TMainForm::bbtnOpenClick));
    // activated fires only on a user's choice, not on setCurrentIndex. This is why
    // TakeBackQueueRun calls cmbProfileChange itself.
    connect(cmbProfile, &QComboBox::activated, this, Guarded(FServices.messages, this, &TMainForm::cmbProfileChange));

    // Progress panel, shown during a run.
    panBottomLeft = new QWidget(panBottomRight);
    panBottomLeft->setObjectName(QStringLiteral("panBottomLeft"));
    panBottomLeft->setGeometry(0, 0, 607, 77);
    MakeLabel(panBottomLeft, QStringLiteral("labConverting"), tr("Converting:"), 8, 6);
    labConvertingFile = MakeLabel(panBottomLeft, QStringLiteral("labConvertingFile"), tr("No File"), 115, 6);
    // 115 + 220 = 335, so a long file name is cut off before "Time Elapsed:" at x 345.
    labConvertingFile->setFixedWidth(220);
    labTimeElapsed = MakeLabel(panBottomLeft, QStringLiteral("labTimeElapsed"), tr("Time Elapsed:"), 345, 6);
    labElapsed = MakeLabel(panBottomLeft, QStringLiteral("labElapsed"), QStringLiteral("00:00:00"), 418, 6);
    labTimeRemaining = MakeLabel(panBottomLeft, QStringLiteral("labTimeRemaining"), tr("Time Remaining:"), 472, 6);
    labRemaining = MakeLabel(panBottomLeft, QStringLiteral("labRemaining"), QStringLiteral("00:00:00"), 555, 6);
    MakeLabel(panBottomLeft, QStringLiteral("labCurrent"), tr("Current Progress:"), 8, 29);
    pgbCurrent = new QProgressBar(panBottomLeft);
    pgbCurrent->setObjectName(QStringLiteral("pgbCurrent"));
    pgbCurrent->setAccessibleName(tr("Current Progress:"));
    // A range of 0 to 100, so the bar's value is a percentage.
    pgbCurrent->setRange(0, 100);
    pgbCurrent->setValue(0);
    pgbCurrent->setTextVisible(false);
    pgbCurrent->setGeometry(115, 28, 457, 16);
    labCurProgress = MakeLabel(panBottomLeft, QStringLiteral("labCurProgress"), QStringLiteral("0%"), 580, 29);
    MakeLabel(panBottomLeft, QStringLiteral("labTotal"), tr("Total Progress:"), 8, 53);
    pgbTotal = new QProgressBar(panBottomLeft);
    pgbTotal->setObjectName(QStringLiteral("pgbTotal"));
    pgbTotal->setAccessibleName(tr("Total Progress:"));
    pgbTotal->setRange(0, 100);
    pgbTotal->setValue(0);
    pgbTotal->setTextVisible(false);
    pgbTotal->setGeometry(115, 52, 457, 16);
    labTotalProgress = MakeLabel(panBottomLeft, QStringLiteral("labTotalProgress"), QStringLiteral("0%"), 580, 53);
    // These labels change their text during a run, while MakeLabel gave each its starting text as
    // the accessible name. Each is handed to MakeNameFollowText with a fixed caption.
    MakeNameFollowText(labConvertingFile, tr("Converting"));
    MakeNameFollowText(labElapsed, tr("Time Elapsed"));
    MakeNameFollowText(labRemaining, tr("Time Remaining"));
    MakeNameFollowText(labCurProgress, tr("Current Progress"));
    MakeNameFollowText(labTotalProgress, tr("Total Progress"));
    // The percentages have 27 pixels beside the bars; a slightly smaller text keeps "100%" whole.
    for (QLabel *percent : {labCurProgress, labTotalProgress}) {
        QFont small = percent->font();
        small.setPixelSize(9);
        percent->setFont(small);
        // 580 + 27 = 607, so each percentage ends exactly at the panel's right edge.
        percent->setFixedWidth(27);
    }
}

// Builds a white frame with a picture and three numbered steps, placed over the list area by fixed
// geometry.
void TMainForm::BuildWelcomePanel()
{
    panbg = new QFrame(panMain);
    panbg->setObjectName(QStringLiteral("panbg"));
    panbg->setAccessibleName(tr("Welcome"));
    panbg->setAutoFillBackground(true);
    QPalette pal = panbg->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panbg->setPalette(pal);
    // x 10 starts the panel just right of panLeft's 10-pixel strip.
    panbg->setGeometry(10, 0, 568, 350);
    panMain->installEventFilter(this);

    imgbg = new QLabel(panbg);
    imgbg->setObjectName(QStringLiteral("imgbg"));
    imgbg->setAccessibleName(tr("Player"));
    imgbg->setPixmap(WelcomePicture());
    imgbg->setGeometry(24, 40, 132, 239);

    labProgramName = MakeLabel(panbg, QStringLiteral("labProgramName"), MakerInfo::ProductName, 184, 40);
    labProgramName->setFont(TahomaFont(31, true));
    // Sized again because MakeLabel measured the text in the default font.
    labProgramName->adjustSize();
    labGetttingStart = MakeLabel(panbg, QStringLiteral("labGetttingStart"), tr("Getting Start:"), 186, 110);
    labGetttingStart->setFont(TahomaFont(16, true));
    SetTextColour(labGetttingStart, QColor(19, 157, 217));
    labGetttingStart->adjustSize();
    const QString steps[] = {tr("1. Add multiple videos to the Task List."),
                             tr("2. Select a profile and output path."),
                             tr("3. Click on the \"Start\" button.")};
    const QString stepNames[] = {QStringLiteral("labStep1"), QStringLiteral("labStep2"), QStringLiteral("labstep3")};
    // Pointers to the members, so the loop can store each new label in its own field.
    QLabel **stepLabels[] = {&labStep1, &labStep2, &labstep3};
    for (int i = 0; i < 3; ++i) {
        // y = 145 + 30 * i places the three steps at 145, 175 and 205.
        QLabel *label = MakeLabel(panbg, stepNames[i], steps[i], 200, 145 + 30 * i);
        label->setFont(TahomaFont(15, true));
        SetTextColour(label, QColor(112, 112, 112));
        label->adjustSize();
        *stepLabels[i] = label;
    }
    // Created with no text. With the hand cursor and the window installed as its event filter, the
    // window receives the label's mouse events.
    labLink = MakeLabel(panbg, QStringLiteral("labLink"), QString(), 186, 310);
    labLink->setFont(TahomaFont(12, false));
    SetTextColour(labLink, QColor(194, 194, 194));
    labLink->setCursor(Qt::PointingHandCursor);
    labLink->installEventFilter(this);
}
