#pragma once

#include <cstddef>
#include <string>

// What the worker answers to one request: the transcoder-style report and the stream details.
struct ProbeAnswer
{
    std::string report;
    std::string details;
};

// The report is cut here, the first part kept: a damaged file can log without end.
constexpr std::size_t MaxProbeReportBytes = 1048576;

// The worker's exit status when a file took more memory than the worker may have: the file has
// failed, not the worker.
constexpr int ProbeOutOfMemoryExit = 12; // ENOMEM

// The answer as the worker writes it:
// "TESSIVO-PROBE <R> <D>\n" + report + details + "TESSIVO-PROBE-END\n".
std::string FramedProbeAnswer(const ProbeAnswer &answer);
