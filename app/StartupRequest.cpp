#include "app/StartupRequest.h"

#include "TessivoVersion.h"

namespace {

const QString EndOfOptions = QStringLiteral("--");

// The value after a Qt option such as "-platform NAME" (also written "--platform NAME"); the
// last one given counts, as in Qt.
bool QtOptionValue(const QStringList &arguments, const QString &name, QString &value)
{
    bool found = false;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1Char('-') + name || argument == QStringLiteral("--") + name) {
            value = arguments.at(i + 1);
            found = true;
        }
    }
    return found;
}

} // namespace

StartupRequest StartupRequest::From(const QStringList &arguments, const QProcessEnvironment &environment)
{
    StartupRequest request;
    for (const QString &argument : arguments) {
        if (argument == EndOfOptions)
            break;
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            request.FKind = Kind::Help;
            return request;
        }
        if (argument == QLatin1String("--version"))
            request.FKind = Kind::Version;
    }
    if (request.FKind == Kind::Window && !HasDisplay(arguments, environment))
        request.FKind = Kind::NoDisplay;
    return request;
}

bool StartupRequest::HasDisplay(const QStringList &arguments, const QProcessEnvironment &environment)
{
    QString x11Display = environment.value(QStringLiteral("DISPLAY"));
    QtOptionValue(arguments, QStringLiteral("display"), x11Display);
    const bool x11 = !x11Display.isEmpty();
    const bool wayland = !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty();
    QString platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM"));
    QtOptionValue(arguments, QStringLiteral("platform"), platforms);
    // Qt's own choice on this system: X11, or Wayland in a Wayland session.
    if (platforms.trimmed().isEmpty())
        return x11 || wayland;
    // Qt tries the platforms of the list in turn; "name:options" gives a platform its options.
    for (const QString &entry : platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString name = entry.section(QLatin1Char(':'), 0, 0).trimmed();
        if (name == QLatin1String("xcb")) {
            if (x11)
                return true;
        } else if (name.startsWith(QLatin1String("wayland"))) {
            if (wayland)
                return true;
        } else {
            // offscreen, minimal, a frame buffer or VNC: none needs a display server. A name
            // Qt does not know is for Qt to report.
            return true;
        }
    }
    return false;
}

QStringList StartupRequest::Inputs(const QStringList &arguments)
{
    QStringList inputs = arguments;
    inputs.removeOne(EndOfOptions);
    return inputs;
}

QString StartupRequest::Text() const
{
    switch (FKind) {
    case Kind::Window:
        break;
    case Kind::Help:
        return tr("Usage: tessivo [FILE | FOLDER]...\n"
                  "       tessivo LIST.tmp\n"
                  "       tessivo --help | --version\n"
                  "\n"
                  "Opens the Tessivo window with the inputs as tasks: video files as they are,\n"
                  "the video files directly in a folder, or the files a .tmp text file names one\n"
                  "a line. Where Tessivo is open already in this session, its window takes them.\n"
                  "\n"
                  "  -h, --help   show this text\n"
                  "  --version    show the version\n"
                  "  --           the arguments after it are inputs, also where they start with \"-\"\n"
                  "\n"
                  "The window needs a graphical session. tessivo-cli converts without one\n"
                  "(tessivo-cli --help).\n");
    case Kind::Version:
        return QStringLiteral("tessivo %1\n").arg(QStringLiteral(TESSIVO_VERSION));
    case Kind::NoDisplay:
        return tr("tessivo: no display found: the window needs a graphical session; tessivo-cli converts "
                  "without one (tessivo-cli --help).\n");
    }
    return {};
}
