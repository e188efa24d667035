// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading stored pictures, decoding them, and the picture files the quiz carries.

#include "iconpixels.h"
#include "picture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QtEndian>

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

namespace {

const QStringList Subjects{"pan", "cup", "plate", "spoon", "cat",      "dog",
                           "cow", "pig", "bed",   "sofa",  "wardrobe", "table"};

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return file.readAll();
}

QByteArray pictureFile(const QString &subject)
{
    return readFile(QStringLiteral(LEXITAB_PICTURES_DIR "/%1.jpg").arg(subject));
}

// An icon size in the stored form iconFromPixels() reads, written with Qt's own premultiplying
// (tools/make-icons writes the committed ones without Qt).
QByteArray iconPixels(const QImage &image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QByteArray stored(8 + qsizetype(pixels.width()) * pixels.height() * 4, Qt::Uninitialized);
    auto *out = reinterpret_cast<uchar *>(stored.data());
    qToLittleEndian<quint32>(quint32(pixels.width()), out);
    qToLittleEndian<quint32>(quint32(pixels.height()), out + 4);
    out += 8;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x, out += 4)
            qToLittleEndian<quint32>(row[x], out);
    }
    return stored;
}

QByteArray withLength(QByteArray payloadHead, quint32 length)
{
    char bytes[4];
    qToLittleEndian(length, bytes);
    return payloadHead.append(bytes, 4);
}

// The header facts of a JPEG file, as libjpeg reads them.
struct JpegHeader {
    bool jfif = false;
    int jfifMajor = 0, jfifMinor = 0;
    bool progressive = false, arithmetic = false;
    int width = 0, height = 0, components = 0;
    QList<int> sampling; // h, v of each component
};

struct HeaderError {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

bool readHeader(const QByteArray &jpeg, JpegHeader *header)
{
    jpeg_decompress_struct cinfo;
    HeaderError errors;
    cinfo.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<HeaderError *>(c->err)->jump, 1); };
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg.data()), jpeg.size());
    jpeg_read_header(&cinfo, TRUE);
    header->jfif = cinfo.saw_JFIF_marker;
    header->jfifMajor = cinfo.JFIF_major_version;
    header->jfifMinor = cinfo.JFIF_minor_version;
    header->progressive = cinfo.progressive_mode;
    header->arithmetic = cinfo.arith_code;
    header->width = int(cinfo.image_width);
    header->height = int(cinfo.image_height);
    header->components = cinfo.num_components;
    for (int i = 0; i < cinfo.num_components; ++i)
        header->sampling << cinfo.comp_info[i].h_samp_factor << cinfo.comp_info[i].v_samp_factor;
    jpeg_destroy_decompress(&cinfo);
    return true;
}

} // namespace

class TestPicture : public QObject {
    Q_OBJECT

private slots:
    void pictureFilesHaveTheCommonFormat_data()
    {
        QTest::addColumn<QString>("subject");
        for (const QString &subject : Subjects)
            QTest::newRow(qPrintable(subject)) << subject;
    }

    void pictureFilesHaveTheCommonFormat()
    {
        QFETCH(QString, subject);
        const QByteArray jpeg = pictureFile(subject);
        JpegHeader header;
        QVERIFY(readHeader(jpeg, &header));
        QVERIFY(header.jfif);
        QCOMPARE(header.jfifMajor, 1);
        QCOMPARE(header.jfifMinor, 1);
        // Baseline: a SOF0 frame, Huffman coded, not progressive.
        QVERIFY(jpeg.contains("\xFF\xC0"));
        QVERIFY(!header.progressive);
        QVERIFY(!header.arithmetic);
        QCOMPARE(header.width, 220);
        QCOMPARE(header.height, 150);
        QCOMPARE(header.components, 3);
        QCOMPARE(header.sampling, (QList<int>{2, 2, 1, 1, 1, 1}));
    }

    // Qt's own JPEG reader is an independent decoder: any slip in channel order, row stride or
    // size shows up as a difference.
    void storedPicturesDecodeLikeQtsReader_data() { pictureFilesHaveTheCommonFormat_data(); }

    void storedPicturesDecodeLikeQtsReader()
    {
        QFETCH(QString, subject);
        const QByteArray stored = readFile(":/pictures/" + subject + ".picture");
        // The build's tool and the program write the stored form alike.
        QCOMPARE(stored, jpegPayload(pictureFile(subject)));
        const QImage decoded = readPicture(stored);
        QCOMPARE(decoded.size(), QSize(220, 150));
        QCOMPARE(decoded.format(), QImage::Format_RGB32);
        const QImage reference = QImage::fromData(pictureFile(subject), "JPG").convertToFormat(QImage::Format_RGB32);
        QCOMPARE(decoded, reference);
        // Cut out on white, so the corners are white.
        QVERIFY(qGray(decoded.pixel(0, 0)) > 250);
        QVERIFY(qGray(decoded.pixel(219, 149)) > 250);
    }

    void knownPixels()
    {
        const QImage pig = readPicture(jpegPayload(pictureFile("pig")));
        const QColor pink = pig.pixelColor(110, 75);
        QVERIFY2(pink.red() > 200 && pink.red() > pink.green() + 60 && pink.red() > pink.blue(),
                 qPrintable(pink.name()));
        const QImage plate = readPicture(jpegPayload(pictureFile("plate")));
        QVERIFY(plate.pixelColor(110, 75).blue() > plate.pixelColor(110, 75).green());
    }

    void brokenPayloadsAreRejected_data()
    {
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<QString>("reason");
        const QByteArray jpeg = pictureFile("cup");
        const QByteArray kind = QByteArray("\x0A") + "TJpegImage";

        QTest::newRow("empty") << QByteArray() << "ends inside its kind length";
        QTest::newRow("kind name cut short") << QByteArray("\x0ATJpeg") << "ends inside its kind name";
        QTest::newRow("unknown kind") << withLength("\x09TPngImage", 4) + "abcd"
                                      << "Unknown picture kind \"TPngImage\"";
        QTest::newRow("empty kind") << (withLength(QByteArray(1, '\0'), 4) + "abcd") << "Unknown picture kind \"\"";
        QTest::newRow("no data length") << (kind + "\x01\x02") << "ends inside its data length";
        QTest::newRow("data length past the end")
            << withLength(kind, quint32(jpeg.size() + 1)) + jpeg << "runs past the end";
        QTest::newRow("huge data length") << withLength(kind, 0xFFFFFFFFu) + jpeg << "runs past the end";
        QTest::newRow("stray bytes") << (jpegPayload(jpeg) + "xx") << "2 stray bytes";
        QTest::newRow("no data") << withLength(kind, 0) << "Empty input file";
        QTest::newRow("not a JPEG") << jpegPayload("\x89PNG\r\n\x1A\n and so on") << "Not a JPEG file";
        QTest::newRow("headers cut off") << jpegPayload(jpeg.first(100)) << "JPEG datastream contains no image";

        QByteArray badMarker = jpeg;
        badMarker[3] = '\x02'; // the APP0 marker after SOI becomes a reserved one
        QTest::newRow("bad marker") << jpegPayload(badMarker) << "Unsupported marker type";

        QByteArray hugeImage = jpeg;
        const qsizetype sof = hugeImage.indexOf("\xFF\xC0");
        hugeImage[sof + 5] = '\xFF'; // height high byte
        hugeImage[sof + 7] = '\xFF'; // width high byte
        QTest::newRow("oversized picture") << jpegPayload(hugeImage) << "larger than";
    }

    void brokenPayloadsAreRejected()
    {
        QFETCH(QByteArray, payload);
        QFETCH(QString, reason);
        try {
            readPicture(payload);
            QFAIL("no error");
        } catch (const PictureError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(reason), error.what());
        }
    }

    // A picture is decoded straight into memory it is given, where that has the picture's size;
    // anything else is left alone and the picture gets memory of its own.
    void decodesIntoGivenMemory_data()
    {
        QTest::addColumn<QSize>("given");
        QTest::addColumn<bool>("used");
        QTest::newRow("the picture's size") << QSize(220, 150) << true;
        QTest::newRow("one row short") << QSize(220, 149) << false;
        QTest::newRow("rows and columns swapped") << QSize(150, 220) << false;
    }

    void decodesIntoGivenMemory()
    {
        QFETCH(QSize, given);
        QFETCH(bool, used);
        std::vector<uchar> memory(std::size_t(given.width()) * given.height() * 4, 0xAB);
        QImage into(memory.data(), given.width(), given.height(), given.width() * 4, QImage::Format_RGB32);
        const QByteArray payload = jpegPayload(pictureFile("cow"));
        const QImage decoded = readPicture(payload, std::move(into));
        QCOMPARE(decoded, readPicture(payload));
        QCOMPARE(decoded.constBits() == memory.data(), used);
        if (!used)
            QVERIFY(std::all_of(memory.begin(), memory.end(), [](uchar byte) { return byte == 0xAB; }));
    }

    // The icon's stored pixels give back the very picture they were made from, translucent
    // edges included; a damaged file gives no picture instead of a wrong one.
    void iconPixelsRoundTrip()
    {
        QImage icon(24, 16, QImage::Format_ARGB32);
        for (int y = 0; y < icon.height(); ++y) {
            for (int x = 0; x < icon.width(); ++x)
                icon.setPixel(x, y, qRgba(x * 10, y * 15, 200 - x * 5, (x * 11 + y * 7) % 256));
        }
        const QByteArray stored = iconPixels(icon);
        QCOMPARE(stored.size(), 8 + 24 * 16 * 4);
        QCOMPARE(iconFromPixels(stored), icon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // At an odd address the pixels are copied rather than read in place.
        const QByteArray shifted = ' ' + stored;
        QCOMPARE(iconFromPixels(QByteArray::fromRawData(shifted.constData() + 1, stored.size())),
                 iconFromPixels(stored));
    }

    void damagedIconPixels_data()
    {
        QTest::addColumn<QByteArray>("stored");
        const QByteArray good = iconPixels(QImage(16, 16, QImage::Format_ARGB32_Premultiplied));
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("header only") << good.first(8);
        QTest::newRow("one byte short") << good.chopped(1);
        QTest::newRow("one byte over") << good + 'x';
        QByteArray noWidth = good;
        noWidth.replace(0, 4, QByteArray(4, '\0'));
        QTest::newRow("no width") << noWidth;
        QByteArray huge = good;
        huge.replace(0, 8, QByteArray(8, '\xFF'));
        QTest::newRow("huge size") << huge;
    }

    void damagedIconPixels()
    {
        QFETCH(QByteArray, stored);
        QVERIFY(iconFromPixels(stored).isNull());
    }

    // The window icon's sizes are committed as pixels that tools/make-icons makes from the PNGs
    // beside them, without Qt: stale pixels after a change of the PNGs, or pixels in another
    // order or not premultiplied, differ from what Qt makes of the PNG.
    void committedIconPixelsMatchTheirPng()
    {
        const QDir icons(QStringLiteral(LEXITAB_PICTURES_DIR "/../desktop/icons"));
        const QStringList files = icons.entryList({"*.pixels"});
        QVERIFY(!files.isEmpty());
        for (const QString &file : files) {
            const QImage stored = iconFromPixels(readFile(icons.filePath(file)));
            const QString png = icons.filePath(QFileInfo(file).completeBaseName() + ".png");
            const QImage expected = QImage(png).convertToFormat(QImage::Format_ARGB32_Premultiplied);
            QVERIFY2(!expected.isNull(), qPrintable(png));
            QCOMPARE(stored.size(), expected.size());
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb made = stored.pixel(x, y), want = expected.pixel(x, y);
                    // Premultiplying may round either way.
                    const bool near = qAbs(qRed(made) - qRed(want)) <= 1 && qAbs(qGreen(made) - qGreen(want)) <= 1
                                      && qAbs(qBlue(made) - qBlue(want)) <= 1 && qAlpha(made) == qAlpha(want);
                    if (!near)
                        QFAIL(qPrintable(QStringLiteral("%1 at %2,%3: %4 where %5 has %6")
                                             .arg(file)
                                             .arg(x)
                                             .arg(y)
                                             .arg(made, 8, 16, QChar('0'))
                                             .arg(QFileInfo(png).fileName())
                                             .arg(want, 8, 16, QChar('0'))));
                }
            }
        }
    }

    // Compressed data that ends early is a warning, not an error: the top decodes as usual.
    void truncatedPictureDecodesAsFarAsItGoes()
    {
        const QByteArray jpeg = pictureFile("pig");
        const QImage whole = decodeJpeg(jpeg);
        const QImage truncated = decodeJpeg(jpeg.first(jpeg.size() * 6 / 10));
        QCOMPARE(truncated.size(), QSize(220, 150));
        QCOMPARE(truncated.copy(0, 0, 220, 16), whole.copy(0, 0, 220, 16));
        QVERIFY(truncated != whole);
    }
};

QTEST_GUILESS_MAIN(TestPicture)
#include "test_picture.moc"
