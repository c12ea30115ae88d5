/*
 * Tests SplitItemList and BuildProfileArguments against profile files written into a fresh
 * temporary directory for each test. A profile is INI text: a "[Main]" section holding Type, a
 * Para count and numbered keys naming the parameters, then one section per parameter. A lookup
 * built from "group|name|shown" strings stands in for the panel's rows, and each case compares the
 * switch string built from the file and that lookup. Further tests cover these cases: a missing
 * file gives nothing and never queries the lookup; a writable file is rewritten with CR LF breaks
 * and gives the same result again; a read-only file is read unchanged; a pick beyond the value
 * list raises EListError and leaves the file and folder as they were.
 */
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "tests/support/CoreTestApplication.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

// Every test writes its profile as Test.apf in FDir, which init renews, so no case sees a file
// left by another.
class TestProfileArguments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before every test function and before every data row, so each case starts
    // with an empty folder.
    void init();

    void splitItemList_data();
    void splitItemList();

    void build_data();
    void build();
    void missingFileGivesNothing();
    void fileIsWrittenBackAndResultRepeats();
    void readOnlyFileIsUsedAsItIs();
    void shortValueListRaisesAndKeepsFile();

private:
    // Always writes to the same name, so a second call in one test overwrites the first profile.
    QString writeProfile(const QByteArray &content);

    // Held through a pointer so init can replace it; the old directory object is destroyed at that
    // moment.
    std::unique_ptr<QTemporaryDir> FDir;
};

namespace {

// "[Main]" naming the given sections as parameters 0, 1, ... followed by the sections' text.
QByteArray Profile(const QList<QByteArray> &names, const QByteArray &sections)
{
    // With names {"P"} this gives "[Main]\r\nType=mp4\r\nPara=1\r\n0=P\r\n", so Para always equals
    // the number of numbered keys that follow.
    QByteArray text = "[Main]\r\nType=mp4\r\nPara=" + QByteArray::number(names.size()) + "\r\n";
    for (int i = 0; i < names.size(); ++i)
        text += QByteArray::number(i) + "=" + names.at(i) + "\r\n";
    return text + sections;
}

// One parameter named P.
QByteArray OneParameter(const QByteArray &body)
{
    return Profile({"P"}, "[P]\r\n" + body);
}

// Panel rows as "group|name|shown"; the first row of the group whose name matches case-blind wins.
ProfileRowValue Panel(const QStringList &rows)
{
    // The rows are captured by value, so the lookup stays valid after the list it was built from
    // is gone. "1|P|Mid" answers group 1 for "P" or "p" with "Mid"; "3|P|" answers with an empty
    // text.
    return [rows](ProfileGroup group, const QString &name) {
        for (const QString &row : rows) {
            const QStringList parts = row.split(QLatin1Char('|'));
            if (parts.at(0).toInt() == static_cast<int>(group) && parts.at(1).compare(name, Qt::CaseInsensitive) == 0)
                return parts.at(2);
        }
        // With no row for the group and name, the lookup gives a null string, which the builder
        // sees as nothing shown.
        return QString();
    };
}

} // namespace

void TestProfileArguments::init()
{
    // Replacing the pointer deletes the previous QTemporaryDir, which by default removes its
    // folder with it.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

QString TestProfileArguments::writeProfile(const QByteArray &content)
{
    const QString path = FDir->filePath(QStringLiteral("Test.apf"));
    WriteFile(path, content);
    return path;
}

void TestProfileArguments::splitItemList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("items");

    QTest::newRow("terminated") << "a,b,c," << QStringList{"a", "b", "c"};
    // Only text that ends in a comma counts as an item, so "c" is lost here and "abc" in the next
    // rows gives no items at all.
    QTest::newRow("text after the last comma is dropped") << "a,b,c" << QStringList{"a", "b"};
    QTest::newRow("two items without final comma") << "Small,Large" << QStringList{"Small"};
    QTest::newRow("no comma") << "abc" << QStringList{};
    QTest::newRow("empty") << "" << QStringList{};
    // A lone comma ends one empty item, so the result is {""} and not an empty list.
    QTest::newRow("just a comma") << "," << QStringList{""};
    QTest::newRow("empty items count") << ",x,,y," << QStringList{"", "x", "", "y"};
    QTest::newRow("not trimmed") << " a , b ," << QStringList{" a ", " b "};
    QTest::newRow("backslash and equals kept") << ",\\,volume=1.5," << QStringList{"", "\\", "volume=1.5"};
}

void TestProfileArguments::splitItemList()
{
    QFETCH(QString, text);
    QFETCH(QStringList, items);
    QCOMPARE(SplitItemList(text), items);
}

void TestProfileArguments::build_data()
{
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected");

    // Sort=1 puts P in group 1 (video). "Mid" is item 1 of the captions, so its value is "y" and
    // the result is " -q y": a leading blank, the switch, a blank, then the value.
    const QByteArray lowMidHigh = "Sort=1\r\nList=1\r\ncmd=-q\r\nCaption=Low,Mid,High,\r\nValue=x,y,z,\r\n";
    QTest::newRow("picked item") << OneParameter(lowMidHigh) << QStringList{"1|P|Mid"} << " -q y";
    QTest::newRow("picked item, other letter case") << OneParameter(lowMidHigh) << QStringList{"1|p|mid"} << " -q y";
    // The parameter belongs to group 1, so a row that only group 2 offers is never consulted and
    // nothing is built.
    QTest::newRow("row of another group is not seen") << OneParameter(lowMidHigh) << QStringList{"2|P|Mid"} << "";
    QTest::newRow("no row: nothing") << OneParameter(lowMidHigh) << QStringList{} << "";

    // The values split into "", "160x120" and "": "Original Size" and "Custom Size" have empty
    // values, and only "Small" carries one.
    const QByteArray videoSize = Profile({"Video Size"}, "[Video Size]\r\nSort=1\r\nList=1\r\nReadOnly=0\r\ncmd=-s\r\n"
                                                         "Caption=Original Size,Small,Custom Size,\r\nValue=,160x120,,\r\nIndex=0\r\n");
    // "640x480" matches no caption, so the shown text itself follows the switch.
    QTest::newRow("custom size falls back to the shown text") << videoSize << QStringList{"1|Video Size|640x480"} << " -s 640x480";
    QTest::newRow("item with a value") << videoSize << QStringList{"1|Video Size|Small"} << " -s 160x120";
    QTest::newRow("item with an empty value: nothing") << videoSize << QStringList{"1|Video Size|Original Size"} << "";
    QTest::newRow("custom size item itself: nothing") << videoSize << QStringList{"1|Video Size|Custom Size"} << "";

    // In the file the value is a single backslash, which stands for the switch with no value: "
    // -an " keeps the blank after it.
    QTest::newRow("backslash: switch alone with a trailing blank")
        << OneParameter("Sort=1\r\ncmd=-an\r\nCaption=No,Yes,\r\nValue=,\\,\r\n") << QStringList{"1|P|Yes"} << " -an ";
    QTest::newRow("empty cmd: nothing") << OneParameter("Sort=1\r\ncmd=\r\nCaption=Low,Mid,High,\r\nValue=x,y,z,\r\n")
                                        << QStringList{"1|P|Mid"} << "";
    QTest::newRow("missing cmd: nothing") << OneParameter("Sort=1\r\nCaption=Low,Mid,High,\r\nValue=x,y,z,\r\n")
                                          << QStringList{"1|P|Mid"} << "";
    // ReadOnly=1 on a free-text parameter (List=0) makes the file's Value win, so the shown text
    // is never used; the next row proves this with "Other".
    QTest::newRow("read-only free text passes the file's value")
        << OneParameter("Sort=3\r\nList=0\r\nReadOnly=1\r\nCaption=High\r\ncmd=-q\r\nValue=5\r\n") << QStringList{"3|P|High"}
        << " -q 5";
    QTest::newRow("read-only free text ignores the shown text")
        << OneParameter("Sort=3\r\nList=0\r\nReadOnly=1\r\nCaption=High\r\ncmd=-q\r\nValue=5\r\n") << QStringList{"3|P|Other"}
        << " -q 5";
    QTest::newRow("editable free text passes the shown text")
        << OneParameter("Sort=3\r\nList=0\r\nReadOnly=0\r\nCaption=High\r\ncmd=-q\r\nValue=5\r\n")
        << QStringList{"3|P|7"} << " -q 7";
    QTest::newRow("editable free text, empty: nothing")
        << OneParameter("Sort=3\r\nList=0\r\nCaption=High\r\ncmd=-q\r\nValue=5\r\n") << QStringList{"3|P|"} << "";
    // The caption match ignores case and stops at the first hit, so "BIG" finds "Big" at index 0
    // and passes value 1.
    QTest::newRow("captions differing in case: the first wins")
        << OneParameter("Sort=1\r\ncmd=-q\r\nCaption=Big,BIG,\r\nValue=1,2,\r\n") << QStringList{"1|P|BIG"} << " -q 1";
    QTest::newRow("List missing: pick list") << OneParameter("Sort=1\r\ncmd=-q\r\nCaption=A,B,\r\nValue=1,2,\r\n")
                                             << QStringList{"1|P|B"} << " -q 2";
    // With no row, the lookup's empty text matches the empty caption at index 0, whose value is
    // "e".
    QTest::newRow("no row matches an empty item")
        << OneParameter("Sort=1\r\ncmd=-q\r\nCaption=,A,\r\nValue=e,1,\r\n") << QStringList{} << " -q e";
    // Sort 7 on the first parameter falls back to group 3 (advanced), so only the "3|P|A" row is
    // read and it gives value 1.
    QTest::newRow("first parameter with an odd Sort is Advanced")
        << OneParameter("Sort=7\r\ncmd=-q\r\nCaption=A,B,\r\nValue=1,2,\r\n") << QStringList{"1|P|B", "3|P|A"} << " -q 1";
    // P2 has no Sort, so it inherits group 2 from P1: "2|P2|B" is read and "1|P2|A" is ignored.
    QTest::newRow("missing Sort keeps the group before")
        << Profile({"P1", "P2"}, "[P1]\r\nSort=2\r\ncmd=-a\r\nCaption=A,\r\nValue=1,\r\n"
                                 "[P2]\r\ncmd=-b\r\nCaption=A,B,\r\nValue=1,2,\r\n")
        << QStringList{"2|P1|A", "1|P2|A", "2|P2|B"} << " -a 1 -b 2";
    // The switches follow the 0=, 1= keys of [Main] (Sound before Picture), not the section order
    // in the file or the group numbers.
    QTest::newRow("key order, not group order")
        << Profile({"Sound", "Picture"}, "[Picture]\r\nSort=1\r\ncmd=-v\r\nCaption=A,\r\nValue=1,\r\n"
                                         "[Sound]\r\nSort=2\r\ncmd=-a\r\nCaption=A,\r\nValue=2,\r\n")
        << QStringList{"1|Picture|A", "2|Sound|A"} << " -a 2 -v 1";
    // Para=0 reads no parameter at all, even though key 0 and its section exist.
    QTest::newRow("Para 0") << QByteArray("[Main]\r\nPara=0\r\n0=P\r\n[P]\r\nSort=1\r\ncmd=-q\r\nCaption=A,\r\nValue=1,\r\n")
                            << QStringList{"1|P|A"} << "";
    // Para names two parameters but only key 0 exists; the missing key 1 adds nothing and causes
    // no error.
    QTest::newRow("Para beyond the keys adds nothing")
        << QByteArray("[Main]\r\nPara=2\r\n0=P\r\n[P]\r\nSort=1\r\ncmd=-q\r\nCaption=A,\r\nValue=1,\r\n")
        << QStringList{"1|P|A"} << " -q 1";
    // Both keys are read and the result matches what Para=2 would give; the count far beyond the
    // keys adds nothing.
    QTest::newRow("huge Para ends at the last key")
        << QByteArray("[Main]\r\nPara=2000000000\r\n0=P\r\n1=Q\r\n[P]\r\nSort=1\r\ncmd=-q\r\nCaption=A,\r\nValue=1,\r\n"
                      "[Q]\r\nSort=2\r\ncmd=-r\r\nCaption=B,\r\nValue=2,\r\n")
        << QStringList{"1|P|A", "2|Q|B"} << " -q 1 -r 2";
}

void TestProfileArguments::build()
{
    QFETCH(QByteArray, profile);
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    // Each row writes the profile to Test.apf, then builds from that path with the row's lookup.
    QCOMPARE(BuildProfileArguments(writeProfile(profile), Panel(rows)), expected);
}

void TestProfileArguments::missingFileGivesNothing()
{
    const QString path = FDir->filePath(QStringLiteral("Missing.apf"));
    bool asked = false;
    // The flag records whether the lookup was ever called: for a missing file it must stay false.
    const QString result = BuildProfileArguments(path, [&asked](ProfileGroup, const QString &) {
        asked = true;
        return QString();
    });
    QCOMPARE(result, QString());
    QVERIFY(!asked);
    // The builder must not create the file it failed to find.
    QVERIFY(!QFile::exists(path));
}

void TestProfileArguments::fileIsWrittenBackAndResultRepeats()
{
    // The text uses LF breaks and has no final line break. B is read-only free text whose value is
    // a lone backslash, so it adds " -an ".
    const QByteArray lf = "[Main]\nPara=2\n0=A\n1=B\n[A]\nSort=1\ncmd=-a\nCaption=X,Y,\nValue=1,2,\n"
                          "[B]\nSort=2\ncmd=-an\nList=0\nReadOnly=1\nCaption=T\nValue=\\";
    const QString path = writeProfile(lf);
    const ProfileRowValue panel = Panel({"1|A|Y", "2|B|T"});
    const QString first = BuildProfileArguments(path, panel);
    // " -a 2" comes from A picking "Y" (value 2); " -an " comes from B's backslash value.
    QCOMPARE(first, QStringLiteral(" -a 2 -an "));
    QByteArray crlf = lf;
    // The write-back turns every LF into CR LF and ends the last line with CR LF, which the text
    // lacked.
    crlf.replace("\n", "\r\n");
    crlf += "\r\n";
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), crlf);
    f.close();
    // Building again from the rewritten file must give exactly the first result.
    QCOMPARE(BuildProfileArguments(path, panel), first);
}

void TestProfileArguments::readOnlyFileIsUsedAsItIs()
{
    // A profile that cannot be written back still gives its switches; the file stays as it was.
    const QByteArray lf = "[Main]\nPara=1\n0=A\n[A]\nSort=1\ncmd=-a\nCaption=X,Y,\nValue=1,2,\n";
    const QString path = writeProfile(lf);
    // Mode 0444 takes away write permission, so the builder cannot write the profile back.
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    // Any TessivoError from the failed write-back is turned into a test failure that shows its
    // message.
    try {
        QCOMPARE(BuildProfileArguments(path, Panel({"1|A|Y"})), QStringLiteral(" -a 2"));
    } catch (const TessivoError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The file still has its LF breaks, so nothing was written to it.
    QCOMPARE(f.readAll(), lf);
}

void TestProfileArguments::shortValueListRaisesAndKeepsFile()
{
    // The picked item is the third; the values name only one.
    const QByteArray lf = "[Main]\nPara=1\n0=P\n[P]\nSort=1\ncmd=-q\nCaption=A,B,C,\nValue=1,\n";
    const QString path = writeProfile(lf);
    try {
        // "c" matches caption "C" at index 2 regardless of case, but the value list "1," holds
        // only index 0, so the lookup of value 2 must throw.
        BuildProfileArguments(path, Panel({"1|P|c"}));
        // Reached only if the call above returned without raising.
        QFAIL("no error was raised");
    } catch (const EListError &e) {
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (2)"));
    }
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The LF text is unchanged, so the throw came before any write-back.
    QCOMPARE(f.readAll(), lf);
    // Hidden files are listed too, so this also shows that no temporary or backup file was left
    // beside the profile.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Test.apf")});
}

TESSIVO_CORE_TEST_MAIN(TestProfileArguments)
#include "tst_profilearguments.moc"
