// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "decodingqueue.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <exception>

// A 220 × 150 place on a page that shows one stored picture and reports clicks on it.
// It paints its own bitmap, so a slot on a disabled page looks exactly as on an enabled one.
class PictureSlot : public QWidget {
    Q_OBJECT
    // The resource holding the stored picture; setting it reads the stored picture, which
    // finishLoading() turns into the bitmap. Within a PictureLoading (pictureloading.h) the
    // decoding starts right away, on the loading's queue.
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    // Scale the bitmap to fill the slot instead of drawing it at its own size from the top left.
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    // The size of the slot and of the pictures made for it.
    static constexpr QSize PictureSize{220, 150};

    explicit PictureSlot(QWidget *parent = nullptr);
    // Waits for a decode of its picture that is under way.
    ~PictureSlot() override;

    QString picture() const { return m_picture; }
    // Throws std::runtime_error naming this slot and the property, e.g. "Image1.Picture.Data: …".
    void setPicture(const QString &resource);
    // Keeps the decoded bitmap, decoding first if no queue has. Throws like setPicture() when
    // the picture cannot be decoded.
    void finishLoading();

    bool stretch() const { return m_stretch; }
    void setStretch(bool stretch);

    const QPixmap &bitmap() const { return m_bitmap; }

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    [[noreturn]] void failLoading(const std::exception &reason) const;
    // Turns the stored picture into a bitmap. It touches nothing but this slot's own data, so
    // that the slots of a window can decode on several threads at once.
    void decode() noexcept;

    QString m_picture;
    QByteArray m_payload;
    QImage m_region;
    bool m_decodePending = false;
    // The decode queued by setPicture(). Until it has run or been withdrawn, a thread of the
    // queue may be using the picture data, the bitmap and the failure.
    DecodingQueue::Ticket m_decoding;
    QImage m_decoded;
    std::exception_ptr m_failure;
    QPixmap m_bitmap;
    bool m_stretch = false;
    bool m_pressed = false;
};
