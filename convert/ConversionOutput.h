#pragma once

#include "convert/RunFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// True when both paths name one existing file (same device and inode: links, "..", letter
// case on case-insensitive file systems all count).
bool SameFile(const QString &a, const QString &b);

// Where one task's output goes.
struct OutputPlan
{
    QString path;         // the final output path
    bool renamed = false; // the task's index was appended to the name
    // Set when the plain name is a file another task of the same run reads or writes.
    std::optional<RunFileUse> takenInRun;
};

// outputFolder ends with the separator; outputExtension is "." + the profile's type (may be empty).
// The output is outputFolder + outName + outputExtension. When that file exists and renaming is
// chosen, when it is the input file itself, or when another task of the run (row is the task's
// index in runFiles) reads or writes it, the name gets "_" + the task's 1-based position; a formed
// name that is the input or another task's file is skipped for the next free index, and so, with
// renaming chosen, is one that exists. Overwriting replaces files that were there before the run,
// never what the run's own tasks read or write. The renamed path keeps outputExtension.
OutputPlan PlanOutputPath(const QString &outputFolder, const QString &outName, const QString &outputExtension,
                          const QString &inputPath, int row, bool renameChosen, const RunFiles &runFiles = RunFiles());

// A path in the output's folder, with the output's extension, that names no file yet: the
// transcoder writes there and the file is moved onto the output only when it succeeded.
QString TemporaryOutputPath(const QString &outputPath);

// Moves the finished file onto the output path, replacing a file there in one step.
// Returns an empty text, or the system's reason when it failed.
QString MoveOntoOutput(const QString &temporaryPath, const QString &outputPath);

// Removes the temporary files (".NAME.part-PID...") in the folder whose process no longer runs;
// returns their paths. Files of this process and of live ones are kept.
QStringList RemoveStaleTemporaryFiles(const QString &folder);

// The first line of the transcoder's output that reports a failed write of its output ("No space
// left on device", "Error writing trailer of ..."); empty when there is none. Indented lines
// (metadata, whose values may hold any text) are not looked at.
QString WriteErrorLine(const QByteArray &output);

// The line of a failed transcoder's output that names why it failed: the last one that is not
// part of what ffmpeg prints after the cause (the summary, the filters and encoders closing down).
// Empty when there is none. Indented lines are not looked at.
QString FailureLine(const QByteArray &output);
