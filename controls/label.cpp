// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "label.h"

#include <QPainter>

Label::Label(QWidget *parent) : QLabel(parent)
{
    FormFont::follow(*this);
}

void Label::paintEvent(QPaintEvent *event)
{
    if (isEnabled() || text().isEmpty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Alignment and wrapping use separate bits, so one int carries both to the two drawText calls.
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    const QRect area = contentsRect();
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Light));
    // The light copy must come first: where the two overlap, the dark text drawn later has to stay
    // on top.
    painter.drawText(area.translated(1, 1), flags, text());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Dark));
    painter.drawText(area, flags, text());
}
