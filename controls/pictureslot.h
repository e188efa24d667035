// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QPixmap>
#include <QWidget>

#include <exception>

// A 220 × 150 place on a page that shows one stored picture and reports clicks on it.
// It paints its own bitmap, so a slot on a disabled page looks exactly as on an enabled one.
class PictureSlot : public QWidget {
    Q_OBJECT
    // The resource holding the stored picture; setting it reads the stored picture, which
    // decode() and finishLoading() turn into the bitmap. Within a PictureDecoding
    // (picturedecoding.h) the decoding starts right away.
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    // Scale the bitmap to fill the slot instead of drawing it at its own size from the top left.
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    // The size of the slot and of the pictures made for it.
    static constexpr QSize PictureSize{220, 150};

    explicit PictureSlot(QWidget *parent = nullptr);

    QString picture() const { return m_picture; }
    // Throws std::runtime_error naming this slot and the property, e.g. "Image1.Picture.Data: …".
    void setPicture(const QString &resource);
    // Decodes the picture that setPicture() read. It touches nothing but this slot's own data,
    // so that the slots of a window can decode on several threads at once.
    void decode() noexcept;
    // Keeps the decoded bitmap, decoding first if decode() has not run. Throws like
    // setPicture() when the picture cannot be decoded.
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
    void waitForOwnDecode();

    QString m_picture;
    QByteArray m_payload;
    QImage m_region;
    bool m_decodePending = false;
    // Set by the thread that set the picture while a PictureDecoding's thread may be decoding it.
    bool m_decodeStarted = false;
    QImage m_decoded;
    std::exception_ptr m_failure;
    QPixmap m_bitmap;
    bool m_stretch = false;
    bool m_pressed = false;
};
