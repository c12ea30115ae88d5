/*
 * Writes a script for the fake transcoder into a scratch folder and publishes its path in
 * TESSIVO_FAKE_SCRIPT while the object lives. The script ends with two paths in that folder, where
 * each start records its arguments and its process id; starts and pid read those files back.
 */
#include "tests/support/FakeTranscoderScript.h"

#include "tests/support/FakeTranscoderLog.h"
#include "tests/support/Files.h"

#include <QFile>

namespace {

const QString ArgvFile = QStringLiteral("argv.txt");
const QString PidFile = QStringLiteral("pid.txt");

} // namespace

QByteArray FakeTranscoderScriptText(const QByteArray &lines, const QString &argvFile, const QString &pidFile)
{
    // The two keys follow the given lines; for example, "probe_hang=1" becomes
    // "probe_hang=1\nargv_file=<dir>/argv.txt\npid_file=<dir>/pid.txt\n".
    return lines + "\nargv_file=" + argvFile.toUtf8() + "\npid_file=" + pidFile.toUtf8() + "\n";
}

FakeTranscoderScript::FakeTranscoderScript(const QByteArray &lines)
{
    QFile file(path(QStringLiteral("script.txt")));
    if (file.open(QIODevice::WriteOnly))
        file.write(FakeTranscoderScriptText(lines, path(ArgvFile), path(PidFile)));
    file.close();
    qputenv("TESSIVO_FAKE_SCRIPT", file.fileName().toUtf8());
}

FakeTranscoderScript::~FakeTranscoderScript()
{
    // Unsetting on destruction keeps a later test's transcoder from reading this script.
    qunsetenv("TESSIVO_FAKE_SCRIPT");
}

QList<QStringList> FakeTranscoderScript::starts() const
{
    return FakeTranscoderStarts(path(ArgvFile));
}

qint64 FakeTranscoderScript::pid() const
{
    // A missing or empty pid file converts to 0, the value promised before the first start.
    return ReadAll(path(PidFile)).toLongLong();
}
