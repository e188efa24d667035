// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// libFuzzer entry point: any byte string is a candidate stored picture.
//
// readPicture() must either return a bitmap or throw PictureError. Only PictureError is caught:
// any other exception escapes and aborts the process, so the fuzzer keeps the input that did it,
// as it does with sanitizer reports.

#include "picture.h"

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const QImage image = readPicture(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
        // A bitmap that comes back must be what the window expects to draw.
        if (image.isNull() || image.format() != QImage::Format_RGB32 || image.width() > 4096 || image.height() > 4096)
            std::abort();
    } catch (const PictureError &) {
        // A refused picture is the expected answer to most inputs.
    }
    return 0;
}
