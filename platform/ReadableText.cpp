/*
 * Picks text colours that stay readable on a fill by the WCAG 2 contrast ratio, with 4.5:1 as the
 * bar. ReadableTextOn keeps the wanted colour or swaps it for black or white. ReadableShadeOn
 * instead moves the wanted colour toward white or black in twenty steps and takes the first shade
 * that passes.
 */
#include "platform/ReadableText.h"

#include <algorithm>
#include <cmath>

namespace {

double Luminance(const QColor &colour)
{
    // The sRGB channel is made linear before weighting; 0.03928 is the WCAG threshold.
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const QColor rgb = colour.toRgb();
    return 0.2126 * channel(rgb.redF()) + 0.7152 * channel(rgb.greenF()) + 0.0722 * channel(rgb.blueF());
}

constexpr double Readable = 4.5;

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The ratio runs from 1 for equal luminance to 21 for black on white, since (1 + 0.05) / (0 +
    // 0.05) = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableTextOn(const QColor &fill, const QColor &wanted)
{
    if (ContrastRatio(fill, wanted) >= Readable)
        return wanted;
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black.
    return ContrastRatio(fill, black) >= ContrastRatio(fill, white) ? black : white;
}

QColor ReadableShadeOn(const QColor &fill, const QColor &wanted)
{
    // The target is whichever of white and black contrasts more with the fill.
    const QColor target = ContrastRatio(fill, Qt::white) >= ContrastRatio(fill, Qt::black) ? QColor(Qt::white)
                                                                                           : QColor(Qt::black);
    const QColor from = wanted.toRgb();
    // Step 0 is the wanted colour itself and step 20 is the target, which is also returned when no
    // step passes.
    for (int step = 0; step <= 20; ++step) {
        const double t = step / 20.0;
        const auto mix = [t](float a, float b) { return double(a) + (double(b) - double(a)) * t; };
        const QColor shade = QColor::fromRgbF(float(mix(from.redF(), target.redF())),
                                              float(mix(from.greenF(), target.greenF())),
                                              float(mix(from.blueF(), target.blueF())));
        if (ContrastRatio(fill, shade) >= Readable)
            return shade;
    }
    return target;
}
