/*
 * Application object for suites that link only Qt Core. Every event passes through notify, where
 * an exception leaving a handler is logged with the event type and the receiver's class and name,
 * and then the process aborts.
 */
#include "tests/support/CoreTestApplication.h"

#include <QEvent>
#include <QMetaEnum>

#include <cstdlib>
#include <exception>

namespace {

[[noreturn]] void AbortOnEscapedError(QObject *receiver, QEvent *event, const char *what)
{
    // valueToKey gives null for a type with no name in the enum, such as a user-defined event,
    // which is why the message falls back to "a user".
    const char *type = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    qCritical("An error left the handler of %s event %d for %s \"%s\": %s", type ? type : "a user",
              static_cast<int>(event->type()), receiver->metaObject()->className(), qPrintable(receiver->objectName()),
              what);
    // Aborting ends the whole run at the first escaped error instead of letting the event loop go
    // on after it.
    std::abort();
}

} // namespace

CoreTestApplication::CoreTestApplication(int &argc, char **argv)
    : QCoreApplication(argc, argv)
{
    // Code that asks for the application name gets the same name under test.
    setApplicationName(QStringLiteral("Tessivo"));
}

bool CoreTestApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QCoreApplication::notify(receiver, event);
    } catch (const std::exception &e) {
        AbortOnEscapedError(receiver, event, e.what());
    } catch (...) {
        AbortOnEscapedError(receiver, event, "an unknown error");
    }
}
