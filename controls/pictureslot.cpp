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

PictureSlot::~PictureSlot()
{
    DecodingQueue::withdraw(m_decoding);
}

void PictureSlot::setPicture(const QString &resource)
{
    DecodingQueue::withdraw(std::exchange(m_decoding, nullptr));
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
    if (PictureLoading *loading = PictureLoading::current()) {
        m_region = loading->nextBitmap();
        m_decoding = loading->queue().queue([this] { decode(); });
    }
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
    DecodingQueue::run(std::exchange(m_decoding, nullptr));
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
