// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictureslot.h"

#include "picture.h"

#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QResource>
#include <QThread>

#ifdef __linux__
#include <sys/mman.h>
#endif

#include <algorithm>
#include <atomic>
#include <new>
#include <stdexcept>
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
#ifdef __linux__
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

PictureSlot::PictureSlot(QWidget *parent) : QWidget(parent) {}

void PictureSlot::setPicture(const QString &resource)
{
    waitForOwnDecode();
    // A picture stored uncompressed in the program is read where it lies, not copied.
    const QResource stored(resource);
    if (stored.compressionAlgorithm() == QResource::NoCompression && stored.data()) {
        m_payload = QByteArray::fromRawData(reinterpret_cast<const char *>(stored.data()), stored.size());
    } else {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            failLoading(PictureError("No picture data at " + resource.toStdString()));
        m_payload = file.readAll();
    }
    m_decodePending = true;
    m_picture = resource;
    if (PictureDecoding *decoding = PictureDecoding::current()) {
        m_region = decoding->nextRegion();
        m_decodeStarted = decoding->start(this);
    }
}

// A decode on a PictureDecoding's thread owns the slot's picture data until it ends.
void PictureSlot::waitForOwnDecode()
{
    if (!std::exchange(m_decodeStarted, false))
        return;
    if (PictureDecoding *decoding = PictureDecoding::current())
        decoding->finish();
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
    waitForOwnDecode();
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
