// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>

class QWidget;

// What our controls share of the fonts the form gives them: a size in pixels (the character
// height), and the look-alike of a family the machine lacks (lookalikefonts.h), asked for
// whenever the control's font changes.
class FormFont final : public QObject {
public:
    // From now on the widget asks for look-alikes; it owns what watches its font.
    static void follow(QWidget &widget);
    static void setPixelSize(QWidget &widget, int pixels);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;
};
