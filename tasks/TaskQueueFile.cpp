#include "tasks/TaskQueueFile.h"

#include "platform/TessivoError.h"
#include "storage/TNewInifile.h"
#include "tasks/TimeText.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace {

const QString Section = QStringLiteral("Queue");
const QString RunningKey = QStringLiteral("Running");
const QString CountKey = QStringLiteral("Count");
const QString TasksKey = QStringLiteral("Tasks");
constexpr QChar RecordSeparator = QLatin1Char(';');
constexpr QChar TextSeparator = QLatin1Char('|');

bool NeedsEscape(QChar c)
{
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7f || u == '%' || u == '[' || u == ']' || u == '=' || u == '|' || u == ';';
}

void AppendEscaped(QString &out, const QString &text)
{
    static const char Hex[] = "0123456789ABCDEF";
    qsizetype plainFrom = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (!NeedsEscape(c))
            continue;
        out.append(QStringView(text).mid(plainFrom, i - plainFrom));
        const auto u = c.unicode();
        out.append(QLatin1Char('%'));
        out.append(QLatin1Char(Hex[(u >> 4) & 0xf]));
        out.append(QLatin1Char(Hex[u & 0xf]));
        plainFrom = i + 1;
    }
    out.append(QStringView(text).mid(plainFrom));
}

int HexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

bool Unescape(QStringView text, QString &out)
{
    out.clear();
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            out.append(c);
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int high = HexValue(text.at(i + 1));
        const int low = HexValue(text.at(i + 2));
        if (high < 0 || low < 0)
            return false;
        out.append(QChar(char16_t(high * 16 + low)));
        i += 2;
    }
    return true;
}

} // namespace

QString TaskQueueFile::PathBeside(const QString &preferencesPath)
{
    return QDir(QFileInfo(preferencesPath).path()).filePath(QStringLiteral("Queue.ini"));
}

QString TaskQueueFile::EncodeTasks(const QVector<ltvItemData> &tasks)
{
    qsizetype size = 0;
    for (const ltvItemData &r : tasks) {
        for (int c = 0; c < TaskTextCount; ++c)
            size += TaskText(r, c).size() + 1;
    }
    QString out;
    out.reserve(size + size / 8);
    for (qsizetype row = 0; row < tasks.size(); ++row) {
        if (row > 0)
            out.append(RecordSeparator);
        for (int c = 0; c < TaskTextCount; ++c) {
            if (c > 0)
                out.append(TextSeparator);
            AppendEscaped(out, TaskText(tasks[row], c));
        }
    }
    return out;
}

bool TaskQueueFile::DecodeTasks(const QString &text, int count, QVector<ltvItemData> &tasks)
{
    tasks.clear();
    if (count < 0)
        return false;
    if (count == 0)
        return text.isEmpty();
    const QList<QStringView> records = QStringView(text).split(RecordSeparator);
    if (records.size() != count)
        return false;
    tasks.resize(count);
    for (int row = 0; row < count; ++row) {
        const QList<QStringView> texts = records[row].split(TextSeparator);
        if (texts.size() != TaskTextCount)
            return false;
        for (int c = 0; c < TaskTextCount; ++c) {
            if (!Unescape(texts[c], TaskText(tasks[row], c)))
                return false;
        }
        DeriveTaskSeconds(tasks[row]);
    }
    return true;
}

void TaskQueueFile::Write(const QString &path, const TaskQueueContent &content)
{
    std::unique_ptr<TNewInifile> ini(new TNewInifile(path));
    // Keys new to the file go under the header, so the long value is written first and ends up last.
    ini->WriteString(Section, TasksKey, EncodeTasks(content.Tasks));
    ini->WriteInteger(Section, CountKey, int(content.Tasks.size()));
    ini->WriteBool(Section, RunningKey, content.Running);
    TNewInifile::SaveAndFree(ini.release());
}

bool TaskQueueFile::Read(const QString &path, TaskQueueContent &content, QString &error)
{
    content = TaskQueueContent();
    const QString notOurs = QStringLiteral("\"%1\" is not a task list.").arg(QDir::toNativeSeparators(path));
    if (QFileInfo(path).isDir()) {
        error = notOurs;
        return false;
    }
    try {
        // Read without closing: closing would write the file back.
        const TNewInifile ini(path);
        const QString running = ini.ReadString(Section, RunningKey, QString());
        const int count = ini.ReadInteger(Section, CountKey, -1);
        if ((running != QStringLiteral("0") && running != QStringLiteral("1"))
            || !DecodeTasks(ini.ReadString(Section, TasksKey, QString()), count, content.Tasks)) {
            content.Tasks.clear();
            error = notOurs;
            return false;
        }
        content.Running = running == QStringLiteral("1");
        return true;
    } catch (const TessivoError &e) {
        error = e.message();
        return false;
    }
}
