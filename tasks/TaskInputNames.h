#pragma once

#include <QString>
#include <QStringList>

// The extensions of the input files the program takes (".avi", ".mp4", ..., then the audio
// files' ".flac", ".mp3", ...), lower case, in the order the open dialog lists them.
QStringList SupportedInputExtensions();

// Each extension as "*" + extension + ";", joined in order.
QString FileMaskOf(const QStringList &extensions);

// Whether the extension of the path's file name (from its last dot, dot included), in lower
// case, equals one of the entries.
bool HasSupportedExtension(const QString &path, const QStringList &extensions);

// The name without its last dot and what follows; a name without a dot comes back whole.
QString StripExtension(const QString &name);

// The file name of a full path: the text after the last folder separator.
QString FileNameOfPath(const QString &path);

// The extension a typed output name carries: from its last dot to the end, dot included, unless
// a folder separator ("\", "/") or a drive colon comes after that dot; otherwise empty.
QString ExtensionOfText(const QString &text);

// Whether a command-line argument names a list file of inputs (extension ".tmp", any case).
bool IsInputListFile(const QString &argument);

// The most a list file of inputs may hold; a longer one is refused as a whole.
constexpr qint64 MaxInputListBytes = 64 * 1024 * 1024;
constexpr qsizetype MaxInputListLines = 1000000;

// The lines of a list file of inputs, in order. Only a regular file is read, and it is opened
// without waiting. Raises EFOpenError when it cannot be read or is not a regular file (a pipe, a
// device, a folder), and TessivoError, naming it, when it is longer than the bounds above.
QStringList ReadInputListFile(const QString &path);

// The entries that command-line arguments name: when the first is a list file, its lines (the
// other arguments are not read), else the arguments themselves. A relative list file path is
// taken from folder (empty: the working folder). Raises EFOpenError when the list cannot be read.
QStringList InputEntries(const QStringList &arguments, const QString &folder = QString());

// A named or dropped entry that adds nothing: missing, or a file of another kind.
struct SkippedInput
{
    QString path;
    bool missing = false;
};

// Named or dropped entries sorted out: supported files as they are, folders as their supported
// files (by the mask), and every other non-empty entry skipped. Empty entries are left out.
struct InputSelection
{
    QStringList files;
    QList<SkippedInput> skipped;
};
InputSelection SelectInputFiles(const QStringList &entries, const QStringList &extensions, const QString &fileMask);

// The one message that names the skipped entries, at most the first 20 of them.
QString SkippedInputsText(const QList<SkippedInput> &skipped);

// Full paths of the plain files directly in the folder that match one of the patterns of the
// mask ("*.avi;*.mpg;"), letter case ignored, sorted by name without regard to case.
QStringList FolderInputFiles(const QString &folder, const QString &fileMask);
