#include "cli/CliBatch.h"
#include "cli/CliOptions.h"
#include "platform/ByteFileNames.h"
#include "platform/ClosedOutputWatch.h"
#include "platform/FileNames.h"
#include "platform/TerminationSignals.h"
#include "storage/StorageLocations.h"

#include "TessivoVersion.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <unistd.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The window's name: the user's folders (~/.config/Tessivo, its Profiles) are the window's.
    QCoreApplication::setApplicationName(QStringLiteral("Tessivo"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TESSIVO_VERSION));
    // From the bytes: a file name that is not UTF-8 is still a file to convert.
    const QStringList arguments = ByteFileNames::arguments(argc, argv);

    CliOptions options;
    const QString usageError = options.parse(arguments);
    if (!usageError.isEmpty()) {
        std::fprintf(stderr, "tessivo-cli: %s\nTry 'tessivo-cli --help' for more information.\n",
                     usageError.toUtf8().constData());
        return CliBatch::BadUsage;
    }

    // The same folders as the window: the user's own profiles and video folder when the program
    // folder cannot be written.
    const StorageLocations locations = StorageLocations::For(ProgramFolderOf(QCoreApplication::applicationFilePath()));
    // Progress goes to standard error, and is redrawn in place where that is a terminal.
    CliBatch batch(locations, stdout, stderr, ::isatty(STDERR_FILENO) != 0);
    QObject::connect(&batch, &CliBatch::finished, &app, [](int status) { QCoreApplication::exit(status); },
                     Qt::QueuedConnection);
    // Ctrl+C, SIGTERM and SIGHUP stop the transcoders and remove their files before the exit.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &batch, &CliBatch::interrupt);
    // An output whose reader has gone (piped into "head") ends the run the same way.
    ClosedOutputWatch output(STDOUT_FILENO);
    QObject::connect(&output, &ClosedOutputWatch::closed, &batch, [&batch] { batch.interrupt(SIGPIPE); });

    if (const std::optional<int> status = batch.start(options))
        return *status;
    return QCoreApplication::exec();
}
