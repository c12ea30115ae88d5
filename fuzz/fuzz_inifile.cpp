// The INI reader and writer on any file content, with reads and writes chosen by the input.
// Input: the file's bytes up to the first NUL; what follows drives the operations.
// Properties: nothing crashes; a refused write changes no line; a value written where the
// dialect can hold it reads back equal; lines saved and read back are the lines in memory.

#include "fuzz/FuzzSupport.h"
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

bool HasBreak(const QString &s)
{
    return s.contains(QLatin1Char('\r')) || s.contains(QLatin1Char('\n'));
}

// A "[" cuts a section, and a section name with "]" or a lone key can hide in other names;
// a write-then-read round trip is promised where neither can happen.
bool RoundTrips(const QString &section, const QString &key, const QString &value)
{
    return !HasBreak(section) && !HasBreak(key) && !HasBreak(value) && !section.contains(QLatin1Char('['))
        && !key.contains(QLatin1Char('[')) && !value.contains(QLatin1Char('['));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype nul = input.indexOf('\0');
    const QByteArray content = nul < 0 ? input : input.left(nul);
    const QByteArray script = nul < 0 ? QByteArray() : input.mid(nul + 1);

    static const QString path = ScratchFile(".ini");
    WriteScratch(path, content);
    auto ini = std::make_unique<TNewInifile>(path);
    FUZZ_CHECK(ini->Lines() == SplitIniLines(content));

    FuzzedDataProvider fdp(reinterpret_cast<const uint8_t *>(script.constData()), size_t(script.size()));
    for (int step = 0; step < 16 && fdp.remaining_bytes() > 0; ++step) {
        const int op = fdp.ConsumeIntegralInRange(0, 4);
        const QString section = Text(fdp);
        const QString key = Text(fdp);
        switch (op) {
        case 0: {
            ini->ReadString(section, key, QStringLiteral("d"));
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
            if (RoundTrips(section, key, value))
                FUZZ_CHECK(ini->ReadString(section, key, QStringLiteral("\n")) == value);
            break;
        }
        case 3: {
            const int value = fdp.ConsumeIntegral<int>();
            if (HasBreak(section) || HasBreak(key))
                break;
            ini->WriteInteger(section, key, value);
            if (RoundTrips(section, key, QString()))
                FUZZ_CHECK(ini->ReadInteger(section, key, value == 0 ? 1 : 0) == value);
            break;
        }
        case 4: {
            const bool value = fdp.ConsumeBool();
            if (HasBreak(section) || HasBreak(key))
                break;
            ini->WriteBool(section, key, value);
            if (RoundTrips(section, key, QString()))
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
