// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The display on Linux: an X server, XWayland or a Wayland compositor.

#include "display.h"

#include <QFile>

#include <dlfcn.h>

#include <cstdlib>

namespace {

const char *environment(const char *variable)
{
    const char *value = std::getenv(variable);
    return value && *value ? value : nullptr;
}

std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

} // namespace

namespace display {

std::string unavailable()
{
    if (environment("DISPLAY") || environment("WAYLAND_DISPLAY") || environment("QT_QPA_PLATFORM"))
        return {};
    return "no display to show the quiz on (DISPLAY and WAYLAND_DISPLAY are not set)";
}

// An X display comes first, also where it is XWayland on a Wayland desktop: there the window
// manager places the window in the middle of the desktop and keeps its border fixed, which a
// Wayland compositor does not let a client ask for.
const char *platformToChoose()
{
    if (environment("QT_QPA_PLATFORM"))
        return nullptr;
    if (environment("DISPLAY"))
        return "xcb";
    if (environment("WAYLAND_DISPLAY"))
        return "wayland";
    return nullptr;
}

std::string whyNotLoaded(const QString &file)
{
    if (file.isEmpty())
        return {};
    void *library = dlopen(QFile::encodeName(file).constData(), RTLD_NOW | RTLD_LOCAL);
    if (library) {
        dlclose(library);
        return {};
    }
    const char *why = dlerror();
    return why ? why : "";
}

const char *defaultPlatform()
{
    return "xcb";
}

std::string failure(const std::string &platform, bool pluginMissing)
{
    // Qt's plugins for the two platforms the program chooses come in packages of their own, and
    // the Wayland one is only recommended by ours.
    if (pluginMissing && platform == "wayland")
        return "Qt's Wayland platform plugin is not installed (Debian package qt6-wayland), and DISPLAY names no "
               "X display to use instead";
    if (pluginMissing)
        return "Qt's X11 platform plugin is not installed (Debian package qt6-qpa-plugins)";
    if (platform.starts_with("xcb")) {
        const char *display = environment("DISPLAY");
        return display ? "cannot open the X display " + quoted(display)
                       : "cannot open an X display: DISPLAY is not set";
    }
    if (platform.starts_with("wayland")) {
        const char *display = environment("WAYLAND_DISPLAY");
        return "cannot connect to the Wayland display " + quoted(display ? display : "wayland-0");
    }
    return "the display platform " + quoted(platform) + " could not start";
}

} // namespace display
