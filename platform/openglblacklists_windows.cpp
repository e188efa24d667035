// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The Windows program is linked without the Windows platform's lists of OpenGL drivers, as its Qt
// has no OpenGL (windows/CMakeLists.txt). The platform still registers them as it starts, through
// the functions their resource would bring; these stand in for them, with nothing to register.
int qInitResources_openglblacklists()
{
    return 1;
}

int qCleanupResources_openglblacklists()
{
    return 1;
}
