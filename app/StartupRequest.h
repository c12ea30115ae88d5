#pragma once

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QStringList>

// What a start of the window program is asked for, decided from its command line and its
// environment before the application object exists (that object ends the program with an abort
// where there is no display): the window, or an answer printed in its place.
class StartupRequest
{
    Q_DECLARE_TR_FUNCTIONS(StartupRequest)

public:
    enum class Kind { Window, Help, Version, NoDisplay };

    // arguments: the command line without the program's name.
    static StartupRequest From(const QStringList &arguments, const QProcessEnvironment &environment);

    Kind kind() const { return FKind; }
    // The answer printed in place of the window, ending with a line break; empty for the window.
    QString Text() const;
    // Help and version go to standard output and end the program with 0; a missing display is
    // an error, on standard error, with 1.
    bool IsError() const { return FKind == Kind::NoDisplay; }
    int ExitStatus() const { return IsError() ? 1 : 0; }

    // The window's inputs among the arguments: a first "--" only says that the rest are inputs
    // even where they look like options.
    static QStringList Inputs(const QStringList &arguments);

private:
    // Whether Qt finds a display for the platform it would load, as far as the environment tells.
    static bool HasDisplay(const QStringList &arguments, const QProcessEnvironment &environment);

    Kind FKind = Kind::Window;
};
