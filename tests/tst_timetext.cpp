/*
 * Checks the parsing and formatting of hour:minute:second texts as data-driven Qt tests: each
 * *_data slot fills a table of rows, and its paired slot fetches one row at a time and compares
 * the result of a single call. TimeToSeconds returns -1.0 for any text it refuses.
 * TimeTextTooLarge tells texts refused for their size apart from texts refused for their form.
 * SecondsToTimeText writes the form with at most one decimal, and RoundHalfEven rounds a double to
 * a 64-bit integer. The last test runs the writer and the reader together.
 */
#include "tasks/TimeText.h"

#include <QTest>

#include <cmath>

class TestTimeText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeToSeconds_data();
    void timeToSeconds();
    void timeTextTooLarge_data();
    void timeTextTooLarge();
    void secondsToTimeText_data();
    void secondsToTimeText();
    void roundHalfEven_data();
    void roundHalfEven();
    void writtenTextsReadBack();
};

// Every refusal shows as -1.0, so the rows also record which forms the parser takes: exactly three
// colon-separated fields, whole numbers in hours and minutes, a point and not a comma before a
// fraction, no blanks, and a total no larger than the longest time below.
void TestTimeText::timeToSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("seconds");
    QTest::newRow("transcoder form") << "00:01:23.4" << 83.4;
    QTest::newRow("single digits") << "1:2:3" << 3723.0;
    QTest::newRow("start literal") << "00:00:00.0" << 0.0;
    QTest::newRow("tenths") << "0:0:59.9" << 59.9;
    QTest::newRow("hundredths") << "00:00:03.00" << 3.0;
    QTest::newRow("many hours") << "100:00:00" << 360000.0;
    QTest::newRow("negative hours are not refused") << "-1:00:00" << -3600.0;
    QTest::newRow("no colon") << "83.4" << -1.0;
    QTest::newRow("one colon") << "12:30" << -1.0;
    QTest::newRow("decimal comma") << "00:00:5,5" << -1.0;
    QTest::newRow("seconds begin with the point") << "00:01:.5" << -1.0;
    QTest::newRow("fraction in minutes") << "00:1.5:00" << -1.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("N/A") << "N/A" << -1.0;
    QTest::newRow("letters") << "ab:cd:ef" << -1.0;
    QTest::newRow("blank inside") << "00: 01:02" << -1.0;
    QTest::newRow("three colons") << "00:00:01:02" << -1.0;
    // 596523 hours are 2147482800 s, 14 minutes add 840 s and 7 s more give 2147483647, the
    // largest 32-bit signed value; the next row passes it by one second.
    QTest::newRow("longest time") << "596523:14:07" << 2147483647.0;
    QTest::newRow("a second more is too long") << "596523:14:08" << -1.0;
    QTest::newRow("hours beyond any clip") << "9000000000000000000:00:00" << -1.0;
    QTest::newRow("hours beyond 64 bits") << "99999999999999999999:00:00" << -1.0;
    QTest::newRow("seconds with a huge exponent") << "00:00:1e300" << -1.0;
    QTest::newRow("seconds beyond a double") << "00:00:1e999" << -1.0;
    // Huge negative hours are refused, though the small negative hours three dozen rows up are
    // accepted.
    QTest::newRow("negative hours beyond any clip") << "-9000000000000000000:00:00" << -1.0;
}

void TestTimeText::timeToSeconds()
{
    QFETCH(QString, text);
    QFETCH(double, seconds);
    QCOMPARE(TimeToSeconds(text), seconds);
}

// Only texts refused for their size report true; texts refused for their form, such as letters or
// N/A, report false, and the longest accepted time is not too large.
void TestTimeText::timeTextTooLarge_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("tooLarge");
    QTest::newRow("real time") << "00:01:23.4" << false;
    QTest::newRow("longest time") << "596523:14:07" << false;
    QTest::newRow("N/A") << "N/A" << false;
    QTest::newRow("letters") << "ab:cd:ef" << false;
    QTest::newRow("a second more") << "596523:14:08" << true;
    QTest::newRow("hours beyond 64 bits") << "99999999999999999999:00:00" << true;
    QTest::newRow("seconds beyond a double") << "00:00:1e999" << true;
}

void TestTimeText::timeTextTooLarge()
{
    QFETCH(QString, text);
    QFETCH(bool, tooLarge);
    QCOMPARE(TimeTextTooLarge(text), tooLarge);
}

// Fields are two digits with hours growing past two when needed; the one decimal appears only when
// it is not zero; rounding to tenths carries into seconds, minutes and hours, so 3599.99 becomes
// 3600.0 and prints as 01:00:00.
void TestTimeText::secondsToTimeText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "00:00:00";
    QTest::newRow("whole") << 5.0 << "00:00:05";
    QTest::newRow("tenths") << 83.4 << "00:01:23.4";
    // 3725.25 is 37252.5 tenths, which rounds half to even to 37252, giving 5.2 seconds after
    // 01:02.
    QTest::newRow("half tenth to even") << 3725.25 << "01:02:05.2";
    QTest::newRow("hundred hours") << 360000.0 << "100:00:00";
    QTest::newRow("ten tenths carry") << 83.96 << "00:01:24";
    QTest::newRow("carry across minute") << 59.97 << "00:01:00";
    QTest::newRow("carry across hour") << 3599.99 << "01:00:00";
    QTest::newRow("under a twentieth") << 0.04 << "00:00:00";
    QTest::newRow("twelve and a half") << 12.5 << "00:00:12.5";
    // A value beyond the limit prints as the longest time TimeToSeconds accepts, and NaN prints as
    // zero.
    QTest::newRow("beyond the longest time") << 1e300 << "596523:14:07";
    QTest::newRow("not a number") << std::nan("") << "00:00:00";
}

void TestTimeText::secondsToTimeText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(SecondsToTimeText(seconds), text);
}

// Ties go to the even neighbour on both sides of zero, results are held within plus or minus
// 9000000000000000000, and NaN gives 0.
void TestTimeText::roundHalfEven_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<qlonglong>("rounded");
    QTest::newRow("2.5") << 2.5 << 2LL;
    QTest::newRow("3.5") << 3.5 << 4LL;
    QTest::newRow("12.5") << 12.5 << 12LL;
    QTest::newRow("2.51") << 2.51 << 3LL;
    QTest::newRow("-2.5") << -2.5 << -2LL;
    QTest::newRow("-3.5") << -3.5 << -4LL;
    QTest::newRow("-0.4") << -0.4 << 0LL;
    QTest::newRow("beyond 64 bits") << 1e300 << 9000000000000000000LL;
    QTest::newRow("below 64 bits") << -1e300 << -9000000000000000000LL;
    QTest::newRow("not a number") << std::nan("") << 0LL;
}

void TestTimeText::roundHalfEven()
{
    QFETCH(double, value);
    QFETCH(qlonglong, rounded);
    QCOMPARE(RoundHalfEven(value), rounded);
}

void TestTimeText::writtenTextsReadBack()
{
    // Every text the program writes reads back to the value it was written for, to a tenth.
    for (double s : {0.0, 0.1, 9.95, 59.9, 61.0, 3599.94, 3725.25, 86399.9}) {
        const double back = TimeToSeconds(SecondsToTimeText(s));
        // The bound is half a tenth, the most that rounding to one decimal moves a value, plus
        // 1e-9 for floating-point error; the failure message shows the written text.
        QVERIFY2(qAbs(back - s) <= 0.05 + 1e-9, qPrintable(SecondsToTimeText(s)));
    }
}

QTEST_APPLESS_MAIN(TestTimeText)
#include "tst_timetext.moc"
