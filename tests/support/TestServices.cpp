/*
 * Test doubles for the program's message boxes and file dialogs. Each box call appends a Box of
 * its kind and then runs onBox, if it is set, with the new entry; a question returns answerYes.
 * The dialogs return what the test preset and record what they were asked, and an empty preset
 * stands for a cancel.
 */
#include "tests/support/TestServices.h"

void RecordingMessages::information(QWidget *, const QString &caption, const QString &text)
{
    boxes.append({QStringLiteral("information"), caption, text});
    // onBox runs after the box is in the list, so it can look at boxes.size() or at the last entry
    // while the box counts as open.
    if (onBox)
        onBox(boxes.constLast());
}

void RecordingMessages::warning(QWidget *, const QString &caption, const QString &text)
{
    boxes.append({QStringLiteral("warning"), caption, text});
    if (onBox)
        onBox(boxes.constLast());
}

void RecordingMessages::plain(QWidget *, const QString &text)
{
    boxes.append({QStringLiteral("plain"), QString(), text});
    if (onBox)
        onBox(boxes.constLast());
}

bool RecordingMessages::askYesNo(QWidget *, const QString &caption, const QString &text, DefaultAnswer defaultAnswer)
{
    // Only questions fill yesByDefault, which is true when the default answer passed is Yes.
    boxes.append({QStringLiteral("question"), caption, text, defaultAnswer == DefaultAnswer::Yes});
    if (onBox)
        onBox(boxes.constLast());
    // The same preset answers every question until the test changes it.
    return answerYes;
}

void RecordingMessages::error(QWidget *, const QString &text)
{
    boxes.append({QStringLiteral("error"), QString(), text});
    if (onBox)
        onBox(boxes.constLast());
}

QStringList RecordingMessages::errors() const
{
    QStringList out;
    for (const Box &b : boxes) {
        // Only error boxes count; warnings and information boxes are left out.
        if (b.kind == QLatin1String("error"))
            out << b.text;
    }
    return out;
}

QStringList ScriptedDialogs::openFiles(QWidget *, const QList<FileFilter> &filters)
{
    // The count rises even when the preset is empty, so a test can tell a cancelled dialog from
    // one that never opened.
    ++openCount;
    lastFilters = filters;
    return filesToOpen;
}

QString ScriptedDialogs::saveFile(QWidget *, const QString &defaultSuffix, const QList<FileFilter> &filters,
                                  const QString &startPath)
{
    lastSaveSuffix = defaultSuffix;
    lastFilters = filters;
    lastSaveStart = startPath;
    return fileToSave;
}

bool ScriptedDialogs::SelectFolder(QWidget *, const QString &title, const QString &, QString &folder)
{
    lastTitle = title;
    // An empty preset cancels and leaves the caller's folder untouched; the title is recorded
    // either way.
    if (folderToSelect.isEmpty())
        return false;
    folder = folderToSelect;
    return true;
}
