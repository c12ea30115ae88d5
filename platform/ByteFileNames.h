#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// File names whose bytes are not UTF-8 (a name with FF FE or C0 80 in it, made on a system with
// another encoding). Qt holds file names as text and turns such bytes into replacement characters,
// so no Qt call reaches the file by the name it gives. Such a file is reached through an alias: a
// symbolic link that leads to the bytes, named as the file shows (with the replacement
// characters), in a folder of its own below the user's runtime folder. Everything that opens,
// probes, converts or plays the file takes the alias; what a person reads shows the file's own
// path.
class ByteFileNames
{
public:
    // The path by which Qt reaches the file with these bytes: the text itself when they are UTF-8,
    // otherwise its alias, made when missing. A relative path is taken from the working folder.
    // When no alias can be made, the text with replacement characters (which names no file).
    static QString pathOf(const QByteArray &bytes);

    // Each argument of main() by pathOf, the program's own name left out.
    static QStringList arguments(int argc, char **argv);

    // The path as a person reads it: an alias, or a path through one, as the path it leads to.
    static QString shown(const QString &path);

    // The names in the folder that Qt's listing leaves out, their bytes not being UTF-8, each as the
    // full path of its alias. Links and entries that are not regular files or folders are left out.
    static QStringList undecodableEntries(const QString &folder);

    // The local files of a "text/uri-list" (file:///path, percent-encoded bytes), each by pathOf.
    static QStringList localFilesOfUriList(const QByteArray &uriList);

    // Whether the bytes read back the same from text.
    static bool isUtf8(const QByteArray &bytes);
};
