#pragma once

#include <QString>

struct ltvItemData;

// The longest time a text may give: far beyond any real clip, small enough that every count of
// seconds or tenths derived from it fits a whole-number type.
constexpr double MaxTimeSeconds = 2147483647.0;

// "H:M:S" or "H:M:S.f" to seconds; -1 for a text that is not such a time, and for a time longer
// than MaxTimeSeconds (either way).
double TimeToSeconds(const QString &text);

// True for a text written as a time whose value lies beyond MaxTimeSeconds.
bool TimeTextTooLarge(const QString &text);

// Seconds (held within MaxTimeSeconds either way) to "HH:MM:SS", with "." and the tenths appended when they are not zero. Tenths that
// round to ten are carried into the seconds (83.96 gives 00:01:24).
QString SecondsToTimeText(double seconds);

// Nearest whole number, an exact half going to the even neighbour (2.5 gives 2, 3.5 gives 4).
long long RoundHalfEven(double value);

// Fills a record's seconds from its time texts, as reading a task-list row does.
void DeriveTaskSeconds(ltvItemData &record);
// The same for one sub-item (TaskField 0 to 9); a sub-item that is not a time has no seconds.
void DeriveTaskSeconds(ltvItemData &record, int subItem);
