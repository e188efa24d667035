// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's fixed border on X11 and Wayland (windowframe_windows.cpp has the one for Windows).

#include "windowframe.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

namespace {

// X11 keeps positions in 16 bits, signed: no screen is wider or taller than 32,767 px, whatever
// number of monitors stand side by side, so no drag of the border adds a whole step of that much.
// Qt keeps the step in a short: it can hold no more.
constexpr QSize UnreachableSizeStep(32767, 32767);

template<typename Reply>
using XcbReply = std::unique_ptr<Reply, decltype(&std::free)>;

// The window manager's state names that matter here.
enum WindowStateAtom { State, MaximisedVertically, MaximisedHorizontally, FullScreen, WindowStateAtomCount };
using WindowStateAtoms = std::array<xcb_atom_t, WindowStateAtomCount>;

WindowStateAtoms internWindowStateAtoms(xcb_connection_t *connection)
{
    constexpr std::array<std::string_view, WindowStateAtomCount> names{
        "_NET_WM_STATE", "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"};
    // Every request goes out before the first answer is awaited: one round trip, not four.
    std::array<xcb_intern_atom_cookie_t, WindowStateAtomCount> cookies;
    for (std::size_t i = 0; i < names.size(); ++i)
        cookies[i] = xcb_intern_atom(connection, false, names[i].size(), names[i].data());
    WindowStateAtoms atoms;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr),
                                                      &std::free);
        atoms[i] = reply ? reply->atom : XCB_ATOM_NONE;
    }
    return atoms;
}

// Some window managers (IceWM by default) keep to the size steps even when maximising, which
// leaves a maximised window at its own size in the corner of the screen. So the steps hold only
// while the window manager's _NET_WM_STATE says the window is neither maximised nor full screen.
// The property is watched directly: Qt's window state misses a change that deletes it, and that
// is how Fluxbox restores a window, whether by its button or by a drag of the maximised frame.
class SizeStepsWhileNormal final : public QObject, public QAbstractNativeEventFilter {
public:
    SizeStepsWhileNormal(QWidget &window, xcb_connection_t *connection)
        : QObject(&window), m_window(window), m_connection(connection), m_atoms(internWindowStateAtoms(connection))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & ~0x80) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (change->window != xcb_window_t(m_window.winId()) || change->atom != m_atoms[State])
            return false;
        const bool fills = change->state != XCB_PROPERTY_DELETE && fillsScreen();
        m_window.setSizeIncrement(fills ? QSize() : UnreachableSizeStep);
        return false;
    }

private:
    // Whether the window manager has the window maximised both ways or full screen.
    bool fillsScreen() const
    {
        const auto cookie = xcb_get_property(m_connection, false, xcb_window_t(m_window.winId()), m_atoms[State],
                                             XCB_ATOM_ATOM, 0, 64);
        const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr),
                                                       &std::free);
        if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32)
            return false;
        const std::span states(static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get())), reply->value_len);
        const auto has = [&states](xcb_atom_t state) { return std::ranges::find(states, state) != states.end(); };
        return (has(m_atoms[MaximisedVertically]) && has(m_atoms[MaximisedHorizontally])) || has(m_atoms[FullScreen]);
    }

    QWidget &m_window;
    xcb_connection_t *const m_connection;
    const WindowStateAtoms m_atoms;
};

} // namespace

// Window managers offer maximising only to windows that may grow, so a fixed size is not an
// option. Instead the size may only grow in steps far larger than any screen: dragging the
// border cannot change it, while maximising still works and shows more background. Taking the
// resize function away in the Motif hints is no substitute: Openbox then refuses to maximise and
// Metacity still resizes.
void forbidResizingByBorder(QWidget &window)
{
    // A Wayland compositor knows no size steps and may resize any window that has no maximum
    // size; there the window keeps its size, at the cost of maximising.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        window.setFixedSize(window.size());
        return;
    }
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    window.winId();
    window.setBaseSize(window.size());
    window.setSizeIncrement(UnreachableSizeStep);
    if (auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>())
        new SizeStepsWhileNormal(window, x11->connection());
}
