/*
 * Spreads a change of the task list's width over its four columns by fixed shares, each column
 * rounded by itself. Resize keeps the last width it saw, so each call applies only the change
 * since the previous one; the first call measures from InitialWidth.
 */
#include "tasks/TaskColumnSizer.h"

#include <QTreeView>

std::array<int, 4> TaskColumnSizer::ResizedWidths(const std::array<int, 4> &widths, int delta)
{
    // Shares in hundredths, so that an exact half stays exact (81 + 10 x .15 = 82.5 goes to 82).
    static constexpr long long Shares[4] = {49, 17, 15, 19};
    std::array<int, 4> result{};
    for (int c = 0; c < 4; ++c) {
        // Width 81 and delta 10 with share 15 give 8100 + 150 = 8250, so whole is 82 and rest is
        // 50; 82 is even, so the width stays 82.
        const long long hundredths = widths[c] * 100LL + delta * Shares[c];
        long long whole = hundredths / 100;
        long long rest = hundredths % 100;
        // Division truncates toward zero, so this turns it into floor division with rest in 0..99.
        // For example, -250 gives whole -3 and rest 50, which rounds to the even -2.
        if (rest < 0) {
            rest += 100;
            --whole;
        }
        if (rest > 50 || (rest == 50 && whole % 2 != 0))
            ++whole;
        result[c] = int(whole);
    }
    return result;
}

bool TaskColumnSizer::Resize(QTreeView *list)
{
    const int delta = list->width() - FLastSeenWidth;
    FLastSeenWidth = list->width();
    if (delta == 0)
        return false;
    std::array<int, 4> widths{};
    for (int c = 0; c < 4; ++c)
        widths[c] = list->columnWidth(c);
    const std::array<int, 4> resized = ResizedWidths(widths, delta);
    for (int c = 0; c < 4; ++c)
        list->setColumnWidth(c, resized[c]);
    return true;
}
