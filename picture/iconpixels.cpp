// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "iconpixels.h"

#include <QtEndian>

#include <cstdint>
#include <cstring>

namespace {
constexpr qsizetype HeaderSize = 8;
// An icon, not a poster: keeps a damaged size field from asking for gigabytes.
constexpr quint32 MaxSide = 1024;
} // namespace

QImage iconFromPixels(const QByteArray &stored)
{
    if (stored.size() < HeaderSize)
        return {};
    const auto *data = reinterpret_cast<const uchar *>(stored.data());
    const quint32 width = qFromLittleEndian<quint32>(data);
    const quint32 height = qFromLittleEndian<quint32>(data + 4);
    if (width == 0 || height == 0 || width > MaxSide || height > MaxSide
        || stored.size() != HeaderSize + qsizetype(width) * height * 4)
        return {};
    const uchar *pixels = data + HeaderSize;
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        // QImage reads its pixels in place only from a 4-byte aligned address.
        if (reinterpret_cast<std::uintptr_t>(pixels) % 4 == 0)
            return QImage(
                pixels, int(width), int(height), int(width) * 4, QImage::Format_ARGB32_Premultiplied,
                [](void *kept) { delete static_cast<QByteArray *>(kept); }, new QByteArray(stored));
        QImage aligned(int(width), int(height), QImage::Format_ARGB32_Premultiplied);
        if (!aligned.isNull())
            std::memcpy(aligned.bits(), pixels, std::size_t(width) * height * 4);
        return aligned;
    } else {
        // B, G, R, A in memory is RGBA with red and blue exchanged.
        QImage copy(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
        if (copy.isNull())
            return copy;
        std::memcpy(copy.bits(), pixels, std::size_t(width) * height * 4);
        return copy.rgbSwapped().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}
