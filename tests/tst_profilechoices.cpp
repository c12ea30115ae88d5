#include "cli/CliProfile.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileChoices.h"
#include "storage/TNewInifile.h"
#include "tests/support/CoreTestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using Settings = QList<QPair<QString, QString>>;

// A profile's chosen values without the panel: what a freshly picked profile shows, choices made
// on it, the switches built from them, and tessivo-cli taking the same value.
class TestProfileChoices : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storedShowsThePickedItems_data();
    void storedShowsThePickedItems();
    void indexOutsideItsListRaises();
    void choicesAreFoundAsThePanelFindsRows();
    void cliTakesTheChoicesItBuildsFrom_data();
    void cliTakesTheChoicesItBuildsFrom();

private:
    QString write(const QByteArray &content);
    QTemporaryDir FDir;
    int FCount = 0;
};

namespace {

ProfileChoices Stored(const QString &path)
{
    TNewInifile ini(path); // dropped unwritten
    return ProfileChoices::stored(ini);
}

// Shown values as "group|name|text", in the order all() gives them.
QStringList Listed(const ProfileChoices &choices)
{
    QStringList out;
    for (const ProfileChoices::Shown &s : choices.all())
        out << QString::number(static_cast<int>(s.group)) + QLatin1Char('|') + s.name + QLatin1Char('|') + s.text;
    return out;
}

const QString Shipped = qEnvironmentVariable("TESSIVO_PROFILES");

} // namespace

QString TestProfileChoices::write(const QByteArray &content)
{
    const QString path = FDir.filePath(QStringLiteral("p%1.apf").arg(++FCount));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write the profile");
    return path;
}

void TestProfileChoices::storedShowsThePickedItems_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("no parameters, no type") << QByteArray("[Main]\r\n") << QStringLiteral(".mp4") << QStringList();
    // Groups come in panel order; within a group the rows keep the key order; a Sort outside 1 to
    // 3 keeps the group before it; a repeated name stays a row of its own.
    QTest::newRow("groups, lists and free texts")
        << QByteArray("[Main]\r\nType=mkv\r\nPara=5\r\n0=Adv\r\n1=Rate\r\n2=Codec\r\n3=Odd\r\n4=Rate\r\n"
                      "[Adv]\r\nSort=3\r\nList=0\r\nCaption=free\r\n"
                      "[Rate]\r\nSort=2\r\nCaption=Low,High,\r\nValue=l,h,\r\nIndex=1\r\n"
                      "[Codec]\r\nSort=1\r\nCaption=A,B,\r\nValue=a,b,\r\n"
                      "[Odd]\r\nSort=7\r\nList=0\r\nReadOnly=1\r\nCaption=shown\r\nValue=5\r\n")
        << QStringLiteral(".mkv")
        << QStringList{QStringLiteral("1|Codec|A"), QStringLiteral("1|Odd|shown"), QStringLiteral("2|Rate|High"),
                       QStringLiteral("2|Rate|High"), QStringLiteral("3|Adv|free")};
}

void TestProfileChoices::storedShowsThePickedItems()
{
    QFETCH(QByteArray, profile);
    QFETCH(QString, extension);
    QFETCH(QStringList, shown);
    const ProfileChoices choices = Stored(write(profile));
    QCOMPARE(choices.outputExtension(), extension);
    QCOMPARE(Listed(choices), shown);
}

void TestProfileChoices::indexOutsideItsListRaises()
{
    const QString path = write("[Main]\r\nPara=1\r\n0=P\r\n[P]\r\nSort=1\r\nCaption=A,B,\r\nValue=a,b,\r\nIndex=2\r\n");
    QVERIFY_THROWS_EXCEPTION(EListError, Stored(path));
}

void TestProfileChoices::choicesAreFoundAsThePanelFindsRows()
{
    ProfileChoices choices;
    choices.setGroup(ProfileGroup::Video,
                     {{QStringLiteral("Size"), QStringLiteral("1")}, {QStringLiteral("size"), QStringLiteral("2")}});
    // Letter case does not count; the first row of the name wins, and only in its own group.
    QCOMPARE(choices.shown(ProfileGroup::Video, QStringLiteral("SIZE")), QStringLiteral("1"));
    QCOMPARE(choices.shown(ProfileGroup::Audio, QStringLiteral("Size")), QString());
    choices.setShown(ProfileGroup::Video, QStringLiteral("sIzE"), QStringLiteral("3"));
    choices.setShown(ProfileGroup::Advanced, QStringLiteral("New"), QStringLiteral("n"));
    choices.setShown(ProfileGroup::Audio, QStringLiteral("Rate"), QStringLiteral("r"));
    QCOMPARE(Listed(choices), (QStringList{QStringLiteral("1|Size|3"), QStringLiteral("1|size|2"),
                                           QStringLiteral("2|Rate|r"), QStringLiteral("3|New|n")}));
    // The builder reads the value as it is now, and keeps it when the value changes later.
    const ProfileRowValue reader = choices.rowValue();
    choices.setShown(ProfileGroup::Video, QStringLiteral("Size"), QStringLiteral("4"));
    QCOMPARE(reader(ProfileGroup::Video, QStringLiteral("size")), QStringLiteral("3"));
}

void TestProfileChoices::cliTakesTheChoicesItBuildsFrom_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Settings>("settings");
    QTest::addColumn<QStringList>("changed"); // "group|name|text" the settings leave in the choices
    const QString mp4 = Shipped + QStringLiteral("/MP4 - H.264 + AAC.apf");
    for (const QFileInfo &f : QDir(Shipped).entryInfoList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(QStringLiteral("as stored: ") + f.completeBaseName()))
            << f.absoluteFilePath() << Settings() << QStringList();
    QTest::newRow("a caption, a value and a size of one's own")
        << mp4
        << Settings{{QStringLiteral("bit rate"), QStringLiteral("2500 KBPS")},
                    {QStringLiteral("Video Codec"), QStringLiteral("copy")},
                    {QStringLiteral("Video Size"), QStringLiteral("720x576")}}
        << QStringList{QStringLiteral("1|Video Codec|Copy (no re-encoding)"), QStringLiteral("1|Video Size|720x576"),
                       QStringLiteral("1|Bit Rate|2500 kbps")};
}

void TestProfileChoices::cliTakesTheChoicesItBuildsFrom()
{
    QFETCH(QString, path);
    QFETCH(Settings, settings);
    QFETCH(QStringList, changed);
    // What the tool's profile holds is the stored choices with the settings made on them, as the
    // user would make them in the panel.
    ProfileChoices expected = Stored(path);
    for (const QString &c : changed) {
        const QStringList parts = c.split(QLatin1Char('|'));
        expected.setShown(static_cast<ProfileGroup>(parts[0].toInt()), parts[1], parts[2]);
    }
    const CliProfile profile = CliProfile::LoadFile(path, settings);
    QCOMPARE(Listed(profile.choices), Listed(expected));
    QCOMPARE(profile.outputExtension, expected.outputExtension());
    // Its switches and tracks are the builder's from those choices, as the window's run builds them.
    QCOMPARE(profile.arguments, BuildProfileArguments(path, expected));
    QCOMPARE(profile.tracks, ProfileParameterValue(path, QStringLiteral("Tracks"), expected));
}

TESSIVO_CORE_TEST_MAIN(TestProfileChoices)
#include "tst_profilechoices.moc"
