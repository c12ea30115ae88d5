/*
 * Forwards each box to an IMessages with the stored window as owner; the QPointer turns null once
 * that window is destroyed, so later boxes are shown without an owner.
 */
#include "platform/OwnedMessages.h"

#include "platform/Services.h"

OwnedMessages::OwnedMessages(IMessages &messages, QWidget *owner)
    : m_messages(messages)
    , m_owner(owner)
{
}

void OwnedMessages::information(const QString &caption, const QString &text)
{
    m_messages.information(m_owner, caption, text);
}

bool OwnedMessages::askYesNo(const QString &caption, const QString &text, bool yesByDefault)
{
    return m_messages.askYesNo(m_owner, caption, text,
                               yesByDefault ? IMessages::DefaultAnswer::Yes : IMessages::DefaultAnswer::No);
}

void OwnedMessages::error(const QString &text)
{
    m_messages.error(m_owner, text);
}
