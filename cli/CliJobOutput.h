#pragma once

#include <QByteArray>
#include <QStringList>

#include <optional>

// What one job's transcoder prints, as its pieces arrive: cut into lines (ffmpeg ends its
// progress lines with a carriage return, the others with a line feed), with the frame rate and
// the speed its last progress line reported.
class CliJobOutput
{
public:
    // Bytes of a line handed on at most: a longer line goes in parts, as a transcoder that never
    // ends a line must not make us hold all it prints.
    static constexpr qsizetype LineLimit = 64 * 1024;

    // The lines the piece completes, without their ends and trailing blanks; blank lines are
    // dropped.
    QStringList add(const QByteArray &piece);
    // What is left of a last line the transcoder did not end.
    QStringList finish();

    // Frames per second and speed (times real time, "2.4x" is 2.4) of the last progress line;
    // none before the first, or where it said "N/A".
    std::optional<double> fps() const { return m_fps; }
    std::optional<double> speed() const { return m_speed; }

private:
    void readRates(const QString &line);

    QByteArray m_partial;
    std::optional<double> m_fps;
    std::optional<double> m_speed;
};
