#include "tasks/TaskStatusDelegate.h"

#include "tasks/ltvItemData.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(const QColor &colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

double Contrast(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `over` laid on `under` at the given strength (0..1).
QColor Mix(const QColor &under, const QColor &over, double strength)
{
    const QColor u = under.toRgb();
    const QColor o = over.toRgb();
    const auto mix = [strength](float a, float b) { return float(a + (b - a) * strength); };
    return QColor::fromRgbF(mix(u.redF(), o.redF()), mix(u.greenF(), o.greenF()), mix(u.blueF(), o.blueF()));
}

// Text that is easy to read on a background.
constexpr double ReadableContrast = 4.5;

} // namespace

QRect TaskStatusDelegate::BarRect(const QRect &cell, int percent)
{
    const QRect inner = cell.adjusted(1, 1, -1, -1);
    const int width = int(std::lround(inner.width() * std::clamp(percent, 0, 100) / 100.0));
    return QRect(inner.left(), inner.top(), width, inner.height());
}

QColor TaskStatusDelegate::BarColour(const QPalette &palette, QPalette::ColorGroup group, bool selected)
{
    const QColor highlight = palette.color(group, QPalette::Highlight);
    if (selected) {
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const QColor away = Luminance(text) > 0.18 ? QColor(Qt::black) : QColor(Qt::white);
        double shade = 0.3;
        while (shade < 0.6 && Contrast(Mix(highlight, away, shade), text) < ReadableContrast)
            shade += 0.05;
        return Mix(highlight, away, shade);
    }
    const QColor base = palette.color(group, QPalette::Base);
    const QColor text = palette.color(group, QPalette::Text);
    double strength = 0.4;
    while (strength > 0.15 && Contrast(Mix(base, highlight, strength), text) < ReadableContrast)
        strength -= 0.05;
    QColor bar = highlight;
    bar.setAlphaF(float(strength));
    return bar;
}

void TaskStatusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QVariant percent = index.data(TaskProgressRole);
    if (!percent.isValid()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool selected = cell.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = !cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
                                       : cell.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                   : QPalette::Inactive;

    // The cell's background and selection, the bar on them, the text on top.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, widget);
    const QRect bar = BarRect(cell.rect, percent.toInt());
    if (!bar.isEmpty())
        painter->fillRect(bar, BarColour(cell.palette, group, selected));

    QStyleOptionViewItem text = cell;
    text.state.setFlag(QStyle::State_Selected, false);
    text.backgroundBrush = Qt::NoBrush;
    text.palette.setColor(QPalette::Text, cell.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    style->drawControl(QStyle::CE_ItemViewItem, &text, painter, widget);
}
