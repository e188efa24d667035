// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class QWidget;

// Where a top-level window sits and how its frame behaves. The placement is the same everywhere
// (windowframe.cpp); keeping the border fixed differs by platform family, one file each:
// windowframe_linux.cpp (X11 and Wayland), windowframe_windows.cpp.

// Puts the window in the middle of the whole desktop, all monitors together, computed from its
// client size; the frame then pushes it a little right and down.
void placeOnDesktop(QWidget &window);

// Keeps the window's border from being dragged to another size, while maximising still works
// wherever the system lets a program have both.
void forbidResizingByBorder(QWidget &window);
