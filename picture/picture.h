// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArrayView>
#include <QImage>

#include <stdexcept>

// Why a stored picture could not be turned into a bitmap: the reader's or the decoder's reason.
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A stored picture is a kind name that selects the picture class, then that class's data:
//   1 byte kind length, the kind name, 4 bytes little-endian data length, the data.
// Returns the decoded bitmap in the display's format (QImage::Format_RGB32): `into` itself,
// written over, where it has the picture's size and that format and no other image shares it,
// else a new image.
// Throws PictureError when the payload cannot be read or its data cannot be decoded.
QImage readPicture(QByteArrayView payload, QImage into = {});

// Decodes a complete JPEG file, into `into` as readPicture() does. Warnings (such as data that
// ends early) are ignored, so a truncated file decodes as far as it goes. Throws PictureError
// on errors.
QImage decodeJpeg(QByteArrayView jpeg, QImage into = {});

// Wraps a JPEG file into the stored form that readPicture() reads.
QByteArray jpegPayload(QByteArrayView jpeg);
