/*
 * Tests TProfilePanel, the widget that shows a profile's parameters as rows of TValueListEditor
 * groups (Output, Video, Audio, Advanced), on its own and inside TMainForm. Each case builds a
 * profile with ProfileText from Param records and writes it into a ProgramFolder. ShowProfile then
 * files the parameters into groups by their Sort key, sets the group heights, reports the output
 * extension and rewrites the file with CR LF breaks. The cases cover row placement and fallbacks,
 * collapsing and expanding groups, painted colours, the Custom Size dialog, marks on unusable
 * hardware encoders and when the Quality row is hidden. Another check is that the panel's
 * Choices() build the same switches as reading its rows directly. Failures such as EListError
 * leave the rows shown so far and the file untouched.
 */
#include "app/TMainForm.h"
#include "convert/HardwareEncoderCheck.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileChoices.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TSizeForm.h"
#include "profiles/TValueListEditor.h"
#include "settings/ProfileEditor.h"
#include "storage/TNewInifile.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>

#include <sys/stat.h>

namespace {

// One parameter section of a fixture profile.
struct Param
{
    // Becomes both the parameter's numbered key in [Main] and its section header.
    QString name;
    // Aggregate order is name, sort, list, readOnly, caption, index, cmd, which the brace lists
    // below rely on.
    QString sort;          // empty: no Sort key
    // "1" makes a pick list whose items come from the comma-ended caption; "0" makes free text.
    QString list = QStringLiteral("1");
    QString readOnly = QStringLiteral("0");
    QString caption;
    // Without an Index the panel shows item 0, as the Audio Codec check below shows.
    QString index;         // empty: no Index key
    // Every section gets a cmd, so each row yields a switch when built.
    QString cmd = QStringLiteral("-x");
};

// A null type leaves out the Type key, while an empty but non-null type writes "Type=" with
// nothing after it; the extension cases depend on that difference.
QByteArray ProfileText(const QString &type, const QList<Param> &params)
{
    QString text = QStringLiteral("[Main]\n");
    if (!type.isNull())
        text += QStringLiteral("Type=%1\n").arg(type);
    // Para always equals the number of params, so tests that need another count edit the text
    // afterwards (for example replacing "Para=6").
    text += QStringLiteral("Para=%1\n").arg(params.size());
    for (int i = 0; i < params.size(); ++i)
        text += QStringLiteral("%1=%2\n").arg(i).arg(params.at(i).name);
    for (const Param &p : params) {
        text += QStringLiteral("[%1]\n").arg(p.name);
        if (!p.sort.isEmpty())
            text += QStringLiteral("Sort=%1\n").arg(p.sort);
        // "captions|values" where the values differ from the captions.
        const QString caption = p.caption.section(QLatin1Char('|'), 0, 0);
        // A value is one word, as the transcoder takes it.
        const QString value = p.caption.contains(QLatin1Char('|'))
                                  ? p.caption.section(QLatin1Char('|'), 1)
                                  : QString(caption).replace(QLatin1Char(' '), QLatin1Char('_'));
        // List, ReadOnly, cmd, Caption and Value are always written. For "Original
        // Size,320x240,Custom Size," the value becomes "Original_Size,320x240,Custom_Size,", while
        // "Auto,500 kbps,|,500k," splits into captions "Auto,500 kbps," and values ",500k,".
        text += QStringLiteral("List=%1\nReadOnly=%2\ncmd=%3\nCaption=%4\nValue=%5\n")
                    .arg(p.list, p.readOnly, p.cmd, caption, value);
        if (!p.index.isEmpty())
            text += QStringLiteral("Index=%1\n").arg(p.index);
    }
    // The text keeps LF breaks; tests that expect a rewritten file convert them to CR LF
    // themselves.
    return text.toUtf8();
}

// A profile with parameters in all three groups.
QList<Param> FullProfile()
{
    // Key order is Video Codec, Video Size, Audio Codec, Sample Rate, Bit Rate, Deinterlace. Sorts
    // 1, 1, 2, 2, 1, 3 send the first, second and fifth to Video, the third and fourth to Audio,
    // and the last to Advanced. Video Codec's Index 1 picks "MPEG-4". Audio Codec is a read-only
    // pick list, Sample Rate is read-only free text and Bit Rate is editable free text.
    return {
        {QStringLiteral("Video Codec"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("H.264,MPEG-4,"), QStringLiteral("1")},
        {QStringLiteral("Video Size"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("Original Size,320x240,Custom Size,"), QStringLiteral("0")},
        {QStringLiteral("Audio Codec"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("1"),
         QStringLiteral("AAC,MP3,"), QString()},
        {QStringLiteral("Sample Rate"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("1"),
         QStringLiteral("44100"), QString()},
        {QStringLiteral("Bit Rate"), QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("800k"), QString()},
        {QStringLiteral("Deinterlace"), QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("0"),
         QStringLiteral("yadif"), QString()},
    };
}

// Uses RowCount, not the model's row count: an empty group keeps one model row while RowCount
// reports 0.
QStringList Keys(const TValueListEditor *group)
{
    QStringList keys;
    for (int i = 0; i < group->RowCount(); ++i)
        keys << group->Key(i);
    return keys;
}

// The cell rectangle is pulled in by one pixel on the top and left and two on the right and
// bottom, so pixels from neighbouring cells stay out.
QList<QColor> CellPixels(TValueListEditor *grid, int row, int column)
{
    const QRect r = grid->visualRect(grid->model()->index(row, column)).adjusted(1, 1, -2, -2);
    // Grabbing the viewport paints the grid as it is now, so the widget must have been shown and
    // laid out first.
    const QImage image = grid->viewport()->grab().toImage();
    QList<QColor> colours;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colours << image.pixelColor(x, y);
    return colours;
}

} // namespace

// Each test builds its own panel, folder and, where needed, main window, so no state passes from
// one case to the next.
class TestProfilePanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void choicesFollowTheRows_data();
    void choicesFollowTheRows();
    void designRowsBeforeAnyProfile();
    void showProfileFillsGroups();
    void showProfileKeepsOutputGroupAndRewritesFile();
    void emptyGroupShowsOneRowHigh();
    void missingFileChangesNothing();
    void readOnlyProfileIsShown();
    void paraBeyondKeysShowsWhatExists_data();
    void paraBeyondKeysShowsWhatExists();
    void outputExtension_data();
    void outputExtension();
    void sortFallback_data();
    void sortFallback();
    void indexOutOfRange();
    void indexOutOfRangeFromMainWindow();
    void rowValueAndSetRowValue();
    void toggleGroup();
    void toggleAfterShowProfile();
    void headerDoubleClickToggles();
    void readOnlyRowsSilver();
    void pressMovesFocusMark();
    void customSizeWhenShown_data();
    void customSizeWhenShown();
    void customSizeFromDropDown();
    void profileEditorKind();
    void mainWindowChoosesProfile();
    void unusableHardwareEncodersAreMarked_data();
    void unusableHardwareEncodersAreMarked();
    void qualityRowOnlyWhereItApplies_data();
    void qualityRowOnlyWhereItApplies();
    void qualityRowFollowsTheBitRateList();
};

// One row for each shipped .apf in the folder named by TESSIVO_PROFILES, in name order; the row
// name is the file name without its extension.
void TestProfilePanel::choicesFollowTheRows_data()
{
    QTest::addColumn<QString>("path");
    const QDir shipped(qEnvironmentVariable("TESSIVO_PROFILES"));
    for (const QFileInfo &f : shipped.entryInfoList({QStringLiteral("*.apf")}, QDir::Files, QDir::Name))
        QTest::newRow(qPrintable(f.completeBaseName())) << f.absoluteFilePath();
}

// The panel's choices are what its rows show, however they change; built into switches they give
// what reading the rows themselves gives, and a freshly shown profile's are the stored ones that
// tessivo-cli starts from.
void TestProfilePanel::choicesFollowTheRows()
{
    QFETCH(QString, path);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    // A copy: showing and building write the profile back.
    const QString copy = folder.write(QStringLiteral("Profiles/p.apf"), ReadAll(path));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QVERIFY(panel.ShowProfile(copy));
    {
        TNewInifile ini(copy); // dropped unwritten
        // Right after ShowProfile, the choices must equal those read straight from the stored
        // file.
        QVERIFY(panel.Choices() == ProfileChoices::stored(ini));
    }
    // The reference lookup reads the value from the group widget's rows by name, just as the
    // builder would see the panel.
    const auto rowValue = [&panel](ProfileGroup group, const QString &name) {
        return TProfilePanel::RowValue(panel.GroupFor(group), name);
    };
    // Building from Choices() and building from the rows must agree before anything has been
    // changed.
    QCOMPARE(BuildProfileArguments(copy, panel.Choices()), BuildProfileArguments(copy, rowValue));
    // Every pick list at its last item (a size of one's own where it offers one), every free text
    // the user may edit typed anew.
    for (TValueListEditor *group : {panel.vleVideo, panel.vleAudio, panel.vleAdvanced}) {
        for (int row = 0; row < group->RowCount(); ++row) {
            const QStringList items = group->PickList(row);
            // Setting "720x576" on a row that offers Custom Size stores a text that is not in its
            // list, so the fallback to the shown text is exercised too.
            if (items.contains(QStringLiteral("Custom Size")))
                group->SetValue(row, QStringLiteral("720x576"));
            else if (!items.isEmpty())
                group->SetValue(row, items.last());
            else if (!group->IsReadOnly(row))
                group->SetValue(row, QStringLiteral("a b"));
        }
    }
    // After every row has changed, both the switches and the "Tracks" parameter value must still
    // agree between choices and rows.
    QCOMPARE(BuildProfileArguments(copy, panel.Choices()), BuildProfileArguments(copy, rowValue));
    QCOMPARE(ProfileParameterValue(copy, QStringLiteral("Tracks"), panel.Choices()),
             ProfileParameterValue(copy, QStringLiteral("Tracks"), rowValue));
    // The extension that Choices() report must be the panel's own.
    QCOMPARE(panel.Choices().outputExtension(), panel.OutputExtension());
}

void TestProfilePanel::designRowsBeforeAnyProfile()
{
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    // Before any profile is shown, each group holds its built-in rows, spelling included
    // ("Volumn").
    QCOMPARE(Keys(panel.vleOutput), QStringList({"New Filename", "Start Time", "End Time"}));
    QCOMPARE(Keys(panel.vleVideo),
             QStringList({"Video Codec", "Video Size", "Bit Rate", "Frame Rate", "Aspect", "Disable Video"}));
    QCOMPARE(Keys(panel.vleAudio),
             QStringList({"Audio Codec", "Audio Bitrate", "Sample Rate", "Channels", "Volumn", "Disable Audio"}));
    QCOMPARE(Keys(panel.vleAdvanced), QStringList({"Bit Exact Algorithms", "Deinterlace"}));
    // Design heights are 18 per row: 3 rows give 54, 6 rows give 108 and 2 rows give 36.
    QCOMPARE(panel.vleOutput->height(), 54);
    QCOMPARE(panel.vleVideo->height(), 108);
    QCOMPARE(panel.vleAudio->height(), 108);
    QCOMPARE(panel.vleAdvanced->height(), 36);
    // The six leading blanks keep the header text clear of the toggle button placed at x 5.
    QCOMPARE(panel.panOutput->text(), QStringLiteral("      Output"));
    QCOMPARE(panel.panAdvanced->text(), QStringLiteral("      Advanced"));
    QCOMPARE(panel.panVideo->height(), 18);
    QVERIFY(panel.panVideo->font().bold());
    QCOMPARE(panel.btnAudio->text(), QStringLiteral("-"));
    QCOMPARE(panel.btnAudio->geometry(), QRect(5, 3, 12, 12));
    QCOMPARE(panel.btnAudio->font().pixelSize(), 16);
    // The detail panel's key column is 95 wide; the profile editor kind uses 160.
    QCOMPARE(panel.vleVideo->KeyColumnWidth(), 95);
    // Only the Video, Audio and Advanced groups paint read-only text in silver; the Output group
    // does not.
    QVERIFY(!panel.vleOutput->SilverReadOnlyText());
    QVERIFY(panel.vleVideo->SilverReadOnlyText());
    // The extension stays empty until a profile is shown.
    QCOMPARE(panel.OutputExtension(), QString());
    QCOMPARE(panel.ScrollBox1->objectName(), QStringLiteral("ScrollBox1"));
}

void TestProfilePanel::showProfileFillsGroups()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), ProfileText(QStringLiteral("avi"), FullProfile()));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    // The spy counts OutputExtensionChanged emissions made during ShowProfile.
    QSignalSpy extension(&panel, &TProfilePanel::OutputExtensionChanged);
    QVERIFY(panel.ShowProfile(path));

    // Bit Rate is the fifth parameter but joins Video after Video Size, because rows keep the key
    // order within a group.
    QCOMPARE(Keys(panel.vleVideo), QStringList({"Video Codec", "Video Size", "Bit Rate"}));
    QCOMPARE(Keys(panel.vleAudio), QStringList({"Audio Codec", "Sample Rate"}));
    QCOMPARE(Keys(panel.vleAdvanced), QStringList({"Deinterlace"}));

    TValueListEditor *video = panel.vleVideo;
    // Index=1 selects the second caption; the row shows the caption, not its value.
    QCOMPARE(video->Value(0), QStringLiteral("MPEG-4"));
    QCOMPARE(video->PickList(0), QStringList({"H.264", "MPEG-4"}));
    QCOMPARE(video->EditStyle(0), PanelRow::EditStyle::PickList);
    QVERIFY(video->IsReadOnly(0));   // every pick list is read-only
    // Index 0 shows "Original Size", so no custom-size request arises from this profile.
    QCOMPARE(video->Value(1), QStringLiteral("Original Size"));
    // Free text shows the Caption line of the file.
    QCOMPARE(video->Value(2), QStringLiteral("800k"));
    QCOMPARE(video->EditStyle(2), PanelRow::EditStyle::Simple);
    QVERIFY(!video->IsReadOnly(2));
    QVERIFY(video->PickList(2).isEmpty());

    // Audio Codec's ReadOnly=1 changes nothing visible for a pick list, since every pick list is
    // read-only anyway.
    QCOMPARE(panel.vleAudio->Value(0), QStringLiteral("AAC"));   // Index missing: 0
    QCOMPARE(panel.vleAudio->Value(1), QStringLiteral("44100"));
    QVERIFY(panel.vleAudio->IsReadOnly(1));
    QCOMPARE(panel.vleAudio->EditStyle(1), PanelRow::EditStyle::Simple);

    // After ShowProfile, heights are exactly the row count times 18: 54, 36 and 18.
    QCOMPARE(video->height(), 3 * 18);
    QCOMPARE(panel.vleAudio->height(), 2 * 18);
    QCOMPARE(panel.vleAdvanced->height(), 18);
    for (TValueListEditor *group : {panel.vleVideo, panel.vleAudio, panel.vleAdvanced})
        QCOMPARE(group->CurrentRow(), 0);
    QCOMPARE(panel.OutputExtension(), QStringLiteral(".avi"));
    // Exactly one emission, carrying a dot followed by the Type value.
    QCOMPARE(extension.count(), 1);
    QCOMPARE(extension.at(0).at(0).toString(), QStringLiteral(".avi"));
}

void TestProfilePanel::showProfileKeepsOutputGroupAndRewritesFile()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), ProfileText(QStringLiteral("mp4"), FullProfile()));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    // The Output group's value is set before the profile is shown, to prove ShowProfile keeps that
    // group as it is.
    TProfilePanel::SetRowValue(panel.vleOutput, QStringLiteral("New Filename"), QStringLiteral("clip.mp4"));
    QVERIFY(panel.ShowProfile(path));
    QCOMPARE(TProfilePanel::RowValue(panel.vleOutput, QStringLiteral("New Filename")), QStringLiteral("clip.mp4"));
    // Output still has its three design rows; no profile parameter lands there.
    QCOMPARE(panel.vleOutput->RowCount(), 3);
    // The file is closed through the INI object: same content, CR LF line breaks.
    QCOMPARE(folder.read(QStringLiteral("Profiles/Full.apf")),
             ProfileText(QStringLiteral("mp4"), FullProfile()).replace("\n", "\r\n"));
}

// A group with no parameters keeps one empty model row so its height stays one row (18) instead of
// collapsing to nothing.
void TestProfilePanel::emptyGroupShowsOneRowHigh()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    QList<Param> noAdvanced = FullProfile();
    // Removes Deinterlace, the only Advanced parameter.
    noAdvanced.removeLast();
    const QString a = folder.write(QStringLiteral("Profiles/A.apf"), ProfileText(QStringLiteral("mp4"), noAdvanced));
    const QString b = folder.write(QStringLiteral("Profiles/B.apf"), ProfileText(QStringLiteral("mp4"), FullProfile()));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QVERIFY(panel.ShowProfile(a));
    QCOMPARE(panel.vleAdvanced->RowCount(), 0);
    QCOMPARE(panel.vleAdvanced->model()->rowCount(), 1);
    QCOMPARE(panel.vleAdvanced->height(), 18);
    // Showing the same profile again must not grow the empty group.
    QVERIFY(panel.ShowProfile(a));
    QCOMPARE(panel.vleAdvanced->height(), 18);
    // A later profile with an Advanced parameter fills the group normally.
    QVERIFY(panel.ShowProfile(b));
    QCOMPARE(Keys(panel.vleAdvanced), QStringList({"Deinterlace"}));
}

void TestProfilePanel::missingFileChangesNothing()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), ProfileText(QStringLiteral("mkv"), FullProfile()));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QVERIFY(panel.ShowProfile(path));
    panel.vleVideo->SetValue(2, QStringLiteral("1200k"));
    QVERIFY(QFile::remove(path));
    // ShowProfile reports failure with false instead of raising when the file is gone.
    QVERIFY(!panel.ShowProfile(path));
    // The edited value and the earlier extension survive the failed attempt.
    QCOMPARE(panel.vleVideo->Value(2), QStringLiteral("1200k"));
    QCOMPARE(panel.OutputExtension(), QStringLiteral(".mkv"));
    // The failed attempt must not recreate the file.
    QVERIFY(!QFile::exists(path));
}

void TestProfilePanel::readOnlyProfileIsShown()
{
    // The folder can be written, the file cannot: showing it reads it and leaves it alone.
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QByteArray text = ProfileText(QStringLiteral("mkv"), FullProfile());
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), text);
    const QByteArray local = QFile::encodeName(path);
    // Only the file becomes unwritable; the folder stays writable.
    QVERIFY(::chmod(local.constData(), 0444) == 0);
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    // A TessivoError from the failed write-back becomes a failure with its message.
    try {
        QVERIFY(panel.ShowProfile(path));
    } catch (const TessivoError &e) {
        QFAIL(qPrintable(e.message()));
    }
    QCOMPARE(TProfilePanel::RowValue(panel.vleVideo, QStringLiteral("Video Codec")), QStringLiteral("MPEG-4"));
    QCOMPARE(panel.OutputExtension(), QStringLiteral(".mkv"));
    // The content keeps its LF breaks, so nothing was written to it.
    QCOMPARE(folder.read(QStringLiteral("Profiles/Full.apf")), text);
    struct stat st {};
    QVERIFY(::stat(local.constData(), &st) == 0);
    // The mask 07777 keeps the permission and special bits, so any change to the mode would show
    // up here.
    QCOMPARE(st.st_mode & 07777, mode_t(0444));
}

void TestProfilePanel::paraBeyondKeysShowsWhatExists_data()
{
    QTest::addColumn<QByteArray>("para");
    // Para counts far beyond the six keys that exist, up to the largest 32-bit int.
    QTest::newRow("huge") << QByteArray("Para=2000000000");
    QTest::newRow("largest") << QByteArray("Para=2147483647");
    QTest::newRow("a few more") << QByteArray("Para=9");
}

void TestProfilePanel::paraBeyondKeysShowsWhatExists()
{
    QFETCH(QByteArray, para);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    // ProfileText always writes "Para=6" for the six FullProfile parameters, so this swaps in the
    // row's value.
    const QByteArray text = ProfileText(QStringLiteral("avi"), FullProfile()).replace("Para=6", para);
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), text);
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QVERIFY(panel.ShowProfile(path));
    QCOMPARE(Keys(panel.vleVideo), QStringList({"Video Codec", "Video Size", "Bit Rate"}));
    QCOMPARE(Keys(panel.vleAudio), QStringList({"Audio Codec", "Sample Rate"}));
    QCOMPARE(Keys(panel.vleAdvanced), QStringList({"Deinterlace"}));
    // The editor walks the same parameters: a change is saved, nothing else is touched.
    panel.vleVideo->SetValue(2, QStringLiteral("1200k"));
    // Bit Rate is video row 2; SaveEditorsToProfile stores its new text through the same parameter
    // walk.
    SaveEditorsToProfile(path, panel);
    // Only Bit Rate's Caption and Value change to 1200k, the oversized Para line stays as written,
    // and the breaks become CR LF.
    QCOMPARE(folder.read(QStringLiteral("Profiles/Full.apf")),
             QByteArray(text).replace("Caption=800k\nValue=800k", "Caption=1200k\nValue=1200k").replace("\n", "\r\n"));
}

void TestProfilePanel::outputExtension_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("extension");
    QTest::newRow("webm") << QStringLiteral("webm") << QStringLiteral(".webm");
    // A null Type leaves out the key, and the extension falls back to ".mp4".
    QTest::newRow("missing Type") << QString() << QStringLiteral(".mp4");
    // "Type=" with nothing after it gives the dot alone.
    QTest::newRow("empty Type") << QStringLiteral("") << QStringLiteral(".");
}

void TestProfilePanel::outputExtension()
{
    QFETCH(QString, type);
    QFETCH(QString, extension);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/T.apf"), ProfileText(type, FullProfile()));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QVERIFY(panel.ShowProfile(path));
    QCOMPARE(panel.OutputExtension(), extension);
}

// Three free-text parameters: First, Second (Sort 2) and Third, whose Sort values come from each
// row.
void TestProfilePanel::sortFallback_data()
{
    QTest::addColumn<QString>("firstSort");
    QTest::addColumn<QString>("thirdSort");
    QTest::addColumn<QStringList>("video");
    QTest::addColumn<QStringList>("audio");
    QTest::addColumn<QStringList>("advanced");
    // Parameters: First, Second (Sort 2), Third.
    QTest::newRow("first without Sort goes to Advanced")
        << QString() << QStringLiteral("1") << QStringList{"Third"} << QStringList{"Second"} << QStringList{"First"};
    QTest::newRow("first with Sort 0 goes to Advanced")
        << QStringLiteral("0") << QStringLiteral("1") << QStringList{"Third"} << QStringList{"Second"}
        << QStringList{"First"};
    // Sort 7 is outside 1 to 3, so Third takes Second's group (Audio) and Advanced stays empty.
    QTest::newRow("later Sort 7 keeps the group before")
        << QStringLiteral("1") << QStringLiteral("7") << QStringList{"First"} << QStringList{"Second", "Third"}
        << QStringList{};
}

void TestProfilePanel::sortFallback()
{
    QFETCH(QString, firstSort);
    QFETCH(QString, thirdSort);
    QFETCH(QStringList, video);
    QFETCH(QStringList, audio);
    QFETCH(QStringList, advanced);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    // List "0" makes every parameter free text, so only the Sort values decide the groups.
    const QList<Param> params{
        {QStringLiteral("First"), firstSort, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("a"), QString()},
        {QStringLiteral("Second"), QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("b"), QString()},
        {QStringLiteral("Third"), thirdSort, QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("c"), QString()},
    };
    const QString path = folder.write(QStringLiteral("Profiles/S.apf"), ProfileText(QStringLiteral("mp4"), params));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QVERIFY(panel.ShowProfile(path));
    QCOMPARE(Keys(panel.vleVideo), video);
    QCOMPARE(Keys(panel.vleAudio), audio);
    QCOMPARE(Keys(panel.vleAdvanced), advanced);
}

void TestProfilePanel::indexOutOfRange()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    QList<Param> params = FullProfile();
    // Audio Codec has two items, so Index 5 lies outside the list.
    params[2].index = QStringLiteral("5");   // Audio Codec has two items
    const QByteArray text = ProfileText(QStringLiteral("avi"), params);
    const QString path = folder.write(QStringLiteral("Profiles/Bad.apf"), text);
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    try {
        panel.ShowProfile(path);
        // Reached only if ShowProfile did not raise.
        QFAIL("no error");
    } catch (const EListError &e) {
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (5)"));
    }
    // The rows appended so far stay; the rest is not shown; heights and file untouched.
    QCOMPARE(Keys(panel.vleVideo), QStringList({"Video Codec", "Video Size"}));
    QCOMPARE(Keys(panel.vleAudio), QStringList({"Audio Codec"}));
    QCOMPARE(panel.vleAdvanced->RowCount(), 0);
    // The heights stay at the design values (108), since they are only set after every parameter
    // has been read.
    QCOMPARE(panel.vleVideo->height(), 108);
    QCOMPARE(panel.vleAudio->height(), 108);
    QCOMPARE(folder.read(QStringLiteral("Profiles/Bad.apf")), text);
    // The Type is read before the parameters, so the extension has already changed when the error
    // comes.
    QCOMPARE(panel.OutputExtension(), QStringLiteral(".avi"));

    // A negative Index and an empty Caption fail the same way.
    params[2].index = QStringLiteral("-1");
    // The same path is rewritten, so the panel re-reads the updated file.
    folder.write(QStringLiteral("Profiles/Bad.apf"), ProfileText(QStringLiteral("avi"), params));
    QVERIFY_THROWS_EXCEPTION(EListError, panel.ShowProfile(path));
    params[2].index = QString();
    // "AAC" with no trailing comma splits into no items, so even the default index 0 is out of
    // range.
    params[2].caption = QStringLiteral("AAC");   // no comma: no items
    folder.write(QStringLiteral("Profiles/Bad.apf"), ProfileText(QStringLiteral("avi"), params));
    QVERIFY_THROWS_EXCEPTION(EListError, panel.ShowProfile(path));
}

void TestProfilePanel::indexOutOfRangeFromMainWindow()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    QList<Param> params = FullProfile();
    // Video Codec has two items, so Index 2 is out of range by one.
    params[0].index = QStringLiteral("2");
    folder.write(QStringLiteral("Profiles/Bad.apf"), ProfileText(QStringLiteral("avi"), params));
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.cmbProfile->setFocus();
    // The key press changes the profile combo box's selection to "Bad", which makes the window
    // show that profile.
    QTest::keyClick(form.cmbProfile, Qt::Key_Down);
    QCOMPARE(form.cmbProfile->currentText(), QStringLiteral("Bad"));
    // The main window catches the EListError and reports its message through the test services
    // instead of letting it escape.
    QCOMPARE(ts.messages.errors(), QStringList{QStringLiteral("List index out of bounds (2)")});
    // Video Codec is the first parameter, so its row is appended before its Index is checked.
    QCOMPARE(Keys(form.ProfilePanel->vleVideo), QStringList({"Video Codec"}));
    // The extension was taken from Type before the failing parameter.
    QCOMPARE(form.OutputExtension, QStringLiteral(".avi"));
}

void TestProfilePanel::rowValueAndSetRowValue()
{
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    TValueListEditor *video = panel.vleVideo;
    // The name is matched regardless of case, so "video SIZE" finds the design row "Video Size" at
    // index 1.
    TProfilePanel::SetRowValue(video, QStringLiteral("video SIZE"), QStringLiteral("640x480"));
    QCOMPARE(video->Value(1), QStringLiteral("640x480"));
    QCOMPARE(TProfilePanel::RowValue(video, QStringLiteral("VIDEO size")), QStringLiteral("640x480"));
    // An unknown name reads as an empty string and adds no row.
    QCOMPARE(TProfilePanel::RowValue(video, QStringLiteral("Nothing")), QString());
    QCOMPARE(video->RowCount(), 6);
    // Setting an unknown name appends a new row at the end, so six rows become seven.
    TProfilePanel::SetRowValue(video, QStringLiteral("Pass"), QStringLiteral("2"));
    QCOMPARE(video->RowCount(), 7);
    QCOMPARE(video->Key(6), QStringLiteral("Pass"));
    QCOMPARE(video->Value(6), QStringLiteral("2"));
}

void TestProfilePanel::toggleGroup()
{
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    panel.show();
    // The click collapses the group to a height of 1 and flips the button text to "+".
    QTest::mouseClick(panel.btnVideo, Qt::LeftButton);
    QCOMPARE(panel.btnVideo->text(), QStringLiteral("+"));
    QCOMPARE(panel.vleVideo->height(), 1);
    // The groups below move up with it.
    QTRY_COMPARE(panel.panAudio->y(), panel.vleVideo->y() + 1);
    QTest::mouseClick(panel.btnVideo, Qt::LeftButton);
    QCOMPARE(panel.btnVideo->text(), QStringLiteral("-"));
    // Expanding gives one pixel more than the design height: 6 * 17 + 6 + 1 = 109, against 108
    // before any toggle.
    QCOMPARE(panel.vleVideo->height(), 6 * 17 + 6 + 1);

    QTest::mouseClick(panel.btnOutput, Qt::LeftButton);
    QCOMPARE(panel.vleOutput->height(), 1);
    QTest::mouseClick(panel.btnOutput, Qt::LeftButton);
    // Output expands to 3 * 18 + 1 = 55.
    QCOMPARE(panel.vleOutput->height(), 3 * 18 + 1);
}

void TestProfilePanel::toggleAfterShowProfile()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), ProfileText(QStringLiteral("mp4"), FullProfile()));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    // Calling the slot directly collapses the group without showing the panel.
    panel.btnVideoClick();
    QVERIFY(panel.ShowProfile(path));
    // ShowProfile sets the height to rows * 18 (54) but leaves the button at "+".
    QCOMPARE(panel.vleVideo->height(), 3 * 18);
    QCOMPARE(panel.btnVideo->text(), QStringLiteral("+"));
    panel.btnVideoClick();
    // The next click expands and adds the extra pixel: 55.
    QCOMPARE(panel.vleVideo->height(), 3 * 18 + 1);
    QCOMPARE(panel.btnVideo->text(), QStringLiteral("-"));
}

void TestProfilePanel::headerDoubleClickToggles()
{
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    panel.show();
    // The point lies on the 18-pixel header bar at mid-height, clear of the button at the left.
    QTest::mouseDClick(panel.panAudio, Qt::LeftButton, {}, QPoint(80, 9));
    QCOMPARE(panel.btnAudio->text(), QStringLiteral("+"));
    QCOMPARE(panel.vleAudio->height(), 1);
    QTest::mouseDClick(panel.panAudio, Qt::LeftButton, {}, QPoint(80, 9));
    // The second double-click expands again, to 6 * 18 + 1 = 109.
    QCOMPARE(panel.vleAudio->height(), 6 * 18 + 1);
    // A single click on the bar does nothing.
    QTest::mouseClick(panel.panAdvanced, Qt::LeftButton, {}, QPoint(80, 9));
    QCOMPARE(panel.btnAdvanced->text(), QStringLiteral("-"));
}

void TestProfilePanel::readOnlyRowsSilver()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), ProfileText(QStringLiteral("mp4"), FullProfile()));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    // The panel needs a real size and an exposed window for the grabbed pixels to show painted
    // cells.
    panel.resize(220, 500);
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QVERIFY(panel.ShowProfile(path));
    // Returns the lowest HSV value among the pixels: under 100 means dark text was drawn; 192 or
    // more means no pixel is darker than silver.
    auto darkest = [](const QList<QColor> &pixels) {
        int v = 255;
        for (const QColor &c : pixels)
            v = std::min(v, c.value());
        return v;
    };
    // Audio: "Audio Codec" is a read-only pick list (black), "Sample Rate" read-only free text (silver).
    QVERIFY(darkest(CellPixels(panel.vleAudio, 1, 1)) >= 192);
    QVERIFY(CellPixels(panel.vleAudio, 1, 1).contains(QColor(192, 192, 192)));
    // Audio Codec, a read-only pick list, and Bit Rate, editable free text, are both drawn dark.
    QVERIFY(darkest(CellPixels(panel.vleAudio, 0, 1)) < 100);
    QVERIFY(darkest(CellPixels(panel.vleVideo, 2, 1)) < 100);
}

void TestProfilePanel::pressMovesFocusMark()
{
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    panel.resize(220, 500);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    // The colour that the key cell of the focused grid's current row is expected to show.
    const QColor blue(49, 106, 197);
    auto keyCell = [](TValueListEditor *grid) {
        const QRect r = grid->visualRect(grid->model()->index(grid->CurrentRow(), 0));
        // Samples a pixel just inside the top right of the current row's key cell.
        return grid->viewport()->grab().toImage().pixelColor(r.right() - 3, r.top() + 2);
    };
    auto pressKey = [](TValueListEditor *grid, int row) {
        // Clicks the middle of the key cell in the given row.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, 0)).center());
    };
    pressKey(panel.vleAudio, 0);
    QTRY_VERIFY(panel.vleAudio->hasFocus());
    QCOMPARE(keyCell(panel.vleAudio), blue);
    pressKey(panel.vleVideo, 0);
    QTRY_VERIFY(panel.vleVideo->hasFocus());
    QCOMPARE(keyCell(panel.vleVideo), blue);
    // Once Video takes the focus, Audio's key cell falls back to the palette's Base colour, so
    // only one group shows the mark.
    QCOMPARE(keyCell(panel.vleAudio), panel.vleAudio->palette().color(QPalette::Base));
}

void TestProfilePanel::customSizeWhenShown_data()
{
    QTest::addColumn<bool>("sizeFirst");
    QTest::addColumn<int>("requests");
    // With Video Size first in key order it is video row 0, which is the current row after
    // showing, and its Custom Size value triggers a request.
    QTest::newRow("Video Size is the current row") << true << 1;
    QTest::newRow("Video Size is not the current row") << false << 0;
}

void TestProfilePanel::customSizeWhenShown()
{
    QFETCH(bool, sizeFirst);
    QFETCH(int, requests);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    QList<Param> params = FullProfile();
    // Index 2 is "Custom Size" in the Video Size captions.
    params[1].index = QStringLiteral("2");   // Custom Size
    if (sizeFirst)
        params.swapItemsAt(0, 1);
    const QString path = folder.write(QStringLiteral("Profiles/C.apf"), ProfileText(QStringLiteral("mp4"), params));
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QSignalSpy spy(&panel, &TProfilePanel::CustomSizeRequested);
    QVERIFY(panel.ShowProfile(path));
    // Every later change of the group asks again while the row reads "Custom Size"; showing an
    // open dialog again changes nothing.
    QCOMPARE(spy.count() > 0, requests > 0);

    // In the main window the request opens the size dialog and takes the window's input.
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.ProfilePanel->ShowProfile(path);
    // In the main window a request opens the size dialog and disables the window's input.
    QCOMPARE(form.SizeForm->isVisible(), requests > 0);
    QCOMPARE(form.InputEnabled(), requests == 0);
    if (requests) {
        // Closing the dialog without a size sets the row back to "Original Size" and enables input
        // again.
        form.SizeForm->close();
        QCOMPARE(TProfilePanel::RowValue(form.ProfilePanel->vleVideo, QStringLiteral("Video Size")),
                 QStringLiteral("Original Size"));
        QVERIFY(form.InputEnabled());
    }
}

void TestProfilePanel::customSizeFromDropDown()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/Full.apf"), ProfileText(QStringLiteral("mp4"), FullProfile()));
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.ProfilePanel->ShowProfile(path));
    TValueListEditor *video = form.ProfilePanel->vleVideo;
    // Video Codec, row 0, is current, so Video Size's row is not yet current.
    QCOMPARE(video->CurrentRow(), 0);
    QVERIFY(!form.SizeForm->isVisible());

    // Choosing another item does nothing special.
    QVERIFY(video->OpenDropDown(1));
    QComboBox *list = video->DropDown();
    QVERIFY(list);
    QTRY_VERIFY(list->view()->isVisible());
    // Down from "Original Size" picks "320x240".
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(video->Value(1), QStringLiteral("320x240"));
    QVERIFY(!form.SizeForm->isVisible());

    // Opening the list on the first row's neighbour makes it current; "Custom Size" opens the dialog.
    video->SetCurrentRow(0);
    QVERIFY(video->OpenDropDown(1));
    list = video->DropDown();
    QTRY_VERIFY(list->view()->isVisible());
    // Down from "320x240" reaches "Custom Size", which opens the dialog.
    QTest::keyClick(list->view(), Qt::Key_Down);
    QTest::keyClick(list->view(), Qt::Key_Return);
    QCOMPARE(video->Value(1), QStringLiteral("Custom Size"));
    QVERIFY(form.SizeForm->isVisible());
    QVERIFY(!form.InputEnabled());
    QTest::mouseClick(form.SizeForm->btnCancel, Qt::LeftButton);
    QVERIFY(!form.SizeForm->isVisible());
    // Cancelling sets "Original Size", not the "320x240" shown before, and gives input back to the
    // window.
    QCOMPARE(video->Value(1), QStringLiteral("Original Size"));
    QVERIFY(form.InputEnabled());
}

void TestProfilePanel::profileEditorKind()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    QList<Param> params = FullProfile();
    // Custom Size, with Video Size moved to row 0 as in the request case above.
    params[1].index = QStringLiteral("2");
    params.swapItemsAt(0, 1);
    const QString path = folder.write(QStringLiteral("Profiles/C.apf"), ProfileText(QStringLiteral("avi"), params));
    TProfilePanel panel(TProfilePanel::Kind::ProfileEditor);
    panel.resize(366, 373);
    panel.show();
    // The profile editor kind has no Output group, so its widgets are null.
    QVERIFY(!panel.vleOutput);
    QVERIFY(!panel.panOutput);
    QCOMPARE(panel.vleVideo->KeyColumnWidth(), 160);
    QSignalSpy sizes(&panel, &TProfilePanel::CustomSizeRequested);
    QSignalSpy extensions(&panel, &TProfilePanel::OutputExtensionChanged);
    QVERIFY(panel.ShowProfile(path));
    QCOMPARE(panel.vleVideo->Value(0), QStringLiteral("Custom Size"));
    // Unlike the detail panel, this kind neither asks for a custom size nor reports an extension.
    QCOMPARE(sizes.count(), 0);
    QCOMPARE(extensions.count(), 0);
    QCOMPARE(panel.OutputExtension(), QString());
    // Only the button collapses here.
    QTest::mouseDClick(panel.panVideo, Qt::LeftButton, {}, QPoint(80, 9));
    QCOMPARE(panel.btnVideo->text(), QStringLiteral("-"));
    panel.btnVideoClick();
    QCOMPARE(panel.vleVideo->height(), 1);
    // With the panel 366 wide, the value column widens past 100 once the layout settles.
    QTRY_VERIFY(panel.vleVideo->ValueColumnWidth() > 100);
}

void TestProfilePanel::mainWindowChoosesProfile()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    folder.write(QStringLiteral("Profiles/Full.apf"), ProfileText(QStringLiteral("mkv"), FullProfile()));
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    // The panel is the first item in the profile group box's layout.
    QCOMPARE(form.gpbProfile->layout()->indexOf(form.ProfilePanel), 0);
    QCOMPARE(form.OutputExtension, QString());
    form.cmbProfile->setCurrentIndex(0);
    // Calling the change slot directly loads the profile chosen in the combo box and takes its
    // extension.
    form.cmbProfileChange();
    QCOMPARE(form.OutputExtension, QStringLiteral(".mkv"));
    QCOMPARE(Keys(form.ProfilePanel->vleVideo), QStringList({"Video Codec", "Video Size", "Bit Rate"}));

    // A profile removed since start-up leaves everything as it was.
    form.ProfilePanel->vleVideo->SetValue(2, QStringLiteral("999k"));
    // profiles() already ends with a separator, so the file name is appended directly.
    QVERIFY(QFile::remove(folder.profiles() + QStringLiteral("Full.apf")));
    // Re-choosing the deleted profile leaves the edited value and the extension as they were.
    form.cmbProfileChange();
    QCOMPARE(form.ProfilePanel->vleVideo->Value(2), QStringLiteral("999k"));
    QCOMPARE(form.OutputExtension, QStringLiteral(".mkv"));
}

void TestProfilePanel::unusableHardwareEncodersAreMarked_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("pickList");
    QTest::addColumn<QString>("shown");
    // The detail panel appends this text to the caption of an encoder that cannot run here.
    const QString mark = QStringLiteral(" (not available here)");
    QTest::newRow("detail panel") << int(TProfilePanel::Kind::DetailPanel)
                                  << QStringList{"H.264", "H.264 VAAPI" + mark, "H.264 NVENC" + mark}
                                  << "H.264 VAAPI" + mark;
    // The profile editor stores what it shows: it is left as the profile has it.
    QTest::newRow("profile editor") << int(TProfilePanel::Kind::ProfileEditor)
                                    << QStringList{"H.264", "H.264 VAAPI", "H.264 NVENC"} << "H.264 VAAPI";
}

void TestProfilePanel::unusableHardwareEncodersAreMarked()
{
    QFETCH(int, kind);
    QFETCH(QStringList, pickList);
    QFETCH(QString, shown);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    // Index 1 selects the VAAPI encoder as the profile's choice.
    const QByteArray profile = "[Main]\nType=mp4\nPara=1\n0=Video Codec\n[Video Codec]\nSort=1\nList=1\nReadOnly=0\n"
                               "cmd=-c:v\nCaption=H.264,H.264 VAAPI,H.264 NVENC,\n"
                               "Value=libx264,h264_vaapi,h264_nvenc,\nIndex=1\n";
    const QString path = folder.write(QStringLiteral("Profiles/Hardware.apf"), profile);
    // VAAPI's answer is known already; NVENC's comes from a test encode with the real transcoder.
    HardwareEncoderCheck check;
    // Remembering a failed VAAPI result means no test encode runs for it; NVENC is checked with a
    // real encode through FfmpegPath.
    check.remember(FfmpegPath(), QStringLiteral("h264_vaapi"), {false, QStringLiteral("No VA display found")});
    QSignalSpy checked(&check, &HardwareEncoderCheck::checked);
    TProfilePanel panel(static_cast<TProfilePanel::Kind>(kind));
    panel.SetEncoderCheck(&check, FfmpegPath());
    QVERIFY(panel.ShowProfile(path));
    TValueListEditor *video = panel.vleVideo;
    if (kind == int(TProfilePanel::Kind::DetailPanel)) {
        // Shown at once; the test encode answers later, the window meanwhile free.
        QCOMPARE(video->PickList(0).at(2), QStringLiteral("H.264 NVENC"));
        // Waits up to 20 seconds for the check's answer; the expected lists below apply once it
        // has come.
        QVERIFY(checked.wait(20000));
    }
    QCOMPARE(video->PickList(0), pickList);
    QCOMPARE(video->Value(0), shown);
    // The choice is still the profile's own.
    QCOMPARE(TProfilePanel::RowValue(video, QStringLiteral("Video Codec")), QStringLiteral("H.264 VAAPI"));
    const auto rowValue = [&panel](ProfileGroup group, const QString &name) {
        return TProfilePanel::RowValue(panel.GroupFor(group), name);
    };
    QCOMPARE(BuildProfileArguments(path, rowValue), QStringLiteral(" -c:v h264_vaapi"));
    // Sets the third item exactly as the list shows it, marked or not.
    video->SetValue(0, pickList.at(2));
    QCOMPARE(BuildProfileArguments(path, rowValue), QStringLiteral(" -c:v h264_nvenc"));
    // The panel's choices name the encoder without the mark, as the rows are read.
    QCOMPARE(BuildProfileArguments(path, panel.Choices()), QStringLiteral(" -c:v h264_nvenc"));
    const QByteArray stored = ReadAll(path);
    // The file on disk keeps the unmarked captions and the values.
    QVERIFY(stored.contains("Caption=H.264,H.264 VAAPI,H.264 NVENC,"));
    QVERIFY(stored.contains("Value=libx264,h264_vaapi,h264_nvenc,"));
}

namespace {

// A profile with the rows that decide whether "Quality" applies.
QList<Param> QualityProfile()
{
    // Each caption holds "captions|values". Only Quality has a non-zero Index (1, "Good"). Disable
    // Video's "Yes" has a backslash value with cmd -vn, and H.265's value carries an extra tag
    // after the encoder name.
    return {
        {QStringLiteral("Video Codec"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("H.264,Copy,WMV 8,H.265,|libx264,copy,wmv2,libx265 -tag:v hvc1,"), QStringLiteral("0")},
        {QStringLiteral("Bit Rate"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("Auto,500 kbps,|,500k,"), QStringLiteral("0")},
        {QStringLiteral("Quality"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("High,Good,Small,Bit rate,|high,good,small,bitrate,"), QStringLiteral("1")},
        {QStringLiteral("Disable Video"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("No,Yes,|,\\,"), QStringLiteral("0"), QStringLiteral("-vn")},
        {QStringLiteral("Target Size"), QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("0"),
         QStringLiteral("Off,25 MB,Custom size,|,25M,,"), QStringLiteral("0")},
    };
}

} // namespace

void TestProfilePanel::qualityRowOnlyWhereItApplies_data()
{
    QTest::addColumn<QString>("codec");
    QTest::addColumn<QString>("bitRate");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QString>("targetSize");
    QTest::addColumn<bool>("shown");

    // Quality applies only with H.264 or H.265, bit rate "Auto", video not disabled and target
    // size "Off"; each later row breaks one of these.
    QTest::newRow("x264 at Auto") << "H.264" << "Auto" << "No" << "Off" << true;
    QTest::newRow("x265 with its tag") << "H.265" << "Auto" << "No" << "Off" << true;
    QTest::newRow("a bit rate chosen") << "H.264" << "500 kbps" << "No" << "Off" << false;
    QTest::newRow("copied video") << "Copy" << "Auto" << "No" << "Off" << false;
    QTest::newRow("no quality mode") << "WMV 8" << "Auto" << "No" << "Off" << false;
    QTest::newRow("video disabled") << "H.264" << "Auto" << "Yes" << "Off" << false;
    QTest::newRow("a target size chosen") << "H.264" << "Auto" << "No" << "25 MB" << false;
}

void TestProfilePanel::qualityRowOnlyWhereItApplies()
{
    QFETCH(QString, codec);
    QFETCH(QString, bitRate);
    QFETCH(QString, disabled);
    QFETCH(QString, targetSize);
    QFETCH(bool, shown);
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    QList<Param> params = QualityProfile();
    // The index is the caption's position in the captions part, for example "H.265" in
    // "H.264,Copy,WMV 8,H.265," gives 3.
    params[0].index = QString::number(SplitItemList(params[0].caption.section(QLatin1Char('|'), 0, 0)).indexOf(codec));
    params[1].index = QString::number(SplitItemList(params[1].caption.section(QLatin1Char('|'), 0, 0)).indexOf(bitRate));
    params[3].index = QString::number(SplitItemList(params[3].caption.section(QLatin1Char('|'), 0, 0)).indexOf(disabled));
    params[4].index = QString::number(SplitItemList(params[4].caption.section(QLatin1Char('|'), 0, 0)).indexOf(targetSize));
    const QString path = folder.write(QStringLiteral("Profiles/Q.apf"), ProfileText(QStringLiteral("mp4"), params));

    // As the profile is shown, and as the user sets the same from the defaults.
    TProfilePanel panel(TProfilePanel::Kind::DetailPanel);
    QVERIFY(panel.ShowProfile(path));
    TValueListEditor *video = panel.vleVideo;
    // Quality is video row 2; when it is hidden the group height counts only the four visible
    // rows.
    QCOMPARE(video->isRowHidden(2), !shown);
    QCOMPARE(video->height(), (shown ? 5 : 4) * TProfilePanel::RowPitch);

    // The defaults profile picks item 0 everywhere (H.264, Auto, No, Off), so Quality starts
    // visible.
    const QString defaults = folder.write(QStringLiteral("Profiles/D.apf"), ProfileText(QStringLiteral("mp4"), QualityProfile()));
    QVERIFY(panel.ShowProfile(defaults));
    QVERIFY(!video->isRowHidden(2));
    // Changing rows one by one through SetRowValue must reach the same visibility as loading the
    // profile with those picks.
    TProfilePanel::SetRowValue(video, QStringLiteral("Video Codec"), codec);
    TProfilePanel::SetRowValue(video, QStringLiteral("Bit Rate"), bitRate);
    TProfilePanel::SetRowValue(video, QStringLiteral("Disable Video"), disabled);
    TProfilePanel::SetRowValue(video, QStringLiteral("Target Size"), targetSize);
    QCOMPARE(video->isRowHidden(2), !shown);
    QCOMPARE(video->height(), (shown ? 5 : 4) * TProfilePanel::RowPitch);

    // The profile editor shows every row.
    TProfilePanel editor(TProfilePanel::Kind::ProfileEditor);
    // The profile editor kind never hides the Quality row, whatever the other rows hold.
    QVERIFY(editor.ShowProfile(path));
    QVERIFY(!editor.vleVideo->isRowHidden(2));
}

void TestProfilePanel::qualityRowFollowsTheBitRateList()
{
    ProgramFolder folder(ProgramFolder::Transcoder::None);
    const QString path = folder.write(QStringLiteral("Profiles/Q.apf"), ProfileText(QStringLiteral("mp4"), QualityProfile()));
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.ProfilePanel->ShowProfile(path));
    TValueListEditor *video = form.ProfilePanel->vleVideo;
    QVERIFY(!video->isRowHidden(2));

    // The user picks a bit rate from the drop-down list, then "Auto" again.
    for (const auto &[key, shown] : {std::pair{Qt::Key_Down, false}, std::pair{Qt::Key_Up, true}}) {
        QVERIFY(video->OpenDropDown(1));
        QComboBox *list = video->DropDown();
        QVERIFY(list);
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(list->view(), key);
        QTest::keyClick(list->view(), Qt::Key_Return);
        // Visibility updates after the drop-down commits, so the compare retries until it settles.
        QTRY_COMPARE(video->isRowHidden(2), !shown);
        QCOMPARE(video->height(), (shown ? 5 : 4) * TProfilePanel::RowPitch);
    }
}

TESSIVO_TEST_MAIN(TestProfilePanel)
#include "tst_profilepanel.moc"
