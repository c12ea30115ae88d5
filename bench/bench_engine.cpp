// Runs a batch through the engine alone, for timing against the same command lines from a shell.
// Usage: bench_engine N PROFILE.apf OUTPUT_FOLDER CLIP...   (transcoder: TESSIVO_FFMPEG or ffmpeg)
//        bench_engine --print PROFILE.apf OUTPUT_FOLDER CLIP...   prints each command's arguments,
//        one command a line, words separated by tabs, for xargs or a shell loop.
// The profile's arguments are those of its stored choices, as the main window first shows them.

#include "cli/CliProfile.h"
#include "convert/ConversionEngine.h"
#include "platform/TessivoError.h"
#include "transcoder/TranscoderCommand.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: bench_engine N|--print PROFILE.apf OUTPUT_FOLDER CLIP...\n");
        return 2;
    }
    const QString transcoder = qEnvironmentVariableIsEmpty("TESSIVO_FFMPEG")
                                   ? QStandardPaths::findExecutable(QStringLiteral("ffmpeg"))
                                   : qEnvironmentVariable("TESSIVO_FFMPEG");
    QString arguments;
    try {
        arguments = CliProfile::LoadFile(args[2]).arguments;
    } catch (const TessivoError &error) {
        std::fprintf(stderr, "the profile cannot be used: %s\n", qPrintable(error.message()));
        return 2;
    }
    const QString folder = args[3];
    QList<ConversionJob> jobs;
    for (const QString &clip : args.mid(4)) {
        ConversionJob job;
        job.inputPath = clip;
        job.outputName = QFileInfo(clip).completeBaseName();
        job.outputExtension = QStringLiteral(".mp4");
        job.profileArguments = arguments;
        jobs << job;
    }
    if (args[1] == QLatin1String("--print")) {
        for (const ConversionJob &job : jobs) {
            const QString output = folder + QLatin1Char('/') + job.outputName + job.outputExtension;
            const TranscoderCommand command = ConversionCommand(job.inputPath, arguments, QString(), output);
            std::printf("%s\t%s\n", qPrintable(transcoder), qPrintable(command.arguments.join(QLatin1Char('\t'))));
        }
        return 0;
    }
    ConversionEngine engine;
    int failed = 0;
    QObject::connect(&engine, &ConversionEngine::jobFinished, [&failed](int, JobOutcome outcome, const QString &reason) {
        if (outcome != JobOutcome::Complete) {
            ++failed;
            std::fprintf(stderr, "failed: %s\n", qPrintable(reason));
        }
    });
    QObject::connect(&engine, &ConversionEngine::runFinished, &app, [&app, &failed] { app.exit(failed ? 1 : 0); });
    ConversionOptions options;
    options.transcoderPath = transcoder;
    options.outputFolder = folder;
    options.simultaneous = args[1].toInt();
    engine.start(jobs, options);
    return app.exec();
}
