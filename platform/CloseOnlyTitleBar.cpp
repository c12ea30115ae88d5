#include "platform/CloseOnlyTitleBar.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#if defined(TESSIVO_HAVE_XCB) && QT_CONFIG(xcb)
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#define TESSIVO_READS_X11 1
#endif

namespace {

// Qt's X11 plugin reads this window property whenever it writes _NET_WM_WINDOW_TYPE; the types
// it names go first, then the one Qt derives from the window flags (a dialog here).
const char WindowTypeProperty[] = "_q_xcb_wm_window_type";
constexpr int ToolbarWindowType = 0x8;

// Whether this window manager keeps minimise on a fixed dialog unless it names a toolbar type.
bool NeedsToolbarType(const QString &windowManager)
{
    return windowManager == QLatin1String("Openbox");
}

#ifdef TESSIVO_READS_X11
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};

xcb_atom_t InternAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, uint16_t(qstrlen(name)), name);
    std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

QByteArray ReadProperty(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type)
{
    if (property == XCB_ATOM_NONE || type == XCB_ATOM_NONE)
        return {};
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, 0, window, property, type, 0, 1024);
    std::unique_ptr<xcb_get_property_reply_t, FreeReply> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply || reply->type != type)
        return {};
    return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

// The window a property of type WINDOW names, or none.
xcb_window_t ReadWindow(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property)
{
    const QByteArray value = ReadProperty(connection, window, property, XCB_ATOM_WINDOW);
    if (value.size() < int(sizeof(xcb_window_t)))
        return XCB_WINDOW_NONE;
    xcb_window_t named = XCB_WINDOW_NONE;
    std::memcpy(&named, value.constData(), sizeof named);
    return named;
}
#endif

} // namespace

CloseOnlyTitleBar::CloseOnlyTitleBar(QWidget *dialog)
    : QObject(dialog)
{
    dialog->installEventFilter(this);
}

void CloseOnlyTitleBar::Install(QWidget *dialog)
{
    new CloseOnlyTitleBar(dialog);
}

QString CloseOnlyTitleBar::WindowManagerName()
{
#ifdef TESSIVO_READS_X11
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return {};
    xcb_connection_t *connection = x11->connection();
    // One connection for the program's life: the atoms are asked for once.
    static const xcb_atom_t check = InternAtom(connection, "_NET_SUPPORTING_WM_CHECK");
    static const xcb_atom_t name = InternAtom(connection, "_NET_WM_NAME");
    static const xcb_atom_t utf8 = InternAtom(connection, "UTF8_STRING");
    for (auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection)); roots.rem; xcb_screen_next(&roots)) {
        const xcb_window_t wmWindow = ReadWindow(connection, roots.data->root, check);
        // A window manager that has gone leaves the root's property behind; its own copy on the
        // check window tells a live one.
        if (wmWindow == XCB_WINDOW_NONE || ReadWindow(connection, wmWindow, check) != wmWindow)
            continue;
        return QString::fromUtf8(ReadProperty(connection, wmWindow, name, utf8));
    }
#endif
    return {};
}

bool CloseOnlyTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    // Show arrives after the native window exists and before it is mapped, when the window
    // manager has not read its type yet.
    if (event->type() != QEvent::Show || event->spontaneous())
        return false;
    auto *dialog = qobject_cast<QWidget *>(watched);
    QWindow *window = dialog ? dialog->windowHandle() : nullptr;
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return false;
    const bool toolbarType = NeedsToolbarType(WindowManagerName());
    const QVariant wanted = toolbarType ? QVariant(ToolbarWindowType) : QVariant();
    if (window->property(WindowTypeProperty) != wanted) {
        window->setProperty(WindowTypeProperty, wanted);
        // The plugin rewrites the type only when the flags change. The passing change is to a
        // hint X11 ignores (changing most others would make a new native window), and the window
        // is not mapped yet, so nobody sees it.
        const Qt::WindowFlags flags = window->flags();
        window->setFlags(flags ^ Qt::WindowFullscreenButtonHint);
        window->setFlags(flags);
    }
    // The window manager does not give the keyboard to a new toolbar on its own; asked once the
    // window is mapped, it does for a window of the active application.
    if (toolbarType)
        dialog->activateWindow();
    return false;
}
