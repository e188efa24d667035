// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The display where Qt has one platform, built into the program, and the display is always there:
// Windows, and a browser's page. The build names that platform in LEXITAB_BUILT_IN_PLATFORM.

#include "display.h"

namespace display {

std::string unavailable()
{
    return {};
}

// There is nothing to choose. Wine may pass DISPLAY on, which means nothing on Windows.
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
    return LEXITAB_BUILT_IN_PLATFORM;
}

std::string failure(const std::string &platform, bool)
{
    return "the display platform \"" + platform + "\" could not start";
}

} // namespace display
