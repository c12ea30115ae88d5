/*
 * Frames one answer as a header line with the report's and details' byte counts, both texts
 * unchanged, then the end line.
 */
#include "probe/ProbeAnswer.h"

std::string FramedProbeAnswer(const ProbeAnswer &answer)
{
    std::string framed = "TESSIVO-PROBE " + std::to_string(answer.report.size()) + ' '
        + std::to_string(answer.details.size()) + '\n';
    // 18 is the end line's length.
    framed.reserve(framed.size() + answer.report.size() + answer.details.size() + 18);
    framed += answer.report;
    framed += answer.details;
    framed += "TESSIVO-PROBE-END\n";
    return framed;
}
