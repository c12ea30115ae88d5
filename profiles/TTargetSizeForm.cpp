/*
 * Shows a small fixed-size dialog with one text field for a target size, checks the text with
 * ParseTargetSize and writes it into the target-size row of the video grid. Every program-driven
 * show centres the dialog on its owner, clears the message, selects the field and takes input away
 * from the main window through the callback. Every close, whether by OK, Cancel, Escape or the
 * title bar, runs through closeEvent and FormClose. FormClose gives the input back and resets the
 * row to its first pick-list entry if the row still holds the custom choice.
 */
#include "profiles/TTargetSizeForm.h"

#include "convert/VideoQuality.h"
#include "platform/ReadableText.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// vleVideo is kept but not owned. The callback gets false on each program show and true on each
// close, so both must outlive the form.
TTargetSizeForm::TTargetSizeForm(QWidget *owner, TValueListEditor *vleVideo,
                                 std::function<void(bool)> setMainInputEnabled)
    // Without CustomizeWindowHint the title bar would keep its default minimise and maximise buttons.
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
    , FVideo(vleVideo)
    , FSetMainInputEnabled(std::move(setMainInputEnabled))
{
    setObjectName(QStringLiteral("TargetSizeForm"));
    setWindowTitle(tr("Target Size of output files"));
    // Closing only hides the widget, so the owner's pointer stays valid and the field keeps its
    // last text.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(336, 122);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);

    labTargetSize = new QLabel(tr("Target size:"), this);
    labTargetSize->setObjectName(QStringLiteral("labTargetSize"));
    labTargetSize->move(19, 24);
    labTargetSize->adjustSize();
    edtTargetSize = new QLineEdit(this);
    edtTargetSize->setObjectName(QStringLiteral("edtTargetSize"));
    edtTargetSize->setAccessibleName(tr("Target size:"));
    edtTargetSize->setPlaceholderText(tr("e.g. 30M, 1.5G, 800k"));
    edtTargetSize->setGeometry(96, 20, 217, 21);
    labTargetSize->setBuddy(edtTargetSize);

    labMessage = new QLabel(this);
    labMessage->setObjectName(QStringLiteral("labMessage"));
    // Without a name of its own the label is read out by its text.
    labMessage->setAccessibleDescription(tr("Why the size was not taken"));
    labMessage->setGeometry(19, 50, 294, 17);
    // Colours the message label now; changeEvent recolours it when the palette changes.
    PaintMessageText();

    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(tr("OK"));
    btnOK->setGeometry(160, 80, 75, 25);
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(tr("Cancel"));
    btnCancel->setGeometry(248, 80, 75, 25);
    btnCancel->setAutoDefault(false);

    setTabOrder(edtTargetSize, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnOK, &QPushButton::clicked, this, &TTargetSizeForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TTargetSizeForm::btnCancelClick);
    // One field: Enter takes it, as OK does.
    connect(edtTargetSize, &QLineEdit::returnPressed, this, &TTargetSizeForm::btnOKClick);
}

void TTargetSizeForm::PaintMessageText()
{
    // Dark red on a light window; a dark theme gets a lighter red that still reads.
    QPalette messagePalette = labMessage->palette();
    messagePalette.setColor(QPalette::WindowText,
                            ReadableShadeOn(palette().color(QPalette::Window), QColor(170, 0, 0)));
    labMessage->setPalette(messagePalette);
}

void TTargetSizeForm::changeEvent(QEvent *event)
{
    // labMessage is null until the constructor creates it, so a palette change that arrives
    // earlier is skipped.
    if (event->type() == QEvent::PaletteChange && labMessage)
        PaintMessageText();
    QWidget::changeEvent(event);
}

void TTargetSizeForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows come from the window system, such as a restore from minimised, and must
    // not rerun the setup or disable the main window's input a second time.
    if (!event->spontaneous())
        FormShow();
}

void TTargetSizeForm::FormShow()
{
    if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        // Example: an owner frame at (0,0) sized 800x600 has centre (399,299); minus half the
        // fixed 336x122 size (168,61), the dialog's top left goes to (231,238).
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    labMessage->clear();
    edtTargetSize->setFocus();
    edtTargetSize->selectAll();
    FSetMainInputEnabled(false);
}

void TTargetSizeForm::btnOKClick()
{
    // The same trimmed text is parsed and stored, so surrounding blanks never reach the row.
    const QString text = edtTargetSize->text().trimmed();
    // The run reads the row with the same parser; an empty text would be no size at all.
    const std::optional<qint64> bytes = ParseTargetSize(text);
    // Unparseable text and sizes of zero or below are both refused; the form stays open with the
    // message shown and the text selected for retyping.
    if (!bytes || *bytes <= 0) {
        labMessage->setText(tr("Not a size: type one such as 30M, 1.5G or 800k."));
        edtTargetSize->setFocus();
        edtTargetSize->selectAll();
        return;
    }
    labMessage->clear();
    // Written before close() so that FormClose sees the typed size, not the custom choice, when it
    // decides whether to reset the row.
    TProfilePanel::SetRowValue(FVideo, TProfilePanel::TargetSizeKey(), text);
    close();
}

void TTargetSizeForm::btnCancelClick()
{
    close();
}

void TTargetSizeForm::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Escape closes the form; Escape with a modifier goes to the base handler.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TTargetSizeForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    // Closing is never refused, so FormClose runs on every close.
    event->accept();
}

void TTargetSizeForm::FormClose()
{
    // FindRow ignores letter case and gives -1 when the row is missing; then nothing is reset, but
    // input is still given back.
    const int row = FVideo->FindRow(TProfilePanel::TargetSizeKey());
    // Back to the list's first choice, "Off" in every shipped profile: no size was given.
    if (row >= 0 && TProfilePanel::IsCustomTargetSize(FVideo->Value(row)))
        FVideo->SetValue(row, FVideo->PickList(row).value(0, QStringLiteral("Off")));
    // Runs on every close, so the main window gets its input back however the dialog was closed.
    FSetMainInputEnabled(true);
}
