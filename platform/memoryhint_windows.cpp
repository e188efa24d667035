// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memoryhint.h"

// Windows gives large pages only to programs granted the right to lock memory: none here.
void adviseLargePages(void *, std::size_t) {}
