#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// The fake transcoder's script: the given lines, then where it records its arguments and its
// process id.
QByteArray FakeTranscoderScriptText(const QByteArray &lines, const QString &argvFile, const QString &pidFile);

// A scratch folder with a script for the fake transcoder, handed over through the environment
// (TESSIVO_FAKE_SCRIPT) for as long as the object lives.
class FakeTranscoderScript
{
public:
    explicit FakeTranscoderScript(const QByteArray &lines);
    ~FakeTranscoderScript();
    FakeTranscoderScript(const FakeTranscoderScript &) = delete;
    FakeTranscoderScript &operator=(const FakeTranscoderScript &) = delete;

    // A file in the scratch folder.
    QString path(const QString &name) const { return FDir.filePath(name); }
    // The arguments of each start, in order.
    QList<QStringList> starts() const;
    // The process id of the last start; 0 before the first.
    qint64 pid() const;

private:
    QTemporaryDir FDir;
};
