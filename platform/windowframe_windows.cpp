// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's fixed border on Windows (windowframe_linux.cpp has the one for X11 and Wayland).

#include "windowframe.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWidget>

#include <windows.h>

namespace {

// A window without a sizing border cannot be maximised by every means Windows offers, and Qt
// also takes the maximise button away from a window of fixed size. So the window keeps its
// sizing border, and what would size it is answered here:
// - the border and its corners tell Windows they are a plain border, so that the pointer shows
//   no sizing arrows over them and a drag does nothing;
// - "Size" from the window menu (Alt+Space) is ignored;
// - any other change of size while the window is neither maximised nor minimised (Aero Snap's
//   half screens, or under Wine the X window manager, which sizes the window on its own) is
//   undone as soon as it is made. Undone afterwards rather than refused on the way: Wine does
//   not tell the window manager that a size it asked for was refused.
// Maximising and restoring still work, and maximising fills the work area.
class FixedBorder final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit FixedBorder(QWidget &window) : QObject(&window), m_window(window), m_clientSize(window.size())
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }

    FixedBorder(const FixedBorder &) = delete;
    FixedBorder &operator=(const FixedBorder &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override
    {
        if (eventType != "windows_generic_MSG")
            return false;
        const auto *msg = static_cast<const MSG *>(message);
        if (!m_window.internalWinId() || msg->hwnd != reinterpret_cast<HWND>(m_window.internalWinId()))
            return false;
        switch (msg->message) {
        case WM_NCHITTEST:
            switch (DefWindowProcW(msg->hwnd, msg->message, msg->wParam, msg->lParam)) {
            case HTLEFT:
            case HTRIGHT:
            case HTTOP:
            case HTBOTTOM:
            case HTTOPLEFT:
            case HTTOPRIGHT:
            case HTBOTTOMLEFT:
            case HTBOTTOMRIGHT:
                *result = HTBORDER;
                return true;
            default:
                return false;
            }
        case WM_SYSCOMMAND:
            if ((msg->wParam & 0xFFF0) != SC_SIZE)
                return false;
            *result = 0;
            return true;
        case WM_WINDOWPOSCHANGED: {
            const auto *position = reinterpret_cast<const WINDOWPOS *>(msg->lParam);
            if (!(position->flags & SWP_NOSIZE) && IsWindowVisible(msg->hwnd) && !IsZoomed(msg->hwnd)
                && !IsIconic(msg->hwnd) && !hasOwnSize(msg->hwnd))
                QMetaObject::invokeMethod(this, &FixedBorder::restoreSize, Qt::QueuedConnection);
            return false;
        }
        default:
            return false;
        }
    }

private:
    // Whether the client area has the quiz's size at the window's present scale.
    bool hasOwnSize(HWND window) const
    {
        RECT client;
        if (!GetClientRect(window, &client))
            return true;
        const QSize own = (QSizeF(m_clientSize) * m_window.devicePixelRatioF()).toSize();
        return client.right - client.left == own.width() && client.bottom - client.top == own.height();
    }

    void restoreSize()
    {
        if (!(m_window.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
            m_window.resize(m_clientSize);
    }

    QWidget &m_window;
    const QSize m_clientSize;
};

} // namespace

void forbidResizingByBorder(QWidget &window)
{
    window.winId();
    new FixedBorder(window);
}
