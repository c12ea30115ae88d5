#include "platform/ClosedOutputWatch.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>

namespace {

struct sigaction g_previous;

// A handler rather than SIG_IGN: an ignored signal would stay ignored in the programs we start.
extern "C" void OnBrokenPipe(int)
{
}

} // namespace

ClosedOutputWatch::ClosedOutputWatch(int fd, QObject *parent) : QObject(parent), m_fd(fd)
{
    struct sigaction action = {};
    action.sa_handler = OnBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGPIPE, &action, &g_previous);
    // An output closed before the start is not watched: its number may later name a pipe of our own.
    if (::fcntl(m_fd, F_GETFD) == -1)
        return;
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, &ClosedOutputWatch::check);
    m_timer.start();
}

ClosedOutputWatch::~ClosedOutputWatch()
{
    ::sigaction(SIGPIPE, &g_previous, nullptr);
}

void ClosedOutputWatch::check()
{
    // Asks for no events: only the error and hang-up states are reported, and those are what a
    // pipe or socket without a reader shows; a file or a terminal in use shows neither.
    pollfd output{m_fd, 0, 0};
    if (::poll(&output, 1, 0) != 1 || (output.revents & (POLLERR | POLLHUP)) == 0)
        return;
    m_timer.stop();
    Q_EMIT closed();
}
