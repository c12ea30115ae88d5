/*
 * Reads tessivo-cli's arguments into the CliOptions fields in one pass, then checks how they
 * combine, and holds the usage text. Arguments that do not start with "-", a lone "-", and
 * everything after "--" become inputs. Names in ValueOptions take a value, either after "=" or
 * from the next argument, and the other names are flags. The first malformed argument returns its
 * message at once. After the loop the checks run in a fixed order, so help and version win over
 * every other error.
 */
#include "cli/CliOptions.h"

namespace {

// Options that take a value.
const QStringList ValueOptions = {QStringLiteral("--profile"), QStringLiteral("--output"), QStringLiteral("--jobs"),
                                  QStringLiteral("--start"), QStringLiteral("--end"), QStringLiteral("--set"),
                                  QStringLiteral("--target-size"), QStringLiteral("--list-parameters")};

} // namespace

// Fields are not reset first: inputs and settings are appended to, and any field keeps its earlier
// value until an option sets it.
QString CliOptions::parse(const QStringList &arguments)
{
    // Both are tracked because rename alone cannot tell "--overwrite" from the default; the value
    // follows the last one given, but giving both is an error after the loop.
    bool sawRename = false;
    bool sawOverwrite = false;
    // Set by --profile and by --list-parameters, which both name a profile.
    bool sawProfile = false;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        // Before "--", "-x.mp4" is read as an unknown option; after it, the same word is an input.
        if (optionsEnded || !argument.startsWith(QLatin1Char('-')) || argument == QLatin1String("-")) {
            inputs << argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        QString name = argument;
        QString value;
        bool hasValue = false;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        // Only long options split at "=", and only at the first one: "--set=Quality=High" gives
        // the name "--set" and the value "Quality=High", while "-q=1" stays whole and is an
        // unknown option.
        if (argument.startsWith(QLatin1String("--")) && equals > 0) {
            name = argument.left(equals);
            value = argument.mid(equals + 1);
            hasValue = true;
        }
        if (ValueOptions.contains(name)) {
            if (!hasValue) {
                // A value taken from the next argument is used even if it starts with "-", so
                // "--output -x" names the folder "-x". Advancing i keeps that argument from being
                // read again as an input.
                if (i + 1 >= arguments.size())
                    return QStringLiteral("%1 needs a value").arg(name);
                value = arguments.at(++i);
            }
            if (name == QLatin1String("--profile")) {
                // A later --profile replaces an earlier one. An empty name is accepted here and
                // rejected after the loop.
                profile = value;
                sawProfile = true;
            } else if (name == QLatin1String("--output")) {
                // Empty only by "--output=" or an empty next argument.
                if (value.isEmpty())
                    return QStringLiteral("--output needs a folder");
                outputFolder = value;
            } else if (name == QLatin1String("--jobs")) {
                bool ok = false;
                // toInt fails on "2.5" or "", and the range is 1 to MaxJobs, so "--jobs 0" and
                // "--jobs 65" are rejected.
                jobs = value.toInt(&ok);
                if (!ok || jobs < 1 || jobs > MaxJobs)
                    return QStringLiteral("--jobs takes a whole number from 1 to %1, not \"%2\"").arg(MaxJobs).arg(value);
            } else if (name == QLatin1String("--set")) {
                const qsizetype at = value.indexOf(QLatin1Char('='));
                // Rejects a missing "=" (-1) and an empty name (0): "=High" fails, while
                // "Quality=" passes with an empty choice.
                if (at <= 0)
                    return QStringLiteral("--set takes \"Name=Choice\", not \"%1\"").arg(value);
                // Settings keep the order given, and a repeated name is not merged, so both
                // entries stay.
                settings.append({value.left(at).trimmed(), value.mid(at + 1).trimmed()});
            } else if (name == QLatin1String("--target-size")) {
                // The size text is stored as given; it is not checked here.
                settings.append({QStringLiteral("Target Size"), value.trimmed()});
            } else if (name == QLatin1String("--list-parameters")) {
                // It also sets the profile, so whichever of --profile and --list-parameters comes
                // last names the profile.
                action = Action::ListParameters;
                profile = value;
                sawProfile = true;
            } else if (name == QLatin1String("--start")) {
                start = value;
            } else {
                // Only --end is left in ValueOptions. The time texts are stored unchecked.
                end = value;
            }
            continue;
        }
        // A flag written with a value, such as "--quiet=1", is rejected.
        if (hasValue)
            return QStringLiteral("%1 takes no value").arg(name);
        if (name == QLatin1String("--rename")) {
            rename = true;
            sawRename = true;
        } else if (name == QLatin1String("--overwrite")) {
            rename = false;
            sawOverwrite = true;
        } else if (name == QLatin1String("--keep-date")) {
            keepDate = true;
        } else if (name == QLatin1String("--quiet") || name == QLatin1String("-q")) {
            quiet = true;
        } else if (name == QLatin1String("--verbose") || name == QLatin1String("-v")) {
            verbose = true;
        } else if (name == QLatin1String("--json")) {
            json = true;
        } else if (name == QLatin1String("--list-profiles")) {
            action = Action::ListProfiles;
        } else if (name == QLatin1String("--help") || name == QLatin1String("-h")) {
            action = Action::Help;
        } else if (name == QLatin1String("--version")) {
            action = Action::Version;
        } else {
            // Short flags are not combined, so "-qv" is an unknown option.
            return QStringLiteral("unknown option %1").arg(name);
        }
    }
    // Help and version answer whatever else was given; a listing needs nothing more either.
    if (action == Action::Help || action == Action::Version)
        return {};
    // Checked before the listing actions return, so "--list-profiles --quiet --verbose" is still a
    // usage error.
    if (sawRename && sawOverwrite)
        return QStringLiteral("--rename and --overwrite exclude each other");
    if (quiet && verbose)
        return QStringLiteral("--quiet and --verbose exclude each other");
    if (action == Action::ListProfiles)
        return {};
    // "--list-parameters=" leaves the profile empty and is rejected here.
    if (action == Action::ListParameters)
        return profile.isEmpty() ? QStringLiteral("--list-parameters needs a profile name") : QString();
    // Reached only for a conversion; "--profile=" counts as no profile.
    if (!sawProfile || profile.isEmpty())
        return QStringLiteral("no profile given (--profile NAME; --list-profiles shows the names)");
    // Inputs come only from arguments that are not options, so a conversion needs at least one.
    if (inputs.isEmpty())
        return QStringLiteral("no input files given");
    return {};
}

// The exit statuses listed at the end match CliBatch's constants 0, 1 and 2 and its 128 plus the
// signal's number.
QString CliOptions::usageText()
{
    // Every option has an entry line of its own, starting "  -": the manual page lists the same.
    return QStringLiteral("Usage: tessivo-cli --profile NAME [--output DIR] [--jobs N] [--rename|--overwrite]\n"
                          "                   [--start T] [--end T] [--keep-date] [--set NAME=CHOICE]...\n"
                          "                   [--target-size SIZE] [--quiet|--verbose] [--json] FILE...\n"
                          "       tessivo-cli --list-profiles | --list-parameters NAME | --help | --version\n"
                          "\n"
                          "Converts video and audio files with a Tessivo profile, without a window.\n"
                          "\n"
                          "  --profile NAME   the profile, named as the window lists it (--list-profiles)\n"
                          "  --output DIR     the folder for the converted files (default: the window's\n"
                          "                   default output folder); it must exist\n"
                          "  --jobs N         files converted at the same time (default 1)\n"
                          "  --overwrite      replace an existing output file (the default)\n"
                          "  --rename         keep an existing output file; the new one gets \"_\" and the\n"
                          "                   file's position in the list appended to its name\n"
                          "  --start T        convert every file from this time (HH:MM:SS or HH:MM:SS.f)\n"
                          "  --end T          convert every file up to this time; a time that does not fit a\n"
                          "                   file is not applied to it\n"
                          "  --keep-date      give each output the modification time of its input\n"
                          "  --set NAME=CHOICE\n"
                          "                   choose a parameter of the profile, as the window's panel does:\n"
                          "                   CHOICE is one of its choices (as shown or its value), or any\n"
                          "                   text where the parameter takes one (repeatable), e.g.\n"
                          "                   --set \"Quality=High\" --set \"Loudness=Streaming (-16 LUFS)\"\n"
                          "  --target-size SIZE\n"
                          "                   the same as --set \"Target Size=SIZE\": 25M, 1.5G, 800k (1M is\n"
                          "                   1,000,000 bytes)\n"
                          "  -q, --quiet      print errors only\n"
                          "  -v, --verbose    also print every line the transcoder writes, after the file's\n"
                          "                   position and name, on standard error\n"
                          "  --json           write one JSON object a line for each event on standard output\n"
                          "                   (see the manual page); with --quiet, no progress events\n"
                          "  --list-profiles  print the profile names\n"
                          "  --list-parameters NAME\n"
                          "                   print the profile's parameters and their choices, the current\n"
                          "                   one in brackets\n"
                          "  -h, --help       show this text\n"
                          "  --version        show the version\n"
                          "  --               the arguments after it are inputs, also where they start with \"-\"\n"
                          "\n"
                          "FILE may be a video or audio file, a folder (its video and audio files are taken)\n"
                          "or, as the first argument, a .tmp text file that names the inputs one a line.\n"
                          "An input that cannot be taken is named and passed over.\n"
                          "\n"
                          "Results go to standard output; errors, failed files and progress to standard error.\n"
                          "\n"
                          "Exit status: 0 every file converted, 1 a file failed or an input was passed over,\n"
                          "2 bad usage, 130 stopped by Ctrl+C, 141 the output was closed (as by head).\n");
}
