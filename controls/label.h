// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "formfont.h"

#include <QLabel>

// A text label whose font is sized in pixels (character height), and which draws its text
// etched when disabled: first in the light colour one pixel right and down, then in the dark
// colour at its place. Styles differ in how they grey out text; this look is the same in all.
class Label : public QLabel {
    Q_OBJECT
    Q_PROPERTY(int pixelSize READ pixelSize WRITE setPixelSize)

public:
    explicit Label(QWidget *parent = nullptr);

    int pixelSize() const { return font().pixelSize(); }
    void setPixelSize(int pixels) { FormFont::setPixelSize(*this, pixels); }

protected:
    void paintEvent(QPaintEvent *event) override;
};
