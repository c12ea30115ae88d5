#include "tasks/TLogForm.h"

#include "tasks/TaskLog.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TLogForm::TLogForm(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(tr("Log"));
    setAccessibleName(tr("Log"));
    resize(640, 400);

    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setAccessibleName(tr("Log"));
    memLog->setReadOnly(true);
    memLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The transcoder lines up its columns with blanks.
    memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);

    btnClose = new QPushButton(tr("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAccessibleName(tr("Close"));
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(memLog, 1);
    layout->addLayout(buttons);
}

void TLogForm::ShowLog(const QString &inputPath, const TaskLog &log)
{
    setWindowTitle(tr("Log - ") + QFileInfo(inputPath).fileName());
    memLog->setPlainText(log.Text());
    // Where the user moved it stays while it is open.
    if (!isVisible())
        PlaceOverOwner();
    show();
    raise();
    activateWindow();
}

void TLogForm::PlaceOverOwner()
{
    const QWidget *owner = parentWidget();
    if (!owner)
        return;
    // Before its first showing the window knows no frame yet: the main window's frame stands in.
    const QSize frame = owner->frameGeometry().size() - owner->size();
    QRect place(QPoint(0, 0), size() + frame);
    place.moveCenter(owner->frameGeometry().center());
    // Kept on the owner's screen where the owner reaches past its edges.
    if (const QScreen *screen = owner->screen()) {
        const QRect area = screen->availableGeometry();
        place.moveRight(qMin(place.right(), area.right()));
        place.moveBottom(qMin(place.bottom(), area.bottom()));
        place.moveLeft(qMax(place.left(), area.left()));
        place.moveTop(qMax(place.top(), area.top()));
    }
    move(place.topLeft());
}
