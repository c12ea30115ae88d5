#pragma once

#include <QString>

// The platform's folder separator as text.
QString PathSeparator();

// Appends the folder separator to a folder path that does not end in one.
QString WithTrailingBackslash(const QString &folder);

// True when a path holds a CR or LF: a stored line cannot keep it, so such a folder is refused.
bool HoldsLineBreak(const QString &path);

// The text of the box that refuses such a folder.
QString UnstorableFolderText(const QString &folder);

// The folder of the running executable, with a trailing separator.
QString ProgramFolderOf(const QString &executablePath);
