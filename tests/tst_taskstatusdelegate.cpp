#include "app/TMainForm.h"
#include "tasks/TaskListModel.h"
#include "tasks/TaskListView.h"
#include "tasks/TaskRecordIO.h"
#include "tasks/TaskStatusDelegate.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TestApp.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A palette of the colours the delegate draws with, enabled and greyed.
QPalette MakePalette(QColor base, QColor text, QColor highlight, QColor highlightedText, QColor greyText,
                     QColor greyHighlight)
{
    QPalette p;
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Highlight, highlight);
    p.setColor(QPalette::HighlightedText, highlightedText);
    p.setColor(QPalette::Disabled, QPalette::Text, greyText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, greyHighlight);
    return p;
}

QPalette LightPalette()
{
    return MakePalette(QColor(255, 255, 255), QColor(0, 0, 0), QColor(48, 140, 198), QColor(255, 255, 255),
                       QColor(190, 190, 190), QColor(145, 145, 145));
}

QPalette DarkPalette()
{
    return MakePalette(QColor(35, 38, 41), QColor(239, 240, 241), QColor(61, 174, 233), QColor(252, 252, 252),
                       QColor(110, 110, 110), QColor(80, 80, 80));
}

// A light palette with grey text and a dark highlight: a strong bar would hide the text.
QPalette NavyPalette()
{
    QPalette p = LightPalette();
    p.setColor(QPalette::Text, QColor(85, 85, 85));
    p.setColor(QPalette::Highlight, QColor(0, 0, 128));
    return p;
}

QPalette PaletteNamed(const QString &name)
{
    if (name == QLatin1String("dark"))
        return DarkPalette();
    if (name == QLatin1String("navy"))
        return NavyPalette();
    return LightPalette();
}

// Contrast ratio of two colours as the web's accessibility guidelines define it.
double Contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40
           && std::abs(qBlue(a) - qBlue(b)) <= 40;
}

constexpr int CellWidth = 202;
constexpr int CellHeight = 28;

// One Status cell drawn as a list draws it: on the list's base, by the given delegate.
QImage RenderCell(QStyledItemDelegate &delegate, const QPalette &palette, bool enabled, bool selected,
                  const QVariant &percent, const QString &text = QStringLiteral("Converting"))
{
    QStandardItemModel model(1, 1);
    model.setData(model.index(0, 0), text);
    model.setData(model.index(0, 0), percent, TaskProgressRole);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, CellWidth, CellHeight);
    option.palette = palette;
    option.font = QApplication::font();
    option.fontMetrics = QFontMetrics(option.font);
    option.state = QStyle::State_Active;
    if (enabled)
        option.state |= QStyle::State_Enabled;
    option.showDecorationSelected = true;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    if (selected)
        option.state |= QStyle::State_Selected;
    QImage image(CellWidth, CellHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    QPainter painter(&image);
    delegate.paint(&painter, option, model.index(0, 0));
    return image;
}

} // namespace

class TaskStatusDelegateTest : public QObject
{
    Q_OBJECT

private slots:
    void barBehindTheText_data();
    void barBehindTheText();
    void listStatusColumnDrawsTheBar();
};

void TaskStatusDelegateTest::barBehindTheText_data()
{
    QTest::addColumn<QString>("palette");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QVariant>("percent");
    QTest::addColumn<int>("barWidth"); // of the 200 pixels inside the cell's margin
    QTest::newRow("light, not converting") << "light" << true << false << QVariant() << 0;
    QTest::newRow("light, 0%") << "light" << true << false << QVariant(0) << 0;
    QTest::newRow("light, 37%") << "light" << true << false << QVariant(37) << 74;
    QTest::newRow("light, 100%") << "light" << true << false << QVariant(100) << 200;
    QTest::newRow("light, selected, 50%") << "light" << true << true << QVariant(50) << 100;
    QTest::newRow("dark, not converting") << "dark" << true << false << QVariant() << 0;
    QTest::newRow("dark, 8%") << "dark" << true << false << QVariant(8) << 16;
    QTest::newRow("dark, 62%") << "dark" << true << false << QVariant(62) << 124;
    QTest::newRow("dark, 100%") << "dark" << true << false << QVariant(100) << 200;
    QTest::newRow("dark, selected, 75%") << "dark" << true << true << QVariant(75) << 150;
    QTest::newRow("grey text, navy highlight, 90%") << "navy" << true << false << QVariant(90) << 180;
    QTest::newRow("grey text, navy highlight, selected, 25%") << "navy" << true << true << QVariant(25) << 50;
    // The list is greyed during a run.
    QTest::newRow("light, list greyed, 40%") << "light" << false << false << QVariant(40) << 80;
    QTest::newRow("light, list greyed, selected, 60%") << "light" << false << true << QVariant(60) << 120;
    QTest::newRow("dark, list greyed, 100%") << "dark" << false << false << QVariant(100) << 200;
    QTest::newRow("dark, list greyed, not converting") << "dark" << false << false << QVariant() << 0;
}

// The bar fills the share of the cell the percentage says, leaves the rest as the cell would be
// without it (selection included), and the text stays on top in a colour that reads well on it.
void TaskStatusDelegateTest::barBehindTheText()
{
    QFETCH(QString, palette);
    QFETCH(bool, enabled);
    QFETCH(bool, selected);
    QFETCH(QVariant, percent);
    QFETCH(int, barWidth);
    const QPalette colours = PaletteNamed(palette);
    TaskStatusDelegate delegate;
    QStyledItemDelegate plain;
    const QImage cell = RenderCell(delegate, colours, enabled, selected, percent);
    const QImage without = RenderCell(plain, colours, enabled, selected, QVariant());
    // The plain cell's text colour, and the one the text takes on a bar: a greyed list's
    // converting tasks read as if it were not greyed, unless they are selected.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    const QRgb plainText = colours.color(group, selected ? QPalette::HighlightedText : QPalette::Text).rgb();
    const QRgb textColour =
        selected || !percent.isValid() ? plainText : colours.color(QPalette::Active, QPalette::Text).rgb();

    // A line above the text: the bar is the run of pixels that differ from the plain cell.
    const int line = 3;
    QList<int> barColumns;
    for (int x = 0; x < CellWidth; ++x) {
        if (cell.pixel(x, line) != without.pixel(x, line))
            barColumns << x;
    }
    QCOMPARE(barColumns.size(), barWidth);
    if (barWidth > 0) {
        QCOMPARE(barColumns.first(), 1);
        QCOMPARE(barColumns.last(), barWidth);
        // One colour from top to bottom margin, over its whole length.
        const QRgb bar = cell.pixel(1, line);
        for (int x : {1, barWidth / 2 + 1, barWidth})
            for (int y : {1, line, CellHeight - 2})
                QCOMPARE(cell.pixel(x, y), bar);
        QCOMPARE(cell.pixel(1, 0), without.pixel(1, 0));
        // Plain to see on what it covers.
        const QRgb under = without.pixel(1, line);
        QVERIFY(std::max({std::abs(qRed(bar) - qRed(under)), std::abs(qGreen(bar) - qGreen(under)),
                          std::abs(qBlue(bar) - qBlue(under))})
                >= 40);
        QVERIFY2(Contrast(bar, textColour) >= 4.5, qPrintable(QString::number(Contrast(bar, textColour))));
    }
    if (barWidth == 0)
        QCOMPARE(cell, without);

    // The text is drawn, in its colour, where the plain cell has it.
    int textPixels = 0;
    int textPixelsOnBar = 0;
    for (int y = 0; y < CellHeight; ++y) {
        for (int x = 0; x < CellWidth; ++x) {
            if (Near(without.pixel(x, y), plainText) && Near(cell.pixel(x, y), textColour)) {
                ++textPixels;
                textPixelsOnBar += x >= 1 && x <= barWidth;
            }
        }
    }
    QVERIFY2(textPixels > 30, qPrintable(QString::number(textPixels)));
    if (barWidth >= 50)
        QVERIFY(textPixelsOnBar > 10);
}

// The main window's list draws a row's percentage in its Status cell only, and only while the
// row carries one.
void TaskStatusDelegateTest::listStatusColumnDrawsTheBar()
{
    ProgramFolder folder{ProgramFolder::Transcoder::None};
    TestServices ts;
    TMainForm form(folder.path(), ts.services, QStringList{});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    ltvItemData record;
    record.InputPath = QStringLiteral("/videos/a.avi");
    record.Status = QStringLiteral("Converting");
    form.Tasks->append(record);
    const auto grabColumn = [&](int column) {
        const QRect cell = form.ltvTask->visualRowRect(0).intersected(
            QRect(form.ltvTask->header()->sectionViewportPosition(column), 0,
                  form.ltvTask->header()->sectionSize(column), form.ltvTask->viewport()->height()));
        return form.ltvTask->viewport()->grab(cell).toImage();
    };
    const QImage before[2] = {grabColumn(TaskStatusColumn), grabColumn(0)};
    QVERIFY(!before[0].isNull());

    form.Tasks->setData(form.Tasks->index(0, TaskStatusColumn), 100, TaskProgressRole);
    const QImage during[2] = {grabColumn(TaskStatusColumn), grabColumn(0)};
    QVERIFY(during[0] != before[0]);
    QCOMPARE(during[1], before[1]);
    QVERIFY(during[0].pixel(during[0].width() / 2, 2) != before[0].pixel(before[0].width() / 2, 2));

    form.Tasks->setData(form.Tasks->index(0, TaskStatusColumn), QVariant(), TaskProgressRole);
    QCOMPARE(grabColumn(TaskStatusColumn), before[0]);
}

TESSIVO_TEST_MAIN(TaskStatusDelegateTest)
#include "tst_taskstatusdelegate.moc"
