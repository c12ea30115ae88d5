#include "probe/InputProbe.h"

#include "probe/ProbeLogCapture.h"
#include "probe/StreamDetails.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

namespace {

// The error text ffmpeg prints after the path.
std::string ErrorText(int error)
{
    char text[128];
    if (av_strerror(error, text, sizeof text) < 0)
        return std::strerror(AVUNERROR(error));
    return text;
}

// What ffmpeg does to each input stream before the dump (fftools add_input_streams): its
// parameters go through a decoder context and back, and an audio stream without a channel
// order gets the default layout for its channel count, which ffmpeg says in a warning.
void SettleStreamParameters(AVFormatContext &input)
{
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        AVStream &stream = *input.streams[i];
        const AVCodec *decoder = avcodec_find_decoder(stream.codecpar->codec_id);
        AVCodecContext *context = avcodec_alloc_context3(decoder);
        if (!context)
            continue;
        if (avcodec_parameters_to_context(context, stream.codecpar) >= 0) {
            if (stream.codecpar->codec_type == AVMEDIA_TYPE_AUDIO
                && context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
                av_channel_layout_default(&context->ch_layout, context->ch_layout.nb_channels);
                if (context->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC) {
                    char layout[256];
                    av_channel_layout_describe(&context->ch_layout, layout, sizeof layout);
                    av_log(nullptr, AV_LOG_WARNING, "Guessed Channel Layout for Input Stream #%d.%d : %s\n", 0,
                           stream.index, layout);
                }
            }
            avcodec_parameters_from_context(stream.codecpar, context);
        }
        avcodec_free_context(&context);
    }
}

// Whether the header just read already says all a header-only probe answers: every stream's kind,
// codec, tags and shape, and the length. Only for the containers whose headers were found to
// agree with the full look (Matroska, WebM, MP4, MOV); a file without a length in its header (one
// cut short, for one) gets the full look, which estimates it.
bool HeaderSuffices(const AVFormatContext &input)
{
    const std::string_view format = input.iformat ? input.iformat->name : "";
    if (format != "matroska,webm" && format != "mov,mp4,m4a,3gp,3g2,mj2")
        return false;
    if ((input.ctx_flags & AVFMTCTX_NOHEADER) || input.nb_streams == 0 || input.duration == AV_NOPTS_VALUE
        || input.duration <= 0)
        return false;
    for (unsigned i = 0; i < input.nb_streams; ++i) {
        const AVCodecParameters &codec = *input.streams[i]->codecpar;
        if (codec.codec_id == AV_CODEC_ID_NONE)
            return false;
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && (codec.width <= 0 || codec.height <= 0))
            return false;
        if (codec.codec_type == AVMEDIA_TYPE_AUDIO && (codec.ch_layout.nb_channels <= 0 || codec.sample_rate <= 0))
            return false;
    }
    return true;
}

// Opens input (allocated, its I/O set for a memory probe) under openName and probes it; the
// report names the input shownName, as ffmpeg names the path it was given.
ProbeAnswer Probe(AVFormatContext *input, const char *openName, const std::string &shownName,
                  const char *protocols, bool headerOnly)
{
    ProbeLogCapture capture;
    ProbeAnswer answer;

    input->flags |= AVFMT_FLAG_NONBLOCK;
    AVDictionary *options = nullptr;
    av_dict_set(&options, "scan_all_pmts", "1", 0);
    av_dict_set(&options, "protocol_whitelist", protocols, 0);
    const int opened = avformat_open_input(&input, openName, nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        av_log(nullptr, AV_LOG_ERROR, "%s: %s\n", shownName.c_str(), ErrorText(opened).c_str());
        answer.report = capture.takeReport();
        return answer;
    }

    int found = 0;
    if (!headerOnly || !HeaderSuffices(*input)) {
        // Decoding a few frames on one thread finds the same parameters at a fraction of the cost.
        const unsigned streams = input->nb_streams;
        std::vector<AVDictionary *> streamOptions(std::max(streams, 1u), nullptr);
        for (unsigned i = 0; i < streams; ++i)
            av_dict_set(&streamOptions[i], "threads", "1", 0);
        found = avformat_find_stream_info(input, streamOptions.data());
        for (AVDictionary *&o : streamOptions)
            av_dict_free(&o);
    }

    bool dump = true;
    if (found < 0) {
        av_log(nullptr, AV_LOG_FATAL, "%s: could not find codec parameters\n", shownName.c_str());
        dump = input->nb_streams > 0;
    }
    if (dump) {
        SettleStreamParameters(*input);
        av_dump_format(input, 0, shownName.c_str(), 0);
        capture.flushRepeats();
    }
    answer.details = StreamDetailsOf(*input);
    avformat_close_input(&input);
    answer.report = capture.takeReport();
    return answer;
}

struct MemoryInput
{
    const std::uint8_t *data;
    std::size_t size;
    std::size_t position;
};

int ReadMemory(void *opaque, std::uint8_t *buffer, int size)
{
    auto &memory = *static_cast<MemoryInput *>(opaque);
    const std::size_t left = memory.size - memory.position;
    if (left == 0)
        return AVERROR_EOF;
    const std::size_t count = std::min(left, static_cast<std::size_t>(std::max(size, 0)));
    std::memcpy(buffer, memory.data + memory.position, count);
    memory.position += count;
    return static_cast<int>(count);
}

std::int64_t SeekMemory(void *opaque, std::int64_t offset, int whence)
{
    auto &memory = *static_cast<MemoryInput *>(opaque);
    const auto size = static_cast<std::int64_t>(memory.size);
    std::int64_t target;
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return size;
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = static_cast<std::int64_t>(memory.position) + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (target < 0 || target > size)
        return AVERROR(EINVAL);
    memory.position = static_cast<std::size_t>(target);
    return target;
}

} // namespace

ProbeAnswer ProbeInputFile(const std::string &path, bool headerOnly)
{
    AVFormatContext *input = avformat_alloc_context();
    if (!input)
        return {path + ": " + ErrorText(AVERROR(ENOMEM)) + "\n", {}};
    // The "file:" prefix makes any name a file name; the list keeps every open to local files.
    return Probe(input, ("file:" + path).c_str(), path, "file", headerOnly);
}

ProbeAnswer ProbeInputMemory(const std::string &name, const std::uint8_t *data, std::size_t size, bool headerOnly)
{
    constexpr int BufferSize = 32768;
    MemoryInput memory{data, size, 0};
    auto *buffer = static_cast<unsigned char *>(av_malloc(BufferSize));
    AVIOContext *io = buffer ? avio_alloc_context(buffer, BufferSize, 0, &memory, &ReadMemory, nullptr, &SeekMemory)
                             : nullptr;
    AVFormatContext *input = io ? avformat_alloc_context() : nullptr;
    ProbeAnswer answer;
    if (!input) {
        answer.report = name + ": " + ErrorText(AVERROR(ENOMEM)) + "\n";
    } else {
        input->pb = io;
        // Nothing beyond the bytes given: a demuxer that would open another file may not.
        answer = Probe(input, name.c_str(), name, "none", headerOnly);
    }
    if (io)
        av_freep(&io->buffer);
    else
        av_free(buffer);
    avio_context_free(&io);
    return answer;
}
