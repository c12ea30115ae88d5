#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// What the command line of tessivo-cli asks for.
struct CliOptions
{
    enum class Action
    {
        Convert,
        ListProfiles,
        ListParameters, // of the profile named in profile
        Help,
        Version
    };

    Action action = Action::Convert;
    QString profile;
    QString outputFolder; // empty: the window's default output folder
    int jobs = 1;         // transcoders at once
    bool rename = false;  // keep an existing output, the new one gets "_" + its position
    QString start;        // time text for every input; empty: from the beginning
    QString end;          // time text for every input; empty: to the end
    bool keepDate = false; // each output gets its input's modification time
    bool quiet = false;    // errors only
    bool verbose = false;  // also the transcoder's own lines
    bool json = false;     // events as JSON lines for scripts
    QStringList inputs;   // files, folders, or a ".tmp" list file first
    // Choices of the profile's parameters, in the order given: (name, caption, value or text).
    QList<QPair<QString, QString>> settings;

    // Reads the arguments (without the program's name). "--opt value" and "--opt=value" both
    // work; "--" ends the options. Returns an empty text, or what is wrong with the usage.
    QString parse(const QStringList &arguments);

    static constexpr int MaxJobs = 64;
    static QString usageText();
};
