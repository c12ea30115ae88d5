/*
 * Runs data-driven Qt tests against the TNewInifile INI reader and writer. Each `_data` slot
 * builds named rows, and the matching slot fetches one row, writes its bytes to test.ini in a
 * fresh temporary folder, opens an object on it and checks what ReadString, ReadInteger, ReadBool,
 * Lines() or the saved file give back. init() supplies that folder through FDir, and every helper
 * here depends on it having run first. The long-file variants reuse the short rows with filler
 * lines added, so each expectation has to hold in both forms. The failure tests check which error
 * class is raised, what its message holds and which files are left in the folder.
 */
#include "platform/TessivoError.h"
#include "storage/TNewInifile.h"
#include "tests/support/CoreTestApplication.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <csignal>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

// One WriteString call for writeAndClose, made in list order on the same object before it is
// saved.
struct IniWrite
{
    QString section;
    QString key;
    QString value;
};
using IniWrites = QList<IniWrite>;
// Registers the list type so QTest::addColumn<IniWrites> and QFETCH can carry it through the row
// table.
Q_DECLARE_METATYPE(IniWrites)

// A write, or a read and the value it must give, on one open object.
struct IniStep
{
    // True makes the step call WriteString with value; false makes it call ReadString with
    // "<default>" as the default and require value back.
    bool write;
    QString section;
    QString key;
    QString value;
};
using IniSteps = QList<IniStep>;
// Same registration as IniWrites, for the steps column of readsAfterWrites.
Q_DECLARE_METATYPE(IniSteps)

class TestIniFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void readString_data();
    void readString();
    void readStringInLongFile_data();
    void readStringInLongFile();
    void readsAfterWrites_data();
    void readsAfterWrites();
    void writeAndClose_data();
    void writeAndClose();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();

    // Error and file-system cases; several use POSIX calls and behave differently when run as
    // root.
    void lineBreakIsRefused_data();
    void lineBreakIsRefused();
    void saveKeepsModeAndOwner_data();
    void saveKeepsModeAndOwner();
    void saveLeavesNoTemporaryFile();
    void failedSaveKeepsOldContent_data();
    void failedSaveKeepsOldContent();
    void unreadableFileRaisesOpenError();
    void saveAndFreeOfNullDoesNothing();

private:
    // Writes the given bytes to test.ini in the current folder and returns its path; every call
    // overwrites the same file.
    QString writeFile(const QByteArray &content);
    QByteArray readFile(const QString &path) const;
    // Opens a fresh object on the given content and returns one ReadString result, so each read
    // test starts from the file alone.
    QString readOne(const QByteArray &content, const QString &section, const QString &key, const QString &def);

    // Owning pointer to the folder of the current run; resetting it in init destroys the previous
    // QTemporaryDir, which removes that folder and its files.
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestIniFile::init()
{
    // A new folder for each run means no test sees test.ini, subfolders or changed modes left over
    // from another row.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

QString TestIniFile::writeFile(const QByteArray &content)
{
    // The name is fixed, so tests that build paths themselves reuse "test.ini" to refer to this
    // same file.
    const QString path = FDir->filePath(QStringLiteral("test.ini"));
    QFile f(path);
    // Truncate drops any longer earlier content; a failed open aborts the whole run, since the
    // test has no input to work on.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    // The QFile closes when the function returns, so the bytes are on disk before the caller opens
    // the path.
    f.write(content);
    return path;
}

QByteArray TestIniFile::readFile(const QString &path) const
{
    QFile f(path);
    // The "<missing>" marker makes a missing file fail a byte comparison; an empty array would
    // wrongly match rows that expect zero bytes.
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

QString TestIniFile::readOne(const QByteArray &content, const QString &section, const QString &key, const QString &def)
{
    // The object is const, so only read methods can be called, and it is destroyed on return
    // without a save.
    const TNewInifile ini(writeFile(content));
    return ini.ReadString(section, key, def);
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    // Rows that expect this value expect the key not to be found; readString passes the same
    // string as the default.
    const QString def = QStringLiteral("<default>");
    QTest::newRow("plain") << QByteArray("[Main]\r\nType=avi\r\n") << "Main" << "Type" << "avi";
    // The rows expect a key to match wherever "Type=" appears in a line, so the first line,
    // "SubType=x", gives x.
    QTest::newRow("key matches inside a longer key") << QByteArray("[S]\r\nSubType=x\r\nType=y\r\n") << "S" << "Type" << "x";
    // "1=" is found inside "11=a" first, so key 1 reads a; the next row shows that order decides.
    QTest::newRow("1 after 11 reads 11") << QByteArray("[S]\r\n11=a\r\n1=b\r\n") << "S" << "1" << "a";
    QTest::newRow("1 before 11 reads 1") << QByteArray("[S]\r\n1=b\r\n11=a\r\n") << "S" << "1" << "b";
    // "Type = mp4" holds no "Type=", so the default comes back; blanks around the value are not
    // trimmed either.
    QTest::newRow("blank before equals does not match") << QByteArray("[S]\r\nType = mp4\r\n") << "S" << "Type" << def;
    QTest::newRow("blank after equals is kept") << QByteArray("[S]\r\nType= mp4\r\n") << "S" << "Type" << " mp4";
    QTest::newRow("trailing blanks are kept") << QByteArray("[S]\r\nType=mp4  \r\n") << "S" << "Type" << "mp4  ";
    QTest::newRow("value holds equals") << QByteArray("[S]\r\nf=volume=1.5\r\n") << "S" << "f" << "volume=1.5";
    // A leading ";" does not comment the line out, since the line still contains "Type=".
    QTest::newRow("no comment syntax") << QByteArray("[Main]\r\n;Type=avi\r\n") << "Main" << "Type" << "avi";
    QTest::newRow("section and key case-blind") << QByteArray("[MAIN]\r\nTYPE=avi\r\n") << "Main" << "Type" << "avi";
    // A header is found anywhere on a line, and a key's text may follow it on the same line.
    QTest::newRow("header after other text") << QByteArray(";[Main]\r\nType=avi\r\n") << "Main" << "Type" << "avi";
    QTest::newRow("header with text around it") << QByteArray("x[Main]y\r\nType=avi\r\n") << "Main" << "Type" << "avi";
    QTest::newRow("key on the header line") << QByteArray("[Main]Type=avi\r\n") << "Main" << "Type" << "avi";
    // "[Main]" inside A's value is found first, and that section's body ends at the real "[Main]",
    // so Type is never reached and the default comes back.
    QTest::newRow("header inside a value comes first")
        << QByteArray("[A]\r\nK=see [Main] here\r\n[Main]\r\nType=avi\r\n") << "Main" << "Type" << def;
    // The value stops at the "[" of "[v]", giving "D:\", and the section ends there too, which
    // hides Later in the next row.
    QTest::newRow("bracket in a value cuts the value")
        << QByteArray("[Main]\r\nOutput Path=D:\\[v]\\\r\nLater=1\r\n") << "Main" << "Output Path" << "D:\\";
    QTest::newRow("bracket in a value hides later keys")
        << QByteArray("[Main]\r\nOutput Path=D:\\[v]\\\r\nLater=1\r\n") << "Main" << "Later" << def;
    QTest::newRow("section ends at the next header") << QByteArray("[A]\r\nK=1\r\n[B]\r\nX=2\r\n") << "A" << "X" << def;
    QTest::newRow("missing section") << QByteArray("[A]\r\nK=1\r\n") << "B" << "K" << def;
    QTest::newRow("missing key") << QByteArray("[A]\r\nK=1\r\n") << "A" << "L" << def;
    QTest::newRow("LF line ends") << QByteArray("[A]\nK=1\nL=2") << "A" << "L" << "2";
    QTest::newRow("lone CR line ends") << QByteArray("[A]\rK=1\rL=2\r") << "A" << "L" << "2";
    QTest::newRow("UTF-8 passes through") << QByteArray("[Über]\r\nÄ=grüße\r\n") << "Über" << "Ä" << "grüße";
    // Only ASCII letters are compared case-blind, so "ä" skips the "Ä" line and reads "lower".
    QTest::newRow("non-ASCII key letters are not folded")
        << QByteArray("[Über]\r\nÄ=upper\r\nä=lower\r\n") << "Über" << "ä" << "lower";
    QTest::newRow("non-ASCII section letters are not folded") << QByteArray("[Über]\r\nK=1\r\n") << "über" << "K" << def;
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The default string is the same one the rows use as def, so a key that is not found compares
    // equal.
    QCOMPARE(readOne(content, section, key, QStringLiteral("<default>")), expected);
}

// A file of the same sections and keys, each section's body and the file's end lengthened by lines
// that hold no bracket and no "=", so that every lookup goes through the reader's index.
static const QByteArray Filler(100, '~');

// Puts 40 filler lines before each line that contains "[" and 40 after the last line. For example,
// {"[S]","K=1"} becomes 40 fillers, "[S]", "K=1" and 40 fillers, 82 lines in all. The filler has
// no "[" or "=", so it can never form a header or match a key.
static QList<QByteArray> Lengthened(const QList<QByteArray> &lines)
{
    const QList<QByteArray> filler(40, Filler);
    QList<QByteArray> out;
    for (const QByteArray &line : lines) {
        if (line.contains('['))
            out += filler;
        out += line;
    }
    return out + filler;
}

// Ends every line, the last one included, with CR LF, the same form the expected `after` bytes and
// saved files use.
static QByteArray Joined(const QList<QByteArray> &lines)
{
    QByteArray text;
    for (const QByteArray &line : lines)
        text += line + "\r\n";
    return text;
}

void TestIniFile::readStringInLongFile_data()
{
    // Same rows as readString, so every short-file expectation must also hold in the lengthened
    // file.
    readString_data();
}

void TestIniFile::readStringInLongFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // The content is split into lines, lengthened and joined again with CR LF, so the LF and
    // lone-CR rows are read from a CR LF file here.
    QCOMPARE(readOne(Joined(Lengthened(SplitIniLines(content))), section, key, QStringLiteral("<default>")), expected);
}

void TestIniFile::readsAfterWrites_data()
{
    QTest::addColumn<bool>("longFile");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<IniSteps>("steps");
    QTest::addColumn<QByteArray>("after");

    const QString def = QStringLiteral("<default>");
    // W and R build write and read steps from plain C strings; the value stays a QString so rows
    // can pass non-ASCII text or def.
    const auto W = [](const char *section, const char *key, const QString &value) {
        return IniStep{true, QString::fromUtf8(section), QString::fromUtf8(key), value};
    };
    const auto R = [](const char *section, const char *key, const QString &value) {
        return IniStep{false, QString::fromUtf8(section), QString::fromUtf8(key), value};
    };
    // Adds each case twice, once as given and once lengthened, with " (long file)" added to the
    // second row's name.
    const auto row = [](const char *name, const QByteArray &before, const IniSteps &steps, const QByteArray &after) {
        for (const bool longFile : {false, true})
            QTest::addRow("%s%s", name, longFile ? " (long file)" : "") << longFile << before << steps << after;
    };

    row("a read after a write of the same key", "[S]\r\nK=1\r\n", {R("S", "K", "1"), W("S", "K", "2"), R("S", "K", "2")},
        "[S]\r\nK=2\r\n");
    // Inserting New under [A] moves every later line down by one; the reads of B before and after
    // the write must both find K on its line.
    row("an inserted line moves the sections below it", "[A]\r\nK=1\r\n[B]\r\nK=2\r\n",
        {R("B", "K", "2"), W("A", "New", "x"), R("B", "K", "2"), R("A", "K", "1"), R("A", "New", "x"), W("B", "K", "3"),
         R("B", "K", "3"), R("A", "K", "1")},
        "[A]\r\nNew=x\r\nK=1\r\n[B]\r\nK=3\r\n");
    // K first appears in A and B; C must not borrow their lines, so C.K starts at the default and
    // the write gives C its own line.
    row("each section finds its own line of a key the others share",
        "[A]\r\nK=1\r\n[B]\r\nK=2\r\n[C]\r\nX=3\r\n",
        {R("C", "K", def), R("B", "K", "2"), W("C", "K", "4"), R("C", "K", "4"), R("A", "K", "1"), R("C", "X", "3")},
        "[A]\r\nK=1\r\n[B]\r\nK=2\r\n[C]\r\nK=4\r\nX=3\r\n");
    // The write replaces "SubType=x", the first line containing "Type=", so SubType reads the
    // default afterwards; the second write hits that same line again and never reaches "Type=y".
    row("a replaced line no longer matches its old key", "[S]\r\nSubType=x\r\nType=y\r\n",
        {R("S", "SubType", "x"), W("S", "Type", "z"), R("S", "SubType", def), R("S", "Type", "z"), W("S", "Type", "w"),
         R("S", "Type", "w")},
        "[S]\r\nType=w\r\nType=y\r\n");
    // Writing "x[y" puts a "[" into A's line, which ends the section there: A reads x and B=2
    // becomes hidden, so the later write of B inserts a new line under the header.
    row("a value with a bracket hides the lines below it", "[S]\r\nA=1\r\nB=2\r\n",
        {R("S", "B", "2"), W("S", "A", "x[y"), R("S", "A", "x"), R("S", "B", def), W("S", "B", "3"), R("S", "B", "3"),
         R("S", "A", "x")},
        "[S]\r\nB=3\r\nA=x[y\r\nB=2\r\n");
    // "V=[T]" makes a header inside S. Reads of T now find that one first, and its body holds K=1.
    // S's body ends at that "[", so S.K gives the default and V reads "".
    row("a value naming a header moves that section up", "[S]\r\nK=1\r\n[T]\r\nK=2\r\n",
        {R("T", "K", "2"), W("S", "V", "[T]"), R("T", "K", "1"), R("S", "K", def), R("S", "V", "")},
        "[S]\r\nV=[T]\r\nK=1\r\n[T]\r\nK=2\r\n");
    // A missing section is added at the end. The later insert into A pushes B down, and both of
    // B's keys must still be found.
    row("a new section is found at once, and keeps its place", "[A]\r\nK=1\r\n",
        {R("B", "K", def), W("B", "K", "2"), R("B", "K", "2"), W("B", "L", "3"), W("A", "M", "4"), R("B", "L", "3"),
         R("B", "K", "2"), R("A", "M", "4"), R("A", "K", "1")},
        "[A]\r\nM=4\r\nK=1\r\n[B]\r\nL=3\r\nK=2\r\n");
    // Keys match case-blind, and each write stores the key in the case the writer gave it.
    row("keys differing in case are one key", "[MAIN]\r\nTYPE=avi\r\n",
        {R("main", "type", "avi"), W("Main", "type", "mkv"), R("MAIN", "Type", "mkv"), W("mAiN", "TyPe", "mp4"),
         R("Main", "TYPE", "mp4")},
        "[MAIN]\r\nTyPe=mp4\r\n");
    row("a write on the header's line", "[Main]Type=avi\r\nPara=1\r\n",
        {R("Main", "Type", "avi"), W("Main", "Type", "mp4"), R("Main", "Type", "mp4"), R("Main", "Para", "1")},
        "[Main]Type=mp4\r\nPara=1\r\n");
    // A value of the old one's length takes the old line's place in the searched text as it stands.
    row("a line replaced by one of its length holds new keys", "[S]\r\nSubType=x\r\nType=y\r\n",
        {R("S", "SubType", "x"), R("S", "e", "x"), W("S", "Type", "a=bc"), R("S", "SubType", def), R("S", "a", "bc"),
         R("S", "Type", "a=bc"), R("S", "e", "a=bc")},
        "[S]\r\nType=a=bc\r\nType=y\r\n");
    // The section name "A]\r\nK=1\r\n" matches the text across lines; once K=3 replaces K=1, only
    // the name spelled with the new line matches.
    row("a header found across lines goes with a line of the same length", "[A]\r\nK=1\r\n]V=2\r\n",
        {R("A]\r\nK=1\r\n", "V", "2"), W("A", "K", "3"), R("A]\r\nK=1\r\n", "V", def), R("A]\r\nK=3\r\n", "V", "2"),
         R("A", "K", "3")},
        "[A]\r\nK=3\r\n]V=2\r\n");
}

void TestIniFile::readsAfterWrites()
{
    QFETCH(bool, longFile);
    QFETCH(QByteArray, before);
    QFETCH(IniSteps, steps);
    QFETCH(QByteArray, after);

    const QList<QByteArray> lines = SplitIniLines(before);
    // Whether the file is lengthened depends on the row, but both forms hold the same lines in the
    // same order.
    TNewInifile ini(writeFile(Joined(longFile ? Lengthened(lines) : lines)));
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const IniStep &step = steps.at(i);
        if (step.write)
            ini.WriteString(step.section, step.key, step.value);
        else
            QVERIFY2(ini.ReadString(step.section, step.key, QStringLiteral("<default>")) == step.value,
                     qPrintable(QStringLiteral("step %1: %2 of %3 is not \"%4\"").arg(i).arg(step.key, step.section, step.value)));
    }
    // Lines() is the object's current line list; comparing it after all steps checks where every
    // write landed without saving.
    QList<QByteArray> written = ini.Lines();
    // Only exact filler lines are removed, so the long and short rows can share the same `after`
    // bytes.
    written.removeAll(Filler);
    QCOMPARE(Joined(written), after);
}

void TestIniFile::writeAndClose_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<IniWrites>("writes");
    QTest::addColumn<QByteArray>("after");
    // A read on the written-back file: section, key and the expected value ("" key: none).
    QTest::addColumn<QStringList>("thenRead");

    QTest::newRow("missing file, no writes: zero bytes") << false << QByteArray() << IniWrites{} << QByteArray() << QStringList{};
    QTest::newRow("missing file: new section")
        << false << QByteArray() << IniWrites{{"Main", "Type", "mp4"}} << QByteArray("[Main]\r\nType=mp4\r\n") << QStringList{};
    // A new key in an existing section goes directly below its header, ahead of the section's
    // other keys.
    QTest::newRow("new key goes directly under the header")
        << true << QByteArray("[Main]\r\nA=1\r\n[B]\r\nC=3\r\n") << IniWrites{{"Main", "New", "2"}}
        << QByteArray("[Main]\r\nNew=2\r\nA=1\r\n[B]\r\nC=3\r\n") << QStringList{};
    // The replaced line keeps its place and the header's case, but takes the key as the caller
    // wrote it.
    QTest::newRow("existing key keeps its place, case-blind, caller's case")
        << true << QByteArray("[MAIN]\r\nTYPE=avi\r\nPara=1\r\n") << IniWrites{{"Main", "Type", "mp4"}}
        << QByteArray("[MAIN]\r\nType=mp4\r\nPara=1\r\n") << QStringList{"Main", "Type", "mp4"};
    QTest::newRow("only the first duplicate is replaced")
        << true << QByteArray("[S]\r\nK=1\r\nK=2\r\n") << IniWrites{{"S", "K", "3"}} << QByteArray("[S]\r\nK=3\r\nK=2\r\n")
        << QStringList{};
    QTest::newRow("substring match is the line replaced")
        << true << QByteArray("[S]\r\nSubType=x\r\nType=y\r\n") << IniWrites{{"S", "Type", "z"}}
        << QByteArray("[S]\r\nType=z\r\nType=y\r\n") << QStringList{};
    // Each new key lands directly under the new header, so K3, written last, comes first. The
    // missing final break after "A=1" is added.
    QTest::newRow("keys of a new section come out reversed at the end")
        << true << QByteArray("[Main]\r\nA=1") << IniWrites{{"S", "K1", "1"}, {"S", "K2", "2"}, {"S", "K3", "3"}}
        << QByteArray("[Main]\r\nA=1\r\n[S]\r\nK3=3\r\nK2=2\r\nK1=1\r\n") << QStringList{"S", "K1", "1"};
    // Later is hidden behind the "[" in the path, so the write inserts a new line, and a read-back
    // then finds that new line first.
    QTest::newRow("key hidden by a bracket is inserted under the header")
        << true << QByteArray("[Main]\r\nOutput Path=D:\\[v]\\\r\nLater=1\r\n") << IniWrites{{"Main", "Later", "2"}}
        << QByteArray("[Main]\r\nLater=2\r\nOutput Path=D:\\[v]\\\r\nLater=1\r\n") << QStringList{"Main", "Later", "2"};
    // The header's line is rewritten with its "[Main]" prefix kept; text before a header is kept
    // too, as the next row shows.
    QTest::newRow("key on the header's own line keeps the header")
        << true << QByteArray("[Main]Type=avi\r\nPara=1\r\n") << IniWrites{{"Main", "Type", "mp4"}, {"Main", "Para", "2"}}
        << QByteArray("[Main]Type=mp4\r\nPara=2\r\n") << QStringList{"Main", "Type", "mp4"};
    QTest::newRow("text before the header stays too")
        << true << QByteArray("x[MAIN]type=avi\r\n") << IniWrites{{"Main", "Type", "mp4"}}
        << QByteArray("x[MAIN]Type=mp4\r\n") << QStringList{"Main", "Type", "mp4"};
    QTest::newRow("value is written as given")
        << true << QByteArray("[S]\r\n") << IniWrites{{"S", "K", " x "}} << QByteArray("[S]\r\nK= x \r\n")
        << QStringList{"S", "K", " x "};
    QTest::newRow("LF file without final break comes back CR LF")
        << true << QByteArray("[Main]\nType=avi\nPara=1") << IniWrites{} << QByteArray("[Main]\r\nType=avi\r\nPara=1\r\n")
        << QStringList{};
    // Lone CR, LF and CR LF each end one line, so the bytes become the lines a, "", b, "" and c,
    // each written back with CR LF.
    QTest::newRow("blank lines and lone CR stay lines")
        << true << QByteArray("a\r\rb\n\nc\r\n") << IniWrites{} << QByteArray("a\r\n\r\nb\r\n\r\nc\r\n") << QStringList{};
    // Bytes that are not valid UTF-8 are written back unchanged when nothing touches their lines.
    QTest::newRow("8-bit text passes through unchanged")
        << true << QByteArray("[Main]\r\nName=caf\xE9\r\n\xFF\xFE=x\r\n") << IniWrites{}
        << QByteArray("[Main]\r\nName=caf\xE9\r\n\xFF\xFE=x\r\n") << QStringList{};
    QTest::newRow("UTF-8 value is written as UTF-8")
        << true << QByteArray("[Main]\r\n") << IniWrites{{"Main", "Title", QStringLiteral("Grüße")}}
        << QByteArray("[Main]\r\nTitle=Gr\xC3\xBC\xC3\x9F" "e\r\n") << QStringList{"Main", "Title", QStringLiteral("Grüße")};
}

void TestIniFile::writeAndClose()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, before);
    QFETCH(IniWrites, writes);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, thenRead);

    const QString path = FDir->filePath(QStringLiteral("test.ini"));
    // Only rows with exists set put a file on disk; the others test creating the file on save.
    if (exists)
        writeFile(before);
    // The object is on the heap because SaveAndFree takes the pointer; the test never touches it
    // again after that call.
    auto *ini = new TNewInifile(path);
    for (const IniWrite &w : writes)
        ini->WriteString(w.section, w.key, w.value);
    TNewInifile::SaveAndFree(ini);

    QVERIFY(QFile::exists(path));
    QCOMPARE(readFile(path), after);
    // An empty list skips the read-back; otherwise a fresh object must read the file as it was
    // saved.
    if (!thenRead.isEmpty()) {
        const TNewInifile again(path);
        QCOMPARE(again.ReadString(thenRead.at(0), thenRead.at(1), QStringLiteral("<default>")), thenRead.at(2));
    }
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("expected");

    // Every row that should be rejected expects 7, the default readInteger passes.
    const int def = 7;
    QTest::newRow("decimal") << QByteArray("12") << 12;
    // Leading blanks are accepted but trailing ones are not, as the "trailing blank" row shows.
    QTest::newRow("leading blank") << QByteArray(" 12") << 12;
    QTest::newRow("leading blanks and sign") << QByteArray("  -12") << -12;
    QTest::newRow("plus sign") << QByteArray("+12") << 12;
    // "$", "0x", "0X" and a bare "x" all start hex; 1F is 31, and a sign may come before them.
    QTest::newRow("dollar hex") << QByteArray("$1F") << 31;
    QTest::newRow("0x hex") << QByteArray("0x1F") << 31;
    QTest::newRow("x hex") << QByteArray("x1F") << 31;
    QTest::newRow("0X hex, lower digits") << QByteArray("0X1f") << 31;
    QTest::newRow("negative hex") << QByteArray("-$10") << -16;
    QTest::newRow("largest") << QByteArray("2147483647") << INT_MAX;
    QTest::newRow("smallest") << QByteArray("-2147483648") << INT_MIN;
    QTest::newRow("trailing blank") << QByteArray("12 ") << def;
    QTest::newRow("empty") << QByteArray("") << def;
    QTest::newRow("blank inside") << QByteArray("1 2") << def;
    QTest::newRow("letters") << QByteArray("abc") << def;
    QTest::newRow("digits then letter") << QByteArray("12a") << def;
    QTest::newRow("fraction") << QByteArray("1.5") << def;
    QTest::newRow("sign alone") << QByteArray("-") << def;
    QTest::newRow("dollar alone") << QByteArray("$") << def;
    QTest::newRow("0x alone") << QByteArray("0x") << def;
    // Values outside 32 bits give the default, whether decimal or hex; INT_MAX and INT_MIN
    // themselves are accepted.
    QTest::newRow("above 32 bits") << QByteArray("2147483648") << def;
    QTest::newRow("below 32 bits") << QByteArray("-2147483649") << def;
    QTest::newRow("far above 32 bits") << QByteArray("99999999999999999999") << def;
    QTest::newRow("hex above 32 bits") << QByteArray("$1FFFFFFFF") << def;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, text);
    QFETCH(int, expected);
    const TNewInifile ini(writeFile("[S]\r\nN=" + text + "\r\n"));
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("N"), 7), expected);
    // A missing key must also give the default, whatever the row.
    QCOMPARE(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("Missing"), 7), 7);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("def");
    QTest::addColumn<bool>("expected");

    // Any nonzero number, fractions included, and "true" in any case read as true.
    QTest::newRow("1") << QByteArray("1") << false << true;
    QTest::newRow("-1") << QByteArray("-1") << false << true;
    QTest::newRow("2") << QByteArray("2") << false << true;
    QTest::newRow("fraction") << QByteArray("1.5") << false << true;
    QTest::newRow("True") << QByteArray("True") << false << true;
    QTest::newRow("TRUE") << QByteArray("TRUE") << false << true;
    QTest::newRow("true") << QByteArray("true") << false << true;
    // Zero in any form and "false" in any case read as false, even when the default is true.
    QTest::newRow("0") << QByteArray("0") << true << false;
    QTest::newRow("0.0") << QByteArray("0.0") << true << false;
    QTest::newRow("False") << QByteArray("False") << true << false;
    QTest::newRow("FALSE") << QByteArray("FALSE") << true << false;
    QTest::newRow("false") << QByteArray("false") << true << false;
    // Other words such as yes and on, and the empty string, give back the caller's default.
    QTest::newRow("yes, default false") << QByteArray("yes") << false << false;
    QTest::newRow("yes, default true") << QByteArray("yes") << true << true;
    QTest::newRow("on, default false") << QByteArray("on") << false << false;
    QTest::newRow("on, default true") << QByteArray("on") << true << true;
    QTest::newRow("empty, default false") << QByteArray("") << false << false;
    QTest::newRow("empty, default true") << QByteArray("") << true << true;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, def);
    QFETCH(bool, expected);
    const TNewInifile ini(writeFile("[S]\r\nB=" + text + "\r\n"));
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("B"), def), expected);
    QCOMPARE(ini.ReadBool(QStringLiteral("S"), QStringLiteral("Missing"), def), def);
}

void TestIniFile::saveLeavesNoTemporaryFile()
{
    const QString path = writeFile("[Main]\r\nA=1\r\n");
    auto *ini = new TNewInifile(path);
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("B"), QStringLiteral("2"));
    TNewInifile::SaveAndFree(ini);
    // Hidden entries are listed too, so a leftover dot-named temporary file would make this
    // comparison fail.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("test.ini")});
    // The new key B lands directly under the header, above A.
    QCOMPARE(readFile(path), QByteArray("[Main]\r\nB=2\r\nA=1\r\n"));
}

// Runs the save with the process's file size limit lowered, so the write fails part way
// (the limit holds for root too, where permission tricks do not).
static void SaveWithFileSizeLimit(TNewInifile *ini, rlim_t limit)
{
    // Saves the current limits so they can be restored on both the success and the failure path.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = limit;
    // SIGXFSZ's default action ends the process; ignoring it makes a write past the limit fail
    // with an error instead.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    // On any exception, both the limit and the handler are restored before rethrowing, so the
    // caller's catch still sees the error.
    try {
        TNewInifile::SaveAndFree(ini);
    } catch (...) {
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);
        throw;
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
}

void TestIniFile::failedSaveKeepsOldContent_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("folder does not exist") << "missing folder";
    QTest::newRow("target is a folder") << "folder";
    QTest::newRow("write fails part way") << "size limit";
    QTest::newRow("folder is read-only") << "read-only folder";
}

void TestIniFile::failedSaveKeepsOldContent()
{
    QFETCH(QString, failure);
    const QByteArray old("[Main]\r\nA=1\r\n");
    QString path;
    // A path under a missing subfolder: the file can't be created, and nothing should appear in
    // FDir.
    if (failure == QLatin1String("missing folder")) {
        path = FDir->filePath(QStringLiteral("no such folder/test.ini"));
    } else if (failure == QLatin1String("folder")) {
        path = FDir->filePath(QStringLiteral("test.ini"));
    } else {
        // The remaining rows start from a real file with the old content, which must survive the
        // failed save.
        path = writeFile(old);
    }

    auto *ini = new TNewInifile(path);
    // A folder of that name turns up while the file is open.
    if (failure == QLatin1String("folder"))
        QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("test.ini")));
    // A 200-character value makes the saved text far longer than the 64-byte limit used in the
    // size-limit row.
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("Long"), QString(200, QLatin1Char('x')));
    // By its mode: root, who runs the tests in CI, would be let in all the same.
    const QByteArray folder = QFile::encodeName(FDir->path());
    if (failure == QLatin1String("read-only folder"))
        QVERIFY(::chmod(folder.constData(), 0555) == 0);
    QString message;
    try {
        if (failure == QLatin1String("size limit"))
            SaveWithFileSizeLimit(ini, 64);
        else
            TNewInifile::SaveAndFree(ini);
    } catch (const EFCreateError &e) {
        message = e.message();
    }
    // The mode goes back to 0700 before any check can return early, so the folder can still be
    // cleaned up.
    QVERIFY(::chmod(folder.constData(), 0700) == 0);
    // An empty message means no EFCreateError was thrown; the message must name the path that
    // failed.
    QVERIFY2(message.contains(path), qPrintable(message.isEmpty() ? QStringLiteral("no error was raised") : message));

    const QStringList left = QDir(FDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (failure == QLatin1String("missing folder")) {
        // Nothing may be left in the folder: no file and no temporary entry.
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
    } else {
        QCOMPARE(left, QStringList{QStringLiteral("test.ini")});
        // A folder in the way must stay a folder; in the other rows the old bytes must be
        // unchanged.
        if (failure == QLatin1String("folder"))
            QVERIFY(QFileInfo(path).isDir());
        else
            QCOMPARE(readFile(path), old);
    }
}

void TestIniFile::lineBreakIsRefused_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Rows cover LF and CR in a value, in an existing key, a new key and a new section, and LF in
    // the key itself.
    QTest::newRow("LF in an existing key's value") << "Main" << "Output Path" << "/tmp/a\nb/";
    QTest::newRow("CR in a new key's value") << "Main" << "New" << "a\r";
    QTest::newRow("CR LF in a new section") << "Other" << "K" << "\r\n";
    QTest::newRow("LF in the key") << "Main" << "Output\nPath" << "x";
}

void TestIniFile::lineBreakIsRefused()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QByteArray before("[Main]\r\nOutput Path=/tmp/\r\nProfile=2\r\n[Default]\r\nA=1\r\n");
    const QString path = writeFile(before);
    auto *ini = new TNewInifile(path);
    try {
        ini->WriteString(section, key, value);
        // The object is deleted before QFAIL because, if no error is raised, the test returns and
        // nothing else would free it.
        delete ini;
        QFAIL("no error was raised");
    } catch (const EFCreateError &e) {
        // The message must name both the file and the key that was refused.
        QVERIFY2(e.message().contains(path) && e.message().contains(key), qPrintable(e.message()));
    }
    // The refused write must leave the object's lines exactly as they were read.
    QCOMPARE(ini->Lines(), SplitIniLines(before));
    // The object stays usable: later writes land on their own lines.
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("Profile"), QStringLiteral("3"));
    ini->WriteString(QStringLiteral("Default"), QStringLiteral("A"), QStringLiteral("4"));
    TNewInifile::SaveAndFree(ini);
    // Both later writes replace their own lines, so the refused write left nothing behind in
    // between.
    QCOMPARE(readFile(path), QByteArray("[Main]\r\nOutput Path=/tmp/\r\nProfile=3\r\n[Default]\r\nA=4\r\n"));
}

void TestIniFile::saveKeepsModeAndOwner_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::addColumn<bool>("saved");
    QTest::newRow("0600 stays 0600") << 0600 << false << true;
    // A new file would normally be cut down by the umask; the save must keep the existing 0666.
    QTest::newRow("0666 stays 0666 past the umask") << 0666 << false << true;
    QTest::newRow("0640 of another owner stays so") << 0640 << true << true;
    // The expected results follow the owner's write bit alone: 0600, 0666 and 0640 are saved, 0444
    // and 0044 are not, even when the tests run as root.
    QTest::newRow("0444 is not written") << 0444 << false << false;
    QTest::newRow("0044 of another owner is not written") << 0044 << true << false;
}

void TestIniFile::saveKeepsModeAndOwner()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QFETCH(bool, saved);
    const QByteArray old("[Main]\r\nA=1\r\n");
    const QString path = writeFile(old);
    const QByteArray local = QFile::encodeName(path);
    if (otherOwner) {
        if (::geteuid() != 0)
            QSKIP("giving a file to another owner needs root");
        // Gives the file to uid and gid 1, so the save has to keep an owner other than the one
        // running the test.
        QVERIFY(::chown(local.constData(), 1, 1) == 0);
    }
    QVERIFY(::chmod(local.constData(), mode_t(mode)) == 0);
    // Mode and owner are recorded after setup, for comparison once the save has run or been
    // refused.
    struct stat before {};
    QVERIFY(::stat(local.constData(), &before) == 0);

    // A reader that asks first gets the same answer as the save.
    QCOMPARE(TNewInifile::CanSave(path), saved);
    auto *ini = new TNewInifile(path);
    ini->WriteString(QStringLiteral("Main"), QStringLiteral("A"), QStringLiteral("2"));
    try {
        TNewInifile::SaveAndFree(ini);
        // The save returned normally, which is only correct for rows where saving is expected.
        QVERIFY2(saved, "no error was raised");
    } catch (const EFCreateError &e) {
        QVERIFY2(!saved, qPrintable(e.message()));
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    // A refused save must leave the old bytes, and in both cases the mode, uid and gid must match
    // the recorded ones.
    QCOMPARE(readFile(path), saved ? QByteArray("[Main]\r\nA=2\r\n") : old);
    struct stat after {};
    QVERIFY(::stat(local.constData(), &after) == 0);
    // Only the permission bits, setuid, setgid and sticky included, are compared; the file-type
    // bits are masked off.
    QCOMPARE(after.st_mode & 07777, before.st_mode & 07777);
    QCOMPARE(after.st_uid, before.st_uid);
    QCOMPARE(after.st_gid, before.st_gid);
}

void TestIniFile::unreadableFileRaisesOpenError()
{
    const QString path = FDir->filePath(QStringLiteral("test.ini"));
    // A folder named test.ini stands where the file should be, so reading it as a file must fail.
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("test.ini")));
    try {
        // The error is expected from the constructor, before any read method is called.
        TNewInifile ini(path);
        QFAIL("no error was raised");
    } catch (const EFOpenError &e) {
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
}

void TestIniFile::saveAndFreeOfNullDoesNothing()
{
    // A null pointer must be accepted without an exception, and nothing may be created in the
    // folder.
    TNewInifile::SaveAndFree(nullptr);
    QVERIFY(QDir(FDir->path()).isEmpty());
}

TESSIVO_CORE_TEST_MAIN(TestIniFile)
#include "tst_inifile.moc"
