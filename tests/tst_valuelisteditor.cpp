/*
 * Tests TValueListEditor, a two-column key/value grid, in two ways: through its row API directly,
 * and through simulated mouse and keyboard input on a shown window. GridWindow builds three rows
 * (editable text, read-only text, pick list) next to a spare line edit, so tests can move the
 * focus out of the grid. A GridWindow must be shown and active before input is sent. The grid's
 * signals StringsChange, Validate, MouseDown and Click are counted with QSignalSpy. Colour checks
 * grab the viewport at the moment of the call, so they see the current focus and editor state.
 */
#include "profiles/TValueListEditor.h"
#include "tests/support/TestApp.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <memory>

namespace {

// A window with a grid and a line edit to take the focus away from it.
struct GridWindow
{
    // Owns the layout and, through it, both children; grid and other are plain pointers that are
    // freed with the window.
    QWidget window;
    TValueListEditor *grid = nullptr;
    QLineEdit *other = nullptr;

    GridWindow()
    {
        auto *layout = new QVBoxLayout(&window);
        grid = new TValueListEditor;
        other = new QLineEdit;
        layout->addWidget(grid);
        layout->addWidget(other);
        // Width 200 is the figure geometry and dragColumnBorder subtract from when they work out
        // the expected value column width.
        grid->setFixedSize(200, 4 * 18);
        // Rows: free text, read-only free text, pick list (read-only like every pick list).
        grid->AppendRow(QStringLiteral("Name"), QStringLiteral("clip"));
        grid->AppendRow(QStringLiteral("Fixed"), QStringLiteral("WWWWWW"));
        // Row indices 0, 1 and 2 follow the order of the AppendRow calls.
        grid->SetReadOnly(1, true);
        grid->AppendRow(QStringLiteral("Video Size"), QStringLiteral("Original Size"));
        grid->SetPickList(2, {QStringLiteral("Original Size"), QStringLiteral("Small"), QStringLiteral("Custom Size")});
        grid->SetEditStyle(2, PanelRow::EditStyle::PickList);
        grid->SetReadOnly(2, true);
    }

    // Returns false if the window never becomes active; key clicks and focus checks in the tests
    // rely on it being active.
    bool show()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    QPoint cellCentre(int row, int column) const
    {
        // Viewport coordinates, the same frame mouse events sent to viewport() use.
        return grid->visualRect(grid->model()->index(row, column)).center();
    }
    QColor pixel(int row, int column, int dx = 3) const
    {
        const QRect r = grid->visualRect(grid->model()->index(row, column));
        const QImage image = grid->viewport()->grab().toImage();
        // Samples one point dx pixels left of the cell's right edge and 2 below its top, taken
        // from a fresh grab of the viewport.
        return image.pixelColor(r.right() - dx, r.top() + 2);
    }
    // Pixels of one cell's inner area.
    QList<QColor> cellPixels(int row, int column) const
    {
        // Shrinks the cell by 1 pixel on the top and left and 2 on the bottom and right, so lines
        // drawn on the cell's edges are not counted.
        const QRect r = grid->visualRect(grid->model()->index(row, column)).adjusted(1, 1, -2, -2);
        const QImage image = grid->viewport()->grab().toImage();
        QList<QColor> colours;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                colours << image.pixelColor(x, y);
        return colours;
    }
};

} // namespace

class TestValueListEditor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyGridShowsOneEmptyRow();
    void rowsAndFindRow();
    void stringsChangeOnEveryContentChange();
    void geometry();
    void dragColumnBorder();
    void typingBlocked_data();
    void typingBlocked();
    void typingIntoFreeText();
    void validateWhenLeavingEditedCell();
    void noValidateWithoutChange();
    void dropDownChoiceChangesValue();
    void pressOnPickListOpensDropDown();
    void mouseDownHandlerCanRefuseEditor();
    void keyCellColourFollowsFocus();
    void currentValueCellOnWindowColour();
    void silverReadOnlyText();
};

// An empty grid still shows one placeholder row in its model, but RowCount is 0 and no row is
// current. The first AppendRow reuses that row, so the model count stays 1 and the current row
// goes from -1 to 0. Clear brings the placeholder back.
void TestValueListEditor::emptyGridShowsOneEmptyRow()
{
    TValueListEditor grid;
    QCOMPARE(grid.RowCount(), 0);
    QCOMPARE(grid.model()->rowCount(), 1);
    QCOMPARE(grid.CurrentRow(), -1);
    QCOMPARE(grid.Key(0), QString());
    // The placeholder's value cell cannot be edited.
    QVERIFY(!(grid.model()->flags(grid.model()->index(0, 1)) & Qt::ItemIsEditable));

    grid.AppendRow(QStringLiteral("A"), QStringLiteral("1"));
    QCOMPARE(grid.model()->rowCount(), 1);
    QCOMPARE(grid.CurrentRow(), 0);
    grid.Clear();
    QCOMPARE(grid.RowCount(), 0);
    QCOMPARE(grid.model()->rowCount(), 1);
    grid.Clear();   // clearing an empty grid is harmless
    QCOMPARE(grid.model()->rowCount(), 1);
}

// FindRow matches whole keys without regard to case and returns the first match, so "video size"
// finds row 0, not row 2, and "Bit Rat" finds nothing. Value on a row that does not exist gives an
// empty string.
void TestValueListEditor::rowsAndFindRow()
{
    TValueListEditor grid;
    QCOMPARE(grid.AppendRow(QStringLiteral("Video Size"), QStringLiteral("a")), 0);
    QCOMPARE(grid.AppendRow(QStringLiteral("Bit Rate"), QStringLiteral("b")), 1);
    QCOMPARE(grid.AppendRow(QStringLiteral("VIDEO SIZE"), QStringLiteral("c")), 2);
    QCOMPARE(grid.FindRow(QStringLiteral("video size")), 0);
    QCOMPARE(grid.FindRow(QStringLiteral("BIT rate")), 1);
    QCOMPARE(grid.FindRow(QStringLiteral("Bit Rat")), -1);
    QCOMPARE(grid.Value(2), QStringLiteral("c"));
    grid.SetValue(1, QStringLiteral("x"));
    QCOMPARE(grid.Value(1), QStringLiteral("x"));
    QCOMPARE(grid.model()->data(grid.model()->index(1, 1)).toString(), QStringLiteral("x"));
    QCOMPARE(grid.CurrentRow(), 0);
    grid.SetCurrentRow(2);
    QCOMPARE(grid.CurrentRow(), 2);
    // SetCurrentRow puts the current index in the value column.
    QCOMPARE(grid.currentIndex().column(), 1);
    QCOMPARE(grid.Value(7), QString());
}

void TestValueListEditor::stringsChangeOnEveryContentChange()
{
    TValueListEditor grid;
    QSignalSpy spy(&grid, &TValueListEditor::StringsChange);
    grid.AppendRow(QStringLiteral("A"), QString());
    grid.SetValue(0, QStringLiteral("1"));
    grid.SetValue(0, QStringLiteral("1"));
    grid.Clear();
    // Four signals: append, set, setting the same value again, and clear, so an unchanged value
    // still emits StringsChange.
    QCOMPARE(spy.count(), 4);
}

void TestValueListEditor::geometry()
{
    GridWindow w;
    QVERIFY(w.show());
    // Each row is one pixel taller than DefaultRowHeight.
    QCOMPARE(w.grid->rowHeight(0), TValueListEditor::DefaultRowHeight + 1);
    QCOMPARE(w.grid->KeyColumnWidth(), 95);
    // The value column takes what is left: 200 - 95 - 2 = 103.
    QCOMPARE(w.grid->ValueColumnWidth(), 200 - 95 - 2);
    w.grid->setFixedWidth(300);
    // The value column is updated after a resize, not during it, so the comparison retries.
    QTRY_COMPARE(w.grid->ValueColumnWidth(), 300 - 95 - 2);
    w.grid->SetKeyColumnWidth(160);
    QCOMPARE(w.grid->ValueColumnWidth(), 300 - 160 - 2);
    QVERIFY(w.grid->horizontalHeader()->sectionResizeMode(0) == QHeaderView::Interactive);
    QCOMPARE(w.grid->frameShape(), QFrame::NoFrame);
    QVERIFY(w.grid->showGrid());
}

void TestValueListEditor::dragColumnBorder()
{
    GridWindow w;
    QVERIFY(w.show());
    QSignalSpy presses(w.grid, &TValueListEditor::MouseDown);
    QWidget *cells = w.grid->viewport();
    const int y = w.cellCentre(0, 0).y();
    // x = 95 is the border between the columns while the key column is 95 wide.
    QTest::mousePress(cells, Qt::LeftButton, {}, QPoint(95, y));
    QTest::mouseMove(cells, QPoint(130, y));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(130, y));
    // A press on the border still emits MouseDown exactly once.
    QCOMPARE(presses.count(), 1);
    QCOMPARE(w.grid->KeyColumnWidth(), 130);
    // 200 - 130 - 2 = 68 for the value column.
    QCOMPARE(w.grid->ValueColumnWidth(), 200 - 130 - 2);
    // A press on the border drags it and opens no editor.
    QVERIFY(!w.grid->EditorMode());
    QCOMPARE(w.grid->Value(0), QStringLiteral("clip"));

    // Narrower again; the value column never vanishes.
    QTest::mousePress(cells, Qt::LeftButton, {}, QPoint(131, y));
    QTest::mouseMove(cells, QPoint(60, y));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(60, y));
    QCOMPARE(w.grid->KeyColumnWidth(), 60);
    QCOMPARE(w.grid->ValueColumnWidth(), 200 - 60 - 2);
    // The border now lies at x = 60 after the previous drag.
    QTest::mousePress(cells, Qt::LeftButton, {}, QPoint(60, y));
    // Dragging far past the widget's 200-pixel width must leave at least 1 pixel for the value
    // column.
    QTest::mouseMove(cells, QPoint(400, y));
    QTest::mouseRelease(cells, Qt::LeftButton, {}, QPoint(400, y));
    QVERIFY(w.grid->ValueColumnWidth() >= 1);
    QVERIFY(w.grid->KeyColumnWidth() + w.grid->ValueColumnWidth() <= 200);

    // Away from the border a press still edits the value.
    w.grid->SetKeyColumnWidth(95);
    QTest::mouseClick(cells, Qt::LeftButton, {}, w.cellCentre(0, 1));
    QVERIFY(w.grid->EditorMode());
}

void TestValueListEditor::typingBlocked_data()
{
    // Row 1 is read-only free text and row 2 is a pick list; both must refuse typing.
    QTest::addColumn<int>("row");
    QTest::newRow("read-only free text") << 1;
    QTest::newRow("pick list") << 2;
}

void TestValueListEditor::typingBlocked()
{
    QFETCH(int, row);
    GridWindow w;
    QVERIFY(w.show());
    const QString before = w.grid->Value(row);
    w.grid->setFocus();
    w.grid->SetCurrentRow(row);
    QSignalSpy spy(w.grid, &TValueListEditor::StringsChange);
    // "Small" is one of the pick list's choices, so typing it must not select it either.
    QTest::keyClicks(w.grid, QStringLiteral("Small"));
    // Return goes to whatever widget has the focus, because an editor may have taken it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(w.grid->Value(row), before);
    QCOMPARE(w.grid->CurrentRow(), row);
    QCOMPARE(spy.count(), 0);

    // A double-click on a read-only free-text cell opens nothing either; on the pick list the
    // open drop-down still takes no typed letters.
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, w.cellCentre(row, 1));
    // DropDown returns a combo only on the pick-list row. Closing the popup first means the
    // letters reach the closed combo, whose text must stay unchanged.
    if (QComboBox *combo = w.grid->DropDown()) {
        combo->hidePopup();
        QTest::keyClicks(combo, QStringLiteral("Custom"));
        QCOMPARE(combo->currentText(), before);
    } else {
        QVERIFY(!w.grid->EditorMode());
    }
    // Moving the focus away would commit an open editor; the value must still be the old one.
    w.other->setFocus();
    QCOMPARE(w.grid->Value(row), before);
    QCOMPARE(spy.count(), 0);
}

void TestValueListEditor::typingIntoFreeText()
{
    GridWindow w;
    QVERIFY(w.show());
    w.grid->setFocus();
    w.grid->SetCurrentRow(0);
    // F2 opens a line edit on the current row, and that line edit takes the focus.
    QTest::keyClick(w.grid, Qt::Key_F2);
    QVERIFY(w.grid->EditorMode());
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(edit);
    // Selecting all makes the typed text replace "clip".
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("movie"));
    QTest::keyClick(edit, Qt::Key_Return);
    // The editor hands its text over once the key has been processed.
    QTRY_COMPARE(w.grid->Value(0), QStringLiteral("movie"));
    QVERIFY(!w.grid->EditorMode());
}

void TestValueListEditor::validateWhenLeavingEditedCell()
{
    GridWindow w;
    QVERIFY(w.show());
    QSignalSpy validate(w.grid, &TValueListEditor::Validate);
    QSignalSpy changed(w.grid, &TValueListEditor::StringsChange);

    // Typed, Enter, then moving to another row.
    w.grid->setFocus();
    w.grid->SetCurrentRow(0);
    QTest::keyClick(w.grid, Qt::Key_F2);
    auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(edit);
    // Clears "clip" before typing.
    edit->setText(QString());
    QTest::keyClicks(edit, QStringLiteral("new"));
    QTest::keyClick(edit, Qt::Key_Return);
    QTRY_COMPARE(changed.count(), 1);
    // Return has stored the value (one StringsChange), but the cell has not been left yet.
    QCOMPARE(validate.count(), 0);
    // Moving to row 1 leaves the edited cell and emits Validate(0, "new").
    QTest::keyClick(w.grid, Qt::Key_Down);
    QCOMPARE(validate.count(), 1);
    QCOMPARE(validate.at(0).at(0).toInt(), 0);
    QCOMPARE(validate.at(0).at(1).toString(), QStringLiteral("new"));

    // Typed, then the focus goes to another control straight from the editor.
    w.grid->SetCurrentRow(0);
    QTest::keyClick(w.grid, Qt::Key_F2);
    edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(edit);
    edit->setText(QStringLiteral("other"));
    // The focus leaves straight from the open editor; this both commits "other" and validates it.
    w.other->setFocus();
    QTRY_COMPARE(validate.count(), 2);
    QCOMPARE(validate.at(1).at(1).toString(), QStringLiteral("other"));
    QCOMPARE(w.grid->Value(0), QStringLiteral("other"));
}

void TestValueListEditor::noValidateWithoutChange()
{
    GridWindow w;
    QVERIFY(w.show());
    QSignalSpy validate(w.grid, &TValueListEditor::Validate);
    w.grid->setFocus();
    w.grid->SetCurrentRow(0);
    QTest::keyClick(w.grid, Qt::Key_F2);
    QVERIFY(w.grid->EditorMode());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!w.grid->EditorMode());
    QTest::keyClick(w.grid, Qt::Key_Down);
    w.other->setFocus();
    QCOMPARE(validate.count(), 0);
}

void TestValueListEditor::dropDownChoiceChangesValue()
{
    GridWindow w;
    QVERIFY(w.show());
    QSignalSpy changed(w.grid, &TValueListEditor::StringsChange);
    // OpenDropDown returns false for a row without a pick list and true for row 2, whose row it
    // also makes current.
    QVERIFY(!w.grid->OpenDropDown(0));   // not a pick list
    QVERIFY(w.grid->OpenDropDown(2));
    QCOMPARE(w.grid->CurrentRow(), 2);
    QComboBox *combo = w.grid->DropDown();
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    QCOMPARE(combo->count(), 3);
    // From "Original Size" (choice 0), two Down keys reach "Custom Size" (choice 2), and Return
    // picks it.
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QCOMPARE(w.grid->Value(2), QStringLiteral("Custom Size"));
    QCOMPARE(changed.count(), 1);
    QVERIFY(!w.grid->EditorMode());
    // Picking a choice closes the editor and keeps the row read-only.
    QVERIFY(w.grid->IsReadOnly(2));
}

void TestValueListEditor::pressOnPickListOpensDropDown()
{
    GridWindow w;
    QVERIFY(w.show());
    QSignalSpy changed(w.grid, &TValueListEditor::StringsChange);
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.cellCentre(2, 1));
    QCOMPARE(w.grid->CurrentRow(), 2);
    QComboBox *combo = w.grid->DropDown();
    QVERIFY(combo);
    QTRY_VERIFY(combo->view()->isVisible());
    // Choice 1 of the three is "Small".
    const QModelIndex small = combo->model()->index(1, 0);
    QTest::mouseClick(combo->view()->viewport(), Qt::LeftButton, {}, combo->view()->visualRect(small).center());
    QTRY_COMPARE(w.grid->Value(2), QStringLiteral("Small"));
    QCOMPARE(changed.count(), 1);

    // A value that is not among the choices (a custom size) stays shown until a choice is made.
    w.grid->SetValue(2, QStringLiteral("640x480"));
    QVERIFY(w.grid->OpenDropDown(2));
    QTRY_VERIFY(w.grid->DropDown()->view()->isVisible());
    w.grid->DropDown()->hidePopup();
    // Closing the popup and then leaving the grid must keep "640x480", because no choice was made.
    w.other->setFocus();
    QTRY_VERIFY(!w.grid->EditorMode());
    QCOMPARE(w.grid->Value(2), QStringLiteral("640x480"));
}

void TestValueListEditor::mouseDownHandlerCanRefuseEditor()
{
    GridWindow w;
    QVERIFY(w.show());
    QSignalSpy clicks(w.grid, &TValueListEditor::Click);
    QSignalSpy presses(w.grid, &TValueListEditor::MouseDown);
    bool refuse = true;
    // The lambda captures refuse by reference, so changing it to false later changes what the
    // handler does.
    QObject::connect(w.grid, &TValueListEditor::MouseDown, w.grid, [&] {
        if (refuse)
            w.grid->EndEditing();
    });
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.cellCentre(0, 1));
    QCOMPARE(presses.count(), 1);
    QCOMPARE(clicks.count(), 1);
    QVERIFY(!w.grid->EditorMode());

    refuse = false;
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, w.cellCentre(0, 1));
    QVERIFY(w.grid->EditorMode());
    // When the editor is allowed, the click leaves a line edit with the focus.
    QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
}

void TestValueListEditor::keyCellColourFollowsFocus()
{
    GridWindow w;
    QVERIFY(w.show());
    // Base is read once, before the focus changes, and compared against the later grabs.
    const QColor window = w.grid->palette().color(QPalette::Base);
    w.grid->setFocus();
    QTRY_VERIFY(w.grid->hasFocus());
    QCOMPARE(w.pixel(0, 0), QColor(49, 106, 197));
    QCOMPARE(w.pixel(1, 0), w.grid->palette().color(QPalette::Button));

    w.other->setFocus();
    QTRY_VERIFY(!w.grid->hasFocus());
    QCOMPARE(w.pixel(0, 0), window);

    // While the grid's own editor is open, the key cell is not marked either.
    w.grid->setFocus();
    QTest::keyClick(w.grid, Qt::Key_F2);
    QVERIFY(w.grid->EditorMode());
    QCOMPARE(w.pixel(0, 0), window);
}

void TestValueListEditor::currentValueCellOnWindowColour()
{
    GridWindow w;
    QVERIFY(w.show());
    w.grid->setFocus();
    w.grid->SetCurrentRow(2);
    const QColor window = w.grid->palette().color(QPalette::Base);
    QCOMPARE(w.pixel(2, 1), window);
    QCOMPARE(w.pixel(2, 0), QColor(49, 106, 197));
    QCOMPARE(w.pixel(0, 0), w.grid->palette().color(QPalette::Button));
    // The current value's text is black.
    bool black = false;
    // One pure black pixel anywhere inside the cell counts as black text.
    for (const QColor &c : w.cellPixels(2, 1))
        black = black || c == QColor(Qt::black);
    QVERIFY(black);
}

void TestValueListEditor::silverReadOnlyText()
{
    GridWindow w;
    QVERIFY(w.show());
    // Returns the lowest HSV value in the row's value cell and whether any pixel is exactly
    // silver.
    auto darkest = [&](int row) {
        int value = 255;
        bool silver = false;
        for (const QColor &c : w.cellPixels(row, 1)) {
            value = std::min(value, c.value());
            silver = silver || c == QColor(192, 192, 192);
        }
        return std::make_pair(value, silver);
    };
    // Checked with row 0 current and with row 1 current, so the current-row drawing does not
    // change the colour.
    for (int current : {0, 1}) {
        w.grid->SetCurrentRow(current);
        const auto [value, silver] = darkest(1);
        QVERIFY2(silver, "read-only text is silver");
        QVERIFY2(value >= 192, "read-only text is not darker than silver");
    }
    // Editable free text and pick lists are black.
    QVERIFY(darkest(0).first < 100);
    QVERIFY(darkest(2).first < 100);

    w.grid->SetSilverReadOnlyText(false);
    w.grid->SetCurrentRow(0);
    QVERIFY(darkest(1).first < 100);
}

TESSIVO_TEST_MAIN(TestValueListEditor)
#include "tst_valuelisteditor.moc"
