#include "pictureslot.h"

#include "picture.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>

#include <stdexcept>

PictureSlot::PictureSlot(QWidget *parent) : QWidget(parent) {}

void PictureSlot::setPicture(const QString &resource)
{
    try {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            throw PictureError("No picture data at " + resource.toStdString());
        m_bitmap = QPixmap::fromImage(readPicture(file.readAll()));
    } catch (const PictureError &error) {
        throw std::runtime_error(objectName().toStdString() + ".Picture.Data: " + error.what());
    }
    m_picture = resource;
    update();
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
