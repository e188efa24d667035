// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictureslot.h"

#include "picture.h"
#include "pictureloading.h"
#include "resourcedata.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QWindow>

#include <algorithm>
#include <stdexcept>
#include <utility>

PictureSlot::PictureSlot(QWidget *parent) : QWidget(parent) {}

// Out of line, where SharedPicture is complete.
PictureSlot::~PictureSlot() = default;

void PictureSlot::setPicture(const QString &resource)
{
    const auto readPayload = [&resource] {
        // A picture stored uncompressed in the program is read where it lies, not copied.
        QByteArray payload = resourceData(resource);
        if (payload.isNull()) {
            QFile file(resource);
            if (!file.open(QIODevice::ReadOnly))
                throw PictureError("No picture data at " + resource.toStdString());
            payload = file.readAll();
        }
        return payload;
    };
    try {
        // Within a loading, a picture that another slot shows already is neither read nor
        // decoded again.
        PictureLoading *loading = PictureLoading::current();
        m_loading = loading ? loading->picture(resource, readPayload) : std::make_shared<SharedPicture>(readPayload());
    } catch (const PictureError &error) {
        failLoading(error);
    }
    m_picture = resource;
}

void PictureSlot::finishLoading()
{
    if (!m_loading)
        return;
    try {
        m_bitmap = std::exchange(m_loading, nullptr)->bitmap();
    } catch (const PictureError &error) {
        failLoading(error);
    }
    update();
}

void PictureSlot::failLoading(const std::exception &reason) const
{
    throw std::runtime_error(objectName().toStdString() + ".Picture.Data: " + reason.what());
}

void PictureSlot::setStretch(bool stretch)
{
    m_stretch = stretch;
    update();
}

QSize PictureSlot::sizeHint() const
{
    return PictureSize;
}

void PictureSlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // On a scaled screen the bitmap is drawn larger than it is: smooth it rather than repeat its
    // pixels in blocks. At its own size the hint changes nothing.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_stretch)
        painter.drawPixmap(rect(), m_bitmap);
    else
        painter.drawPixmap(0, 0, m_bitmap);
}

// A click is a press and a release of the left button both inside the slot, like a button's.
void PictureSlot::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void PictureSlot::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

// Why the window, not each slot, takes the touches: Qt 6.4 never forgets a cancelled touch. It
// keeps the finger's id bound to the widget that took the touch, so that the next touch with
// that id (touchscreens use their ids again) would end on the old widget, wherever it began.
// Bound to the window, a finger's touch ends where it began. And a touch that no widget takes
// becomes mouse events made by Qt, which ends a cancelled touch with a release of the button
// where the finger last was: a click cannot tell it from the pupil's own.
// Which finger answers is decided from the touches as they reach the window's QWindow, every
// finger in every event: the widgets get them split by the widget under each finger, one event
// per widget in no set order, so that two fingers put down at once would come as two touches
// each of which begins alone.
PictureTaps::PictureTaps(QWidget *window) : QObject(window), m_window(window)
{
    window->setAttribute(Qt::WA_AcceptTouchEvents);
    window->installEventFilter(this);
    // The window's QWindow exists only once the window is shown: its events are watched from
    // the application's.
    qApp->installEventFilter(this);
}

PictureSlot *PictureTaps::slotUnder(const QEventPoint &finger) const
{
    auto *slot = qobject_cast<PictureSlot *>(
        m_window->childAt(m_window->mapFromGlobal(finger.globalPosition()).toPoint()));
    return slot && slot->isEnabled() ? slot : nullptr;
}

void PictureTaps::follow(const QTouchEvent &touch)
{
    for (const QEventPoint &finger : touch.points()) {
        // Of several fingers put down at once, the one on a slot: the order Qt lists them in
        // says nothing of which came first.
        if (finger.state() == QEventPoint::State::Pressed && !m_tapId) {
            if (PictureSlot *slot = slotUnder(finger)) {
                m_tapId = finger.id();
                m_slot = slot;
            }
        } else if (finger.state() == QEventPoint::State::Released && finger.id() == m_tapId) {
            const QPointer<PictureSlot> slot = std::exchange(m_slot, nullptr);
            m_tapId.reset();
            if (slot && slot->isEnabled()
                && slot->rect().contains(slot->mapFromGlobal(finger.globalPosition()).toPoint()))
                emit slot->clicked();
        }
    }
    // No finger is left down once the touch ends, whatever was missed of it.
    if (touch.type() == QEvent::TouchEnd) {
        m_tapId.reset();
        m_slot = nullptr;
    }
}

bool PictureTaps::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd
        && type != QEvent::TouchCancel)
        return false;
    if (watched == m_window->windowHandle()) {
        if (type == QEvent::TouchCancel) {
            m_tapId.reset();
            m_slot = nullptr;
        } else {
            follow(*static_cast<QTouchEvent *>(event));
        }
        // Qt goes on to hand the touches to the widgets.
        return false;
    }
    if (watched != m_window)
        return false;
    // The widgets' share: a touch on a slot is the window's, kept from becoming mouse events;
    // one elsewhere is left to Qt for the control it is on.
    if (type == QEvent::TouchBegin) {
        const QList<QEventPoint> &fingers = static_cast<QTouchEvent *>(event)->points();
        const bool onSlot = std::any_of(fingers.begin(), fingers.end(),
                                        [this](const QEventPoint &finger) { return slotUnder(finger) != nullptr; });
        event->setAccepted(onSlot);
        return true;
    }
    event->accept();
    return true;
}
