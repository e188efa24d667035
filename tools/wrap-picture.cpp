// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Build tool: wraps a JPEG file into the form a slot's picture is stored in (picturepayload.h),
// which readPicture() reads.
// Usage: wrap-picture <in.jpg> <out.picture>
//
// Plain C++ with no library but the standard one: a cross build makes it for the build machine
// with nothing but that machine's compiler.

#include "picturepayload.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

int fail(const char *path, int error)
{
    std::fprintf(stderr, "wrap-picture: %s: %s\n", path, std::strerror(error));
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 3 || argv[1][0] == '-') {
        std::fputs("usage: wrap-picture <in.jpg> <out.picture>\n", stderr);
        return 2;
    }
    const char *inPath = argv[1];
    const char *outPath = argv[2];

    std::FILE *in = std::fopen(inPath, "rb");
    if (!in)
        return fail(inPath, errno);
    std::vector<char> jpeg;
    char buffer[1 << 16];
    while (const std::size_t count = std::fread(buffer, 1, sizeof buffer, in))
        jpeg.insert(jpeg.end(), buffer, buffer + count);
    const bool readFailed = std::ferror(in);
    const int readError = errno;
    std::fclose(in);
    if (readFailed)
        return fail(inPath, readError ? readError : EIO);
    if (jpeg.size() > std::numeric_limits<std::uint32_t>::max())
        return fail(inPath, EFBIG);

    std::FILE *out = std::fopen(outPath, "wb");
    if (!out)
        return fail(outPath, errno);
    const auto head = jpegPayloadHead(std::uint32_t(jpeg.size()));
    bool written = std::fwrite(head.data(), 1, head.size(), out) == head.size()
                   && (jpeg.empty() || std::fwrite(jpeg.data(), 1, jpeg.size(), out) == jpeg.size());
    int writeError = errno;
    if (std::fclose(out) != 0 && written) {
        written = false;
        writeError = errno;
    }
    if (!written) {
        // A half-written file would look up to date to the build next time.
        std::remove(outPath);
        return fail(outPath, writeError ? writeError : EIO);
    }
    return 0;
}
