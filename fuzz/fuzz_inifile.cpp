// The INI reader and writer on any file content, with reads and writes chosen by the input.
// Input: the file's bytes up to the first NUL; what follows drives the operations. The file is
// taken as it is, or lengthened (each section's body, or the whole content repeated) so that the
// reader's index does the lookups; names are random or pieces of the file's lines.
// Properties: nothing crashes; the file splits into the lines a plain byte loop finds; every read
// and write gives what the plain search of the joined text gives; a refused write changes no
// line; a value written where the dialect can hold it reads back equal; lines saved and read
// back are the lines in memory.

#include "fuzz/FuzzSupport.h"
#include "fuzz/PlainIniModel.h"
#include "platform/TessivoError.h"
#include "storage/TNewInifile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <memory>

namespace {

QString Text(FuzzedDataProvider &fdp)
{
    const std::string s = fdp.ConsumeRandomLengthString(48);
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A name that the file holds more often than random text does: a header's name, the text before
// an "=", or any piece of one of its lines that hold a bracket or an "=" (not the filler's).
QString Name(FuzzedDataProvider &fdp, const QList<QByteArray> &allLines)
{
    const int kind = fdp.ConsumeIntegralInRange(0, 3);
    QList<QByteArray> lines;
    for (const QByteArray &line : allLines) {
        if (line.contains('[') || line.contains(']') || line.contains('='))
            lines.append(line);
    }
    if (kind == 0 || lines.isEmpty())
        return Text(fdp);
    const QByteArray &line = lines.at(fdp.ConsumeIntegralInRange<qsizetype>(0, lines.size() - 1));
    const qsizetype from = fdp.ConsumeIntegralInRange<qsizetype>(0, line.size());
    qsizetype to = -1;
    if (kind == 1)
        to = line.indexOf(']', from);
    else if (kind == 2)
        to = line.indexOf('=', from);
    if (to < 0)
        to = from + fdp.ConsumeIntegralInRange<qsizetype>(0, line.size() - from);
    return QString::fromUtf8(line.mid(from, to - from));
}

// The content made long: filler lines (no bracket, no "=") that lengthen every section body, or
// the content repeated, so the reader's index does the lookups.
QByteArray Lengthened(const QByteArray &content, bool repeat)
{
    constexpr qsizetype Length = 5000;
    if (repeat) {
        QByteArray out = content;
        while (out.size() < Length)
            out += content + "\r\n";
        return out;
    }
    QByteArray out;
    const QByteArray filler = QByteArray(60, '~') + "\r\n";
    for (const QByteArray &line : SplitIniLines(content)) {
        if (line.contains('['))
            out += filler.repeated(40);
        out += line + "\r\n";
    }
    return out + filler.repeated(40);
}

// The reader and the plain search agree on a read.
void CheckRead(const TNewInifile &ini, const PlainIniModel &model, const QString &section, const QString &key)
{
    const QString missing = QStringLiteral("\n"); // no value holds a line break
    QByteArray expected;
    const QString read = ini.ReadString(section, key, missing);
    if (model.Read(section.toUtf8(), key.toUtf8(), expected))
        FUZZ_CHECK(read == QString::fromUtf8(expected));
    else
        FUZZ_CHECK(read == missing);
}

bool HasBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// A "[" anywhere ends a section's body, so a value written and read back is equal only where no
// "[" comes between the header and the key's line: none in the names and the value, and none
// after the header on the header's own line (which would leave the section no lines at all).
bool RoundTrips(const TNewInifile &ini, const QString &section, const QString &key, const QString &value)
{
    if (HasBreak(section) || HasBreak(key) || HasBreak(value) || section.contains(QLatin1Char('['))
        || key.contains(QLatin1Char('[')) || value.contains(QLatin1Char('[')))
        return false;
    const QByteArray header = LowerAscii("[" + section.toUtf8() + "]");
    for (const QByteArray &line : ini.Lines()) {
        const qsizetype at = LowerAscii(line).indexOf(header);
        if (at >= 0)
            return line.indexOf('[', at + header.size()) < 0;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    QByteArray content = nul < 0 ? input : input.left(nul);
    const QByteArray script = nul < 0 ? QByteArray() : input.mid(nul + 1);
    FuzzedDataProvider fdp(reinterpret_cast<const uint8_t *>(script.constData()), size_t(script.size()));
    if (const int shape = fdp.ConsumeIntegralInRange(0, 2))
        content = Lengthened(content, shape == 2);

    static const QString path = ScratchFile(".ini");
    WriteScratch(path, content);
    auto ini = std::make_unique<TNewInifile>(path);
    FUZZ_CHECK(ini->Lines() == PlainIniModel::SplitLines(content));
    PlainIniModel model(ini->Lines());

    for (int step = 0; step < 16 && fdp.remaining_bytes() > 0; ++step) {
        const int op = fdp.ConsumeIntegralInRange(0, 4);
        const QString section = Name(fdp, ini->Lines());
        const QString key = Name(fdp, ini->Lines());
        // Replaying a finding: TESSIVO_FUZZ_TRACE=1 fuzz_inifile FILE prints what it did.
        if (std::getenv("TESSIVO_FUZZ_TRACE"))
            std::fprintf(stderr, "op %d section [%s] key [%s]\n", op, section.toUtf8().toPercentEncoding(" []=").constData(),
                         key.toUtf8().toPercentEncoding(" []=").constData());
        switch (op) {
        case 0: {
            CheckRead(*ini, model, section, key);
            ini->ReadInteger(section, key, 7);
            ini->ReadBool(section, key, true);
            ini->ReadFloat(section, key, 1.5);
            int value = 0;
            TNewInifile::TryStrToInt(key, value);
            break;
        }
        case 1:
        case 2: {
            const QString value = Text(fdp);
            const QList<QByteArray> before = ini->Lines();
            try {
                ini->WriteString(section, key, value);
                FUZZ_CHECK(!HasBreak(section) && !HasBreak(key) && !HasBreak(value));
            } catch (const EFCreateError &) {
                FUZZ_CHECK(HasBreak(section) || HasBreak(key) || HasBreak(value));
                FUZZ_CHECK(ini->Lines() == before);
                break;
            }
            model.Write(section.toUtf8(), key.toUtf8(), value.toUtf8());
            FUZZ_CHECK(ini->Lines() == model.Lines());
            CheckRead(*ini, model, section, key);
            if (std::getenv("TESSIVO_FUZZ_TRACE"))
                std::fprintf(stderr, "  value [%s] lines now:\n", value.toUtf8().toPercentEncoding(" []=").constData());
            if (std::getenv("TESSIVO_FUZZ_TRACE"))
                for (const QByteArray &line : ini->Lines())
                    std::fprintf(stderr, "    %s\n", line.toPercentEncoding(" []=").constData());
            if (RoundTrips(*ini, section, key, value))
                FUZZ_CHECK(ini->ReadString(section, key, QStringLiteral("\n")) == value);
            break;
        }
        case 3: {
            const int value = fdp.ConsumeIntegral<int>();
            if (HasBreak(section) || HasBreak(key))
                break;
            ini->WriteInteger(section, key, value);
            model.Write(section.toUtf8(), key.toUtf8(), QByteArray::number(value));
            FUZZ_CHECK(ini->Lines() == model.Lines());
            if (RoundTrips(*ini, section, key, QString()))
                FUZZ_CHECK(ini->ReadInteger(section, key, value == 0 ? 1 : 0) == value);
            break;
        }
        case 4: {
            const bool value = fdp.ConsumeBool();
            if (HasBreak(section) || HasBreak(key))
                break;
            ini->WriteBool(section, key, value);
            model.Write(section.toUtf8(), key.toUtf8(), value ? "1" : "0");
            FUZZ_CHECK(ini->Lines() == model.Lines());
            if (RoundTrips(*ini, section, key, QString()))
                FUZZ_CHECK(ini->ReadBool(section, key, !value) == value);
            break;
        }
        }
    }

    const QList<QByteArray> lines = ini->Lines();
    TNewInifile::SaveAndFree(ini.release());
    const TNewInifile again(path);
    FUZZ_CHECK(again.Lines() == lines);
    return 0;
}
