/*
 * Builds each transcoder start in two matching forms: display text with the input and output paths
 * in double quotes, and an argument list for starting without a shell. The shorter conversion
 * forms pass empty lists to the full one, so every conversion command keeps one order: -y, input
 * options, -i and input, streams, profile words, task options, output.
 */
#include "transcoder/TranscoderCommand.h"

namespace {

const QChar Q = QLatin1Char('"');

QStringList Words(const QString &text)
{
    return text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

TranscoderCommand ProbeCommand(const QString &inputPath)
{
    return {QStringLiteral(" -i ") + Q + inputPath + Q, {QStringLiteral("-i"), inputPath}};
}

TranscoderCommand ConversionCommand(const QString &inputPath, const QString &profileArguments,
                                    const QString &taskOptions, const QString &outputPath)
{
    return ConversionCommand(inputPath, QStringList(), profileArguments, taskOptions, outputPath);
}

TranscoderCommand ConversionCommand(const QString &inputPath, const QStringList &streamArguments,
                                    const QString &profileArguments, const QString &taskOptions,
                                    const QString &outputPath)
{
    return ConversionCommand(QStringList(), inputPath, streamArguments, profileArguments, taskOptions, outputPath);
}

TranscoderCommand ConversionCommand(const QStringList &inputOptions, const QString &inputPath,
                                    const QStringList &streamArguments, const QString &profileArguments,
                                    const QString &taskOptions, const QString &outputPath)
{
    QString before;
    for (const QString &option : inputOptions)
        before += QLatin1Char(' ') + option;
    QString streams;
    for (const QString &argument : streamArguments) {
        // Only stream arguments are quoted, and only when empty or holding a blank or quote; a
        // title such as My Song shows as "My Song" yet stays one list entry.
        const bool quoted = argument.isEmpty() || argument.contains(QLatin1Char(' ')) || argument.contains(Q);
        streams += QLatin1Char(' ') + (quoted ? Q + argument + Q : argument);
    }
    TranscoderCommand command;
    command.text = QStringLiteral(" -y") + before + QStringLiteral(" -i ") + Q + inputPath + Q + streams + profileArguments + taskOptions
                   + QStringLiteral(" ") + Q + outputPath + Q;
    // Profile arguments and task options are split at blanks, so none of their words can hold a
    // blank; leading or doubled blanks yield no empty entries.
    command.arguments << QStringLiteral("-y") << inputOptions << QStringLiteral("-i") << inputPath << streamArguments
                      << Words(profileArguments) << Words(taskOptions) << outputPath;
    return command;
}
