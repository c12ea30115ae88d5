#pragma once

#include <QByteArray>

// A request is a path's bytes and a NUL; one that starts with this byte asks only for what the
// file's header says.
constexpr char ProbeHeaderOnlyMark = '\x01';

// A probe worker's answer about one file, as it travels on the worker's standard output:
//   "TESSIVO-PROBE <R> <D>\n" <R bytes of report> <D bytes of details> "TESSIVO-PROBE-END\n"
struct ProbeFrame
{
    enum class State
    {
        Incomplete, // more bytes are needed
        Complete,   // exactly one frame, report and details taken
        Broken      // not a frame, a frame larger than allowed, or bytes after the frame
    };

    // Bounds of one frame's report and details together; the worker itself keeps its report to 1 MiB.
    static constexpr qsizetype BodyLimit = 4 * 1024 * 1024;

    State state = State::Incomplete;
    QByteArray report;
    QByteArray details;
};

// Reads the bytes a worker wrote since it was given its file.
ProbeFrame ReadProbeFrame(const QByteArray &bytes);
