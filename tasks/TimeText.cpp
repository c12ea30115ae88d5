/*
 * Converts between "H:M:S" or "H:M:S.f" texts and seconds, and fills a task record's seconds from
 * its time texts. ReadTime is the one parser; TimeToSeconds and TimeTextTooLarge each keep one of
 * its three outcomes. SecondsToTimeText rounds what is left below a second to tenths with
 * RoundHalfEven. DeriveTaskSeconds walks the TimedTexts table.
 */
#include "tasks/TimeText.h"

#include "tasks/ltvItemData.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

long long RoundHalfEven(double value)
{
    // Beyond the range of the result the cast would be undefined: hold the value within it.
    constexpr double limit = 9.0e18;
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return static_cast<long long>(limit);
    if (value <= -limit)
        return -static_cast<long long>(limit);
    const double floor = std::floor(value);
    const double diff = value - floor;
    double result = floor;
    // An exact half goes up only from an odd floor: 2.5 has floor 2 and stays 2, while 3.5 has
    // floor 3 and goes to 4. fmod keeps the sign, so -2.5 (floor -3) gives -2.
    if (diff > 0.5 || (diff == 0.5 && std::fmod(floor, 2.0) != 0.0))
        result = floor + 1;
    return static_cast<long long>(result);
}

namespace {

const QRegularExpression WholeForm(QStringLiteral("^[+-]?[0-9]+$"));
// A point as decimal separator whatever the locale; the text must not begin with the point.
const QRegularExpression DecimalForm(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]*)?([eE][+-]?[0-9]+)?$"));

enum class TimeForm { NotATime, Time, TooLarge };

TimeForm ReadTime(const QString &text, double &result)
{
    const qsizetype first = text.indexOf(QLatin1Char(':'));
    if (first < 0)
        return TimeForm::NotATime;
    const QString h = text.left(first);
    const QString rest = text.mid(first + 1);
    // The text is split at its first two colons; a third colon stays in the seconds part, where
    // DecimalForm rejects it.
    const qsizetype second = rest.indexOf(QLatin1Char(':'));
    if (second < 0)
        return TimeForm::NotATime;
    const QString m = rest.left(second);
    const QString s = rest.mid(second + 1);
    if (!WholeForm.match(h).hasMatch() || !WholeForm.match(m).hasMatch() || !DecimalForm.match(s).hasMatch())
        return TimeForm::NotATime;
    // Written as a time; numbers too long for their types make a time too long to be real.
    bool hoursOk = false;
    bool minutesOk = false;
    bool secondsOk = false;
    const long long hours = h.toLongLong(&hoursOk);
    const long long minutes = m.toLongLong(&minutesOk);
    const double seconds = s.toDouble(&secondsOk);
    if (!hoursOk || !minutesOk || !secondsOk)
        return TimeForm::TooLarge;
    // No part is range-checked on its own: "0:90:0" gives 5400, and "1:-30:0" gives 1800.
    result = double(hours) * 3600 + double(minutes) * 60 + seconds;
    if (!std::isfinite(result) || std::fabs(result) > MaxTimeSeconds)
        return TimeForm::TooLarge;
    return TimeForm::Time;
}

} // namespace

double TimeToSeconds(const QString &text)
{
    double seconds = 0;
    return ReadTime(text, seconds) == TimeForm::Time ? seconds : -1;
}

bool TimeTextTooLarge(const QString &text)
{
    double seconds = 0;
    return ReadTime(text, seconds) == TimeForm::TooLarge;
}

QString SecondsToTimeText(double seconds)
{
    if (std::isnan(seconds))
        seconds = 0;
    seconds = std::clamp(seconds, -MaxTimeSeconds, MaxTimeSeconds);
    long long whole = static_cast<long long>(std::trunc(seconds));
    long long h = whole / 3600;
    long long m = (whole - 3600 * h) / 60;
    long long s = whole - 3600 * h - 60 * m;
    // For 3725.25: whole is 3725, h 1, m 2, s 5, and the 0.25 left times ten is 2.5, which rounds
    // to 2, giving "01:02:05.2".
    long long tenths = RoundHalfEven((seconds - 3600.0 * double(h) - 60.0 * double(m) - double(s)) * 10);
    if (tenths >= 10) {
        // Ten tenths are one more second.
        tenths = 0;
        ++whole;
        h = whole / 3600;
        m = (whole - 3600 * h) / 60;
        s = whole - 3600 * h - 60 * m;
    }
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(h, 2, 10, QLatin1Char('0'))
                       .arg(m, 2, 10, QLatin1Char('0'))
                       .arg(s, 2, 10, QLatin1Char('0'));
    if (tenths != 0)
        text += QLatin1Char('.') + QString::number(tenths);
    return text;
}

namespace {

// The record's time texts by sub-item, each with the seconds it gives.
struct TimedText
{
    int subItem;
    double ltvItemData::*seconds;
};
// Only these six sub-items are times, each paired with the seconds member it fills through a
// pointer to member.
constexpr TimedText TimedTexts[] = {
    {TaskField::Length, &ltvItemData::LengthSec},
    {TaskField::RangeStart, &ltvItemData::RangeStartSec},
    {TaskField::RangeEnd, &ltvItemData::RangeEndSec},
    {TaskField::ClipLength, &ltvItemData::ClipLengthSec},
    {TaskField::StartTime, &ltvItemData::StartSec},
    {TaskField::EndTime, &ltvItemData::EndSec},
};

void Derive(ltvItemData &r, const TimedText &t)
{
    // TaskText counts the caption as text 0, so sub-item n is text n + 1; a text that is not a
    // time stores -1.
    r.*t.seconds = TimeToSeconds(TaskText(r, t.subItem + 1));
}

} // namespace

void DeriveTaskSeconds(ltvItemData &r)
{
    for (const TimedText &t : TimedTexts)
        Derive(r, t);
}

void DeriveTaskSeconds(ltvItemData &r, int subItem)
{
    // A sub-item not in the table, such as Status, matches nothing and leaves the record
    // unchanged.
    for (const TimedText &t : TimedTexts)
        if (t.subItem == subItem)
            Derive(r, t);
}
