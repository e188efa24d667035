// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictureslot.h"

#include "picture.h"
#include "pictureloading.h"
#include "resourcedata.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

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
