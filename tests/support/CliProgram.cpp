/*
 * Sets up one run of the command-line tool. The constructor builds a program folder with the
 * chosen transcoder and the shipped profiles, copies the built tool into it and prepares the
 * process once. start then only sets the working folder and launches, so every run starts the copy
 * that sits inside its own folder.
 */
#include "tests/support/CliProgram.h"

#include <QFile>
#include <QProcessEnvironment>

CliProgram::CliProgram(ProgramFolder::Transcoder transcoder)
    : folder(transcoder)
{
    folder.copyShippedProfiles();
    path = folder.file(QStringLiteral("tessivo-cli"));
    // The tool is copied rather than linked, so the path of the started program lies inside the
    // program folder.
    QFile::copy(qEnvironmentVariable("TESSIVO_CLI"), path);
    // Owner execute is added to whatever permissions the copy got, so the process can start it.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removing these from the inherited environment makes the tool run as it would with no display
    // at all.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    process.setProcessEnvironment(env);
    // Standard input reads the null device, so a read from it meets end of file rather than
    // waiting.
    process.setStandardInputFile(QProcess::nullDevice());
}

void CliProgram::start(const QStringList &arguments, const QString &workingDirectory)
{
    process.setWorkingDirectory(workingDirectory);
    process.start(path, arguments);
}
