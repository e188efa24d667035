// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windowframe.h"

#include <QScreen>
#include <QWidget>

// Centres the window on the whole virtual desktop, whose left and top are added because monitors
// beside the primary can make them negative.
void placeOnDesktop(QWidget &window)
{
    const QRect desktop = window.screen()->virtualGeometry();
    window.move(desktop.left() + (desktop.width() - window.width()) / 2,
                desktop.top() + (desktop.height() - window.height()) / 2);
}
