// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "picture.h"
#include "picturepayload.h"

#include <QtEndian>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <utility>

#include <jpeglib.h>

namespace {

// The largest picture we agree to decode. Far larger than anything the window can show, yet
// small enough that a damaged size field cannot make us ask for gigabytes.
constexpr int MaxSide = 4096;

// libjpeg reports errors by calling error_exit, which must not return. We jump back to the
// decoding function and turn the message into an exception there, outside libjpeg's C frames.
struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void exitWithError(j_common_ptr cinfo)
{
    auto *errors = reinterpret_cast<ErrorManager *>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings (a file that ends early, extraneous bytes) are ignored: the picture shows what
// could be decoded, and nothing is printed.
void ignoreMessage(j_common_ptr, int) {}

// Kept free of C++ objects with destructors, so that the longjmp from libjpeg skips nothing.
// cinfo belongs to the caller: libjpeg changes it between setjmp and longjmp, and a local of
// this frame would have no defined value after the jump.
// Writes over *image where it has the picture's size and format, else replaces it.
// On failure, returns false with libjpeg's message in errors.message.
bool decodeInto(const unsigned char *data, unsigned long size, QImage *image, jpeg_decompress_struct &cinfo,
                ErrorManager &errors)
{
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = exitWithError;
    errors.base.emit_message = ignoreMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > MaxSide || cinfo.image_height > MaxSide) {
        std::snprintf(errors.message, sizeof errors.message, "Picture of %u x %u pixels is larger than %d x %d",
                      cinfo.image_width, cinfo.image_height, MaxSide, MaxSide);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // Decoding straight into the display's 32-bit layout saves a conversion afterwards.
    cinfo.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&cinfo);
    if (image->size() != QSize(int(cinfo.output_width), int(cinfo.output_height))
        || image->format() != QImage::Format_RGB32)
        *image = QImage(int(cinfo.output_width), int(cinfo.output_height), QImage::Format_RGB32);
    if (image->isNull()) {
        std::snprintf(errors.message, sizeof errors.message, "Out of memory for a %u x %u picture", cinfo.output_width,
                      cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = image->scanLine(int(cinfo.output_scanline));
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Reads the stored form field by field, saying which field ran out.
class PayloadReader {
public:
    explicit PayloadReader(QByteArrayView payload) : rest(payload) {}

    QByteArrayView take(qsizetype count, const char *field)
    {
        if (count > rest.size())
            throw PictureError(std::string("Picture data ends inside its ") + field);
        QByteArrayView taken = rest.first(count);
        rest = rest.sliced(count);
        return taken;
    }

    qsizetype left() const { return rest.size(); }

private:
    QByteArrayView rest;
};

} // namespace

QImage decodeJpeg(QByteArrayView jpeg, QImage into)
{
    QImage image = std::move(into);
    jpeg_decompress_struct cinfo;
    ErrorManager errors{};
    if (!decodeInto(reinterpret_cast<const unsigned char *>(jpeg.data()), static_cast<unsigned long>(jpeg.size()),
                    &image, cinfo, errors))
        throw PictureError(errors.message);
    return image;
}

QImage readPicture(QByteArrayView payload, QImage into)
{
    PayloadReader reader(payload);
    const auto kindLength = static_cast<unsigned char>(reader.take(1, "kind length")[0]);
    const QByteArrayView kind = reader.take(kindLength, "kind name");
    if (kind != QByteArrayView(JpegKind.data(), qsizetype(JpegKind.size())))
        throw PictureError("Unknown picture kind \"" + kind.toByteArray().toStdString() + '"');
    const quint32 dataLength = qFromLittleEndian<quint32>(reader.take(4, "data length").data());
    if (dataLength > quint64(reader.left()))
        throw PictureError("Data length " + std::to_string(dataLength) + " runs past the end ("
                           + std::to_string(reader.left()) + " bytes follow)");
    const QByteArrayView data = reader.take(dataLength, "data");
    if (reader.left() != 0)
        throw PictureError(std::to_string(reader.left()) + " stray bytes after the picture data");
    return decodeJpeg(data, std::move(into));
}

QByteArray jpegPayload(QByteArrayView jpeg)
{
    const auto head = jpegPayloadHead(quint32(jpeg.size()));
    QByteArray payload;
    payload.reserve(qsizetype(head.size()) + jpeg.size());
    payload.append(head.data(), qsizetype(head.size()));
    payload.append(jpeg);
    return payload;
}
