// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: wraps a JPEG file into the stored picture form that the quiz's slots read.
// Usage: wrap-picture <in.jpg> <out.picture>

#include "picture.h"

#include <QFile>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: wrap-picture <in.jpg> <out.picture>\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "wrap-picture: %s: %s\n", argv[1], qPrintable(in.errorString()));
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    const QByteArray payload = jpegPayload(in.readAll());
    if (!out.open(QIODevice::WriteOnly) || out.write(payload) != payload.size() || !out.flush()) {
        std::fprintf(stderr, "wrap-picture: %s: %s\n", argv[2], qPrintable(out.errorString()));
        return 1;
    }
    return 0;
}
