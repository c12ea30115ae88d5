#pragma once

#include "convert/HardwareEncoders.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

class QProcess;

// Finds out whether a hardware encoder works on this computer by a short test encode of a tiny
// generated picture, bounded in time. The answer is kept for the rest of the session, per
// transcoder and encoder; whoever asks while a test runs waits for that same test. Everything is
// asynchronous: request() returns at once and checked() tells the answer. Lives on one thread.
class HardwareEncoderCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeLimitMs = 10000;

    explicit HardwareEncoderCheck(QObject *parent = nullptr);
    // Ends the tests still running, as the program ends before they do.
    ~HardwareEncoderCheck() override;

    // The session's check, owned by the application object; null without one.
    static HardwareEncoderCheck *shared();

    // Known answer, or nothing while it has not been found.
    std::optional<EncoderUsability> result(const QString &transcoder, const QString &encoder) const;
    // Starts the test unless its answer is known or it runs already.
    void request(const QString &transcoder, const QString &encoder);
    // Takes an answer found otherwise, as if a test had found it; a test of it that runs is dropped.
    void remember(const QString &transcoder, const QString &encoder, const EncoderUsability &usability);
    // Tests that started and were not dropped, for each transcoder and encoder (what is shared).
    int testsStarted() const { return m_testsStarted; }

    void setTimeLimit(int ms) { m_timeLimitMs = ms; }

    // The transcoder's arguments of the test encode.
    static QStringList TestArguments(const HardwareEncoder &encoder);

Q_SIGNALS:
    void checked(const QString &transcoder, const QString &encoder, const EncoderUsability &usability);

private:
    using Key = QPair<QString, QString>;
    void testEnded(const Key &key, QProcess *process, const EncoderUsability &usability);

    QHash<Key, EncoderUsability> m_results;
    QHash<Key, QProcess *> m_running;
    int m_timeLimitMs = DefaultTimeLimitMs;
    int m_testsStarted = 0;
};
