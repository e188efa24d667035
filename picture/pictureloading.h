// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "decodingqueue.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

// One stored picture on its way to a bitmap, shared by everyone who shows that picture: it is
// decoded once, and made a bitmap once, which all of them then share.
class SharedPicture {
public:
    // `region` is where to decode to, if it suits (readPicture()).
    explicit SharedPicture(QByteArray payload, QImage region = {});

    // Decodes, unless that has been done. It touches nothing but this picture's own data, so that
    // the pictures of a window can decode on several threads at once.
    void decode() noexcept;
    // The bitmap, once the decoding queued for it has run, or after decoding here when none was
    // queued. Throws the PictureError of a picture that cannot be decoded, to every caller.
    QPixmap bitmap();

private:
    friend class PictureLoading;

    QByteArray m_payload;
    QImage m_region;
    bool m_decodePending = true;
    // The decoding queued for this picture, if any. Until it has run, a thread of the queue may
    // be using the data above and the result below.
    DecodingQueue::Ticket m_decoding;
    QImage m_decoded;
    std::exception_ptr m_failure;
    QPixmap m_bitmap;
};

// The loading of a window's pictures, made around the building of its form. A picture set on
// this thread while it lives starts decoding at once on its queue, beside the rest of the
// building, into a bitmap of its own in one block of memory for all of them; a picture set again
// (the same stored picture in another place) shares that decoding. The loading ends by having
// this thread decode what is still waiting; the pictures are then all decoded.
//
// The form's pictures are set inside Qt's generated building code, which no handle of ours
// reaches: they find the loading as the current one of their thread, and keep their shared
// picture from then on.
class PictureLoading {
public:
    // Room for so many bitmaps of that size; further pictures get bitmaps of their own.
    PictureLoading(int bitmaps, QSize size);
    ~PictureLoading();

    PictureLoading(const PictureLoading &) = delete;
    PictureLoading &operator=(const PictureLoading &) = delete;

    // The loading this thread is in, or null.
    static PictureLoading *current();

    // The picture stored at `key` (its resource's path): read with `readPayload` and queued for
    // decoding the first time it is asked for, shared from then on.
    std::shared_ptr<SharedPicture> picture(const QString &key, const std::function<QByteArray()> &readPayload);

private:
    // The next free bitmap of the block, or a null image when all are given out.
    QImage nextBitmap();

    class Block;
    std::shared_ptr<Block> m_block;
    int m_bitmaps;
    int m_bitmapsGiven = 0;
    QSize m_size;
    QHash<QString, std::shared_ptr<SharedPicture>> m_pictures;
    DecodingQueue m_queue;
    PictureLoading *m_outer;
};
