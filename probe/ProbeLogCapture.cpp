/*
 * Routes libav's log output into the one live capture: the constructor points the process-wide
 * callback at it, the static Callback filters by level and forwards under CaptureMutex, and add
 * formats each line, folds whole repeats and appends within the report's cap. A destructor puts
 * back the default callback only while its capture is still the active one, so a newer capture
 * keeps its hook. flushRepeats belongs before takeReport, or a pending repeat count never reaches
 * the report.
 */
#include "probe/ProbeLogCapture.h"

#include "probe/ProbeAnswer.h"

#include <algorithm>
#include <mutex>
#include <vector>

extern "C" {
#include <libavutil/log.h>
}

namespace {

// The line length ffmpeg's own callback compares repeats over.
constexpr int ComparedLineBytes = 1024;

// Guards ActiveCapture and the capture's fields; add and append run with it held by Callback.
std::mutex CaptureMutex;
ProbeLogCapture *ActiveCapture = nullptr;

// As ffmpeg prints: bytes that would move a terminal's cursor oddly become '?'.
void Sanitize(std::string &line)
{
    for (char &c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // Backspace, tab, LF, VT, FF and CR (0x08 to 0x0D) pass unchanged; every other byte below
        // 0x20 becomes '?'.
        if (byte < 0x08 || (byte > 0x0D && byte < 0x20))
            c = '?';
    }
}

} // namespace

ProbeLogCapture::ProbeLogCapture()
{
    std::lock_guard lock(CaptureMutex);
    ActiveCapture = this;
    av_log_set_callback(&ProbeLogCapture::Callback);
}

ProbeLogCapture::~ProbeLogCapture()
{
    std::lock_guard lock(CaptureMutex);
    if (ActiveCapture == this) {
        ActiveCapture = nullptr;
        av_log_set_callback(av_log_default_callback);
    }
}

void ProbeLogCapture::flushRepeats()
{
    std::lock_guard lock(CaptureMutex);
    if (FRepeats > 0)
        append("    Last message repeated " + std::to_string(FRepeats) + " times\n");
    FRepeats = 0;
}

std::string ProbeLogCapture::takeReport()
{
    std::lock_guard lock(CaptureMutex);
    return std::move(FReport);
}

void ProbeLogCapture::Callback(void *context, int level, const char *format, va_list arguments)
{
    // Non-negative levels keep only their low byte, so flag bits above it do not affect the
    // filter; e.g. 0x120 compares as 0x20 (32).
    if (level >= 0)
        level &= 0xff;
    if (level > av_log_get_level())
        return;
    std::lock_guard lock(CaptureMutex);
    if (ActiveCapture)
        ActiveCapture->add(context, level, format, arguments);
}

void ProbeLogCapture::add(void *context, int level, const char *format, va_list arguments)
{
    va_list again;
    va_copy(again, arguments);
    // The prefix state before this line is saved so that a second formatting, needed for lines of
    // 1024 bytes or more, starts from the same state; formatting uses up the argument list, hence
    // the copy in again.
    const int printPrefix = FPrintPrefix;
    char compared[ComparedLineBytes];
    const int length = av_log_format_line2(context, level, format, arguments, compared, sizeof compared,
                                           &FPrintPrefix);
    if (length < 0) {
        va_end(again);
        return;
    }
    std::string line;
    if (length < ComparedLineBytes) {
        line.assign(compared, static_cast<std::size_t>(length));
    } else {
        std::vector<char> whole(static_cast<std::size_t>(length) + 1);
        int unused = printPrefix;
        const int againLength = av_log_format_line2(context, level, format, again, whole.data(),
                                                     static_cast<int>(whole.size()), &unused);
        line.assign(whole.data(), againLength < 0 ? 0 : std::min<std::size_t>(againLength, length));
    }
    va_end(again);

    // The same line again, whole: counted, not printed (AV_LOG_SKIP_REPEATED, as ffmpeg sets it).
    const std::string key(compared);
    // compared holds at most the first 1023 bytes, so long lines are judged by that prefix; a
    // repeat needs the previous line to have ended (FPrintPrefix set), a non-empty match and no
    // trailing CR.
    if (FPrintPrefix && key == FPrevious && !key.empty() && key.back() != '\r') {
        ++FRepeats;
        return;
    }
    if (FRepeats > 0) {
        append("    Last message repeated " + std::to_string(FRepeats) + " times\n");
        FRepeats = 0;
    }
    FPrevious = key;
    Sanitize(line);
    append(line);
}

void ProbeLogCapture::append(const std::string &text)
{
    // Once the cap is reached every later text is dropped; the last one is cut to fit, e.g. 10
    // bytes left take the first 10 of a 40-byte line.
    if (FReport.size() >= MaxProbeReportBytes)
        return;
    FReport.append(text, 0, MaxProbeReportBytes - FReport.size());
}
