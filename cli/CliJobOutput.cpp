#include "cli/CliJobOutput.h"

#include <QRegularExpression>

#include <cmath>

namespace {

QString LineText(const QByteArray &bytes)
{
    qsizetype end = bytes.size();
    while (end > 0 && (bytes.at(end - 1) == ' ' || bytes.at(end - 1) == '\t'))
        --end;
    return QString::fromUtf8(bytes.left(end));
}

// The value of a progress field ("fps= 25", "speed=2.4x", "speed=1.23e+03x"); empty when the
// line has no such field or the field says "N/A".
std::optional<double> FieldValue(const QString &line, const QRegularExpression &field)
{
    const QRegularExpressionMatch match = field.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

QStringList CliJobOutput::add(const QByteArray &piece)
{
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype i = 0; i < piece.size(); ++i) {
        const char c = piece.at(i);
        if (c != '\n' && c != '\r')
            continue;
        m_partial += piece.mid(from, i - from);
        from = i + 1;
        const QString line = LineText(m_partial);
        m_partial.clear();
        if (line.trimmed().isEmpty())
            continue;
        readRates(line);
        lines << line;
    }
    m_partial += piece.mid(from);
    while (m_partial.size() > LineLimit) {
        lines << LineText(m_partial.left(LineLimit));
        m_partial.remove(0, LineLimit);
    }
    return lines;
}

QStringList CliJobOutput::finish()
{
    const QString line = LineText(m_partial);
    m_partial.clear();
    if (line.trimmed().isEmpty())
        return {};
    readRates(line);
    return {line};
}

void CliJobOutput::readRates(const QString &line)
{
    // Only the transcoder's progress lines carry these fields; its other lines (metadata, the
    // stream descriptions with "25 fps") leave the last rates as they were.
    static const QRegularExpression progress(QStringLiteral("(?:^|\\s)(?:frame|size)=\\s*\\S"));
    static const QRegularExpression fps(QStringLiteral("(?:^|\\s)fps=\\s*([0-9.]+(?:[eE][+-]?[0-9]+)?)(?:\\s|$)"));
    static const QRegularExpression speed(QStringLiteral("(?:^|\\s)speed=\\s*([0-9.]+(?:[eE][+-]?[0-9]+)?)x(?:\\s|$)"));
    if (!line.contains(progress))
        return;
    m_fps = FieldValue(line, fps);
    m_speed = FieldValue(line, speed);
}
