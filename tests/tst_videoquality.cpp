/*
 * Tests three functions: QualityArguments, which adds quality switches to a profile's command
 * line; ParseTargetSize, which reads a size text; and ReadEncodeChoices, which reads the three
 * parameters through a lookup callback. The qualityArguments table is built from a per-encoder
 * list. It expects each choice's switches right after the encoder name and before the encoder's
 * own options. It also checks a set of lines that must come back unchanged. Words turns each test
 * line into the argument list the functions take, and the result is joined back with blanks for
 * comparison.
 */
#include "convert/VideoQuality.h"
#include "platform/TessivoError.h"

#include <QHash>
#include <QTest>

// The quality switches "Quality" adds to a profile's command line, which choice wins, and the
// "Target Size" and "Loudness" texts.
class TestVideoQuality : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void qualityArguments_data();
    void qualityArguments();

    void parseTargetSize_data();
    void parseTargetSize();

    void readEncodeChoices_data();
    void readEncodeChoices();
};

namespace {

// Splits on single blanks and drops empty pieces, so no test argument can contain a blank.
QStringList Words(const char *line)
{
    return QString::fromLatin1(line).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

} // namespace

void TestVideoQuality::qualityArguments_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("quality");
    QTest::addColumn<qint64>("targetBytes");
    QTest::addColumn<QString>("expected");

    struct Codec
    {
        const char *tail; // what follows "-c:v"
        const char *high, *good, *small; // what each choice inserts after it
    };
    // For example, the libx265 entry has tail "libx265 -tag:v hvc1", and "small" inserts "-crf 29"
    // after the encoder name.
    const Codec codecs[] = {
        {"libx264", "-crf 18", "-crf 23", "-crf 28"},
        {"libx265 -tag:v hvc1", "-crf 18", "-crf 23", "-crf 29"},
        {"libvpx-vp9", "-crf 21 -b:v 0", "-crf 33 -b:v 0", "-crf 44 -b:v 0"},
        {"libsvtav1", "-crf 24", "-crf 35", "-crf 46"},
        {"mpeg4", "-q:v 2", "-q:v 4", "-q:v 7"},
        {"mpeg2video", "-q:v 2", "-q:v 4", "-q:v 7"},
        {"h264_vaapi", "-qp 18", "-qp 23", "-qp 28"},
        {"hevc_vaapi -tag:v hvc1", "-qp 18", "-qp 23", "-qp 29"},
        {"h264_nvenc", "-cq 18 -rc vbr", "-cq 23 -rc vbr", "-cq 28 -rc vbr"},
        {"hevc_nvenc -tag:v hvc1", "-cq 18 -rc vbr", "-cq 23 -rc vbr", "-cq 29 -rc vbr"},
        {"h264_qsv", "-global_quality 18", "-global_quality 23", "-global_quality 28"},
        {"hevc_qsv -tag:v hvc1", "-global_quality 18", "-global_quality 23", "-global_quality 29"},
    };
    for (const Codec &codec : codecs) {
        // The encoder is the first word; tail is the rest, and it is empty when the entry is a
        // single word.
        const QString encoder = QString::fromLatin1(codec.tail).section(QLatin1Char(' '), 0, 0);
        const QString tail = QString::fromLatin1(codec.tail).section(QLatin1Char(' '), 1);
        const QString profile = QStringLiteral("-c:v %1 -preset fast -c:a aac").arg(codec.tail);
        const std::pair<const char *, const char *> choices[] = {{"high", codec.high}, {"good", codec.good}, {"small", codec.small}};
        for (const auto &[quality, inserted] : choices) {
            // Traced for libx265 with "high": "-c:v libx265 -crf 18 -tag:v hvc1 -preset fast -c:a
            // aac". For libx264 the tail is empty, which gives "-c:v libx264 -crf 18 -preset fast
            // -c:a aac".
            const QString expected = QStringLiteral("-c:v %1 %2%3 -preset fast -c:a aac")
                                         .arg(encoder, QString::fromLatin1(inserted), tail.isEmpty() ? QString() : QLatin1Char(' ') + tail);
            // Row names read like "libx264 high".
            QTest::addRow("%s %s", qPrintable(encoder), quality) << profile << QString::fromLatin1(quality) << qint64(0) << expected;
        }
    }

    // Each row from here to 524 expects the line back unchanged. That covers a bit-rate or empty
    // or unknown choice, an explicit -b:v, a nonzero target size, copied or disabled video, an
    // encoder not in the list, and no -c:v at all.
    const char *x264 = "-c:v libx264 -s 640x480 -c:a aac -b:a 128k";
    QTest::newRow("bit rate list") << x264 << "bitrate" << qint64(0) << x264;
    QTest::newRow("no Quality parameter") << x264 << "" << qint64(0) << x264;
    QTest::newRow("unknown choice") << x264 << "best" << qint64(0) << x264;
    const char *withRate = "-c:v libx264 -b:v 2500k -c:a aac";
    QTest::newRow("Bit Rate wins") << withRate << "good" << qint64(0) << withRate;
    QTest::newRow("Target Size wins") << x264 << "good" << qint64(25'000'000) << x264;
    const char *copy = "-c:v copy -c:a aac";
    QTest::newRow("copied video") << copy << "good" << qint64(0) << copy;
    const char *disabled = "-c:v libx264 -vn -c:a aac";
    QTest::newRow("disabled video") << disabled << "high" << qint64(0) << disabled;
    const char *wmv = "-c:v wmv2 -b:v 1000k";
    QTest::newRow("encoder without quality mode") << wmv << "good" << qint64(0) << wmv;
    const char *audioOnly = "-vn -c:a libmp3lame -b:a 192k";
    QTest::newRow("no video encoder") << audioOnly << "good" << qint64(0) << audioOnly;
    // Only the last -c:v gets the switches.
    QTest::newRow("last -c:v counts") << "-c:v copy -c:v mpeg4 -c:a mp2" << "small" << qint64(0)
                                      << "-c:v copy -c:v mpeg4 -q:v 7 -c:a mp2";
    // When -c:v and its encoder end the line, the switches are appended.
    QTest::newRow("-c:v at the end") << "-c:a aac -c:v libx264" << "good" << qint64(0) << "-c:a aac -c:v libx264 -crf 23";
}

void TestVideoQuality::qualityArguments()
{
    QFETCH(QString, profile);
    QFETCH(QString, quality);
    QFETCH(qint64, targetBytes);
    QFETCH(QString, expected);
    QCOMPARE(QualityArguments(Words(qPrintable(profile)), quality, targetBytes).join(QLatin1Char(' ')), expected);
}

void TestVideoQuality::parseTargetSize_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("bytes"); // -1: not a size

    // Empty or blank text means off (0). k, M and G are decimal and case-insensitive, for example
    // 4.4G = 4.4 × 1,000,000,000 = 4,400,000,000. A trailing B and a blank before the unit are
    // allowed, and a bare number is bytes. Zero, negatives, other units, commas, extra words and
    // huge values give no size.
    QTest::newRow("off") << "" << qint64(0);
    QTest::newRow("blank") << "  " << qint64(0);
    QTest::newRow("25M") << "25M" << qint64(25'000'000);
    QTest::newRow("4.4G") << "4.4G" << qint64(4'400'000'000);
    QTest::newRow("1.5g") << "1.5g" << qint64(1'500'000'000);
    QTest::newRow("800k") << "800k" << qint64(800'000);
    QTest::newRow("with B and a blank") << "700 MB" << qint64(700'000'000);
    QTest::newRow("bytes") << "123456" << qint64(123456);
    QTest::newRow("surrounding blanks") << " 30M " << qint64(30'000'000);
    QTest::newRow("zero") << "0M" << qint64(-1);
    QTest::newRow("negative") << "-5M" << qint64(-1);
    QTest::newRow("unit only") << "M" << qint64(-1);
    QTest::newRow("other unit") << "25T" << qint64(-1);
    QTest::newRow("comma") << "1,5G" << qint64(-1);
    QTest::newRow("words") << "25 MB please" << qint64(-1);
    QTest::newRow("beyond reason") << "99999999999G" << qint64(-1);
}

void TestVideoQuality::parseTargetSize()
{
    QFETCH(QString, text);
    QFETCH(qint64, bytes);
    const std::optional<qint64> parsed = ParseTargetSize(text);
    // value_or(-1) maps "not a size" onto the column's -1.
    QCOMPARE(parsed.value_or(-1), bytes);
}

void TestVideoQuality::readEncodeChoices_data()
{
    QTest::addColumn<QStringList>("values"); // "Name=value" of the profile's parameters
    QTest::addColumn<QString>("quality");
    QTest::addColumn<qint64>("targetBytes");
    QTest::addColumn<double>("loudness");
    QTest::addColumn<bool>("fails");

    // Missing parameters give an empty quality and zero size and loudness, and empty texts count
    // as off. The Quality text is passed through as written. A bad size, a bad loudness or a
    // positive loudness throws TessivoError.
    QTest::newRow("none of them") << QStringList{} << "" << qint64(0) << 0.0 << false;
    QTest::newRow("all off") << QStringList{"Quality=good", "Target Size=", "Loudness="} << "good" << qint64(0) << 0.0 << false;
    QTest::newRow("all on") << QStringList{"Quality=high", "Target Size=4.4G", "Loudness=-23"} << "high" << qint64(4'400'000'000)
                            << -23.0 << false;
    QTest::newRow("custom size") << QStringList{"Target Size=30M"} << "" << qint64(30'000'000) << 0.0 << false;
    QTest::newRow("not a size") << QStringList{"Target Size=Custom size"} << "" << qint64(0) << 0.0 << true;
    QTest::newRow("not a loudness") << QStringList{"Loudness=loud"} << "" << qint64(0) << 0.0 << true;
    QTest::newRow("positive loudness") << QStringList{"Loudness=16"} << "" << qint64(0) << 0.0 << true;
}

void TestVideoQuality::readEncodeChoices()
{
    QFETCH(QStringList, values);
    QFETCH(QString, quality);
    QFETCH(qint64, targetBytes);
    QFETCH(double, loudness);
    QFETCH(bool, fails);
    QHash<QString, QString> byName;
    for (const QString &value : values)
        byName.insert(value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1));
    // Absent names give nullopt, which ReadEncodeChoices can tell apart from a present but empty
    // value.
    const ProfileValueOf valueOf = [&byName](const QString &name) -> std::optional<QString> {
        if (!byName.contains(name))
            return std::nullopt;
        return byName.value(name);
    };
    if (fails) {
        // Failing rows stop here, before the field comparisons.
        QVERIFY_THROWS_EXCEPTION(TessivoError, ReadEncodeChoices(valueOf));
        return;
    }
    const EncodeChoices choices = ReadEncodeChoices(valueOf);
    QCOMPARE(choices.quality, quality);
    QCOMPARE(choices.targetBytes, targetBytes);
    QCOMPARE(choices.loudness, loudness);
}

QTEST_GUILESS_MAIN(TestVideoQuality)
#include "tst_videoquality.moc"
