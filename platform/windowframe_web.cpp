// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The window in a browser: the page gives its canvas the window's size and keeps it in the middle
// of the tab (web/index.html).

#include "windowframe.h"

#include <QWidget>

// A full-screen window fills the canvas and has no frame of Qt's drawing, so there is nothing to
// drag or maximise; the fixed size keeps the form's layout should the canvas ever differ.
void forbidResizingByBorder(QWidget &window)
{
    window.setFixedSize(window.size());
    window.setWindowState(Qt::WindowFullScreen);
}
