// The command-line tool's reader of the transcoder's output, on pieces cut where the input's
// first byte says (seeds: pieces of real ffmpeg conversions). Properties: nothing crashes; no
// line holds a line end; no line is longer than the limit; a rate found is a number that is not
// negative; cutting the same bytes into other pieces gives the same lines.

#include "cli/CliJobOutput.h"
#include "fuzz/FuzzSupport.h"

#include <cmath>

namespace {

QStringList LinesOf(const QByteArray &bytes, qsizetype pieceSize, CliJobOutput &output)
{
    QStringList lines;
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize)
        lines += output.add(bytes.mid(at, pieceSize));
    lines += output.finish();
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const qsizetype pieceSize = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);

    CliJobOutput cut;
    const QStringList lines = LinesOf(bytes, pieceSize, cut);
    for (const QString &line : lines) {
        FUZZ_CHECK(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
        FUZZ_CHECK(line.size() <= CliJobOutput::LineLimit);
    }
    for (const std::optional<double> &rate : {cut.fps(), cut.speed()}) {
        if (rate)
            FUZZ_CHECK(std::isfinite(*rate) && *rate >= 0);
    }

    // Lines of the limit's length are handed on where the limit falls, which depends on the
    // pieces; below it the cuts must not matter.
    if (bytes.size() < CliJobOutput::LineLimit) {
        CliJobOutput whole;
        FUZZ_CHECK(LinesOf(bytes, bytes.size() + 1, whole) == lines);
        FUZZ_CHECK(whole.fps() == cut.fps() && whole.speed() == cut.speed());
    }
    return 0;
}
