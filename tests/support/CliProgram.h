#pragma once

#include "tests/support/ProgramFolder.h"

#include <QProcess>
#include <QString>
#include <QStringList>

// The built command-line tool (TESSIVO_CLI), copied into a program folder of its own with the real
// ffmpeg and the probe worker (or the fake transcoder) and the shipped profiles; it runs with no
// display and no Qt platform set.
class CliProgram
{
public:
    explicit CliProgram(ProgramFolder::Transcoder transcoder = ProgramFolder::Transcoder::Real);

    void start(const QStringList &arguments, const QString &workingDirectory);
    bool waitForEnd() { return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit; }

    ProgramFolder folder;
    QString path;
    QProcess process;
};
