#include "storage/TNewInifile.h"

#include "platform/FileNames.h"
#include "platform/TessivoError.h"
#include "storage/StorageLocations.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

// The first c from at on, or end (memchr: a loop over every byte was most of opening a long file).
static const char *Next(const char *at, const char *end, char c)
{
    const void *found = at < end ? std::memchr(at, c, size_t(end - at)) : nullptr;
    return found ? static_cast<const char *>(found) : end;
}

QList<QByteArray> SplitIniLines(const QByteArray &text)
{
    QList<QByteArray> lines;
    const char *start = text.constData();
    const char *const end = start + text.size();
    const char *cr = Next(start, end, '\r');
    const char *lf = Next(start, end, '\n');
    while (cr != end || lf != end) {
        const char *lineBreak = std::min(cr, lf);
        lines.append(QByteArray(start, lineBreak - start));
        start = lineBreak == cr && lf == cr + 1 ? lf + 1 : lineBreak + 1;
        if (cr < start)
            cr = Next(start, end, '\r');
        if (lf < start)
            lf = Next(start, end, '\n');
    }
    if (start < end)
        lines.append(QByteArray(start, end - start));
    return lines;
}

QByteArray LowerAscii(const QByteArray &text)
{
    QByteArray out = text;
    for (char &c : out) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

TNewInifile::TNewInifile(const QString &fileName)
    : FFileName(fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(fileName, file.errorString());
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(fileName, file.errorString());
    FLines = SplitIniLines(content);
}

const IniLineIndex &TNewInifile::Index() const
{
    if (!FIndex)
        FIndex = std::make_unique<IniLineIndex>(FLines);
    return *FIndex;
}

bool TNewInifile::FindValue(const QString &section, const QString &key, QByteArrayView &value) const
{
    const IniLineIndex &index = Index();
    const IniLineIndex::Body body = index.FindSection(section);
    const qsizetype from = index.FindKey(body, key);
    if (from < 0)
        return false;
    // The value runs to the end of its line, or to the "[" that ends the section on it.
    const int line = index.LineAt(body, from - 1);
    const qsizetype to = std::min(index.LineEnd(line), body.to);
    value = QByteArrayView(FLines.at(line)).sliced(from - index.LineStart(line), to - from);
    return true;
}

QString TNewInifile::ReadString(const QString &section, const QString &key, const QString &def) const
{
    QByteArrayView value;
    if (!FindValue(section, key, value))
        return def;
    return QString::fromUtf8(value);
}

// TryStrToInt over bytes. The stored UTF-8 can be taken as it is: the rule accepts ASCII only, and
// any other character fails it as bytes just as it does as text.
static bool TryBytesToInt(QByteArrayView s, int &value)
{
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n && s.at(i) == ' ')
        ++i;
    bool negative = false;
    if (i < n && (s.at(i) == '+' || s.at(i) == '-')) {
        negative = s.at(i) == '-';
        ++i;
    }
    int base = 10;
    if (i < n && s.at(i) == '$') {
        base = 16;
        ++i;
    } else if (i < n && (s.at(i) == 'x' || s.at(i) == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && s.at(i) == '0' && (s.at(i + 1) == 'x' || s.at(i + 1) == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= n)
        return false;
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char c = s.at(i);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        magnitude = magnitude * base + digit;
        if (magnitude > std::int64_t(std::numeric_limits<int>::max()) + 1)
            return false;
    }
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    if (signedValue > std::numeric_limits<int>::max() || signedValue < std::numeric_limits<int>::min())
        return false;
    value = static_cast<int>(signedValue);
    return true;
}

bool TNewInifile::TryStrToInt(const QString &text, int &value)
{
    return TryBytesToInt(text.toLatin1(), value);
}

int TNewInifile::ReadInteger(const QString &section, const QString &key, int def) const
{
    // A missing key gives the default, as the default's own text would.
    QByteArrayView text;
    int value = def;
    if (FindValue(section, key, text) && TryBytesToInt(text, value))
        return value;
    return def;
}

// A floating-point number as text: blanks, sign, digits with an optional point, optional exponent.
static bool TryStrToFloat(const QString &text, double &value)
{
    const QString s = text.trimmed();
    if (s.isEmpty() || s != text.trimmed())
        return false;
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok)
        return false;
    value = v;
    return true;
}

bool TNewInifile::ReadBool(const QString &section, const QString &key, bool def) const
{
    // A missing key gives the default, as the default's own text ("-1" or "0") would.
    QByteArrayView stored;
    if (!FindValue(section, key, stored))
        return def;
    int asInt = 0;
    if (TryBytesToInt(stored, asInt))
        return asInt != 0;
    const QString text = QString::fromUtf8(stored);
    double asFloat = 0;
    if (TryStrToFloat(text, asFloat))
        return asFloat != 0;
    if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0)
        return false;
    return def;
}

double TNewInifile::ReadFloat(const QString &section, const QString &key, double def) const
{
    const QLocale locale;
    const QString text = ReadString(section, key, locale.toString(def));
    bool ok = false;
    const double v = locale.toDouble(text, &ok);
    return ok ? v : def;
}

void TNewInifile::WriteString(const QString &section, const QString &key, const QString &value)
{
    // A line break would split the stored line in two: the value could not be read back and the
    // key's line would no longer be where the lookup counts it.
    if (HoldsLineBreak(section) || HoldsLineBreak(key) || HoldsLineBreak(value))
        throw EFCreateError(FFileName, QCoreApplication::translate("TNewInifile", "The value of \"%1\" holds a line break.").arg(key));
    const QByteArray line = key.toUtf8() + "=" + value.toUtf8();
    const IniLineIndex &index = Index();
    const IniLineIndex::Body body = index.FindSection(section);
    if (body.from < 0) {
        FLines.append("[" + section.toUtf8() + "]");
        FLines.append(line);
        LinesChanged();
        return;
    }
    // The header holds no line break, so it ends on the line where its body starts.
    const int h = body.first;
    const qsizetype at = index.FindKey(body, key);
    const int keyLine = at < 0 ? -1 : index.LineAt(body, at - 1);
    if (keyLine == -1) {
        FLines.insert(h + 1, line);
        LinesChanged();
        return;
    }
    // The key sits on the header's own line: keep the header, replace what follows it.
    const QByteArray text = keyLine == h ? FLines.at(h).left(body.from - index.LineStart(h)) + line : line;
    if (text == FLines.at(keyLine))
        return;
    // A value written over one of its length keeps every line where it was: the index takes the
    // new text as it stands rather than being built again.
    const bool indexKept = FIndex->ReplaceLine(keyLine, text);
    FLines[keyLine] = text;
    if (!indexKept)
        LinesChanged();
}

void TNewInifile::WriteInteger(const QString &section, const QString &key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TNewInifile::WriteBool(const QString &section, const QString &key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Why the file could not be saved, as an errno value; 0 when nothing stands in the way. A folder
// that does not exist is left to the save itself, which names it.
static int SaveRefusal(const QString &name)
{
    const QByteArray local = QFile::encodeName(name);
    struct stat st {};
    if (::stat(local.constData(), &st) == 0) {
        if (::access(local.constData(), W_OK) != 0)
            return errno;
        // The owner's write bit decides, also for root, who could write any file.
        if ((st.st_mode & S_IWUSR) == 0)
            return EACCES;
    }
    // The new content is written beside the file and renamed onto it, so the folder takes a write too.
    const QString folder = QFileInfo(name).absolutePath();
    if (!QFileInfo(folder).isDir() || FolderIsWritable(folder))
        return 0;
    return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) != 0 ? errno : EACCES;
}

bool TNewInifile::CanSave(const QString &fileName)
{
    return SaveRefusal(fileName) == 0 && QFileInfo(QFileInfo(fileName).absolutePath()).isDir();
}

void TNewInifile::SaveAndFree(TNewInifile *ini)
{
    if (!ini)
        return;
    std::unique_ptr<TNewInifile> owned(ini);
    const QString &name = owned->FFileName;
    if (const int refusal = SaveRefusal(name))
        throw EFCreateError(name, qt_error_string(refusal));
    struct stat old {};
    const bool exists = ::stat(QFile::encodeName(name).constData(), &old) == 0;

    QByteArray content;
    for (const QByteArray &line : owned->FLines) {
        content += line;
        content += "\r\n";
    }
    // Written beside the file and renamed onto it, so the old content stays until the new is whole.
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(name, file.errorString());
    // Flushed here because commit() does not report a failed final flush (a full disk would
    // then replace the file with a truncated copy).
    const bool written = file.write(content) == content.size() && file.flush();
    const QString reason = file.errorString();
    // The new file replaces the old one, so it takes over the old one's owner; QSaveFile has
    // already given it the old one's permissions.
    if (written && exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        && ::fchown(file.handle(), old.st_uid, old.st_gid) != 0) {
        // Only root may give a file away; anyone else keeps the file as their own.
    }
    if (!written) {
        file.cancelWriting();
        throw EFCreateError(name, reason);
    }
    if (!file.commit())
        throw EFCreateError(name, file.errorString());
}
