// tessivo-probe: answers probe requests on standard input, one after another, until its end.
// Request: a path's bytes and one NUL byte; a leading SOH byte asks for the header only. Answer on standard output, flushed after each:
// "TESSIVO-PROBE <R> <D>\n", R bytes of report, D bytes of stream details, "TESSIVO-PROBE-END\n".

#include "probe/InputProbe.h"
#include "probe/ProbeAnswer.h"
#include "probe/ProbeRequestReader.h"

#include <cerrno>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
}

namespace {

bool WriteAll(int fd, const std::string &bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

} // namespace

int main()
{
    // Answers go out on a descriptor of their own; whatever a library prints to standard output
    // lands on standard error instead of inside an answer.
    const int answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    av_log_set_level(AV_LOG_INFO);
    av_log_set_flags(AV_LOG_SKIP_REPEATED);

    ProbeRequestReader reader([](char *buffer, std::size_t size) { return ::read(STDIN_FILENO, buffer, size); });
    ProbeRequest request;
    while (reader.next(request)) {
        const ProbeAnswer answer = request.tooLong ? ProbeAnswer() : ProbeInputFile(request.path, request.headerOnly);
        if (!WriteAll(answers, FramedProbeAnswer(answer)))
            return 1;
    }
    return 0;
}
