// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: turns a picture into the form the program stores it in.
// Usage: wrap-picture <in.jpg> <out.picture>       a slot's picture, read by readPicture()
//        wrap-picture --icon <in.png> <out.pixels> an icon size as ready pixels (iconpixels.h)

#include "iconpixels.h"
#include "picture.h"

#include <QFile>
#include <QImage>

#include <cstdio>
#include <cstring>

namespace {

constexpr char Usage[] = "usage: wrap-picture <in.jpg> <out.picture>\n"
                         "       wrap-picture --icon <in.png> <out.pixels>\n";

int write(const char *path, const QByteArray &data)
{
    QFile out(QString::fromLocal8Bit(path));
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.flush()) {
        std::fprintf(stderr, "wrap-picture: %s: %s\n", path, qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    const bool icon = argc == 4 && std::strcmp(argv[1], "--icon") == 0;
    if (argc != 3 && !icon) {
        std::fputs(Usage, stderr);
        return 2;
    }
    const char *inPath = argv[argc - 2];
    const char *outPath = argv[argc - 1];
    QFile in(QString::fromLocal8Bit(inPath));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "wrap-picture: %s: %s\n", inPath, qPrintable(in.errorString()));
        return 1;
    }
    if (!icon)
        return write(outPath, jpegPayload(in.readAll()));
    const QImage image = QImage::fromData(in.readAll());
    if (image.isNull()) {
        std::fprintf(stderr, "wrap-picture: %s: not a picture Qt can read\n", inPath);
        return 1;
    }
    return write(outPath, iconPixels(image));
}
