#include "app/TApplication.h"
#include "app/TMainForm.h"
#include "platform/DesktopNotifier.h"
#include "platform/FileNames.h"
#include "platform/LogindSleepInhibitor.h"
#include "platform/QtServices.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QDir>

int main(int argc, char *argv[])
{
    QtMessages messages;
    QtFileDialogs dialogs;
    QtDesktop desktop;
    LogindPowerOff power;
    LogindSleepInhibitor sleep;
    DesktopNotifier notifier;
    Services services{messages, dialogs, desktop, power, sleep, notifier};

    TApplication app(argc, argv);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    // A start with the program already open in this session hands its inputs over and ends.
    SingleInstance instance(QDBusConnection::sessionBus());
    if (instance.HandOver(QDir::currentPath(), arguments))
        return 0;
    // A program folder the user cannot write sends the preferences, own profiles and outputs to the user's folders.
    TMainForm form(StorageLocations::For(ProgramFolderOf(QApplication::applicationFilePath())), services, arguments);
    form.show();
    instance.SetReceiver([&form](const QString &workingDirectory, const QStringList &offered) {
        form.OpenOfferedInputs(workingDirectory, offered);
    });
    // Inputs offered to a closing window would be lost with it.
    QObject::connect(&form, &TMainForm::closing, &instance, &SingleInstance::Release);
    // Asked to end by the system: as the close box does (a run stopped, preferences saved).
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &form, &QWidget::close);
    return app.exec();
}
