/*
 * Holds the reporting behaviour the text and JSON forms share. For picks the form and detail level
 * from the options. Text and error lines go straight to their streams. A task that failed or
 * stopped is said on the error stream before the form's own taskEnded runs. Lines go through the
 * virtual writeLine, so a form can act before each one.
 */
#include "cli/CliReporter.h"

#include "cli/CliJsonReporter.h"
#include "cli/CliOptions.h"
#include "cli/CliTextReporter.h"

#include <QFileInfo>

std::unique_ptr<CliReporter> CliReporter::For(const CliOptions &options, std::FILE *out, std::FILE *err, bool terminal)
{
    // Quiet wins when both quiet and verbose are set.
    const Detail detail = options.quiet ? Detail::Quiet : options.verbose ? Detail::Verbose : Detail::Normal;
    if (options.json)
        return std::make_unique<CliJsonReporter>(out, err, detail);
    return std::make_unique<CliTextReporter>(out, err, detail, terminal);
}

CliReporter::CliReporter(std::FILE *out, std::FILE *err, Detail detail)
    : m_out(out)
    , m_err(err)
    , m_detail(detail)
{
}

CliReporter::~CliReporter() = default;

void CliReporter::result(const QString &text)
{
    // Written as given, with no newline added; the flush lets a reader on a pipe see it at once.
    std::fputs(text.toUtf8().constData(), m_out);
    std::fflush(m_out);
}

void CliReporter::error(const QString &message)
{
    writeLine(m_err, QStringLiteral("tessivo-cli: ") + message);
}

void CliReporter::transcoderLine(int index, const QString &input, const QString &line)
{
    if (m_detail == Detail::Verbose)
        writeLine(m_err, QStringLiteral("%1 %2: %3").arg(label(index), QFileInfo(input).fileName(), line));
}

void CliReporter::taskFinished(int index, JobOutcome outcome, const QString &input, const QString &output,
                               const QString &reason)
{
    // A complete task writes nothing here, and taskEnded runs for every outcome.
    if (outcome == JobOutcome::Failed)
        writeLine(m_err, QStringLiteral("%1 Failed %2: %3").arg(label(index), input, reason));
    else if (outcome == JobOutcome::Stopped)
        writeLine(m_err, QStringLiteral("%1 Stop %2").arg(label(index), input));
    taskEnded(index, outcome, input, output, reason);
}

void CliReporter::inputNotProbed(int, const QString &input, const QString &reason)
{
    error(QStringLiteral("%1: not probed (%2); converted without its length").arg(input, reason));
}

void CliReporter::writeLine(std::FILE *stream, const QString &text)
{
    std::fputs((text + QLatin1Char('\n')).toUtf8().constData(), stream);
    std::fflush(stream);
}

QString CliReporter::label(int index) const
{
    // Index 0 of 5 files gives "[1/5]"; before runStarted the count is 0, giving "[1/0]".
    return QStringLiteral("[%1/%2]").arg(index + 1).arg(m_files);
}
