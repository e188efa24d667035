// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictureloading.h"

#include "memoryhint.h"
#include "picture.h"

#include <algorithm>
#include <new>
#include <utility>

namespace {
thread_local PictureLoading *currentLoading = nullptr;
} // namespace

// The bitmaps' memory, kept until the last image using it is gone.
class PictureLoading::Block {
public:
    explicit Block(std::size_t size)
        : m_memory(static_cast<uchar *>(::operator new(size, std::align_val_t(LargePageSize))))
    {
        adviseLargePages(m_memory, size);
    }

    ~Block() { ::operator delete(m_memory, std::align_val_t(LargePageSize)); }

    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;

    uchar *at(std::size_t offset) { return m_memory + offset; }

private:
    uchar *const m_memory;
};

PictureLoading::PictureLoading(int bitmaps, QSize size)
    : m_block(bitmaps > 0 && !size.isEmpty()
                  ? std::make_shared<Block>(std::size_t(bitmaps) * size.width() * size.height() * 4)
                  : nullptr),
      m_bitmaps(std::max(bitmaps, 0)),
      m_size(size),
      m_queue(DecodingQueue::helperThreads()),
      // Current only once nothing above can throw any more.
      m_outer(std::exchange(currentLoading, this))
{
}

PictureLoading::~PictureLoading()
{
    m_queue.finish();
    currentLoading = m_outer;
}

PictureLoading *PictureLoading::current()
{
    return currentLoading;
}

QImage PictureLoading::nextBitmap()
{
    if (!m_block || m_bitmapsGiven == m_bitmaps)
        return {};
    const int width = m_size.width();
    const int height = m_size.height();
    uchar *pixels = m_block->at(std::size_t(m_bitmapsGiven++) * width * height * 4);
    // Each image holds the block until it is gone.
    auto *holder = new std::shared_ptr<Block>(m_block);
    return QImage(
        pixels, width, height, width * 4, QImage::Format_RGB32,
        [](void *held) { delete static_cast<std::shared_ptr<Block> *>(held); }, holder);
}

std::shared_ptr<SharedPicture> PictureLoading::picture(const QString &key,
                                                       const std::function<QByteArray()> &readPayload)
{
    std::shared_ptr<SharedPicture> &shared = m_pictures[key];
    if (!shared) {
        shared = std::make_shared<SharedPicture>(readPayload(), nextBitmap());
        // The job holds the picture, so it never outlives what it decodes.
        shared->m_decoding = m_queue.queue([picture = shared] { picture->decode(); });
    }
    return shared;
}

SharedPicture::SharedPicture(QByteArray payload, QImage region)
    : m_payload(std::move(payload)), m_region(std::move(region))
{
}

void SharedPicture::decode() noexcept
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

QPixmap SharedPicture::bitmap()
{
    DecodingQueue::run(std::exchange(m_decoding, nullptr));
    decode();
    if (m_failure)
        std::rethrow_exception(m_failure);
    if (m_bitmap.isNull() && !m_decoded.isNull())
        m_bitmap = QPixmap::fromImage(std::exchange(m_decoded, QImage()));
    return m_bitmap;
}
