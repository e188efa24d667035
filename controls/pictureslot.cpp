#include "pictureslot.h"

#include "picture.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QThreadPool>

#include <memory>
#include <stdexcept>

PictureSlot::PictureSlot(QWidget *parent) : QWidget(parent) {}

void PictureSlot::setPicture(const QString &resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        failLoading(PictureError("No picture data at " + resource.toStdString()));
    // Decoding is most of the window's start-up. The slots decode side by side on the thread
    // pool while the window goes on being built, each its own copy, and finishLoading() waits.
    auto decode = std::make_shared<std::packaged_task<QImage()>>(
        [payload = file.readAll()] { return readPicture(payload); });
    m_decoding = decode->get_future();
    QThreadPool::globalInstance()->start([decode] { (*decode)(); });
    m_picture = resource;
}

void PictureSlot::finishLoading()
{
    if (!m_decoding.valid())
        return;
    try {
        m_bitmap = QPixmap::fromImage(m_decoding.get());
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
    return {220, 150};
}

void PictureSlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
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
