/*
 * Checks that the texts the program shows follow the system language. Each data row pairs an
 * English text with its German one. windowTexts builds a main window, reads the text at the place
 * the row's tag names, and expects the German form only when LANG starts with "de". initTestCase
 * must run first, because it decides which column applies and installs the translators that every
 * later window and translate call reads. storedFilesStayEnglish then checks that opening and
 * closing a window writes Preferences.ini with English keys in either language.
 */
#include "app/TMainForm.h"
#include "app/Translations.h"
#include "convert/StreamMapping.h"
#include "profiles/TProfilePanel.h"
#include "profiles/TValueListEditor.h"
#include "settings/TSettingForm.h"
#include "tasks/ProbeDetails.h"
#include "tasks/TaskListView.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

#include <functional>

// CTest runs this suite twice: with LANG=de_DE.UTF-8 and with LANG=C. The program takes its
// language from the system as it does at start; the expected texts follow the LANG the run was
// given.
class TestTranslations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowTexts_data();
    void windowTexts();
    void storedFilesStayEnglish();

private:
    bool FGerman = false;
};

void TestTranslations::initTestCase()
{
    // Only the start of LANG is tested, so de_DE.UTF-8 and de_AT both count as German. An unset
    // LANG reads as an empty string and selects the English column.
    FGerman = qEnvironmentVariable("LANG").startsWith(QLatin1String("de"));
    // As the program's start does, with the system's language.
    InstallTranslations(*qApp, QLocale::system());
}

void TestTranslations::windowTexts_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // Row tags are also the keys of the table in windowTexts, so each new row needs an entry there
    // with exactly the same tag.
    QTest::newRow("tool bar hint") << "Add Video Files"
                                   << "Videodateien hinzufügen";
    QTest::newRow("task list header") << "Input File"
                                      << "Eingabedatei";
    QTest::newRow("profile group box") << "Profile Detail"
                                       << "Profildetails";
    // The leading spaces belong to the text the bar shows and must match exactly, as must the
    // padding of the settings page title below.
    QTest::newRow("Output group bar") << "      Output"
                                      << "      Ausgabe";
    QTest::newRow("welcome step") << "3. Click on the \"Start\" button."
                                  << "3. Klicken Sie auf „Starten“.";
    QTest::newRow("browse button") << "&Browse"
                                   << "&Durchsuchen";
    QTest::newRow("task menu") << "Add Directorys..."
                               << "Ordner hinzufügen...";
    QTest::newRow("settings page") << "     General     "
                                   << "     Allgemein     ";
    QTest::newRow("settings check box") << "Exit the program when the task is completed."
                                        << "Programm beenden, wenn die Aufgabe erledigt ist.";
    // The task's own option, found by its English key whatever the grid shows.
    QTest::newRow("Output group row") << "Start Time"
                                      << "Startzeit";
    QTest::newRow("hidden description box") << "Description:"
                                            << "Beschreibung:";
    // Shown in a task's log and the run's messages; the kind of stream leads the sentence.
    QTest::newRow("stream left out")
        << "Subtitle 1 (dvd_subtitle, fra) cannot be stored in MP4: left out"
        << "Untertitel 1 (dvd_subtitle, fra) kann in MP4 nicht gespeichert werden: weggelassen";
    // Qt's own texts: the buttons of the question boxes.
    QTest::newRow("Qt's question button") << "&Yes"
                                          << "&Ja";
}

void TestTranslations::windowTexts()
{
    QFETCH(QString, english);
    QFETCH(QString, german);
    // Each row gets its own program folder and window, so one row's state cannot reach the next.
    ProgramFolder folder{ProgramFolder::Transcoder::None};
    TestServices ts;
    TMainForm form(folder.path(), ts.services, {});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // The lambdas capture form by reference and run only inside this call, while form is alive. A
    // tag with no entry yields an empty std::function, and calling it throws
    // std::bad_function_call.
    const QHash<QString, std::function<QString()>> shown{
        {QStringLiteral("tool bar hint"), [&] { return form.tbtnAddFile->toolTip(); }},
        {QStringLiteral("task list header"), [&] { return form.ltvTask->model()->headerData(0, Qt::Horizontal).toString(); }},
        {QStringLiteral("profile group box"), [&] { return form.gpbProfile->title(); }},
        {QStringLiteral("Output group bar"), [&] { return form.ProfilePanel->panOutput->text(); }},
        {QStringLiteral("welcome step"), [&] { return form.labstep3->text(); }},
        {QStringLiteral("browse button"), [&] { return form.bbtnBrowser->text(); }},
        {QStringLiteral("task menu"), [&] { return form.mniAddDir->text(); }},
        {QStringLiteral("settings page"), [&] { return form.SettingForm->pgcSetting->tabText(0); }},
        {QStringLiteral("settings check box"), [&] { return form.SettingForm->chkExit->text(); }},
        {QStringLiteral("Output group row"),
         [&] {
             TValueListEditor *grid = form.ProfilePanel->vleOutput;
             // Column 0 of the row that FindRow returns holds the caption that is compared.
             return grid->model()->index(grid->FindRow(QStringLiteral("Start Time")), 0).data().toString();
         }},
        {QStringLiteral("hidden description box"), [&] { return form.SettingForm->memDescription->toPlainText(); }},
        {QStringLiteral("stream left out"),
         [] {
             // Two tab-separated stream records: H.264 video at index 0 and a French picture
             // subtitle at index 1. Only the first note is compared, so the subtitle's note must
             // come first. With no notes, value(0) gives an empty string and the comparison fails.
             const ProbeDetails details = ParseProbeDetails("stream\tindex=0\tkind=video\tcodec=h264\n"
                                                            "stream\tindex=1\tkind=subtitle\tcodec=dvd_subtitle"
                                                            "\tlanguage=fra\tsubtitle=picture\n");
             return MapStreams(details, ContainerStreamsFor(QStringLiteral(".mp4")), TrackChoice::AllTracks, true, true)
                 .notes.value(0);
         }},
        {QStringLiteral("Qt's question button"), [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); }},
    };
    // currentDataTag picks the lambda for this row, and its result is compared with the column
    // that FGerman selects.
    QCOMPARE(shown.value(QString::fromLatin1(QTest::currentDataTag()))(), FGerman ? german : english);
}

void TestTranslations::storedFilesStayEnglish()
{
    ProgramFolder folder{ProgramFolder::Transcoder::None};
    folder.copyShippedProfiles();
    TestServices ts;
    {
        TMainForm form(folder.path(), ts.services, {});
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The window is closed inside the block and destroyed before the file is read. Anything it
        // writes on closing or on destruction is therefore already on disk.
        form.close();
    }
    const QString preferences = QString::fromUtf8(folder.read(QStringLiteral("Preferences.ini")));
    // The keys are the file's own, whatever the window's language.
    for (const QString &line : {QStringLiteral("[Main]"), QStringLiteral("Output Path="), QStringLiteral("Profile=")})
        QVERIFY2(preferences.contains(line), qPrintable(preferences));
    // Profil= is checked together with its equals sign, because the English key Profile= also
    // contains Profil.
    QVERIFY2(!preferences.contains(QLatin1String("Ausgabe")) && !preferences.contains(QLatin1String("Profil=")),
             qPrintable(preferences));
}

TESSIVO_TEST_MAIN(TestTranslations)
#include "tst_translations.moc"
