/*
 * Shared helpers for the suites. They read and write files, join INI lines, tell from /proc
 * whether a process is gone, find leftover part files in a folder and ask ffprobe for the length
 * of a media file.
 */
#include "tests/support/Files.h"

#include "tests/support/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &content)
{
    // The parent folders are made first, so a path in folders that do not exist yet can still be
    // written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // QVERIFY returns from this function and marks the running test failed; the caller goes on
    // unless it checks for that itself.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

QByteArray Lines(const QStringList &lines)
{
    QByteArray out;
    for (const QString &line : lines)
        out += line.toUtf8() + "\r\n";
    return out;
}

bool ProcessGone(qint64 pid)
{
    // A pid of 0 or less never counts as gone, so a pid read from an empty or missing file cannot
    // pass.
    return pid > 0 && !QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

QStringList TemporaryFilesIn(const QString &folder)
{
    // Hidden is included, so a part file whose name begins with a dot is found too.
    return QDir(folder).entryList({QStringLiteral("*.part-*")}, QDir::Files | QDir::Hidden);
}

double MediaSeconds(const QString &path)
{
    QProcess probe;
    // ffprobe prints only the format's duration as a bare number, for example "2.000000\n", which
    // is trimmed and parsed as 2.0.
    probe.start(FfprobePath(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                                QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), path});
    // A timeout or a nonzero exit gives -1, and so does output that does not parse as a number.
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        return -1;
    bool ok = false;
    const double seconds = probe.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? seconds : -1;
}
