#pragma once

#include <QColor>

// Contrast of two colours as the web's accessibility guidelines figure it: 1 (none) to 21.
double ContrastRatio(const QColor &a, const QColor &b);

// The text colour to draw on a fill: the wanted one where it reads (4.5:1 or better), otherwise
// black or white, whichever reads better. Keeps a fixed fill readable under any theme's text,
// and a fixed text readable on any theme's fill.
QColor ReadableTextOn(const QColor &fill, const QColor &wanted);

// A shade of the wanted colour that reads on the fill: the colour itself where it does, otherwise
// the same hue moved toward white (on a dark fill) or black (on a light one) until it reads.
QColor ReadableShadeOn(const QColor &fill, const QColor &wanted);
