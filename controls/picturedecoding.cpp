// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picturedecoding.h"

#include "pictureslot.h"

#include <QThread>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <utility>

namespace {
thread_local PictureDecoding *currentDecoding = nullptr;
// Memory comes in pages of this size where the system can give them: one page fault instead of
// 512 for each such page.
constexpr std::size_t LargePage = 2 << 20;
} // namespace

// The bitmaps' memory, freed when the last image using it is gone.
class PictureDecoding::Block {
public:
    explicit Block(std::size_t size)
        : m_memory(static_cast<uchar *>(::operator new(size, std::align_val_t(LargePage))))
    {
#ifdef MADV_HUGEPAGE
        // Only whole large pages: a large page over the block's end would be mostly unused.
        if (size >= LargePage)
            madvise(m_memory, size / LargePage * LargePage, MADV_HUGEPAGE);
#endif
    }

    uchar *at(std::size_t offset) { return m_memory + offset; }

    void use() { m_users.fetch_add(1, std::memory_order_relaxed); }

    static void release(void *block)
    {
        auto *self = static_cast<Block *>(block);
        if (self->m_users.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete self;
    }

    ~Block() { ::operator delete(m_memory, std::align_val_t(LargePage)); }

private:
    uchar *m_memory;
    std::atomic<int> m_users{1};
};

PictureDecoding::PictureDecoding(int bitmaps, QSize size)
    : m_outer(std::exchange(currentDecoding, this)), m_regions(std::max(bitmaps, 0)), m_regionSize(size)
{
    if (m_regions > 0 && !size.isEmpty())
        m_block = new Block(std::size_t(m_regions) * size.width() * size.height() * 4);
    // This thread decodes too once it is done with its own work, so one core is left for it.
    const int helpers = std::max(1, QThread::idealThreadCount() - 1);
    m_threads.reserve(helpers);
    try {
        for (int i = 0; i < helpers; ++i)
            m_threads.emplace_back([this] { decodeWaiting(); });
    } catch (const std::system_error &) {
        // Fewer threads than cores, or none: finish() decodes whatever they leave.
    }
}

PictureDecoding::~PictureDecoding()
{
    finish();
    if (m_block)
        Block::release(m_block);
    currentDecoding = m_outer;
}

// The next unused region of the block as an image, or a null image when all are given out.
QImage PictureDecoding::nextRegion()
{
    if (!m_block || m_regionsGiven == m_regions)
        return {};
    const int width = m_regionSize.width();
    const int height = m_regionSize.height();
    uchar *pixels = m_block->at(std::size_t(m_regionsGiven++) * width * height * 4);
    m_block->use();
    return QImage(pixels, width, height, width * 4, QImage::Format_RGB32, Block::release, m_block);
}

void PictureDecoding::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing)
            return;
        m_finishing = true;
    }
    m_changed.notify_all();
    decodeWaiting();
    for (std::thread &thread : m_threads)
        thread.join();
}

PictureDecoding *PictureDecoding::current()
{
    return currentDecoding;
}

bool PictureDecoding::start(PictureSlot *slot)
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing)
            return false;
        m_waiting.push_back(slot);
    }
    m_changed.notify_one();
    return true;
}

// Decodes waiting pictures until there are none and finish() has been called.
void PictureDecoding::decodeWaiting()
{
    while (PictureSlot *slot = nextWaiting())
        slot->decode();
}

PictureSlot *PictureDecoding::nextWaiting()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_waiting.empty() || m_finishing; });
    if (m_waiting.empty())
        return nullptr;
    PictureSlot *slot = m_waiting.front();
    m_waiting.pop_front();
    return slot;
}
