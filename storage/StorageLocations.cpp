/*
 * Decides where the program writes its files and makes the configuration folder ready. For stays
 * beside the program while FolderWriteRefusal finds nothing against its folder. Otherwise it takes
 * the user's configuration folder and the video folder, or the home folder. Prepare builds the
 * configuration folder top-down through MakeFolder, which checks each parent before writing into
 * it. Any refusal becomes ConfigFolderProblem, and on success a shipped Preferences.ini is copied
 * in.
 */
#include "storage/StorageLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

QString WithSeparator(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

bool InGroup(gid_t group)
{
    // The effective group is checked first, then the supplementary groups; if getgroups fails or
    // lists none, only the effective group counts.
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

// The system's reason the program may not write into the folder; 0 when it may.
int FolderWriteRefusal(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    struct stat st {};
    if (::stat(path.constData(), &st) != 0)
        return errno;
    if (!S_ISDIR(st.st_mode))
        return ENOTDIR;
    struct statvfs fs {};
    if (::statvfs(path.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY))
        return EROFS;
    // The administrator passes every permission test; the mode bits still say what is meant.
    const mode_t bit = st.st_uid == geteuid() ? S_IWUSR : InGroup(st.st_gid) ? S_IWGRP : S_IWOTH;
    // Only one class's bit is tested, chosen owner first: an owner without S_IWUSR is refused even
    // if the group or other bit is set.
    if ((st.st_mode & bit) == 0)
        return EACCES;
    // X_OK as well: making an entry in a folder needs search permission on it.
    return ::access(path.constData(), W_OK | X_OK) == 0 ? 0 : errno;
}

// Makes the folder and the missing ones above it, writing only where FolderIsWritable allows.
// Returns 0, or the system's reason with the folder at fault in failedAt.
int MakeFolder(const QString &folder, QString &failedAt)
{
    const QFileInfo info(folder);
    if (info.isDir())
        return 0;
    failedAt = folder;
    // Something in the way would be reported as "File exists": a file, or a link to nothing.
    if (info.exists())
        return ENOTDIR;
    if (info.isSymLink())
        return ENOENT;
    const QString parent = info.absolutePath();
    // At the root the parent is the folder itself, so the recursion stops there with ENOENT.
    if (parent == folder)
        return ENOENT;
    // Parents are made first; on failure failedAt already names the one at fault.
    if (const int refusal = MakeFolder(parent, failedAt))
        return refusal;
    if (const int refusal = FolderWriteRefusal(parent)) {
        failedAt = parent;
        return refusal;
    }
    failedAt = folder;
    // EEXIST counts as success, since the folder may appear between the check and the mkdir; 0777
    // leaves the final mode to the umask.
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        return errno;
    return 0;
}

} // namespace

StorageLocations StorageLocations::BesideProgram(const QString &programFolder)
{
    return {programFolder, programFolder, programFolder, false, {}};
}

StorageLocations StorageLocations::ForUser(const QString &programFolder, const QString &configFolder,
                                           const QString &outputFolder)
{
    return {programFolder, WithSeparator(configFolder), WithSeparator(outputFolder), true, {}};
}

StorageLocations StorageLocations::For(const QString &programFolder)
{
    if (FolderIsWritable(programFolder))
        return BesideProgram(programFolder);
    QString videos = QStandardPaths::writableLocation(QStandardPaths::MoviesLocation);
    // A missing or non-folder video location falls back to home.
    if (videos.isEmpty() || !QFileInfo(videos).isDir())
        videos = QDir::homePath();
    return ForUser(programFolder, QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation), videos);
}

void StorageLocations::Prepare()
{
    ConfigFolderProblem.clear();
    if (!PerUser)
        return;
    const QString folder = QDir::cleanPath(QFileInfo(ConfigFolder).absoluteFilePath());
    QString failedAt = folder;
    int refusal = MakeFolder(folder, failedAt);
    // MakeFolder accepts an existing folder unchecked, so the folder itself is tested here.
    if (refusal == 0) {
        failedAt = folder;
        refusal = FolderWriteRefusal(folder);
    }
    if (refusal != 0) {
        // For example "Permission denied: \"/home/u/.config/app\"".
        ConfigFolderProblem = QStringLiteral("%1: \"%2\"").arg(qt_error_string(refusal), failedAt);
        return;
    }
    const QString shipped = ProgramFolder + QStringLiteral("Preferences.ini");
    // An existing preferences file is never replaced, so the copy happens only on the first start.
    if (!QFileInfo::exists(PreferencesPath()) && QFileInfo(shipped).isFile())
        QFile::copy(shipped, PreferencesPath());
}

bool FolderIsWritable(const QString &folder)
{
    return FolderWriteRefusal(folder) == 0;
}
