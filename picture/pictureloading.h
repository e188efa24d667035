// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "decodingqueue.h"

#include <QImage>
#include <QSize>

#include <memory>

// The loading of a window's pictures, made around the building of its form. A picture set on
// this thread while it lives starts decoding at once on its queue, beside the rest of the
// building, into a bitmap of its own in one block of memory for all of them. It ends by having
// this thread decode what is still waiting; the pictures are then all decoded.
//
// The form's pictures are set inside Qt's generated building code, which no handle of ours
// reaches: they find the loading as the current one of their thread, and keep what they need of
// it (their ticket and their bitmap) from then on.
class PictureLoading {
public:
    // Room for so many bitmaps of that size; further pictures get bitmaps of their own.
    PictureLoading(int bitmaps, QSize size);
    ~PictureLoading();

    PictureLoading(const PictureLoading &) = delete;
    PictureLoading &operator=(const PictureLoading &) = delete;

    // The loading this thread is in, or null.
    static PictureLoading *current();

    DecodingQueue &queue() { return m_queue; }
    // The next free bitmap of the block, or a null image when all are given out.
    QImage nextBitmap();

private:
    class Block;
    std::shared_ptr<Block> m_block;
    int m_bitmaps;
    int m_bitmapsGiven = 0;
    QSize m_size;
    DecodingQueue m_queue;
    PictureLoading *m_outer;
};
