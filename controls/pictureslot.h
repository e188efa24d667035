// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>
#include <optional>

class SharedPicture;
class QEventPoint;
class QTouchEvent;

// A 220 × 150 place on a page that shows one stored picture and reports clicks on it.
// It paints its own bitmap, so a slot on a disabled page looks exactly as on an enabled one.
class PictureSlot : public QWidget {
    Q_OBJECT
    // The resource holding the stored picture; setting it reads the stored picture, which
    // finishLoading() turns into the bitmap. Within a PictureLoading (pictureloading.h) the
    // decoding starts right away, on the loading's queue, and slots showing the same picture
    // share it.
    Q_PROPERTY(QString picture READ picture WRITE setPicture)
    // Scale the bitmap to fill the slot instead of drawing it at its own size from the top left.
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch)

public:
    // The size of the slot and of the pictures made for it.
    static constexpr QSize PictureSize{220, 150};

    explicit PictureSlot(QWidget *parent = nullptr);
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

    QString m_picture;
    // The picture set, until finishLoading() has its bitmap.
    std::shared_ptr<SharedPicture> m_loading;
    QPixmap m_bitmap;
    bool m_stretch = false;
    bool m_pressed = false;
};

// Taps on the picture slots of one window: a finger put down on a slot and lifted inside it is
// a click on that slot, unless another finger rests on a slot already; such a second finger
// answers nothing, and its lift does not end the first one's tap. A touch that the
// system takes over (a scroll, a swipe from the screen's edge, a long press) ends cancelled and
// clicks nothing. Touches anywhere else in the window are left to Qt, which makes mouse events of
// them for the other controls, such as the tabs.
class PictureTaps : public QObject {
public:
    // Watches the window's touches for as long as it lives.
    explicit PictureTaps(QWidget *window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PictureSlot *slotUnder(const QEventPoint &finger) const;
    void follow(const QTouchEvent &touch);

    QWidget *m_window;
    // The finger whose lift may answer, and the slot it went down on, while it is down.
    std::optional<int> m_tapId;
    QPointer<PictureSlot> m_slot;
};
