#include "tasks/TLogForm.h"

#include "tasks/TaskLog.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLogForm::TLogForm(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("LogForm"));
    setWindowTitle(QStringLiteral("Log"));
    setAccessibleName(QStringLiteral("Log"));
    resize(640, 400);

    memLog = new QPlainTextEdit(this);
    memLog->setObjectName(QStringLiteral("memLog"));
    memLog->setAccessibleName(QStringLiteral("Log"));
    memLog->setReadOnly(true);
    memLog->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The transcoder lines up its columns with blanks.
    memLog->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    memLog->setLineWrapMode(QPlainTextEdit::NoWrap);

    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAccessibleName(QStringLiteral("Close"));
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
    setWindowTitle(QStringLiteral("Log - ") + QFileInfo(inputPath).fileName());
    memLog->setPlainText(log.Text());
    show();
    raise();
    activateWindow();
}
