#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>
#include <utility>

// A request that starts with this byte asks only for what the file's header says (see
// ProbeInputFile); the path follows it. No path the client sends starts with it.
constexpr char ProbeHeaderOnlyMark = '\x01';

// One request: a path's bytes as the file system has them.
struct ProbeRequest
{
    std::string path;
    bool headerOnly = false;
    // Longer than the reader's limit: its bytes were skipped and path is empty.
    bool tooLong = false;
};

constexpr std::size_t MaxProbeRequestBytes = 65536;

// Cuts the worker's input into requests, each ended by one NUL byte. An over-long request is
// still a request once its NUL arrives, so that every request gets exactly one answer.
class ProbeRequestReader
{
public:
    // Reads up to size bytes into buffer like read(2): the count, 0 at the end, -1 on an error.
    using ReadFunction = std::function<ssize_t(char *buffer, std::size_t size)>;

    explicit ProbeRequestReader(ReadFunction read, std::size_t maxRequestBytes = MaxProbeRequestBytes);

    // The next complete request; false at the end of the input (an unfinished request is dropped)
    // or on a read error.
    bool next(ProbeRequest &request);

private:
    bool fill();

    ReadFunction FRead;
    std::size_t FMaxRequestBytes;
    std::string FBuffer;
    std::size_t FStart = 0;
    bool FEnded = false;
};
