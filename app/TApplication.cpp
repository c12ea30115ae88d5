#include "app/TApplication.h"

#include "TessivoVersion.h"

#include <QEvent>
#include <QFont>
#include <QMetaEnum>
#include <QtGlobal>

#include <cstdlib>
#include <exception>

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tessivo"));
    setApplicationVersion(QStringLiteral(TESSIVO_VERSION));
    // Lets the desktop match the windows to the installed menu entry.
    setDesktopFileName(QStringLiteral("io.github.tessivo.Tessivo"));
    // The windows are laid out for these faces; where they are missing, metric-compatible or
    // narrow faces keep the texts inside their places.
    QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Condensed")});
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

namespace {

void ReportEscapedError(QObject *receiver, QEvent *event, const char *what)
{
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    qCritical("An error left the handler of %s event %d for %s \"%s\": %s", type ? type : "a user",
              static_cast<int>(event->type()), receiver->metaObject()->className(),
              qPrintable(receiver->objectName()), what);
#ifndef NDEBUG
    std::abort();
#endif
}

} // namespace

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        ReportEscapedError(receiver, event, e.what());
    } catch (...) {
        ReportEscapedError(receiver, event, "an unknown error");
    }
    return false;
}
