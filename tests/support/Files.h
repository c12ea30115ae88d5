#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small file and process helpers the suites share.

// The whole file; empty when it cannot be read.
QByteArray ReadAll(const QString &path);

// Writes a file, making its folder as needed; fails the running test when it cannot be opened.
void WriteFile(const QString &path, const QByteArray &content);

// The lines joined with CR LF after each one, as the program's INI files are written.
QByteArray Lines(const QStringList &lines);

// A process that is gone and reaped leaves no /proc entry (a zombie would).
bool ProcessGone(qint64 pid);

// Files a run left behind in a folder that are not the expected outputs: temporary files.
QStringList TemporaryFilesIn(const QString &folder);

// Seconds of a media file as ffprobe reads them; -1 when it is not one.
double MediaSeconds(const QString &path);
