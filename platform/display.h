// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QApplication>
#include <QStringList>

#include <memory>
#include <string>

// The application object on this system's display. The quiz takes nothing from its command line,
// so Qt sees only the program's name and the platform chosen for it. When no display can be
// opened, one line on stderr, after the program's name, says why, and the result is null.
std::unique_ptr<QApplication> openDisplay(const char *program);

// What differs between platform families: display_linux.cpp (X11, XWayland and Wayland), and
// display_builtin.cpp for Windows and the browser, where Qt's one platform is built in.
namespace display {

// Why there is no display to try at all; empty when there may be one.
std::string unavailable();

// The Qt platform to ask for, or null to leave the choice to Qt and to QT_QPA_PLATFORM.
const char *platformToChoose();

// Why the plugin in `file` cannot be loaded, in the system loader's words; empty when it can be,
// or when there is no such file.
std::string whyNotLoaded(const QString &file);

// Qt's name of the platform it starts when nobody chooses one.
const char *defaultPlatform();

// The cause of a failed opening of `platform` (chosen by the program, or else by the user or by
// Qt) in one line; `pluginMissing` when the program chose it and Qt has no plugin for it. Shared
// causes (a plugin that cannot be loaded, a QT_QPA_PLATFORM that names no platform) are found
// before this is asked.
std::string failure(const std::string &platform, bool pluginMissing);

} // namespace display
