/*
 * Decides where a task's output goes and names the hidden temporary file the transcoder writes
 * first, moves that file onto the output, clears temporary files that dead processes left, and
 * scans transcoder output for the line that names a write error or the cause of a failure. Every
 * temporary name carries this process's id, which RemoveStaleTemporaryFiles reads back to tell
 * whether the file's owner still runs. File tests go through std::filesystem on the names' local
 * encoding, so links and names that are equal only as files are seen as the system sees them.
 */
#include "convert/ConversionOutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <limits>
#include <system_error>

namespace {

std::filesystem::path FsPath(const QString &path)
{
    // encodeName gives the bytes the local file system uses for the name, so a non-ASCII path
    // reaches std::filesystem as the system knows it.
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

bool Exists(const QString &path)
{
    // The error is not looked at: a path whose status cannot be read counts as absent.
    std::error_code error;
    // A dangling link is a name that exists too; it must not be replaced by accident.
    return std::filesystem::exists(std::filesystem::symlink_status(FsPath(path), error));
}

} // namespace

bool SameFile(const QString &a, const QString &b)
{
    std::error_code error;
    // equivalent fails when either path does not exist, so a missing file never counts as the same
    // file.
    const bool same = std::filesystem::equivalent(FsPath(a), FsPath(b), error);
    return !error && same;
}

OutputPlan PlanOutputPath(const QString &outputFolder, const QString &outName, const QString &outputExtension,
                          const QString &inputPath, int row, bool renameChosen, const RunFiles &runFiles)
{
    // The text comparison catches an input that does not exist yet; SameFile catches the same file
    // reached by another spelling.
    const auto isInput = [&inputPath](const QString &path) { return path == inputPath || SameFile(path, inputPath); };
    // The task's own entry in runFiles is ignored, so its own input or output never makes it
    // rename.
    const auto otherTask = [&runFiles, row](const QString &path) -> std::optional<RunFileUse> {
        const std::optional<RunFileUse> use = runFiles.find(path);
        return use && use->task != row ? use : std::nullopt;
    };
    OutputPlan plan;
    plan.path = outputFolder + outName + outputExtension;
    plan.takenInRun = otherTask(plan.path);
    if (!isInput(plan.path) && !plan.takenInRun && !(renameChosen && Exists(plan.path)))
        return plan;

    plan.renamed = true;
    // The suffix starts at the 1-based position. For example, folder "/v/", name "clip", extension
    // ".mp4" and row 2 give "/v/clip_3.mp4"; when that name is taken, "/v/clip_4.mp4" is tried
    // next. Without renaming chosen, a file already at the formed name is overwritten.
    for (long long index = row + 1;; ++index) {
        plan.path = outputFolder + outName + QLatin1Char('_') + QString::number(index) + outputExtension;
        if (isInput(plan.path) || otherTask(plan.path) || (renameChosen && Exists(plan.path)))
            continue;
        return plan;
    }
}

QString TemporaryOutputPath(const QString &outputPath)
{
    const QFileInfo info(outputPath);
    const QString folder = info.path() + QLatin1Char('/');
    const QString suffix = info.suffix();
    // The extension stays last, so the transcoder picks the same format as for the output.
    const QString base = info.fileName().left(info.fileName().size() - (suffix.isEmpty() ? 0 : suffix.size() + 1));
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // With pid 4242, "/v/clip.mp4" gives "/v/.clip.part-4242.mp4", then "/v/.clip.part-4242-1.mp4"
    // when that exists. The leading dot hides the file, and its form is the one
    // RemoveStaleTemporaryFiles matches.
    const QString stamp = QString::number(QCoreApplication::applicationPid());
    for (int n = 0;; ++n) {
        const QString candidate = folder + QLatin1Char('.') + base + QStringLiteral(".part-") + stamp
                                  + (n ? QLatin1Char('-') + QString::number(n) : QString()) + extension;
        if (!Exists(candidate))
            return candidate;
    }
}

QString MoveOntoOutput(const QString &temporaryPath, const QString &outputPath)
{
    std::error_code error;
    // The temporary file lies in the output's own folder, so the rename stays on one file system
    // and replaces an existing output without a moment in which neither file is there.
    std::filesystem::rename(FsPath(temporaryPath), FsPath(outputPath), error);
    return error ? QString::fromStdString(error.message()) : QString();
}

QStringList RemoveStaleTemporaryFiles(const QString &folder)
{
    // The groups are the pid, an optional "-n" counter, an optional extension and an optional
    // ".passlog..." tail, so the pass logs of a multi-pass encode are also cleared.
    static const QRegularExpression name(QStringLiteral("^\\..*\\.part-([0-9]+)(-[0-9]+)?(\\.[^.]*)?(\\.passlog.*)?$"));
    const qint64 self = QCoreApplication::applicationPid();
    QStringList removed;
    const QDir dir(folder);
    // Often the user's whole video folder: only the hidden partial names, unsorted.
    const QStringList candidates = dir.entryList({QStringLiteral(".*.part-*")}, QDir::Files | QDir::Hidden | QDir::System,
                                                 QDir::NoSort);
    for (const QString &entry : candidates) {
        const QRegularExpressionMatch m = name.match(entry);
        if (!m.hasMatch())
            continue;
        bool ok = false;
        const qint64 pid = m.captured(1).toLongLong(&ok);
        // The upper bound keeps the cast to pid_t from wrapping. This process's own files belong
        // to the run under way.
        if (!ok || pid <= 0 || pid == self || pid > std::numeric_limits<pid_t>::max())
            continue;
        // Alive, or alive under another user: not ours to remove.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
            continue;
        if (QFile::remove(dir.filePath(entry)))
            removed << dir.filePath(entry);
    }
    return removed;
}

QString WriteErrorLine(const QByteArray &output)
{
    static const char *const Signs[] = {"No space left on device", "Error writing trailer", "Error closing file",
                                        "Disk quota exceeded",     "File too large",        "Input/output error",
                                        "Read-only file system",   "av_interleaved_write_frame()"};
    // Progress lines are rewritten with carriage returns, so each piece between them is tested on
    // its own.
    for (const QByteArray &piece : output.split('\n')) {
        for (const QByteArray &line : piece.split('\r')) {
            if (line.isEmpty() || line.front() == ' ' || line.front() == '\t')
                continue;
            for (const char *sign : Signs) {
                if (line.contains(sign))
                    return QString::fromUtf8(line).trimmed();
            }
        }
    }
    return {};
}

QString FailureLine(const QByteArray &output)
{
    // What ffmpeg 5.1 prints after the line that names the cause, as runs here showed: a picture
    // size the scaler refuses ("Picture size 99999x99999 is invalid") is followed by the filter
    // graph giving up, the audio encoder closing early and the summary. (An encoder that refuses
    // its settings is named by the line about the stream it could not open, kept as the reason.)
    static const char *const Aftermath[] = {"Conversion failed!",
                                            "Error reinitializing filters!",
                                            "Failed to inject frame into filter network",
                                            "Error while processing the decoded data for stream",
                                            "Error while filtering",
                                            "frames left in the queue on closing",
                                            "] Qavg:"};
    const QList<QByteArray> lines = output.split('\n');
    // The lines and their carriage-return pieces are walked from the end, so the cause found is
    // the last line before the shutdown messages. For example, "Picture size 99999x99999 is
    // invalid", "Error reinitializing filters!" and "Conversion failed!" return the first of these
    // lines.
    for (auto piece = lines.crbegin(); piece != lines.crend(); ++piece) {
        const QList<QByteArray> parts = piece->split('\r');
        for (auto part = parts.crbegin(); part != parts.crend(); ++part) {
            const QByteArray line = part->trimmed();
            if (line.isEmpty() || part->front() == ' ' || part->front() == '\t')
                continue;
            const bool after = std::any_of(std::begin(Aftermath), std::end(Aftermath),
                                           [&line](const char *sign) { return line.contains(sign); });
            if (!after)
                return QString::fromUtf8(line);
        }
    }
    return {};
}
