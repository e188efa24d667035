// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>

// Memory comes in pages of this size where the system can give them: one page fault instead of
// 512 for each such page. Blocks that may use them are aligned to it.
inline constexpr std::size_t LargePageSize = std::size_t(2) << 20;

// Asks the system to back the whole large pages of a block aligned to LargePageSize with large
// pages, where it offers them; elsewhere nothing happens. One file per platform family:
// memoryhint_linux.cpp, memoryhint_windows.cpp.
void adviseLargePages(void *block, std::size_t size);
