/*
 * Runs short test encodes and keeps their answers per transcoder and encoder. request() starts a
 * QProcess with a time-limit timer; the timeout, the process's end and a failure to start all lead
 * to testEnded(), which takes only the first of them for that process, stores the answer in
 * m_results and emits checked(). remember() puts in an answer found elsewhere and kills any test
 * still running for it. An encoder outside the hardware table is answered usable without a test,
 * through the event loop, so checked() never comes from inside request().
 */
#include "convert/HardwareEncoderCheck.h"

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTimer>

#include <utility>

HardwareEncoderCheck::HardwareEncoderCheck(QObject *parent) : QObject(parent) {}

HardwareEncoderCheck::~HardwareEncoderCheck()
{
    // A test encode still running when the session ends is killed and reaped here, instead of
    // by the destruction of its QProcess child, which warns and waits with no bound.
    for (QProcess *process : std::as_const(m_running)) {
        // Disconnected first: otherwise the finished signal the kill causes would reach
        // testEnded() on an object being destroyed.
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
    }
}

HardwareEncoderCheck *HardwareEncoderCheck::shared()
{
    // A QPointer, so that once the application object has deleted the check this holds null again,
    // and a later application object gets a new one.
    static QPointer<HardwareEncoderCheck> check;
    if (!check && QCoreApplication::instance())
        check = new HardwareEncoderCheck(QCoreApplication::instance());
    return check;
}

std::optional<EncoderUsability> HardwareEncoderCheck::result(const QString &transcoder, const QString &encoder) const
{
    // The key is the pair, so the same encoder under two transcoder programs is tested and
    // remembered separately.
    const auto found = m_results.constFind({transcoder, encoder});
    if (found == m_results.constEnd())
        return std::nullopt;
    return *found;
}

QStringList HardwareEncoderCheck::TestArguments(const HardwareEncoder &encoder)
{
    // The test takes the encoder's device options, a generated black 256x144 source at 25 frames a
    // second lasting 0.2 s, the upload filter when there is one, and encodes one frame into the
    // null muxer, so no file is written.
    QStringList arguments{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin")};
    arguments << encoder.inputOptions;
    arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
              << QStringLiteral("color=c=black:s=256x144:r=25:d=0.2");
    if (!encoder.uploadFilter.isEmpty())
        arguments << QStringLiteral("-vf") << encoder.uploadFilter;
    arguments << QStringLiteral("-frames:v") << QStringLiteral("1") << QStringLiteral("-c:v") << encoder.name
              << QStringLiteral("-f") << QStringLiteral("null") << QStringLiteral("-");
    return arguments;
}

void HardwareEncoderCheck::request(const QString &transcoder, const QString &encoder)
{
    const Key key{transcoder, encoder};
    // A known answer or a test already running starts nothing; the caller waits for checked().
    if (m_results.contains(key) || m_running.contains(key))
        return;
    const HardwareEncoder *entry = FindHardwareEncoder(encoder);
    if (!entry) {
        // Not a hardware encoder: nothing here to find out. Told from the event loop, as a test is.
        m_results.insert(key, {true, QString()});
        // The value is read when the timer fires, so an answer given to remember() in between is
        // the one emitted.
        QTimer::singleShot(0, this, [this, key] { Q_EMIT checked(key.first, key.second, m_results.value(key)); });
        return;
    }
    auto *process = new QProcess(this);
    // Merged so that readAll() also returns the messages the transcoder writes to its error
    // output, which EncoderFailureReason reads.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Registered before the start, so that an immediate FailedToStart finds this process in
    // m_running.
    m_running.insert(key, process);
    ++m_testsStarted;
    // The timer is the process's child: it is deleted with the process and cannot fire once the
    // process is gone.
    auto *limit = new QTimer(process);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, key, process] {
        testEnded(key, process,
                  {false, tr("the test encode did not end within %1 s").arg(m_timeLimitMs / 1000.0)});
    });
    connect(process, &QProcess::finished, this, [this, key, process](int exitCode, QProcess::ExitStatus status) {
        const QString output = QString::fromUtf8(process->readAll());
        // Only a normal exit with status 0 counts as usable.
        if (status == QProcess::NormalExit && exitCode == 0) {
            testEnded(key, process, {true, QString()});
            return;
        }
        // The reason is taken from the output first, then from the exit status or the crash.
        QString reason = EncoderFailureReason(output);
        if (reason.isEmpty())
            reason = status == QProcess::NormalExit ? tr("the test encode ended with exit status %1").arg(exitCode)
                                                    : tr("the test encode ended abnormally");
        testEnded(key, process, {false, reason});
    });
    // Only FailedToStart is handled here, because after it no finished signal comes; a crash is
    // still followed by finished, which reports it.
    connect(process, &QProcess::errorOccurred, this, [this, key, process](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            testEnded(key, process, {false, process->errorString()});
    });
    // The limit starts before the process, so the time to start counts too.
    limit->start(m_timeLimitMs);
    process->start(transcoder, TestArguments(*entry));
}

void HardwareEncoderCheck::remember(const QString &transcoder, const QString &encoder, const EncoderUsability &usability)
{
    const Key key{transcoder, encoder};
    // take() removes the entry, so that the testEnded() check fails for any signal of this process
    // still on its way.
    if (QProcess *process = m_running.take(key)) {
        process->disconnect(this);
        process->kill();
        process->waitForFinished(1000);
        process->deleteLater();
    }
    m_results.insert(key, usability);
    Q_EMIT checked(transcoder, encoder, usability);
}

void HardwareEncoderCheck::testEnded(const Key &key, QProcess *process, const EncoderUsability &usability)
{
    // Of the timeout, the exit and the failure to start, the first is kept; a later one finds no
    // entry, or another process, under the key.
    if (m_running.value(key) != process)
        return; // ended already, by its time limit or its exit
    m_running.remove(key);
    process->disconnect(this);
    // A process that has ended is not killed; one that ran out of time is killed and waited for,
    // for at most 1 s.
    if (process->state() != QProcess::NotRunning) {
        process->kill();
        process->waitForFinished(1000);
    }
    // deleteLater, because this is called from the process's own signal, and deleting the sender
    // inside its signal is not allowed.
    process->deleteLater();
    m_results.insert(key, usability);
    Q_EMIT checked(key.first, key.second, usability);
}
