// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The stored picture form, written here alone: by the program's jpegPayload() and by the build
// tool wrap-picture, which needs nothing but the C++ library, so that a cross build can make it
// for the build machine with a bare compiler.
//   1 byte kind length, the kind name, 4 bytes little-endian data length, the data.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

// The kind name selects the picture class; JPEG is the only one the quiz carries.
inline constexpr std::string_view JpegKind = "TJpegImage";

inline constexpr std::size_t JpegPayloadHeadSize = 1 + JpegKind.size() + 4;

// What comes before a JPEG file of `dataLength` bytes in its stored form.
constexpr std::array<char, JpegPayloadHeadSize> jpegPayloadHead(std::uint32_t dataLength)
{
    std::array<char, JpegPayloadHeadSize> head{};
    head[0] = char(JpegKind.size());
    std::copy(JpegKind.begin(), JpegKind.end(), head.begin() + 1);
    for (std::size_t i = 0; i < 4; ++i)
        head[1 + JpegKind.size() + i] = char((dataLength >> (8 * i)) & 0xFF);
    return head;
}
