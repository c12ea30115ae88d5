#include "cli/CliTextReporter.h"

#include "tasks/TimeText.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// As the transcoder writes it: three significant digits, "2.4x", "53.2x", "120x".
QString SpeedText(double speed)
{
    return (speed < 1000 ? QString::number(speed, 'g', 3) : QString::number(speed, 'f', 0)) + QLatin1Char('x');
}

// Columns of the terminal behind the stream; 0 when it does not say.
int TerminalColumns(std::FILE *stream)
{
    winsize size{};
    if (::ioctl(::fileno(stream), TIOCGWINSZ, &size) != 0)
        return 0;
    return size.ws_col;
}

} // namespace

CliTextReporter::CliTextReporter(std::FILE *out, std::FILE *err, Detail detail, bool terminal)
    : CliReporter(out, err, detail)
    , m_terminal(terminal)
{
}

void CliTextReporter::taskStarted(int index, const QString &input, const QString &output)
{
    m_running.insert(index, {});
    if (m_detail != Detail::Quiet)
        writeLine(m_out, QStringLiteral("%1 Converting %2 -> %3").arg(label(index), input, output));
}

void CliTextReporter::taskProgress(int index, const TaskProgress &progress)
{
    if (m_running.contains(index))
        m_running[index] = progress;
}

QString CliTextReporter::progressText(int percent, int elapsed, std::optional<int> remaining) const
{
    QString text = QStringLiteral("%1% elapsed %2").arg(percent, 3).arg(SecondsToTimeText(elapsed));
    // Nothing to go by yet: no time rather than a time of nothing.
    if (remaining)
        text += QStringLiteral(" remaining ") + SecondsToTimeText(*remaining);
    for (auto task = m_running.cbegin(); task != m_running.cend(); ++task) {
        text += QStringLiteral("  ") + label(task.key());
        if (task->percent)
            text += QStringLiteral(" %1%").arg(*task->percent);
        if (task->speed)
            text += QLatin1Char(' ') + SpeedText(*task->speed);
    }
    return text;
}

void CliTextReporter::runProgress(int percent, int elapsed, std::optional<int> remaining, bool force)
{
    if (m_detail == Detail::Quiet)
        return;
    QString text = progressText(percent, elapsed, remaining);
    if (m_terminal) {
        // One line, redrawn in place when it changes; other lines clear it first. A line wider
        // than the terminal would wrap, and the redraw could no longer reach its start.
        if (const int columns = TerminalColumns(m_err); columns > 1 && text.size() >= columns)
            text.truncate(columns - 1);
        if (m_progressShown && text == m_progressText && !force)
            return;
        m_progressText = text;
        std::fputs(("\r\033[K" + text).toUtf8().constData(), m_err);
        std::fflush(m_err);
        m_progressShown = true;
        return;
    }
    // Not a terminal: a plain line each time the percentage moves.
    if (percent == m_shownPercent && !force)
        return;
    m_shownPercent = percent;
    writeLine(m_err, QStringLiteral("Progress ") + text.trimmed());
}

void CliTextReporter::taskNote(int index, const QString &note)
{
    if (m_detail != Detail::Quiet)
        writeLine(m_out, label(index) + QLatin1Char(' ') + note);
}

void CliTextReporter::taskEnded(int index, JobOutcome outcome, const QString &, const QString &output, const QString &)
{
    m_running.remove(index);
    if (outcome == JobOutcome::Complete && m_detail != Detail::Quiet)
        writeLine(m_out, QStringLiteral("%1 Complete %2").arg(label(index), output));
}

void CliTextReporter::runFinished(const RunSummary &summary)
{
    // The last progress line stays, as the run's last word on the time it took.
    if (m_progressShown && m_terminal) {
        std::fputs("\n", m_err);
        std::fflush(m_err);
    }
    m_progressShown = false;
    if (summary.ended && m_detail != Detail::Quiet)
        writeLine(m_out, QStringLiteral("%1 of %2 files converted into %3")
                             .arg(summary.complete)
                             .arg(summary.files)
                             .arg(summary.outputFolder));
}

void CliTextReporter::writeLine(std::FILE *stream, const QString &text)
{
    clearProgress();
    CliReporter::writeLine(stream, text);
}

void CliTextReporter::clearProgress()
{
    if (m_progressShown && m_terminal) {
        std::fputs("\r\033[K", m_err);
        std::fflush(m_err);
        m_progressShown = false;
    }
}
