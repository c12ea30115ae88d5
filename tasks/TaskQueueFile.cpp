#include "tasks/TaskQueueFile.h"

#include "platform/TessivoError.h"
#include "storage/TNewInifile.h"
#include "tasks/TimeText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <iterator>
#include <memory>

namespace {

const QString Section = QStringLiteral("Queue");
const QString RunningKey = QStringLiteral("Running");
const QString CountKey = QStringLiteral("Count");
const QString TasksKey = QStringLiteral("Tasks");
const QString RunSection = QStringLiteral("Run");
const QString &ProfileKey = QueueRunKey::Profile;
const QString &OutputPathKey = QueueRunKey::OutputPath;
const QString &OverwriteKey = QueueRunKey::Overwrite;
const QString &SimultaneousKey = QueueRunKey::Simultaneous;
const QString &OpenDirKey = QueueRunKey::OpenDir;
const QString &ExitKey = QueueRunKey::Exit;
const QString &TurnOffKey = QueueRunKey::TurnOff;
const QString &KeepInputDateKey = QueueRunKey::KeepInputDate;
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

// No longer than a path can be. Each UTF-16 unit is at most three bytes of UTF-8, so only a long
// text needs counting.
bool WithinBound(QStringView text)
{
    return text.size() * 3 <= TaskQueueFile::LongestText
           || (text.size() <= TaskQueueFile::LongestText && text.toUtf8().size() <= TaskQueueFile::LongestText);
}

bool Unescape(QStringView text, QString &out)
{
    out.clear();
    // A text within the bound is at most that many characters, each written as at most three.
    if (text.size() > 3 * TaskQueueFile::LongestText)
        return false;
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
    return WithinBound(out);
}

QString Escaped(const QString &text)
{
    QString out;
    AppendEscaped(out, text);
    return out;
}

// A file this program wrote has no stretch between two separators ("|", ";", a line break) longer
// than one text written escaped (three bytes for each of its bytes) after a key's name. Found in
// one pass over the bytes, before the INI reader goes over the file for every key.
bool StretchesWithinBound(const QByteArray &bytes)
{
    constexpr qsizetype Longest = 3 * TaskQueueFile::LongestText + 64;
    qsizetype stretch = 0;
    for (const char c : bytes) {
        if (c == '|' || c == ';' || c == '\r' || c == '\n')
            stretch = 0;
        else if (++stretch > Longest)
            return false;
    }
    return true;
}

// A value the program writes itself: "0" or "1", nothing else.
bool ReadFlag(const QString &text, bool &value)
{
    if (text != QStringLiteral("0") && text != QStringLiteral("1"))
        return false;
    value = text == QStringLiteral("1");
    return true;
}

// The section "Run": none at all in a file of an earlier version. A value that is missing or
// cannot be read is left to the window's setting, so one bad value costs one setting and never the
// list; "Keep Input Date", which a file of an earlier version lacks, reads as "no" when missing.
std::optional<TaskQueueRun> ReadRun(const TNewInifile &ini)
{
    // No stored value holds a line break, so this tells a missing key.
    const QString missing = QStringLiteral("\n");
    const QString keepInputDate = ini.ReadString(RunSection, KeepInputDateKey, missing);
    TaskQueueRun r;
    bool any = keepInputDate != missing;
    const auto read = [&](const QString &key, auto &&take) {
        const QString value = ini.ReadString(RunSection, key, missing);
        any = any || value != missing;
        if (value == missing || !take(value))
            r.Unread << key;
    };
    read(ProfileKey, [&](const QString &v) { return Unescape(v, r.Profile); });
    read(OutputPathKey, [&](const QString &v) { return Unescape(v, r.OutputFolder); });
    bool overwrite = true;
    read(OverwriteKey, [&](const QString &v) { return ReadFlag(v, overwrite); });
    r.Rename = !overwrite;
    read(SimultaneousKey, [&](const QString &v) {
        int simultaneous = 0;
        if (!TNewInifile::TryStrToInt(v, simultaneous) || simultaneous < 1)
            return false;
        r.Simultaneous = simultaneous;
        return true;
    });
    read(OpenDirKey, [&](const QString &v) { return ReadFlag(v, r.OpenDir); });
    read(ExitKey, [&](const QString &v) { return ReadFlag(v, r.Exit); });
    read(TurnOffKey, [&](const QString &v) { return ReadFlag(v, r.TurnOff); });
    if (keepInputDate != missing && !ReadFlag(keepInputDate, r.KeepInputDate))
        r.Unread << KeepInputDateKey;
    // A section of which nothing could be read is as none: nothing of it would be written back.
    constexpr qsizetype Keys = 8;
    if (!any || r.Unread.size() == Keys)
        return std::nullopt;
    // A text that was not read holds nothing, never half of it (a flag or a number that is not
    // read is left as it was).
    if (r.Unread.contains(ProfileKey))
        r.Profile.clear();
    if (r.Unread.contains(OutputPathKey))
        r.OutputFolder.clear();
    return r;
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
        size += r.Streams.size() + 1;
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
        // The streams follow as a twelfth text; a description too long to keep is left out, and
        // the conversion looks at the input itself.
        out.append(TextSeparator);
        if (WithinBound(tasks[row].Streams))
            AppendEscaped(out, tasks[row].Streams);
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
        // Files of earlier versions have no streams.
        if (texts.size() != TaskTextCount && texts.size() != TaskTextCount + 1)
            return false;
        for (int c = 0; c < TaskTextCount; ++c) {
            if (!Unescape(texts[c], TaskText(tasks[row], c)))
                return false;
        }
        if (texts.size() > TaskTextCount && !Unescape(texts[TaskTextCount], tasks[row].Streams))
            return false;
        DeriveTaskSeconds(tasks[row]);
        // The start time goes to the transcoder as it stands: the program writes none but a
        // time (or none at all), and anything else could be read there as further arguments.
        if (!tasks[row].StartTime.isEmpty() && tasks[row].StartSec < 0)
            return false;
    }
    return true;
}

void TaskQueueFile::Write(const QString &path, const TaskQueueContent &content)
{
    // Never a file that the reader would refuse as damaged: the one there stays.
    bool bounded = !content.Run || (WithinBound(content.Run->Profile) && WithinBound(content.Run->OutputFolder));
    for (qsizetype row = 0; bounded && row < content.Tasks.size(); ++row) {
        for (int c = 0; bounded && c < TaskTextCount; ++c)
            bounded = WithinBound(TaskText(content.Tasks[row], c));
    }
    if (!bounded)
        throw EFCreateError(path, QCoreApplication::translate("TaskQueueFile", "A text of the task list is longer than %1 bytes, more than a path can be.")
                                      .arg(LongestText));
    // Built from nothing beside the file, then renamed onto it: nothing of the old file stays
    // (a run it kept, lines of a hand edit), and the old file stays whole until the new one is.
    const QString fresh = path + QStringLiteral(".new");
    if ((QFileInfo::exists(fresh) || QFileInfo(fresh).isSymLink()) && !QFile::remove(fresh))
        throw EFCreateError(fresh, QCoreApplication::translate("TaskQueueFile", "The file cannot be removed."));
    std::unique_ptr<TNewInifile> ini(new TNewInifile(fresh));
    // Keys new to the file go under the header, so the long value is written first and ends up last.
    ini->WriteString(Section, TasksKey, EncodeTasks(content.Tasks));
    ini->WriteInteger(Section, CountKey, int(content.Tasks.size()));
    ini->WriteBool(Section, RunningKey, content.Running);
    if (const std::optional<TaskQueueRun> &run = content.Run) {
        // What was not read is not written: it reads back as not read.
        const auto kept = [&](const QString &key) { return !run->Unread.contains(key); };
        // A missing date flag reads as "no"; an empty one reads as not read again.
        if (kept(KeepInputDateKey))
            ini->WriteBool(RunSection, KeepInputDateKey, run->KeepInputDate);
        else
            ini->WriteString(RunSection, KeepInputDateKey, QString());
        if (kept(TurnOffKey))
            ini->WriteBool(RunSection, TurnOffKey, run->TurnOff);
        if (kept(ExitKey))
            ini->WriteBool(RunSection, ExitKey, run->Exit);
        if (kept(OpenDirKey))
            ini->WriteBool(RunSection, OpenDirKey, run->OpenDir);
        if (kept(SimultaneousKey))
            ini->WriteInteger(RunSection, SimultaneousKey, run->Simultaneous);
        if (kept(OverwriteKey))
            ini->WriteBool(RunSection, OverwriteKey, !run->Rename);
        if (kept(OutputPathKey))
            ini->WriteString(RunSection, OutputPathKey, Escaped(run->OutputFolder));
        if (kept(ProfileKey))
            ini->WriteString(RunSection, ProfileKey, Escaped(run->Profile));
    }
    TNewInifile::SaveAndFree(ini.release());
    if (std::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        QFile::remove(fresh);
        throw EFCreateError(path, qt_error_string(error));
    }
}

bool TaskQueueFile::Read(const QString &path, TaskQueueContent &content, QString &error)
{
    content = TaskQueueContent();
    const QString notOurs = QCoreApplication::translate("TaskQueueFile", "\"%1\" is not a task list.").arg(QDir::toNativeSeparators(path));
    // Only a file of its own: a pipe or a device would never end or never be a list.
    if (!QFileInfo(path).isFile()) {
        error = notOurs;
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = EFOpenError(path, file.errorString()).message();
        return false;
    }
    if (!StretchesWithinBound(file.readAll())) {
        error = notOurs;
        return false;
    }
    file.close();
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
        content.Run = ReadRun(ini);
        content.Running = running == QStringLiteral("1");
        return true;
    } catch (const TessivoError &e) {
        error = e.message();
        return false;
    }
}
