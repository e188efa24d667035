// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The display on Windows, which is always there: Qt starts its only platform.

#include "display.h"

namespace display {

std::string unavailable()
{
    return {};
}

// Wine may pass DISPLAY on, which means nothing here.
const char *platformToChoose()
{
    return nullptr;
}

// The platform plugin is built into the program.
std::string whyNotLoaded(const QString &)
{
    return {};
}

const char *defaultPlatform()
{
    return "windows";
}

std::string failure(const std::string &platform, bool)
{
    return "the display platform \"" + platform + "\" could not start";
}

} // namespace display
