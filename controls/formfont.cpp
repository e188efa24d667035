// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "formfont.h"

#include "lookalikefonts.h"

#include <QEvent>
#include <QWidget>

void FormFont::follow(QWidget &widget)
{
    widget.installEventFilter(new FormFont(&widget));
}

void FormFont::setPixelSize(QWidget &widget, int pixels)
{
    // Starting from the current font keeps its family and style; setFont then sends a FontChange,
    // which brings a followed widget back through eventFilter.
    QFont sized = widget.font();
    sized.setPixelSize(pixels);
    widget.setFont(sized);
}

bool FormFont::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FontChange && watched == parent())
        askForLookAlike(*static_cast<QWidget *>(watched));
    // False lets the widget handle its font change too.
    return false;
}
