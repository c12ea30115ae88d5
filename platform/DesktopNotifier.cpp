#include "platform/DesktopNotifier.h"

#include "platform/SingleInstance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

void DesktopNotifier::notify(const QString &summary, const QString &body)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), SingleInstance::ServiceName);
    call << QStringLiteral("Tessivo") << 0u << SingleInstance::ServiceName << summary << body << QStringList()
         << hints << -1;
    // Sent without waiting: where no notification service runs, the bus's error answer is dropped.
    bus.send(call);
}
