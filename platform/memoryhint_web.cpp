// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "memoryhint.h"

// WebAssembly's memory is one flat block that the browser manages: there are no pages to advise on.
void adviseLargePages(void *, std::size_t) {}
