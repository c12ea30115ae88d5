/*
 * Picks a probed input's stream details, the worker's when it knows them, else those read from the
 * report, and formats them for a task record.
 */
#include "tasks/StoredStreams.h"

#include "tasks/ReportStreams.h"

ProbeDetails DescribeProbedStreams(const QString &report, const QByteArray &details)
{
    const ProbeDetails described = ParseProbeDetails(details);
    return described.known ? described : ParseReportStreams(report);
}

QString StoredStreams(const ProbeDetails &details)
{
    return details.known ? QString::fromUtf8(FormatProbeDetails(details)) : QString();
}
