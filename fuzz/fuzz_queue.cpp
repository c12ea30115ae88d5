// The queue file on any content: read, the jobs a run builds from its tasks, written and read
// back. Input: the file's bytes (seeds: files the program wrote).
// Properties: nothing crashes or hangs; a file that is refused leaves nothing read; no text read
// is longer than a path can be; each job's command line gives the transcoder the task's input,
// its start and the output each as one argument, and the streams kept with it map only streams of
// that input; a file read is written again and reads back
// equal, its run included.

#include "convert/ConversionTaskOptions.h"
#include "convert/StreamMapping.h"
#include "fuzz/FuzzSupport.h"
#include "platform/FileNames.h"
#include "platform/TessivoError.h"
#include "tasks/TaskQueueFile.h"
#include "transcoder/TranscoderCommand.h"

namespace {

bool SameTexts(const ltvItemData &a, const ltvItemData &b)
{
    for (int c = 0; c < TaskTextCount; ++c) {
        if (TaskText(a, c) != TaskText(b, c))
            return false;
    }
    return a.Streams == b.Streams;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QString path = ScratchFile("-queue.ini");
    static const QString again = ScratchFile("-queue-again.ini");
    WriteScratch(path, content);

    TaskQueueContent read;
    QString error;
    if (!TaskQueueFile::Read(path, read, error)) {
        FUZZ_CHECK(!error.isEmpty() && read.Tasks.isEmpty() && !read.Run);
        return 0;
    }

    // The jobs of a run over the list, into the run's folder with a profile's switches.
    const QString folder = WithTrailingBackslash(read.Run ? read.Run->OutputFolder : QStringLiteral("/out"));
    for (const ltvItemData &task : std::as_const(read.Tasks)) {
        for (int c = 0; c < TaskTextCount; ++c)
            FUZZ_CHECK(TaskText(task, c).toUtf8().size() <= TaskQueueFile::LongestText);
        const ConversionJob job = JobForTask(task, QStringLiteral(".mp4"), QStringLiteral(" -c:v libx264 -crf 23"));
        FUZZ_CHECK(job.lengthLimit >= -1);
        const QString output = folder + job.outputName + job.outputExtension;
        const TranscoderCommand command =
            ConversionCommand(job.inputPath, job.profileArguments, TranscoderTaskOptions(job.start, job.lengthLimit), output);
        const QStringList &words = command.arguments;
        FUZZ_CHECK(words.size() >= 8 && words.at(1) == QStringLiteral("-i") && words.at(2) == task.InputPath);
        FUZZ_CHECK(words.last() == output);
        const qsizetype ss = words.indexOf(QStringLiteral("-ss"), 3);
        FUZZ_CHECK(job.start.isEmpty() == (ss < 0 || ss >= words.size() - 1));
        if (!job.start.isEmpty())
            FUZZ_CHECK(words.at(ss + 1) == job.start && words.size() == 10 + (job.lengthLimit >= 0 ? 2 : 0));

        // The streams kept with the task choose what goes into the output, right after the input.
        const ConversionJob mapped = JobForTask(task, QStringLiteral(".mkv"), QString(), QStringLiteral("all"));
        const StreamMapping mapping = MapStreams(mapped.streams, ContainerStreamsFor(mapped.outputExtension),
                                                 mapped.tracks, true, true);
        const QStringList streamWords = ConversionCommand(mapped.inputPath, mapping.arguments, QString(), QString(), output).arguments;
        FUZZ_CHECK(streamWords.size() == 4 + mapping.arguments.size() && streamWords.at(2) == task.InputPath);
        FUZZ_CHECK(streamWords.mid(3, mapping.arguments.size()) == mapping.arguments && streamWords.last() == output);
        for (qsizetype i = 0; i + 1 < mapping.arguments.size(); ++i) {
            if (mapping.arguments.at(i) == QStringLiteral("-map"))
                FUZZ_CHECK(mapping.arguments.at(i + 1).startsWith(QStringLiteral("0:")));
        }
    }

    // Whatever was read can be kept again, and reads back as it was.
    try {
        TaskQueueFile::Write(again, read);
    } catch (const TessivoError &e) {
        std::fprintf(stderr, "not written: %s\n", qPrintable(e.message()));
        FUZZ_CHECK(false);
    }
    TaskQueueContent back;
    FUZZ_CHECK(TaskQueueFile::Read(again, back, error));
    FUZZ_CHECK(back.Running == read.Running && back.Tasks.size() == read.Tasks.size());
    for (qsizetype row = 0; row < read.Tasks.size(); ++row)
        FUZZ_CHECK(SameTexts(back.Tasks[row], read.Tasks[row]));
    FUZZ_CHECK(back.Run == read.Run);
    return 0;
}
