#pragma once

#include "tasks/ProbeDetails.h"

#include <QByteArray>
#include <QString>

// The streams of a probed input: the probe worker's details when it gave them, else what the
// transcoder's report says (the worker could not be used).
ProbeDetails DescribeProbedStreams(const QString &report, const QByteArray &details);

// The form a task record keeps them in (ltvItemData::Streams); empty when they are not known.
QString StoredStreams(const ProbeDetails &details);
