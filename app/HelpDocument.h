#pragma once

#include <QString>

// What Help opens. The help file of the program folder wins when it is there; otherwise our own
// HTML manual: beside the program in a build tree ("manual/"), or in the installed documentation
// ("../../share/doc/tessivo/manual/" from "lib/tessivo/"). With neither, the help file path is
// returned and the desktop reports that it cannot open it.
QString HelpDocument(const QString &programFolder, const QString &helpFilePath);
