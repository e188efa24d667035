// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The window's fixed border on Windows (fixedborder_linux.cpp has the one for X11 and Wayland).

#include "unit1.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace {

// A window without a sizing border cannot be maximised by every means Windows offers, and Qt
// also takes the maximise button away from a window of fixed size. So the window keeps its
// sizing border, and the messages that would size it are answered here:
// - the border and its corners tell Windows they are a plain border, so that the pointer shows
//   no sizing arrows over them and a drag does nothing;
// - "Size" from the window menu (Alt+Space) is ignored;
// - any other change of size while the window is neither maximised nor minimised (Aero Snap's
//   half screens, or a window manager under Wine that sizes the window on its own) is turned
//   back into the window's own size.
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
        case WM_WINDOWPOSCHANGING: {
            auto *position = reinterpret_cast<WINDOWPOS *>(msg->lParam);
            if ((position->flags & SWP_NOSIZE) || IsZoomed(msg->hwnd) || IsIconic(msg->hwnd))
                return false;
            const SIZE size = frameSize(msg->hwnd);
            position->cx = size.cx;
            position->cy = size.cy;
            return false;
        }
        default:
            return false;
        }
    }

private:
    // The size of the whole window, frame included, around the client area of the quiz's size
    // at the window's present scale.
    SIZE frameSize(HWND window) const
    {
        const qreal scale = m_window.devicePixelRatioF();
        RECT frame{0, 0, LONG(qRound(m_clientSize.width() * scale)), LONG(qRound(m_clientSize.height() * scale))};
        AdjustWindowRectExForDpi(&frame, DWORD(GetWindowLongPtrW(window, GWL_STYLE)), FALSE,
                                 DWORD(GetWindowLongPtrW(window, GWL_EXSTYLE)), GetDpiForWindow(window));
        return {frame.right - frame.left, frame.bottom - frame.top};
    }

    QWidget &m_window;
    const QSize m_clientSize;
};

} // namespace

void TForm1::forbidResizingByBorder(QWidget &window)
{
    window.winId();
    new FixedBorder(window);
}
