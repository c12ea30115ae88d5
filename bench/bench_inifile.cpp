// INI benchmark.
//  profile N [ROUNDS]      a profile of N parameters, shaped like the shipped ones, loaded ROUNDS
//                          times (default 5) as the command-line tool loads a profile: the panel's
//                          first values, the transcoder arguments, the write-back. Prints each
//                          load and the median, by the wall clock and in processor time.
//                          Goal: 8,000 parameters in under 100 ms.
//  save N [changed]        the same profile saved once as the profile editor saves it: each
//                          parameter read, then its choice written back where it stands; with
//                          "changed", every pick list's choice moved on to the next one first.
//                          Goal: 8,000 parameters in under 1 s.
//  preferences ROUNDS      a Preferences.ini of 20 keys ("Main" and "Default"), opened and read
//                          key by key with the program's typed reads ROUNDS times; prints the time
//                          a round. Meant for whole-process comparisons between two builds.
// The files are written to a temporary folder that goes at the end.

#include "cli/CliProfile.h"
#include "platform/TessivoError.h"
#include "profiles/ProfileFile.h"
#include "storage/TNewInifile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

constexpr double ProfileGoalMs = 100.0;
constexpr int ProfileGoalParameters = 8000;
constexpr double SaveGoalMs = 1000.0;

bool WriteFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Pick lists in all three groups and every few a free text, with the keys in the shipped order.
QByteArray ProfileText(int parameters)
{
    QByteArray text = "[Main]\r\nType=mp4\r\nPara=" + QByteArray::number(parameters) + "\r\n";
    for (int i = 0; i < parameters; ++i)
        text += QByteArray::number(i) + "=Parameter " + QByteArray::number(i) + "\r\n";
    for (int i = 0; i < parameters; ++i) {
        const QByteArray n = QByteArray::number(i);
        const bool list = i % 5 != 4;
        text += "[Parameter " + n + "]\r\nSort=" + QByteArray::number(i % 3 + 1) + "\r\nList=" + (list ? "1" : "0")
                + "\r\nReadOnly=0\r\ncmd=-opt" + n + "\r\n";
        if (list)
            text += "Caption=Low,Medium,High,\r\nValue=" + n + "a," + n + "b," + n + "c,\r\nIndex=" + QByteArray::number(i % 3)
                    + "\r\n";
        else
            text += "Caption=text " + n + "\r\nValue=text " + n + "\r\n";
    }
    return text;
}

// Ten keys in each of the two sections, as the program writes them.
QByteArray PreferencesText()
{
    QByteArray text;
    for (const char *section : {"Main", "Default"})
        text += QByteArray("[") + section + "]\r\nKeep Task List=1\r\nSimultaneous=2\r\nOverwrite=1\r\nAuto Turn Off=0\r\n"
                "Auto Exit=0\r\nAuto Open Dir=1\r\nSyn Mode=0\r\nOutput Path=/home/user/Videos/converted/\r\n"
                "Profile=3\r\nVersion=2.5\r\n";
    return text;
}

// The processor time of this process, which a busy machine does not stretch as it does the wall clock.
double CpuMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

int BenchProfile(const QString &folder, int parameters, int rounds)
{
    const QString path = folder + QStringLiteral("/Bench.apf");
    const QByteArray text = ProfileText(parameters);
    if (!WriteFile(path, text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    std::printf("profile of %d parameters (%lld bytes), loaded as the command-line tool loads it:\n", parameters,
                static_cast<long long>(text.size()));
    std::vector<double> times;
    std::vector<double> cpuTimes;
    for (int round = 1; round <= rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = CpuMs();
        const CliProfile profile = CliProfile::LoadFile(path);
        cpuTimes.push_back(CpuMs() - cpuStart);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (profile.arguments.isEmpty()) {
            std::fprintf(stderr, "the profile gave no arguments\n");
            return 1;
        }
        std::printf("  load %-4d %10.1f ms  (processor %.1f ms)\n", round, times.back(), cpuTimes.back());
        std::fflush(stdout);
    }
    const double median = Median(times);
    const double cpuMedian = Median(cpuTimes);
    std::printf("  median    %10.1f ms  (processor %.1f ms)\n", median, cpuMedian);
    // On a busy machine the wall clock also counts the time other programs had the processor.
    if (parameters == ProfileGoalParameters)
        std::printf("  goal: under %.0f ms: %s by the wall clock, %s in processor time\n", ProfileGoalMs,
                    median < ProfileGoalMs ? "met" : "missed", cpuMedian < ProfileGoalMs ? "met" : "missed");
    return 0;
}

// The profile editor's save with every row as the profile shows it: a write a parameter, each
// after the reads of its parameter, as the editor does them.
int BenchSave(const QString &folder, int parameters, bool changed)
{
    const QString path = folder + QStringLiteral("/Bench.apf");
    if (!WriteFile(path, ProfileText(parameters))) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuMs();
    auto ini = std::make_unique<TNewInifile>(path);
    const int count = ProfileParameterCount(*ini);
    ProfileGroup group = ProfileGroup::Advanced;
    for (int i = 0; i < count; ++i) {
        const ProfileParameter p = ReadProfileParameter(*ini, i, group);
        group = p.group;
        if (p.isList) {
            ini->WriteInteger(p.name, QStringLiteral("Index"), changed ? (p.index + 1) % 3 : p.index);
        } else {
            ini->WriteString(p.name, QStringLiteral("Caption"), p.caption);
            ini->WriteString(p.name, QStringLiteral("Value"), p.caption);
        }
    }
    TNewInifile::SaveAndFree(ini.release());
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    const double cpuMs = CpuMs() - cpuStart;
    std::printf("profile of %d parameters saved as the profile editor saves it%s: %.1f ms (processor %.1f ms)\n",
                parameters, changed ? ", every choice changed" : "", ms, cpuMs);
    if (parameters == ProfileGoalParameters)
        std::printf("  goal: under %.0f ms: %s by the wall clock, %s in processor time\n", SaveGoalMs,
                    ms < SaveGoalMs ? "met" : "missed", cpuMs < SaveGoalMs ? "met" : "missed");
    return 0;
}

int BenchPreferences(const QString &folder, int rounds)
{
    const QString path = folder + QStringLiteral("/Preferences.ini");
    if (!WriteFile(path, PreferencesText())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    long long sum = 0;
    QElapsedTimer timer;
    timer.start();
    for (int round = 0; round < rounds; ++round) {
        const TNewInifile ini(path);
        for (const QString &section : {QStringLiteral("Main"), QStringLiteral("Default")}) {
            sum += ini.ReadString(section, QStringLiteral("Version"), QString()).size();
            sum += ini.ReadString(section, QStringLiteral("Output Path"), QString()).size();
            sum += ini.ReadInteger(section, QStringLiteral("Profile"), 0);
            sum += ini.ReadInteger(section, QStringLiteral("Syn Mode"), 0);
            sum += ini.ReadBool(section, QStringLiteral("Auto Open Dir"), true);
            sum += ini.ReadBool(section, QStringLiteral("Auto Exit"), false);
            sum += ini.ReadBool(section, QStringLiteral("Auto Turn Off"), false);
            sum += ini.ReadBool(section, QStringLiteral("Overwrite"), true);
            sum += ini.ReadInteger(section, QStringLiteral("Simultaneous"), 1);
            sum += ini.ReadBool(section, QStringLiteral("Keep Task List"), false);
        }
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    std::printf("Preferences.ini of 20 keys, opened and read %d times: %.2f us a round (check %lld)\n", rounds,
                ms * 1000.0 / rounds, sum);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    bool ok = false;
    const int count = args.value(2).toInt(&ok);
    const bool changed = mode == QLatin1String("save") && args.value(3) == QLatin1String("changed");
    if ((mode != QLatin1String("profile") && mode != QLatin1String("save") && mode != QLatin1String("preferences"))
        || !ok || count < 1 || (mode == QLatin1String("save") && args.size() > 3 && !changed)) {
        std::fprintf(stderr, "usage: bench_inifile profile PARAMETERS [ROUNDS]\n"
                             "       bench_inifile save PARAMETERS [changed]\n"
                             "       bench_inifile preferences ROUNDS\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    try {
        if (mode == QLatin1String("profile"))
            return BenchProfile(folder.path(), count, args.size() > 3 ? std::max(1, args.value(3).toInt()) : 5);
        if (mode == QLatin1String("save"))
            return BenchSave(folder.path(), count, changed);
        return BenchPreferences(folder.path(), count);
    } catch (const TessivoError &error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 1;
    }
}
