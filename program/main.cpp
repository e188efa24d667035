// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "unit1.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

bool displayAvailable()
{
    for (const char *variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return true;
    }
    return false;
}

// A window that cannot be built is reported in a box titled with the program's name, and on
// stderr for whoever started it from a terminal or a script.
int reportStartupError(const char *what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), what);
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromUtf8(what),
                          QMessageBox::Ok | QMessageBox::Cancel);
    return EXIT_FAILURE;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *program = argc > 0 ? argv[0] : "lexitab";
    // Without a display Qt aborts with a core dump; say what is missing instead.
    if (!displayAvailable()) {
        std::fprintf(stderr, "%s: no display to show the quiz on (DISPLAY and WAYLAND_DISPLAY are not set)\n",
                     QFileInfo(QString::fromLocal8Bit(program)).fileName().toLocal8Bit().constData());
        return EXIT_FAILURE;
    }
    // The quiz takes nothing from its command line, so Qt is not shown the arguments either.
    int qtArgc = 1;
    char *qtArgv[] = {const_cast<char *>(program), nullptr};
    QApplication application(qtArgc, qtArgv);
    try {
        new TForm1;
    } catch (const std::exception &error) {
        return reportStartupError(error.what());
    }
    Form1->show();
    // Where no window manager gives the window the focus, take it, so the tab row has the keys.
    Form1->activateWindow();
    const int code = QApplication::exec();
    delete Form1;
    return code;
}
