#include "storage/StorageLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <vector>

namespace {

QString WithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool InGroup(gid_t group)
{
    if (getegid() == group)
        return true;
    const int count = getgroups(0, nullptr);
    if (count <= 0)
        return false;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    const int got = getgroups(count, groups.data());
    for (int i = 0; i < got; ++i) {
        if (groups[static_cast<size_t>(i)] == group)
            return true;
    }
    return false;
}

} // namespace

StorageLocations StorageLocations::BesideProgram(const QString &programFolder)
{
    return {programFolder, programFolder, programFolder, false};
}

StorageLocations StorageLocations::ForUser(const QString &programFolder, const QString &configFolder,
                                           const QString &outputFolder)
{
    return {programFolder, WithSeparator(configFolder), WithSeparator(outputFolder), true};
}

StorageLocations StorageLocations::For(const QString &programFolder)
{
    if (FolderIsWritable(programFolder))
        return BesideProgram(programFolder);
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    if (videos.isEmpty() || !QFileInfo(videos).isDir())
        videos = QDir::homePath();
    return ForUser(programFolder, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), videos);
}

void StorageLocations::Prepare() const
{
    if (!PerUser)
        return;
    QDir().mkpath(ConfigFolder);
    const QString shipped = ProgramFolder + QStringLiteral("Preferences.ini");
    if (!QFileInfo::exists(PreferencesPath()) && QFileInfo(shipped).isFile())
        QFile::copy(shipped, PreferencesPath());
}

bool FolderIsWritable(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    struct statvfs fs {};
    if (::statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return false;
    // The administrator passes every permission test; the mode bits still say what is meant.
    const mode_t bit = st.st_uid == geteuid() ? S_IWUSR : InGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
    return (st.st_mode & bit) != 0 && ::access(path.constData(), W_OK | X_OK) == 0;
}
