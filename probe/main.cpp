// tessivo-probe: answers probe requests on standard input, one after another, until its end.
// Request: a path's bytes and one NUL byte; a leading SOH byte asks for the header only. Answer on standard output, flushed after each:
// "TESSIVO-PROBE <R> <D>\n", R bytes of report, D bytes of stream details, "TESSIVO-PROBE-END\n".
// A file that needs more memory than the worker may have ends it with ProbeOutOfMemoryExit.

#include "probe/InputProbe.h"
#include "probe/ProbeAnswer.h"
#include "probe/ProbeRequestReader.h"

#include <cerrno>
#include <new>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavutil/log.h>
#include <libavutil/mem.h>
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

// A file whose header claims a tag of gigabytes makes libavformat allocate and zero it; with the
// address space bounded the allocation fails instead, and the file is probed without the tag.
constexpr rlim_t AddressSpaceLimit = rlim_t(1) << 30;

void LimitMemory()
{
#ifdef TESSIVO_SANITIZE
    // The sanitizers reserve terabytes of address space up front: the limit would stop the
    // worker from starting. libavutil's own bound on one allocation stands in for it.
    av_max_alloc(AddressSpaceLimit / 2);
#else
    const rlimit limit{AddressSpaceLimit, AddressSpaceLimit};
    ::setrlimit(RLIMIT_AS, &limit);
#endif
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
    LimitMemory();

    ProbeRequestReader reader([](char *buffer, std::size_t size) { return ::read(STDIN_FILENO, buffer, size); });
    ProbeRequest request;
    while (reader.next(request)) {
        try {
            const ProbeAnswer answer = request.tooLong ? ProbeAnswer()
                                                       : ProbeInputFile(request.path, request.headerOnly);
            if (!WriteAll(answers, FramedProbeAnswer(answer)))
                return 1;
        } catch (const std::bad_alloc &) {
            // What the probe held is lost with the unwinding: a fresh worker takes the next file.
            return ProbeOutOfMemoryExit;
        }
    }
    return 0;
}
