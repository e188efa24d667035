// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The quiz's start-up without its pictures: the very same widgets, fonts and placement, built
// by the same uic code from the form with its forty "picture" properties taken out. Timed
// beside the quiz and the bare baseline, it splits the quiz's extra start-up time into what
// the pictures cost and what the rest of the window costs.

#include "lookalikefonts.h"
#include "ui_form1nopictures.h"
#include "windowframe.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    const char *program = argc > 0 ? argv[0] : "lexitab-nopictures";
    int qtArgc = 1;
    char *qtArgv[] = {const_cast<char *>(program), nullptr};
    QApplication application(qtArgc, qtArgv);

    QWidget window;
    Ui::TForm1NoPictures ui;
    // The same fonts as the quiz window, or the split would compare different fonts.
    registerLookAlikeFonts();
    ui.setupUi(&window);
    // What the quiz window does besides building its form: centre itself, limit resizing,
    // give the tab row the focus.
    placeOnDesktop(window);
    forbidResizingByBorder(window);
    ui.PageControl1->setFocus();
    window.show();
    window.activateWindow();
    return QApplication::exec();
}
