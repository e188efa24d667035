// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startuperror.h"

#include <QCoreApplication>

#include <emscripten.h>

#include <cstdio>

void reportStartupError(const char *what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), what);
    // The page (web/lexitab-page.js) puts the text where the quiz would be. The block is
    // JavaScript, which clang-format would break.
    // clang-format off
    EM_ASM({
        if (typeof lexitabStartupError === 'function')
            lexitabStartupError(UTF8ToString($0));
    }, what);
    // clang-format on
}
