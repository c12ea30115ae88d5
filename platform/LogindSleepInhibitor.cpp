#include "platform/LogindSleepInhibitor.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>

void LogindSleepInhibitor::inhibit()
{
    if (FBlock.isValid())
        return;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    // The reason is what the desktop shows the user when asked why it does not sleep.
    call << QStringLiteral("sleep:idle") << QStringLiteral("Tessivo")
         << QCoreApplication::translate("LogindSleepInhibitor", "Converting videos") << QStringLiteral("block");
    // A missing logind answers at once with an error; a hung one must not hold the start of a run long.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return;
    FBlock = reply.arguments().constFirst().value<QDBusUnixFileDescriptor>();
}

void LogindSleepInhibitor::release()
{
    // The copy we hold is the last open descriptor of the block: dropping it ends the block.
    FBlock = QDBusUnixFileDescriptor();
}
