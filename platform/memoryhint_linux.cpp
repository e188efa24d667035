// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memoryhint.h"

#include <sys/mman.h>

void adviseLargePages(void *block, std::size_t size)
{
    // Only whole large pages: a large page over the block's end would be mostly unused.
    if (size >= LargePageSize)
        madvise(block, size / LargePageSize * LargePageSize, MADV_HUGEPAGE);
}
