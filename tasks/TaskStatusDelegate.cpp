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
// How far a selected cell's bar moves from the selection colour.
constexpr double SelectedShade = 0.35;

// Two colours one tells apart at a glance.
bool Apart(const QColor &a, const QColor &b)
{
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return std::max({std::abs(x.red() - y.red()), std::abs(x.green() - y.green()), std::abs(x.blue() - y.blue())}) >= 48;
}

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
        // A shade of the selection: darker under light text, lighter under dark text; where the
        // selection is near that end already, the other way, if the text stays readable on it.
        const QColor text = palette.color(group, QPalette::HighlightedText);
        const bool lightText = Luminance(text) > 0.18; // nearer white than black, by contrast
        const QColor away = Mix(highlight, lightText ? QColor(Qt::black) : QColor(Qt::white), SelectedShade);
        const QColor toward = Mix(highlight, lightText ? QColor(Qt::white) : QColor(Qt::black), SelectedShade);
        return Apart(away, highlight) || Contrast(toward, text) < ReadableContrast ? away : toward;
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
    const QPalette::ColorGroup cellGroup = !cell.state.testFlag(QStyle::State_Enabled) ? QPalette::Disabled
                                           : cell.state.testFlag(QStyle::State_Active) ? QPalette::Active
                                                                                       : QPalette::Inactive;
    // The list is greyed during a run, yet what converts is live: an unselected cell is drawn in
    // the active colours; a selected one keeps its selection's.
    const QPalette::ColorGroup group = selected ? cellGroup : QPalette::Active;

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
