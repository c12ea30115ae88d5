#pragma once

#include <QObject>
#include <QTimer>

// Tells when the reader of an output has gone: a pipe into a program that ended (as "| head"
// does once it has its lines) or a socket closed at the other end. Without it the next write
// would end the process by SIGPIPE, with its work left as it stands. While the watch lives,
// SIGPIPE no longer ends the process (a write to the closed output fails instead); programs it
// starts still get the usual SIGPIPE. One instance per process.
class ClosedOutputWatch : public QObject
{
    Q_OBJECT

public:
    // fd: the output to watch, normally standard output.
    explicit ClosedOutputWatch(int fd, QObject *parent = nullptr);
    // Gives SIGPIPE its earlier handling back.
    ~ClosedOutputWatch() override;

Q_SIGNALS:
    // Once, within a fifth of a second of the reader's going.
    void closed();

private:
    void check();

    int m_fd;
    QTimer m_timer;
};
