// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>

// An icon size stored as the very pixels a window icon is made of, so that the program shows
// its icon without decoding anything at start-up. tools/make-icons makes them from the icon's
// PNGs, and they are committed beside them (desktop/icons/<size>.pixels):
//   4 bytes width, 4 bytes height (both little-endian), then the rows top to bottom, each pixel
//   4 bytes B, G, R, A with the colours premultiplied by A.
// On a little-endian machine that is QImage::Format_ARGB32_Premultiplied as it lies in memory.

// The icon size in `stored`, without a copy where the machine's byte order allows: the image
// then shares `stored`'s bytes and keeps them. A null image when `stored` is not in that form.
QImage iconFromPixels(const QByteArray &stored);
