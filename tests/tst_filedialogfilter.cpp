/*
 * Checks that QtFilterText turns the program's description-and-pattern pairs into a filter string
 * that a Qt file dialog splits back into exactly the expected entries. Each row is checked twice:
 * the string against the expected entries joined with ";;", and then the list that a QFileDialog
 * reports after taking that string. That way the text and what the dialog shows cannot drift
 * apart.
 */
#include "platform/QtServices.h"
#include "tests/support/TestApp.h"

#include <QFileDialog>

// The filters the program's file dialogs show, as the dialog itself lists them.
class TestFileDialogFilter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shownOnce_data();
    void shownOnce();
};

using Filters = QList<FileFilter>;
// Registers the list type so that QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(Filters)

void TestFileDialogFilter::shownOnce_data()
{
    QTest::addColumn<Filters>("filters");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("description ends with its pattern")
        << Filters{{"AVI Files (*.avi)", "*.avi"}, {"All Files (*.*)", "*.*"}}
        << QStringList{"AVI Files (*.avi)", "All Files (*.*)"};
    QTest::newRow("profiles") << Filters{{"Profiles (*.apf)", "*.apf"}} << QStringList{"Profiles (*.apf)"};
    QTest::newRow("a list of patterns is written with blanks")
        << Filters{{"All Support Files(*.avi;*.mpg;)", "*.avi;*.mpg;"}}
        << QStringList{"All Support Files(*.avi *.mpg)"};
    QTest::newRow("description without patterns gets them")
        << Filters{{"Videos", "*.avi;*.mp4"}} << QStringList{"Videos (*.avi *.mp4)"};
    QTest::newRow("other patterns in the description")
        << Filters{{"Old (*.avi)", "*.mp4"}} << QStringList{"Old (*.avi) (*.mp4)"};
}

void TestFileDialogFilter::shownOnce()
{
    QFETCH(Filters, filters);
    QFETCH(QStringList, shown);
    QCOMPARE(QtFilterText(filters), shown.join(QStringLiteral(";;")));
    QFileDialog dialog;
    // Qt's own dialog is used, so no platform dialog takes part in what nameFilters gives back.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setNameFilter(QtFilterText(filters));
    QCOMPARE(dialog.nameFilters(), shown);
}

TESSIVO_TEST_MAIN(TestFileDialogFilter)
#include "tst_filedialogfilter.moc"
