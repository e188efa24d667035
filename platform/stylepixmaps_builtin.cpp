// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The programs linked with a Qt of their own (the page's, the Windows one) leave out the widgets'
// standard pixmaps, which they never show (web/CMakeLists.txt, windows/CMakeLists.txt). Qt
// Widgets still registers them when the application starts, through the functions their resource
// would bring; these stand in for them, with nothing to register.
int qInitResources_qstyle()
{
    return 1;
}

int qCleanupResources_qstyle()
{
    return 1;
}
