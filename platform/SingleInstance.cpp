#include "platform/SingleInstance.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

#include <utility>

const QString SingleInstance::ServiceName = QStringLiteral("io.github.tessivo.Tessivo");
const QString SingleInstance::ObjectPath = QStringLiteral("/io/github/tessivo/Tessivo");

SingleInstance::SingleInstance(const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , FBus(bus)
{
}

SingleInstance::~SingleInstance()
{
    Release();
}

void SingleInstance::Release()
{
    if (!FServing)
        return;
    FServing = false;
    // The object first: a call the bus already routed to us gets an error, and its start runs.
    FBus.unregisterObject(ObjectPath);
    FBus.unregisterService(ServiceName);
}

bool SingleInstance::HandOver(const QString &workingDirectory, const QStringList &arguments)
{
    if (!FBus.isConnected() || FBus.interface() == nullptr)
        return false;
    // The object first: a start that finds our name must find it answering.
    if (FBus.registerObject(ObjectPath, this, QDBusConnection::ExportScriptableSlots)) {
        if (FBus.registerService(ServiceName)) {
            FServing = true;
            return false;
        }
        FBus.unregisterObject(ObjectPath);
    }
    QDBusMessage call = QDBusMessage::createMethodCall(ServiceName, ObjectPath, ServiceName, QStringLiteral("Open"));
    call << workingDirectory << arguments;
    // The owner answers before it adds anything, so a short wait tells a hung owner apart.
    const QDBusMessage reply = FBus.call(call, QDBus::Block, 10000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

void SingleInstance::SetReceiver(const Receiver &receiver)
{
    FReceiver = receiver;
    const auto waiting = std::exchange(FWaiting, {});
    for (const auto &[workingDirectory, arguments] : waiting)
        FReceiver(workingDirectory, arguments);
}

void SingleInstance::Open(const QString &workingDirectory, const QStringList &arguments)
{
    // The first start's own inputs are probed before its window exists; the bus is served meanwhile.
    if (FReceiver)
        FReceiver(workingDirectory, arguments);
    else
        FWaiting.append({workingDirectory, arguments});
}
