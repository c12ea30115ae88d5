/*
 * Helpers shared by the fuzz targets: ScratchFile names one file per process, WriteScratch
 * replaces its content for each input before the code under test reads it, and FUZZ_CHECK turns a
 * broken property into an abort that the fuzzer records as a crash.
 */
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// A scratch file of this process in memory-backed storage, rewritten for every input.
inline QString ScratchFile(const char *suffix)
{
    const char *dir = std::getenv("TESSIVO_FUZZ_TMP");
    // TESSIVO_FUZZ_TMP overrides the folder; the process id keeps fuzzers running side by side off
    // each other's file, e.g. "/dev/shm/tessivo-fuzz-4242.ini".
    return QStringLiteral("%1/tessivo-fuzz-%2%3")
        .arg(QString::fromLocal8Bit(dir ? dir : "/dev/shm"))
        .arg(::getpid())
        .arg(QString::fromLatin1(suffix));
}

inline void WriteScratch(const QString &path, const QByteArray &content)
{
    QFile file(path);
    // Truncate drops a previous, longer input's tail; a failed open or short write aborts, since a
    // check on stale content would test the wrong input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A broken property is a finding: report it and stop like a sanitizer does.
#define FUZZ_CHECK(condition)                                                                              \
    do {                                                                                                   \
        if (!(condition)) {                                                                                \
            std::fprintf(stderr, "property failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);         \
            std::abort();                                                                                  \
        }                                                                                                  \
    } while (false)
