/*
 * Asks for a custom output video size in a small fixed-size window and writes it into the "Video
 * Size" row of the Video group it was given. Showing it centres it on its owner and disables the
 * main window's input through the callback. Closing it by any route runs FormClose, which puts
 * back "Original Size" if the row still reads "Custom Size" and enables input again. The form is
 * not deleted on close, so it can be shown again.
 */
#include "profiles/TSizeForm.h"

#include "platform/Services.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "storage/TNewInifile.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString VideoSizeKey = QStringLiteral("Video Size");

} // namespace

TSizeForm::TSizeForm(QWidget *owner, TValueListEditor *vleVideo, IMessages &messages,
                     std::function<void(bool)> setMainInputEnabled)
    // Without CustomizeWindowHint the title bar would keep its default minimise and maximise buttons.
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                         | Qt::WindowCloseButtonHint)
    , FVideo(vleVideo)
    , FMessages(messages)
    , FSetMainInputEnabled(std::move(setMainInputEnabled))
{
    // A plain window rather than a dialog: Enter and Esc press no button here.
    setObjectName(QStringLiteral("SizeForm"));
    setWindowTitle(tr("Video Size of output files"));
    // Closing only hides the form, so one instance serves repeated requests and FVideo stays in
    // use.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFixedSize(336, 106);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);

    Label1 = new QLabel(tr("Width:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(19, 24);
    Label1->adjustSize();
    edtWidth = new QLineEdit(this);
    edtWidth->setObjectName(QStringLiteral("edtWidth"));
    edtWidth->setAccessibleName(tr("Width:"));
    edtWidth->setGeometry(56, 20, 81, 21);
    Label1->setBuddy(edtWidth);

    Label2 = new QLabel(tr("Height:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->move(176, 24);
    Label2->adjustSize();
    edtHeight = new QLineEdit(this);
    edtHeight->setObjectName(QStringLiteral("edtHeight"));
    edtHeight->setAccessibleName(tr("Height:"));
    edtHeight->setGeometry(216, 20, 97, 21);
    Label2->setBuddy(edtHeight);

    btnOK = new QPushButton(tr("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(tr("OK"));
    btnOK->setGeometry(160, 64, 75, 25);
    btnOK->setAutoDefault(false);
    btnCancel = new QPushButton(tr("&Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAccessibleName(tr("Cancel"));
    btnCancel->setGeometry(248, 64, 75, 25);
    btnCancel->setAutoDefault(false);

    setTabOrder(edtWidth, edtHeight);
    setTabOrder(edtHeight, btnOK);
    setTabOrder(btnOK, btnCancel);

    connect(btnOK, &QPushButton::clicked, this, &TSizeForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TSizeForm::btnCancelClick);
}

void TSizeForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show the program asks for centres the form and disables input; a spontaneous show
    // from the window system does neither.
    if (!event->spontaneous())
        FormShow();
}

void TSizeForm::FormShow()
{
    if (QWidget *owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        // The form is centred on the owner's frame, title bar included.
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    FSetMainInputEnabled(false);
}

void TSizeForm::btnOKClick()
{
    // Only whether each text converts matters; the number itself is thrown away.
    int number = 0;
    // The width is checked first. A bad width shows its message, focuses that field and leaves the
    // form open without checking the height.
    if (!TNewInifile::TryStrToInt(edtWidth->text(), number)) {
        FMessages.information(this, tr("Incorrect Width"),
                              tr("Please specify a proper width for output videos."));
        edtWidth->setFocus();
        return;
    }
    if (!TNewInifile::TryStrToInt(edtHeight->text(), number)) {
        FMessages.information(this, tr("Incorrect Height"),
                              tr("Please specify a proper height for output videos."));
        edtHeight->setFocus();
        return;
    }
    // The texts go on exactly as typed; the transcoder gets them unchanged.
    TProfilePanel::SetRowValue(FVideo, VideoSizeKey, edtWidth->text() + QStringLiteral("x") + edtHeight->text());
    close();
}

void TSizeForm::btnCancelClick()
{
    // Cancel goes through close() so that FormClose still resets the row and enables input again.
    close();
}

void TSizeForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    // The close is always accepted, and FormClose runs for the title-bar close button too.
    event->accept();
}

void TSizeForm::FormClose()
{
    // The compare is exact and case-sensitive; any other value, such as the size just entered, is
    // left as it is.
    if (TProfilePanel::RowValue(FVideo, VideoSizeKey) == QStringLiteral("Custom Size"))
        TProfilePanel::SetRowValue(FVideo, VideoSizeKey, QStringLiteral("Original Size"));
    FSetMainInputEnabled(true);
}
