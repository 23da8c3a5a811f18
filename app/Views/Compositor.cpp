// SPDX-License-Identifier: MIT
#include "Compositor.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Chimora::Compositor {
namespace {

// OffersBlurBehind looks for this property on the root window, and SetBlurBehind sets it on a
// window.
constexpr char BlurBehindRegion[] = "_KDE_NET_WM_BLUR_BEHIND_REGION";

// The xcb library allocates its replies with malloc, so a Reply releases them with free when it
// goes out of scope.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T> using Reply = std::unique_ptr<T, FreeReply>;

xcb_connection_t* X11Connection()
{
    // Null without an application or when Qt does not run on X11, so each function below returns
    // early.
    auto* application = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return application ? application->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, const QByteArray& name, bool onlyIfExists)
{
    // Sends the request and waits for the answer. With onlyIfExists, an unknown name gives
    // XCB_ATOM_NONE instead of being created. A failed request gives no reply, and also NONE.
    const Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, onlyIfExists, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The display's default screen, the one Qt opens its windows on.
int ScreenNumber()
{
    int screen = 0;
    char* host = nullptr;
    int display = 0;
    // A null name makes xcb read DISPLAY, so ":0.1" gives screen 1. If parsing fails, the screen
    // falls back to 0.
    if (xcb_parse_display(nullptr, &host, &display, &screen) == 0)
        screen = 0;
    // xcb_parse_display allocates the host name, and nothing here needs it.
    std::free(host);
    return screen;
}

xcb_window_t Root(xcb_connection_t* connection)
{
    auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // Steps toward the screen's root but never past the last one, so screen 3 on a two-screen
    // display stops at the second.
    for (int skip = ScreenNumber(); skip > 0 && roots.rem > 1; --skip)
        xcb_screen_next(&roots);
    return roots.rem > 0 ? roots.data->root : xcb_window_t(XCB_WINDOW_NONE);
}

} // namespace

bool IsRunning()
{
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return true;
    auto* connection = X11Connection();
    if (!connection)
        return false;
    // On screen 0 this names _NET_WM_CM_S0. The atom is created if absent, since the owner query
    // needs one.
    const xcb_atom_t selection = Atom(connection, "_NET_WM_CM_S" + QByteArray::number(ScreenNumber()), false);
    if (selection == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr));
    return owner && owner->owner != XCB_WINDOW_NONE;
}

bool OffersBlurBehind()
{
    auto* connection = X11Connection();
    if (!connection)
        return false;
    // A name the server has never heard of cannot be on the root window, and asking does not
    // create it.
    const xcb_atom_t blur = Atom(connection, BlurBehindRegion, true);
    if (blur == XCB_ATOM_NONE)
        return false;
    const Reply<xcb_list_properties_reply_t> listed(
        xcb_list_properties_reply(connection, xcb_list_properties(connection, Root(connection)), nullptr));
    if (!listed)
        return false;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(listed.get());
    for (int i = 0, n = xcb_list_properties_atoms_length(listed.get()); i < n; ++i)
        if (atoms[i] == blur)
            return true;
    return false;
}

void SetBlurBehind(QWindow& window, bool on)
{
    auto* connection = X11Connection();
    if (!connection)
        return;
    // Here the atom is created if needed, because setting the property requires it.
    const xcb_atom_t blur = Atom(connection, BlurBehindRegion, false);
    if (blur == XCB_ATOM_NONE)
        return;
    // winId creates the native window if it does not exist yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    // An empty region stands for the whole window.
    if (on)
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, blur, XCB_ATOM_CARDINAL, 32, 0, nullptr);
    else
        xcb_delete_property(connection, id, blur);
    // xcb buffers requests, and nothing here waits for a reply, so the flush is what sends them.
    xcb_flush(connection);
}

} // namespace Chimora::Compositor
