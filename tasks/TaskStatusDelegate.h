#pragma once

#include <QPalette>
#include <QStyledItemDelegate>

// Draws a task's Status cell with the task's own percentage done as a bar behind its text, while
// the cell's index carries one in TaskProgressRole; without one the cell is drawn as any other.
// Reads nothing but the index, so any model of the task list can carry the role.
class TaskStatusDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // The part of a cell the bar of percent (held within 0..100) fills: from the left, inside a
    // one-pixel margin.
    static QRect BarRect(const QRect &cell, int percent);
    // The bar's colour in a palette's colour group: on an unselected cell the highlight, see-through,
    // only as strong as leaves the cell's text easy to read; on a selected one an opaque shade of
    // the selection colour, readable under the selection's text.
    static QColor BarColour(const QPalette &palette, QPalette::ColorGroup group, bool selected);
};
