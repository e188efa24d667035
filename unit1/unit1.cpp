// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "unit1.h"

#include "lookalikefonts.h"
#include "ui_unit1.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QScreen>
#include <QThreadPool>

#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

TForm1 *Form1 = nullptr;

namespace {

// A step far larger than any screen: no drag of the border reaches the next size.
constexpr QSize UnreachableSizeStep(4000, 4000);

template <typename Reply>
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
        const std::span states(static_cast<const xcb_atom_t *>(xcb_get_property_value(reply.get())),
                               reply->value_len);
        const auto has = [&states](xcb_atom_t state) { return std::ranges::find(states, state) != states.end(); };
        return (has(m_atoms[MaximisedVertically]) && has(m_atoms[MaximisedHorizontally])) || has(m_atoms[FullScreen]);
    }

    QWidget &m_window;
    xcb_connection_t *const m_connection;
    const WindowStateAtoms m_atoms;
};

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>())
{
    registerLookAlikeFonts();
    Form1 = this;
    try {
        ui->setupUi(this);
        for (int slot = 1; slot <= quiz::SlotCount; ++slot)
            connect(Image(slot), &PictureSlot::clicked, this, [this, slot] { ImageClick(slot); });
        placeOnDesktop(*this);
        forbidResizingByBorder(*this);
        // The tab row is the only control that takes the keyboard; give it the focus from the start.
        ui->PageControl1->setFocus();
        loadPictures();
    } catch (...) {
        // uic builds each page without a parent and hands it to the page control only once the
        // page is complete, so the page whose picture failed would outlive the window. Pages not
        // reached yet are null: make_unique value-initialises the Ui members.
        for (QWidget *page : {ui->TabSheet1, ui->TabSheet2, ui->TabSheet3, ui->TabSheet4, ui->TabSheet5,
                              ui->TabSheet6, ui->TabSheet7, ui->TabSheet8, ui->TabSheet9, ui->TabSheet10}) {
            if (page && !page->parent())
                delete page;
        }
        Form1 = nullptr;
        throw;
    }
    FormCreate();
}

// Decoding the forty pictures is most of the window's creation, so the slots decode side by side
// on all cores. The threads are joined before the window goes on: none outlives its creation.
// The bitmaps are then kept in the order the form names the slots, so that of two damaged
// pictures the first one is reported.
void TForm1::loadPictures()
{
    QList<PictureSlot *> inFormOrder;
    for (int page = 1; page <= quiz::PageCount; ++page)
        inFormOrder += TabSheet(page)->findChildren<PictureSlot *>(Qt::FindDirectChildrenOnly);
    {
        QThreadPool decoders;
        for (PictureSlot *slot : inFormOrder)
            decoders.start([slot] { slot->decode(); });
    }
    for (PictureSlot *slot : inFormOrder)
        slot->finishLoading();
}

TForm1::~TForm1()
{
    if (Form1 == this)
        Form1 = nullptr;
}

PictureSlot *TForm1::Image(int slot) const
{
    return findChild<PictureSlot *>(QStringLiteral("Image%1").arg(slot));
}

QWidget *TForm1::TabSheet(int page) const
{
    return findChild<QWidget *>(QStringLiteral("TabSheet%1").arg(page));
}

void TForm1::FormCreate()
{
    m_quiz.Score = quiz::StartingGrade;
}

void TForm1::ImageClick(int slot)
{
    recordAnswer(m_quiz, slot);
    const int first = quiz::firstSlotOfPage(quiz::pageOfSlot(slot));
    for (int other = first; other < first + quiz::SlotsPerPage; ++other) {
        if (other != slot)
            Image(other)->hide();
    }
    const AnswerOutcome outcome = QuestionAnswered(m_quiz);
    if (outcome.pageToDisable != 0)
        TabSheet(outcome.pageToDisable)->setEnabled(false);
    if (outcome.grade)
        ui->Label2->setText(QString::number(*outcome.grade));
}

// The window goes to the middle of the whole desktop, all monitors together, computed from its
// client size; the frame then pushes it a little right and down.
void TForm1::placeOnDesktop(QWidget &window)
{
    const QRect desktop = window.screen()->virtualGeometry();
    window.move(desktop.left() + (desktop.width() - window.width()) / 2,
                desktop.top() + (desktop.height() - window.height()) / 2);
}

// Window managers offer maximising only to windows that may grow, so a fixed size is not an
// option. Instead the size may only grow in steps far larger than any screen: dragging the
// border cannot change it, while maximising still works and shows more background. Taking the
// resize function away in the Motif hints is no substitute: Openbox then refuses to maximise and
// Metacity still resizes.
void TForm1::forbidResizingByBorder(QWidget &window)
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
