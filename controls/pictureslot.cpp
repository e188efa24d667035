// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictureslot.h"

#include "picture.h"
#include "picturedecoding.h"
#include "resourcedata.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

#include <stdexcept>
#include <utility>

PictureSlot::PictureSlot(QWidget *parent) : QWidget(parent) {}

void PictureSlot::setPicture(const QString &resource)
{
    waitForOwnDecode();
    // A picture stored uncompressed in the program is read where it lies, not copied.
    m_payload = resourceData(resource);
    if (m_payload.isNull()) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            failLoading(PictureError("No picture data at " + resource.toStdString()));
        m_payload = file.readAll();
    }
    m_decodePending = true;
    m_picture = resource;
    if (PictureDecoding *decoding = PictureDecoding::current()) {
        m_region = decoding->nextRegion();
        m_decodeStarted = decoding->start(this);
    }
}

// A decode on a PictureDecoding's thread owns the slot's picture data until it ends.
void PictureSlot::waitForOwnDecode()
{
    if (!std::exchange(m_decodeStarted, false))
        return;
    if (PictureDecoding *decoding = PictureDecoding::current())
        decoding->finish();
}

void PictureSlot::decode() noexcept
{
    if (!m_decodePending)
        return;
    m_decodePending = false;
    try {
        m_decoded = readPicture(m_payload, std::exchange(m_region, QImage()));
    } catch (...) {
        m_failure = std::current_exception();
    }
    m_payload.clear();
}

void PictureSlot::finishLoading()
{
    waitForOwnDecode();
    decode();
    if (m_failure) {
        try {
            std::rethrow_exception(std::exchange(m_failure, nullptr));
        } catch (const PictureError &error) {
            failLoading(error);
        }
    }
    if (m_decoded.isNull())
        return;
    m_bitmap = QPixmap::fromImage(std::exchange(m_decoded, QImage()));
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
