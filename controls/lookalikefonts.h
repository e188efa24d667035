// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The form asks for Arial, Century Gothic and Arial Rounded MT Bold, which few Linux systems
// have; fontconfig would draw the missing ones in whatever sans it finds first. The program
// carries a free look-alike of each in its resources (fonts/CREDITS.md says which and why).
// This makes every one of those families that is not installed resolve to its look-alike, so
// the window looks the same whatever font packages a machine has, while an installed family is
// still used as it is. Fonts keep the family name the form asks for; only what it resolves to
// changes.
//
// Needs the QGuiApplication. Only the first call registers anything; later calls return at once.
void registerLookAlikeFonts();
