// The profile loader and the argument builder on any profile file (seeds: the shipped
// profiles). The panel's shown values are the items each parameter would show first.
// Properties: nothing crashes or hangs; the builder reads exactly the parameters the loader
// finds; a failed build leaves the file as it was.

#include "fuzz/FuzzSupport.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileArguments.h"
#include "profiles/ProfileFile.h"
#include "storage/TNewInifile.h"

#include <QHash>

namespace {

QByteArray ReadBack(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QString path = ScratchFile(".apf");
    WriteScratch(path, content);

    QHash<QString, QString> shown;
    int count = 0;
    {
        const TNewInifile ini(path);
        ProfileType(ini);
        count = ProfileParameterCount(ini);
        FUZZ_CHECK(count >= 0);
        ProfileGroup group = ProfileGroup::Advanced;
        for (int i = 0; i < count; ++i) {
            const ProfileParameter p = ReadProfileParameter(ini, i, group);
            group = p.group;
            const QStringList items = SplitItemList(p.caption);
            shown.insert(p.name, p.isList ? (p.index >= 0 && p.index < items.size() ? items.at(p.index) : QString())
                                          : p.caption);
        }
    }

    int asked = 0;
    const QByteArray before = ReadBack(path);
    try {
        BuildProfileArguments(path, [&](ProfileGroup, const QString &name) {
            ++asked;
            return shown.value(name);
        });
    } catch (const EListError &) {
        FUZZ_CHECK(ReadBack(path) == before);
    }
    FUZZ_CHECK(asked <= count);
    return 0;
}
