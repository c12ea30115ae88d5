/*
 * Splits a read(2)-style stream into NUL-ended requests, reading 64 KiB chunks into a buffer whose
 * consumed front is marked by FStart and erased only before the next read. next returns once a
 * complete request is buffered, so several requests from one chunk are served without reading
 * again; an over-long one is drained chunk by chunk and returned as tooLong.
 */
#include "probe/ProbeRequestReader.h"

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t ReadChunk = 65536;

} // namespace

ProbeRequestReader::ProbeRequestReader(ReadFunction read, std::size_t maxRequestBytes)
    : FRead(std::move(read))
    , FMaxRequestBytes(maxRequestBytes)
{
}

bool ProbeRequestReader::next(ProbeRequest &request)
{
    request = ProbeRequest();
    std::size_t skipped = 0;
    for (;;) {
        const char *begin = FBuffer.data() + FStart;
        const std::size_t available = FBuffer.size() - FStart;
        const void *nul = available ? std::memchr(begin, '\0', available) : nullptr;
        if (nul) {
            const std::size_t length = static_cast<const char *>(nul) - begin;
            // skipped counts bytes already dropped, so the limit covers the whole request, not
            // only its buffered tail.
            if (skipped + length > FMaxRequestBytes) {
                request.tooLong = true;
            } else {
                request.headerOnly = length > 0 && begin[0] == ProbeHeaderOnlyMark;
                const std::size_t mark = request.headerOnly ? 1 : 0;
                request.path.assign(begin + mark, length - mark);
            }
            FStart += length + 1;
            return true;
        }
        // No NUL yet: an over-long request's bytes are dropped as they come, not kept.
        if (skipped + available > FMaxRequestBytes) {
            skipped += available;
            FBuffer.clear();
            FStart = 0;
        }
        if (!fill())
            return false;
    }
}

bool ProbeRequestReader::fill()
{
    if (FEnded)
        return false;
    // Keep only the unread part before reading more.
    FBuffer.erase(0, FStart);
    FStart = 0;
    const std::size_t old = FBuffer.size();
    FBuffer.resize(old + ReadChunk);
    ssize_t got;
    do
        got = FRead(FBuffer.data() + old, ReadChunk);
    while (got < 0 && errno == EINTR);
    // An error or the end keeps the buffered bytes and marks the end for good.
    FBuffer.resize(old + (got > 0 ? static_cast<std::size_t>(got) : 0));
    if (got <= 0) {
        FEnded = true;
        return false;
    }
    return true;
}
