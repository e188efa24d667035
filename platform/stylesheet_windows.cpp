// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Qt 6.8's Windows 11 style asks the application for its style sheet, which QApplication
// declares whatever Qt is built with but defines only where style sheets are built. The Qt of
// the Windows program is built without them (tools/qt-options), so the program has no style
// sheet, and says so here.

#include <QApplication>

#ifdef QT_NO_STYLE_STYLESHEET
QString QApplication::styleSheet() const
{
    return {};
}
#endif
