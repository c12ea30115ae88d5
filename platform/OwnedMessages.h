#pragma once

#include "platform/UserMessages.h"

#include <QPointer>
#include <QWidget>

class IMessages;

// UserMessages as the message boxes of one window: each box is that window's, or the
// application's once the window has gone.
class OwnedMessages : public UserMessages
{
public:
    OwnedMessages(IMessages &messages, QWidget *owner);

    void information(const QString &caption, const QString &text) override;
    bool askYesNo(const QString &caption, const QString &text, bool yesByDefault) override;
    void error(const QString &text) override;

private:
    IMessages &m_messages;
    QPointer<QWidget> m_owner;
};
