// The probe worker: its request reader, with a probe stub, and its probe over bytes in memory.
// Input: any bytes. The reader gets them in pieces of changing size (a read of a pipe) under a
// small request limit, so that over-long requests occur; the memory probe gets them whole.
// Properties: one request per NUL, each the bytes before it (less a leading header-only mark, which
// it tells) or, over the limit, an empty one marked too long; the framed answers read back; nothing crashes; a memory probe's report stays within
// its limit and its details are well-formed lines ending with the chapters line.

#include "fuzz/FuzzSupport.h"
#include "probe/InputProbe.h"
#include "probe/ProbeAnswer.h"
#include "probe/ProbeRequestReader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/mem.h>
}

namespace {

constexpr std::size_t SmallRequestLimit = 24;

void CheckRequestReader(const std::uint8_t *data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char *>(data), size);
    std::size_t position = 0;
    std::uint32_t state = static_cast<std::uint32_t>(size) * 2654435761u + 1;
    ProbeRequestReader reader(
        [&](char *buffer, std::size_t room) -> ssize_t {
            state = state * 1103515245u + 12345u;
            const std::size_t piece = std::min({room, input.size() - position, std::size_t(1 + (state >> 16) % 40)});
            std::memcpy(buffer, input.data() + position, piece);
            position += piece;
            return static_cast<ssize_t>(piece);
        },
        SmallRequestLimit);

    // The requests the input holds, cut at each NUL; what follows the last NUL is no request.
    std::vector<std::string> expected;
    for (std::size_t begin = 0, nul; (nul = input.find('\0', begin)) != std::string::npos; begin = nul + 1)
        expected.push_back(input.substr(begin, nul - begin));

    ProbeRequest request;
    std::size_t count = 0;
    while (reader.next(request)) {
        FUZZ_CHECK(count < expected.size());
        const std::string &want = expected[count++];
        FUZZ_CHECK(request.tooLong == (want.size() > SmallRequestLimit));
        const bool marked = !want.empty() && want[0] == ProbeHeaderOnlyMark;
        FUZZ_CHECK(request.headerOnly == (marked && !request.tooLong));
        FUZZ_CHECK(request.path == (request.tooLong ? std::string() : want.substr(marked ? 1 : 0)));
        // The stub's answer: the path as report. Its frame says the sizes that follow.
        const std::string framed = FramedProbeAnswer({request.path, "chapters\tcount=0\n"});
        const std::string header = "TESSIVO-PROBE " + std::to_string(request.path.size()) + " 17\n";
        FUZZ_CHECK(framed.compare(0, header.size(), header) == 0);
        FUZZ_CHECK(framed.size() == header.size() + request.path.size() + 17 + 18);
        FUZZ_CHECK(framed.compare(framed.size() - 18, 18, "TESSIVO-PROBE-END\n") == 0);
    }
    FUZZ_CHECK(count == expected.size());
    FUZZ_CHECK(position == input.size());
}

void CheckMemoryProbe(const std::uint8_t *data, std::size_t size)
{
    // Header-only or the full look, by the input's size: both read the same untrusted bytes.
    const ProbeAnswer answer = ProbeInputMemory("input", data, size, size % 2 == 1);
    FUZZ_CHECK(answer.report.size() <= MaxProbeReportBytes);
    if (answer.details.empty())
        return;
    FUZZ_CHECK(answer.details.back() == '\n');
    std::size_t begin = 0;
    std::string last;
    while (begin < answer.details.size()) {
        const std::size_t end = answer.details.find('\n', begin);
        last = answer.details.substr(begin, end - begin);
        FUZZ_CHECK(last.find('\r') == std::string::npos);
        FUZZ_CHECK(last.rfind("stream\tindex=", 0) == 0 || last.rfind("chapters\tcount=", 0) == 0);
        // Every field after the first is key=value, its value free of control bytes.
        for (std::size_t tab = last.find('\t'); tab != std::string::npos; tab = last.find('\t', tab + 1)) {
            const std::size_t next = std::min(last.find('\t', tab + 1), last.size());
            const std::string field = last.substr(tab + 1, next - tab - 1);
            FUZZ_CHECK(field.find('=') != std::string::npos && field.find('=') > 0);
            for (const char c : field)
                FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20);
        }
        begin = end + 1;
    }
    FUZZ_CHECK(last.rfind("chapters\tcount=", 0) == 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // FFmpeg believes the sizes a file declares: a 1 KB WAV whose INFO list claims 2 GB makes
    // ffmpeg itself take 2 GB. That is FFmpeg's, not a finding here; a single allocation is capped.
    av_max_alloc(128 << 20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CheckRequestReader(data, size);
    CheckMemoryProbe(data, size);
    return 0;
}
