// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QStringList>

// The form asks for Arial, Century Gothic and Arial Rounded MT Bold, which few Linux systems
// have; fontconfig would draw the missing ones in whatever sans it finds first. The program
// carries a free look-alike of each in its resources (fonts/CREDITS.md says which and why).
// This makes every one of those families that is not installed resolve to its look-alike, so
// the window looks the same whatever font packages a machine has, while an installed family is
// still used as it is.
//
// Needs the QGuiApplication. Only the first call registers anything; later calls return at once.
void registerLookAlikeFonts();

class QWidget;

// The resources holding the look-alike the program carries for a family the form names, whether
// or not the machine has that family; none for any other family. They hold only the characters
// of the texts drawn in that family (fonts/CREDITS.md).
QStringList lookAlikeFonts(const QString &family);

// Has the widget ask for the look-alike by its own name where its font's family stands in for
// one that is missing. Asked for the missing name, Qt would first have fontconfig sort every
// installed font by closeness to it, and only then take the look-alike. The look-alike is asked
// for without merging other fonts into it, which would cost one more such sort: it has every
// character the window shows. Our controls call it whenever their font changes.
void askForLookAlike(QWidget &widget);
