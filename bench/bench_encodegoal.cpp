// One conversion through the engine with a target size or a loudness, for bench/encode-goals.sh.
//   bench_encodegoal FFMPEG CLIP SECONDS OUTPUT_FOLDER TARGET_BYTES LOUDNESS "PROFILE ARGUMENTS"
// Prints "complete" or the reason, and the output's path; exit status 0 when complete.
#include "convert/ConversionEngine.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 8) {
        std::fprintf(stderr, "usage: bench_encodegoal FFMPEG CLIP SECONDS OUTPUT_FOLDER TARGET_BYTES LOUDNESS ARGUMENTS\n");
        return 2;
    }
    ConversionJob job;
    job.inputPath = args[2];
    job.length = args[3].toDouble();
    job.outputName = QStringLiteral("out");
    job.outputExtension = QStringLiteral(".mp4");
    job.profileArguments = QLatin1Char(' ') + args[7];
    job.encode.targetBytes = args[5].toLongLong();
    job.encode.loudness = args[6].toDouble();
    ConversionOptions options;
    options.transcoderPath = args[1];
    options.outputFolder = args[4];
    ConversionEngine engine;
    QString reason;
    bool complete = false;
    QObject::connect(&engine, &ConversionEngine::jobFinished, [&](int, JobOutcome outcome, const QString &why) {
        complete = outcome == JobOutcome::Complete;
        reason = why;
    });
    QObject::connect(&engine, &ConversionEngine::runFinished, &app, &QCoreApplication::quit);
    engine.start({job}, options);
    app.exec();
    std::printf("%s\n%s\n", complete ? "complete" : qPrintable(reason), qPrintable(engine.outputPath(0)));
    return complete ? 0 : 1;
}
