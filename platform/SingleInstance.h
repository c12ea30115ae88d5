#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <functional>

// One window for all starts of the program in a desktop session. The first start owns our name
// on the session bus; a later start hands its command line to it and ends. Without a session
// bus, or when the hand-over fails, every start is a program of its own.
class SingleInstance : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.tessivo.Tessivo")

public:
    static const QString ServiceName;
    static const QString ObjectPath;

    explicit SingleInstance(const QDBusConnection &bus, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Claims our name. When another start owns it, hands it the arguments (resolved against
    // workingDirectory by the receiver) and returns true: this start should end. Returns false
    // when this start is to run, then serving later starts if the name became ours.
    bool HandOver(const QString &workingDirectory, const QStringList &arguments);
    bool IsServing() const { return FServing; }
    // Gives our name up as the window closes: a start from then on runs on its own, and a
    // hand-over already on its way is refused rather than taken by a window about to go.
    void Release();

    using Receiver = std::function<void(const QString &workingDirectory, const QStringList &arguments)>;
    // Takes the arguments of later starts, also of those that came while the window was being made.
    void SetReceiver(const Receiver &receiver);

public Q_SLOTS:
    // Called over the bus by a later start.
    Q_SCRIPTABLE void Open(const QString &workingDirectory, const QStringList &arguments);

private:
    QDBusConnection FBus;
    bool FServing = false;
    Receiver FReceiver;
    QList<std::pair<QString, QStringList>> FWaiting;
};
