#pragma once

#include <QString>

class QLabel;

// For a label whose text changes (a time, a percentage, a file name): its accessible name is its
// text, so screen readers hear the current value and are told when it changes, and what the
// value means goes into the accessible description.
void MakeNameFollowText(QLabel *label, const QString &meaning);
