// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Tells why the quiz window could not be built where the pupil looks, and on stderr for whoever
// started the program from a terminal or a script. A desktop shows an error box titled with the
// program's name (startuperror_desktop.cpp); a browser cannot wait for a box to be closed, so the
// page shows the text in place of the quiz (startuperror_web.cpp).
void reportStartupError(const char *what);
