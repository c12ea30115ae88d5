#pragma once

#include "tasks/ProbeDetails.h"

#include <QByteArray>
#include <QtGlobal>

// How QCOMPARE shows a ProbeDetails value: the worker's lines.
inline char *toString(const ProbeDetails &details)
{
    ProbeDetails shown = details;
    shown.known = true;
    return qstrdup((details.known ? QByteArray() : QByteArray("(not known)\n")) + FormatProbeDetails(shown));
}
