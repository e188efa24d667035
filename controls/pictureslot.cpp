// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictureslot.h"

#include "picture.h"
#include "pictureloading.h"
#include "resourcedata.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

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
PictureTaps::PictureTaps(QWidget *window) : QObject(window), m_window(window)
{
    window->setAttribute(Qt::WA_AcceptTouchEvents);
    window->installEventFilter(this);
}

bool PictureTaps::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return false;
    switch (event->type()) {
    case QEvent::TouchBegin: {
        // Of several fingers put down at once, the first counts, as in Qt's mouse events.
        const QEventPoint &finger = static_cast<QTouchEvent *>(event)->points().first();
        m_slot = qobject_cast<PictureSlot *>(
            m_window->childAt(m_window->mapFromGlobal(finger.globalPosition()).toPoint()));
        if (!m_slot || !m_slot->isEnabled()) {
            // Not on a slot that answers: Qt makes mouse events of it for the control it is on.
            m_slot = nullptr;
            m_touchId.reset();
            event->ignore();
            return true;
        }
        m_touchId = finger.id();
        event->accept();
        return true;
    }
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        for (const QEventPoint &point : static_cast<QTouchEvent *>(event)->points()) {
            if (point.id() != m_touchId || point.state() != QEventPoint::State::Released)
                continue;
            const QPointer<PictureSlot> slot = std::exchange(m_slot, nullptr);
            m_touchId.reset();
            if (slot && slot->isEnabled()
                && slot->rect().contains(slot->mapFromGlobal(point.globalPosition()).toPoint()))
                emit slot->clicked();
        }
        event->accept();
        return true;
    case QEvent::TouchCancel:
        m_slot = nullptr;
        m_touchId.reset();
        event->accept();
        return true;
    default:
        return false;
    }
}
