// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The display in a browser: the page's canvas, always there once the page runs the program.

#include "display.h"

namespace display {

std::string unavailable()
{
    return {};
}

// The browser build has one platform, built into the program.
const char *platformToChoose()
{
    return nullptr;
}

std::string whyNotLoaded(const QString &)
{
    return {};
}

const char *defaultPlatform()
{
    return "wasm";
}

std::string failure(const std::string &platform, bool)
{
    return "the display platform \"" + platform + "\" could not start in this browser";
}

} // namespace display
