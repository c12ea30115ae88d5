/*
 * Builds a throwaway program folder for the tests and generates the media they feed it. The
 * constructor makes Profiles/ and links the chosen transcoder under the name the program looks
 * for; with the real one, the probe worker goes beside it. path, file and profiles all build on
 * the temporary folder's path, and write and read go through them. The tool paths come from
 * environment variables, with fixed fallbacks for ffmpeg and ffprobe. MakeClip and MakeFilm run
 * the real ffmpeg to make inputs. The folder is removed when the object goes, as QTemporaryDir
 * removes its own.
 */
#include "tests/support/ProgramFolder.h"

#include "storage/StorageLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

QString FfmpegPath()
{
    // An unset or empty TESSIVO_FFMPEG falls back to the system path.
    const QString p = qEnvironmentVariable("TESSIVO_FFMPEG");
    return p.isEmpty() ? QStringLiteral("/usr/bin/ffmpeg") : p;
}

QString FfprobePath()
{
    const QString p = qEnvironmentVariable("TESSIVO_FFPROBE");
    return p.isEmpty() ? QStringLiteral("/usr/bin/ffprobe") : p;
}

QString ProbeWorkerPath()
{
    // TESSIVO_PROBE_WORKER wins when set; otherwise the path the build compiled in, if any;
    // otherwise empty, which callers read as no worker.
    const QString p = qEnvironmentVariable("TESSIVO_PROBE_WORKER");
#ifdef TESSIVO_BUILT_PROBE_WORKER
    if (p.isEmpty())
        return QStringLiteral(TESSIVO_BUILT_PROBE_WORKER);
#endif
    return p;
}

QString FakeTranscoderPath()
{
    // There is no fallback here: the result is empty when the variable is unset.
    return qEnvironmentVariable("TESSIVO_FAKE_TRANSCODER");
}

ProgramFolder::ProgramFolder(Transcoder transcoder)
{
    // Profiles/ is made for every kind, None included, because copyShippedProfiles copies into it
    // without making it.
    QDir(FDir.path()).mkpath(QStringLiteral("Profiles"));
    // For None nothing is ever made at this path, so the program finds no transcoder there.
    const QString link = this->transcoder();
    // RealWithoutWorker links ffmpeg just as Real does; the two differ only in the worker link
    // below.
    if (transcoder == Transcoder::Real || transcoder == Transcoder::RealWithoutWorker)
        QFile::link(FfmpegPath(), link);
    // The probe worker, as in the program's own folder.
    if (transcoder == Transcoder::Real && !ProbeWorkerPath().isEmpty())
        QFile::link(ProbeWorkerPath(), file(QStringLiteral("tessivo-probe")));
    else if (transcoder == Transcoder::Fake)
        QFile::link(FakeTranscoderPath(), link);
}

QString ProgramFolder::transcoder() const
{
    // The name comes from the program's own StorageLocations, so the link and the program's lookup
    // agree on it.
    return file(StorageLocations::TranscoderName());
}

QString ProgramFolder::path() const
{
    // For example, "/tmp/abc/", so file("x") gives "/tmp/abc/x" with no separate join.
    return FDir.path() + QDir::separator();
}

void ProgramFolder::copyShippedProfiles() const
{
    // An unset TESSIVO_PROFILES gives a QDir over an empty path, which is the current folder. Only
    // *.apf files are copied, and QFile::copy leaves a file that is already there untouched.
    const QDir shipped(qEnvironmentVariable("TESSIVO_PROFILES"));
    for (const QFileInfo &f : shipped.entryInfoList({QStringLiteral("*.apf")}, QDir::Files))
        QFile::copy(f.absoluteFilePath(), profiles() + f.fileName());
}

QString ProgramFolder::write(const QString &relativePath, const QByteArray &content) const
{
    const QString full = path() + relativePath;
    // Folders named in relativePath are made first, so "Profiles/x.apf" works in a fresh folder.
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    // When the file cannot be opened nothing is written, but the full path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(content);
    return full;
}

QByteArray ProgramFolder::read(const QString &relativePath) const
{
    QFile f(path() + relativePath);
    // A missing or unreadable file reads as empty, the same as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool MakeClip(const QString &path, double seconds, const QString &size, const QStringList &extraArgs, bool withAudio)
{
    // testsrc draws video at 25 frames per second for the given time; for example, size 320x240
    // and 2 seconds give "testsrc=size=320x240:rate=25:duration=2".
    QStringList args{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                     QStringLiteral("lavfi"), QStringLiteral("-i"),
                     QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds)};
    // A 440 Hz sine of the same length is the second input, so the clip has audio unless withAudio
    // is false.
    if (withAudio) {
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(seconds);
    }
    // extraArgs come after the inputs and before the output, so they act as output options.
    // -shortest ends the file with the shorter input.
    args << extraArgs << QStringLiteral("-shortest") << path;
    QProcess p;
    // Input from the null device keeps ffmpeg from reading the test's own standard input.
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(FfmpegPath(), args);
    // Success needs a normal end within 60 s and exit code 0; ffmpeg picks the container from the
    // path's extension.
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool MakeFilm(const QString &path)
{
    // The side files live in their own temporary folder, which is removed on return, after ffmpeg
    // has read them.
    QTemporaryDir parts;
    const auto part = [&parts](const QString &name, const QByteArray &content) {
        QFile f(parts.filePath(name));
        // Yields the part's path, or an empty string when it could not be written in full.
        return f.open(QIODevice::WriteOnly) && f.write(content) == content.size() ? f.fileName() : QString();
    };
    QByteArray font;
    // 300 bytes made by a formula form the attachment's content; the mimetype is set by an ffmpeg
    // option, not taken from the bytes.
    for (int i = 0; i < 300; ++i)
        font += char(i * 7 + 3);
    const QStringList files{
        part(QStringLiteral("eng.srt"), "1\n00:00:00,500 --> 00:00:01,500\nHello\n\n2\n00:00:02,000 --> 00:00:03,000\nWorld\n"),
        part(QStringLiteral("deu.srt"), "1\n00:00:00,500 --> 00:00:01,500\nHallo\n"),
        part(QStringLiteral("meta.txt"), ";FFMETADATA1\ntitle=Der Film\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=0\nEND=2500\n"
                                         "title=Anfang\n[CHAPTER]\nTIMEBASE=1/1000\nSTART=2500\nEND=5000\ntitle=Ende\n"),
        part(QStringLiteral("font.ttf"), font)};
    // Any part that failed to be written leaves an empty entry, and ffmpeg is not run.
    if (files.contains(QString()))
        return false;
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    // Inputs 0 to 5 are the video, the 440 and 660 Hz sines, the two SRT files and the metadata
    // file. The maps take inputs 0 to 4 whole, and input 5 gives only the global metadata and
    // chapters. Stream indexes in the options count within each kind, so a:1 is the 660 Hz track
    // and s:1 the German subtitles. The font goes in with -attach.
    p.start(FfmpegPath(),
            {"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25:duration=5", "-f", "lavfi", "-i",
             "sine=frequency=440:duration=5", "-f", "lavfi", "-i", "sine=frequency=660:duration=5", "-i", files[0], "-i",
             files[1], "-i", files[2], "-map", "0", "-map", "1", "-map", "2", "-map", "3", "-map", "4", "-map_metadata", "5",
             "-map_chapters", "5", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac",
             "2", "-c:s", "srt", "-metadata:s:a:0", "language=eng", "-metadata:s:a:1", "language=deu", "-metadata:s:a:1",
             "title=Kommentar", "-metadata:s:s:0", "language=eng", "-metadata:s:s:1", "language=deu", "-disposition:v:0",
             "default", "-disposition:a:0", "default", "-disposition:a:1", "0", "-disposition:s:0", "0", "-disposition:s:1",
             "forced", "-attach", files[3], "-metadata:s:t", "mimetype=font/ttf", path});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
