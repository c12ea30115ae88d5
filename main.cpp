#include "app/StartupRequest.h"
#include "app/TApplication.h"
#include "app/TMainForm.h"
#include "app/Translations.h"
#include "platform/ByteFileNames.h"
#include "platform/DesktopNotifier.h"
#include "platform/FileNames.h"
#include "platform/LogindSleepInhibitor.h"
#include "platform/QtServices.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"

#include <QDir>
#include <QLocale>
#include <QProcessEnvironment>

#include <cstdio>

int main(int argc, char *argv[])
{
    // Help, version and a missing display are answered before the application object exists:
    // without a display it would end the program with an abort.
    QStringList commandLine;
    for (int i = 1; i < argc; ++i)
        commandLine << QString::fromLocal8Bit(argv[i]);
    const StartupRequest request = StartupRequest::From(commandLine, QProcessEnvironment::systemEnvironment());
    if (request.kind() != StartupRequest::Kind::Window) {
        std::fputs(request.Text().toLocal8Bit().constData(), request.IsError() ? stderr : stdout);
        return request.ExitStatus();
    }

    QtMessages messages;
    QtFileDialogs dialogs;
    QtDesktop desktop;
    LogindPowerOff power;
    LogindSleepInhibitor sleep;
    DesktopNotifier notifier;
    Services services{messages, dialogs, desktop, power, sleep, notifier};

    TApplication app(argc, argv);
    InstallTranslations(app, QLocale::system());
    // From the bytes left after Qt took its own options: a file name that is not UTF-8 is still a file.
    const QStringList arguments = StartupRequest::Inputs(ByteFileNames::arguments(argc, argv));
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
