#pragma once

#include <QString>

class QWidget;
struct Services;

// The output folder's browse button: asks for a folder and gives it with its trailing separator.
// Empty when the user cancelled, or chose a folder whose name holds a line break: a stored line
// cannot keep it, so a box says so and the folder is not taken.
QString BrowseOutputFolder(QWidget *owner, const Services &services);
