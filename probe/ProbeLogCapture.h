#pragma once

#include <cstdarg>
#include <string>

// Takes every libav log line of one probe into a report, as ffmpeg would print it on its
// standard error: the "[name @ 0x...] " prefix at each line's start, the level filter of
// av_log_get_level(), repeated lines folded into "    Last message repeated N times", control
// characters shown as '?'. One capture is active at a time; it installs the log callback while
// it lives. The report keeps its first MaxProbeReportBytes.
class ProbeLogCapture
{
public:
    ProbeLogCapture();
    ~ProbeLogCapture();
    ProbeLogCapture(const ProbeLogCapture &) = delete;
    ProbeLogCapture &operator=(const ProbeLogCapture &) = delete;

    // The count of a repeated line still owed, written as the next line ffmpeg prints would.
    void flushRepeats();
    std::string takeReport();

private:
    static void Callback(void *context, int level, const char *format, va_list arguments);
    void add(void *context, int level, const char *format, va_list arguments);
    void append(const std::string &text);

    std::string FReport;
    std::string FPrevious;
    int FPrintPrefix = 1;
    int FRepeats = 0;
};
