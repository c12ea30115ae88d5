/*
 * Implements the key/value grid as a QTableView over a private table model of PanelRow records and
 * a delegate that paints every cell itself and builds the in-place editors. The view always moves
 * the current index to column 1 and opens an editor on a left press. Editors hand values back
 * through UserSetValue, which records the row for one deferred Validate. That Validate is sent
 * when the current cell changes, when an editor closes with the focus leaving the grid, or when
 * the grid loses the focus. The headers are hidden, so the column border is dragged on the cells,
 * and the value column is refitted whenever the key column or the viewport width changes. Program
 * changes go through the Set* methods, which ignore out-of-range rows.
 */
#include "profiles/TValueListEditor.h"

#include "platform/ReadableText.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace {

// Fill of the current row's key cell while the grid holds the focus; the silver colour is used for
// read-only free-text values.
const QColor FocusKeyColour(49, 106, 197);
const QColor SilverColour(192, 192, 192);

// A drop-down editor that never takes typed text; the list is for choosing only.
class PickListCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    // Printable keys are swallowed so typing cannot search the list or change the choice. Keys
    // with empty or non-printable text, such as arrows, Enter and Escape, still reach the combo.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (!event->text().isEmpty() && event->text().at(0).isPrint()) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
    }
    // The wheel is swallowed so scrolling over an open editor cannot change the choice.
    void wheelEvent(QWheelEvent *event) override { event->accept(); }
};

// Shared default row for out-of-range indices and for the placeholder row of an empty grid, built
// on first use.
const PanelRow &EmptyRow()
{
    static const PanelRow row;
    return row;
}

} // namespace

// The rows; an empty grid shows one row without key or value.
class TValueListModel : public QAbstractTableModel
{
public:
    explicit TValueListModel(QObject *parent) : QAbstractTableModel(parent) {}

    QVector<PanelRow> rows;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // Reports at least one row so an empty grid still draws a line. data() and flags() check
        // against rows.size(), so that placeholder row has no text and is never editable.
        return parent.isValid() ? 0 : std::max<int>(1, static_cast<int>(rows.size()));
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rows.size())
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::AccessibleTextRole) {
            const PanelRow &r = rows.at(index.row());
            if (index.column() == 1)
                return r.value;
            // The caption, when set, replaces the key on screen; lookups still use the key.
            return r.caption.isEmpty() ? r.key : r.caption;
        }
        return QVariant();
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // The key column is fixed: it can be neither selected nor edited.
        if (!index.isValid() || index.column() == 0)
            return Qt::NoItemFlags;
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (index.row() < rows.size()) {
            const PanelRow &r = rows.at(index.row());
            // A read-only flag only blocks free-text rows; a pick-list row stays editable because
            // its value is chosen, not typed.
            if (r.editStyle == PanelRow::EditStyle::PickList || !r.readOnly)
                f |= Qt::ItemIsEditable;
        }
        return f;
    }

    // Both columns are reported so a caption change repaints the key cell too.
    void rowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, 1)); }
    // Used by Clear; the reset makes the view drop every index and editor it holds into the old
    // rows.
    void reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    int append(const PanelRow &row)
    {
        const int n = static_cast<int>(rows.size());
        // Going from 0 to 1 row leaves rowCount at 1 because the placeholder was already counted.
        // A dataChanged is sent instead of an insert, which would make the view expect two rows.
        if (n == 0) {
            // The shown empty row becomes the first real row.
            rows.append(row);
            rowChanged(0);
        } else {
            beginInsertRows(QModelIndex(), n, n);
            rows.append(row);
            endInsertRows();
        }
        // The old size is the new row's number; for example, appending to three rows returns 3.
        return n;
    }
};

// Paints the cells and makes the in-place editors.
class TValueListDelegate : public QStyledItemDelegate
{
public:
    explicit TValueListDelegate(TValueListEditor *grid) : QStyledItemDelegate(grid), FGrid(grid) {}

    // The most recently created combo. QPointer turns null once that combo is deleted, so
    // EndEditing, OpenDropDown and DropDown can test whether it still exists.
    QPointer<QComboBox> openCombo;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QPalette &pal = FGrid->palette();
        const bool selected = opt.state & QStyle::State_Selected;
        // Only the row is compared, so both cells of the current row take the current-row look.
        const bool currentRow = index.row() == FGrid->currentIndex().row();
        const int row = index.row();
        // The placeholder row of an empty grid is painted from the default row.
        const PanelRow &r = row < FGrid->RowCount() ? FGrid->Row(row) : EmptyRow();

        QColor fill;
        QColor text;
        if (index.column() == 1) {
            fill = selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base);
            text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
            // Pick-list rows are never drawn silver, even when read-only.
            const bool silver = FGrid->SilverReadOnlyText() && r.readOnly
                                && r.editStyle != PanelRow::EditStyle::PickList;
            if (silver)
                text = SilverColour;
            // Black as given, unless a dark theme's window colour would swallow it.
            if (currentRow) {
                fill = pal.color(QPalette::Base);
                text = silver ? SilverColour : ReadableTextOn(fill, Qt::black);
            }
        } else {
            fill = pal.color(QPalette::Button);
            text = pal.color(QPalette::ButtonText);
            if (currentRow) {
                // The fixed blue keeps the theme's text only where that text reads on it.
                if (FGrid->hasFocus()) {
                    fill = FocusKeyColour;
                    text = ReadableTextOn(fill, text);
                } else {
                    fill = pal.color(QPalette::Base);
                    text = ReadableTextOn(fill, Qt::black);
                }
            }
        }
        painter->save();
        // The cell is painted entirely here without the base paint, so the style's own selection
        // and focus marks never show.
        painter->fillRect(opt.rect, fill);
        painter->setPen(text);
        painter->setFont(opt.font);
        const QRect textRect = opt.rect.adjusted(2, 0, -2, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                          opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const int row = index.row();
        // The key column and the placeholder row get no editor.
        if (row >= FGrid->RowCount() || index.column() != 1)
            return nullptr;
        const PanelRow &r = FGrid->Row(row);
        if (r.editStyle == PanelRow::EditStyle::PickList) {
            auto *combo = new PickListCombo(parent);
            combo->setObjectName(QStringLiteral("PickListEditor"));
            combo->setAccessibleName(r.caption.isEmpty() ? r.key : r.caption);
            combo->setFrame(false);
            combo->addItems(r.pickList);
            // createEditor is const, but the combo must be recorded for EndEditing, OpenDropDown
            // and DropDown.
            auto *self = const_cast<TValueListDelegate *>(this);
            self->openCombo = combo;
            // A choice from the list is handed over at once.
            connect(combo, &QComboBox::activated, self, [self, combo](int) {
                Q_EMIT self->commitData(combo);
                Q_EMIT self->closeEditor(combo, QAbstractItemDelegate::NoHint);
            });
            return combo;
        }
        if (r.readOnly)
            return nullptr;
        auto *edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("ValueEditor"));
        edit->setAccessibleName(r.caption.isEmpty() ? r.key : r.caption);
        edit->setFrame(false);
        return edit;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        const QString value = FGrid->Value(index.row());
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // Only an exact, case-sensitive match selects an item; otherwise the index is -1 and
            // the combo shows blank.
            const int i = combo->findText(value, Qt::MatchFixedString | Qt::MatchCaseSensitive);
            combo->setCurrentIndex(i);
            if (i < 0)
                combo->setPlaceholderText(value);   // a value that is not one of the choices
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setText(value);
        }
    }

    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            // With no item chosen, for example a value outside the list that was left alone,
            // nothing is written, so that value survives.
            if (combo->currentIndex() >= 0)
                FGrid->UserSetValue(index.row(), combo->currentText());
        } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            // UserSetValue skips unchanged text, so an edit that changes nothing emits neither
            // StringsChange nor a later Validate.
            FGrid->UserSetValue(index.row(), edit->text());
        }
    }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        // The editor covers the whole cell.
        editor->setGeometry(option.rect);
    }

private:
    TValueListEditor *FGrid;
};

TValueListEditor::TValueListEditor(QWidget *parent) : QTableView(parent)
{
    FModel = new TValueListModel(this);
    FDelegate = new TValueListDelegate(this);
    setModel(FModel);
    setItemDelegate(FDelegate);

    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(DefaultRowHeight + 1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    // The header is hidden, so the border is dragged on the grid itself.
    horizontalHeader()->resizeSection(0, DefaultKeyColumnWidth);
    setFrameShape(QFrame::NoFrame);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Clicks on the current cell are not among these triggers; a single press opens the editor in
    // mousePressEvent.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                    | QAbstractItemView::AnyKeyPressed);
    // With no scroll bars, FitValueColumn sizes the value column to the viewport instead.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    // Tab leaves the grid instead of moving between cells.
    setTabKeyNavigation(false);

    // Only a change to the key column refits. The refit resizes section 1, which is ignored here,
    // so it does not loop.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (section == 0)
            FitValueColumn();
    });
    // Moves without a button show the sizing cursor over the column border.
    viewport()->setMouseTracking(true);
    FitValueColumn();
    // Starts on the value cell of the placeholder row.
    setCurrentIndex(FModel->index(0, 1));
}

TValueListEditor::~TValueListEditor() = default;

int TValueListEditor::RowCount() const
{
    return static_cast<int>(FModel->rows.size());
}

void TValueListEditor::Clear()
{
    // An open editor hands its text over before the rows it belongs to are gone.
    if (state() == EditingState)
        EndEditing();
    // A pending Validate for a row that no longer exists is dropped.
    FPendingValidateRow = -1;
    FModel->reset([this] { FModel->rows.clear(); });
    // The reset loses the current index, so it goes back to the placeholder's value cell.
    setCurrentIndex(FModel->index(0, 1));
    Q_EMIT StringsChange();
}

int TValueListEditor::AppendRow(const QString &key, const QString &value)
{
    PanelRow r;
    r.key = key;
    r.value = value;
    const int row = FModel->append(r);
    // After Clear the current index already sits on (0,1), which the first appended row takes
    // over. This only sets an index when none is valid.
    if (!currentIndex().isValid())
        setCurrentIndex(FModel->index(0, 1));
    Q_EMIT StringsChange();
    return row;
}

const PanelRow &TValueListEditor::Row(int row) const
{
    // Negative or too-large rows give the default row, so readers get empty text and default flags
    // instead of failing.
    return row >= 0 && row < RowCount() ? FModel->rows.at(row) : EmptyRow();
}

QString TValueListEditor::Key(int row) const
{
    return Row(row).key;
}

QString TValueListEditor::Value(int row) const
{
    return Row(row).value;
}

void TValueListEditor::SetValue(int row, const QString &text)
{
    if (row < 0 || row >= RowCount())
        return;
    // Unlike UserSetValue, this writes and signals even when the value is unchanged, and it never
    // schedules a Validate.
    FModel->rows[row].value = text;
    FModel->rowChanged(row);
    Q_EMIT StringsChange();
}

void TValueListEditor::SetKeyCaption(int row, const QString &caption)
{
    if (row < 0 || row >= RowCount())
        return;
    FModel->rows[row].caption = caption;
    // No StringsChange: the caption only changes what is shown.
    FModel->rowChanged(row);
}

int TValueListEditor::FindRow(const QString &key) const
{
    for (int i = 0; i < RowCount(); ++i)
        if (FModel->rows.at(i).key.compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TValueListEditor::IsReadOnly(int row) const
{
    return Row(row).readOnly;
}

void TValueListEditor::SetReadOnly(int row, bool readOnly)
{
    if (row < 0 || row >= RowCount())
        return;
    FModel->rows[row].readOnly = readOnly;
    FModel->rowChanged(row);
}

QStringList TValueListEditor::PickList(int row) const
{
    return Row(row).pickList;
}

void TValueListEditor::SetPickList(int row, const QStringList &items)
{
    if (row < 0 || row >= RowCount())
        return;
    FModel->rows[row].pickList = items;
    FModel->rowChanged(row);
}

PanelRow::EditStyle TValueListEditor::EditStyle(int row) const
{
    return Row(row).editStyle;
}

void TValueListEditor::SetEditStyle(int row, PanelRow::EditStyle style)
{
    if (row < 0 || row >= RowCount())
        return;
    FModel->rows[row].editStyle = style;
    FModel->rowChanged(row);
}

int TValueListEditor::CurrentRow() const
{
    // The placeholder row has a valid index (0,1), yet it still reads as -1.
    if (RowCount() == 0 || !currentIndex().isValid())
        return -1;
    return currentIndex().row();
}

void TValueListEditor::SetCurrentRow(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    setCurrentIndex(FModel->index(row, 1));
}

int TValueListEditor::KeyColumnWidth() const
{
    return columnWidth(0);
}

void TValueListEditor::SetKeyColumnWidth(int width)
{
    setColumnWidth(0, width);
    FitValueColumn();
}

int TValueListEditor::ValueColumnWidth() const
{
    return columnWidth(1);
}

void TValueListEditor::SetSilverReadOnlyText(bool on)
{
    FSilverReadOnlyText = on;
    viewport()->update();
}

void TValueListEditor::RepaintCells()
{
    viewport()->update();
}

bool TValueListEditor::EditorMode() const
{
    return state() == EditingState;
}

void TValueListEditor::EndEditing()
{
    // Inside a MouseDown handler this marks the press as cancelled, so mousePressEvent opens no
    // editor even when none is open now.
    if (FInMouseDown)
        FPressCancelled = true;
    if (state() != EditingState)
        return;
    const QModelIndex index = currentIndex();
    // The editor at the current cell is tried first; if there is none there, the last created
    // combo is tried.
    if (QWidget *editor = indexWidget(index)) {
        Q_EMIT FDelegate->commitData(editor);
        Q_EMIT FDelegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    } else if (FDelegate->openCombo) {
        QWidget *combo = FDelegate->openCombo;
        Q_EMIT FDelegate->commitData(combo);
        Q_EMIT FDelegate->closeEditor(combo, QAbstractItemDelegate::NoHint);
    } else {
        // Focus the grid: the delegate hands over and closes an editor that loses the focus.
        setFocus(Qt::OtherFocusReason);
    }
}

bool TValueListEditor::OpenDropDown(int row)
{
    // Out-of-range and free-text rows are refused before the current row moves.
    if (row < 0 || row >= RowCount() || EditStyle(row) != PanelRow::EditStyle::PickList)
        return false;
    SetCurrentRow(row);
    // A hidden grid still gets the row made current, but no list is opened.
    if (!isVisible())
        return false;
    setFocus(Qt::OtherFocusReason);
    // AllEditTriggers bypasses the edit() override, which refuses pick-list rows only for
    // AnyKeyPressed.
    if (!QTableView::edit(FModel->index(row, 1), AllEditTriggers, nullptr))
        return false;
    // createEditor has just set openCombo if the call above opened a new editor.
    if (QComboBox *combo = FDelegate->openCombo) {
        combo->setFocus(Qt::OtherFocusReason);
        combo->showPopup();
        return true;
    }
    return false;
}

QComboBox *TValueListEditor::DropDown() const
{
    return state() == EditingState ? FDelegate->openCombo.data() : nullptr;
}

void TValueListEditor::UserSetValue(int row, const QString &text)
{
    // Unchanged text is ignored, so nothing is signalled or scheduled.
    if (row < 0 || row >= RowCount() || FModel->rows.at(row).value == text)
        return;
    FModel->rows[row].value = text;
    FModel->rowChanged(row);
    // Only one row is remembered; a later edit to another row before a flush replaces it.
    FPendingValidateRow = row;
    Q_EMIT StringsChange();
}

void TValueListEditor::FitValueColumn()
{
    // Example: a 300-pixel viewport with a 95-pixel key column gives 300-95-2 = 203; the result
    // never drops below 1.
    const int width = viewport()->width() - columnWidth(0) - 2;
    setColumnWidth(1, std::max(1, width));
}

void TValueListEditor::FlushValidate()
{
    const int row = FPendingValidateRow;
    if (row < 0)
        return;
    // Cleared before emitting, so a handler that moves the focus or the current cell cannot send
    // the same Validate again.
    FPendingValidateRow = -1;
    // A row removed since the edit is skipped.
    if (row < RowCount())
        Q_EMIT Validate(row, Value(row));
}

bool TValueListEditor::RowEditable(int row) const
{
    if (row < 0 || row >= RowCount())
        return false;
    const PanelRow &r = Row(row);
    return r.editStyle == PanelRow::EditStyle::PickList || !r.readOnly;
}

bool TValueListEditor::OnColumnBorder(int x) const
{
    // Within 2 pixels either way: with a 95-pixel key column, x from 93 to 97 counts as the
    // border.
    return std::abs(x - columnWidth(0)) <= 2;
}

void TValueListEditor::mousePressEvent(QMouseEvent *event)
{
    // The border test uses the column width as it was before MouseDown is emitted.
    const bool onBorder = event->button() == Qt::LeftButton && OnColumnBorder(event->position().toPoint().x());
    FPressCancelled = false;
    // Tells EndEditing that it is being called from a MouseDown handler.
    FInMouseDown = true;
    Q_EMIT MouseDown(event->button(), event->position().toPoint());
    FInMouseDown = false;
    if (onBorder) {
        // The header is hidden, so the column border is dragged on the cells themselves.
        FSizingColumn = true;
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    if (FPressCancelled) {
        // The handler refused the press: no cell editor, but the grid still takes the focus.
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    // The base press moves the current cell; currentChanged moves any key-column cell to column 1.
    QTableView::mousePressEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid() || index.column() != 1 || !RowEditable(index.row()))
        return;
    // A press on a value cell opens its editor; a pick list opens straight into its list.
    if (state() != EditingState && QTableView::edit(index, AllEditTriggers, event)) {
        if (QComboBox *combo = FDelegate->openCombo) {
            QPointer<QComboBox> guard(combo);
            // The list opens only after the press has been fully handled; the guard skips it if
            // the combo has been deleted by then.
            QTimer::singleShot(0, combo, [guard] {
                if (guard)
                    guard->showPopup();
            });
        }
    }
}

void TValueListEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // A release that ends a border drag is consumed here.
    if (FSizingColumn && event->button() == Qt::LeftButton)
        FSizingColumn = false;
    else
        QTableView::mouseReleaseEvent(event);
    // Click follows every left release inside the grid, including the end of a border drag and a
    // cancelled press.
    if (rect().contains(event->position().toPoint()) && event->button() == Qt::LeftButton)
        Q_EMIT Click();
}

void TValueListEditor::mouseMoveEvent(QMouseEvent *event)
{
    const int x = event->position().toPoint().x();
    if (FSizingColumn) {
        // The value column follows (sectionResized); it keeps at least one pixel.
        setColumnWidth(0, std::clamp(x, 1, std::max(1, viewport()->width() - 3)));
        event->accept();
        return;
    }
    // Hovering near the border shows the sizing cursor; mouse tracking makes these moves arrive
    // with no button held.
    if (OnColumnBorder(x))
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
    QTableView::mouseMoveEvent(event);
}

void TValueListEditor::keyboardSearch(const QString &)
{
    // Typed letters that open no editor must not move the current row either.
}

void TValueListEditor::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Repaints because the current key cell's colour depends on whether the grid has the focus.
    viewport()->update();
}

void TValueListEditor::focusOutEvent(QFocusEvent *event)
{
    QTableView::focusOutEvent(event);
    viewport()->update();
    // Focus moving into our own editor is not leaving the grid.
    QWidget *focus = QApplication::focusWidget();
    if (!(focus && isAncestorOf(focus)))
        FlushValidate();
}

void TValueListEditor::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    FitValueColumn();
}

bool TValueListEditor::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Typing never goes into a pick-list row.
    if (trigger == AnyKeyPressed && index.isValid() && index.row() < RowCount()
        && EditStyle(index.row()) == PanelRow::EditStyle::PickList)
        return false;
    return QTableView::edit(index, trigger, event);
}

void TValueListEditor::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // A key-column index is moved to column 1 of the same row. The nested setCurrentIndex runs
    // this override again, and that call does the base handling and the flush.
    if (current.isValid() && current.column() != 1) {
        setCurrentIndex(FModel->index(current.row(), 1));
        return;
    }
    QTableView::currentChanged(current, previous);
    viewport()->update();
    // The first current cell set has no valid previous cell, so it flushes nothing.
    if (current != previous && previous.isValid())
        FlushValidate();
}

void TValueListEditor::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    viewport()->update();
    // An editor that lost the focus to another control: the grid has been left.
    QWidget *focus = QApplication::focusWidget();
    // When the focus is on the grid itself, as after Enter or Escape in the editor, the user is
    // still in the grid and Validate waits.
    if (focus != this && !(focus && isAncestorOf(focus)))
        FlushValidate();
}

QModelIndex TValueListEditor::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = QTableView::moveCursor(cursorAction, modifiers);
    if (!index.isValid())
        return index;
    // Keyboard moves always land in the value column.
    return FModel->index(index.row(), 1);
}
