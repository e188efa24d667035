// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The yardstick for the quiz's start-up time and memory: what any Qt Widgets program pays to
// show a window of the quiz's size and title holding an empty ten-page tab widget. Whatever
// the quiz takes beyond this is its own doing (its forms, fonts and pictures).

#include <QApplication>
#include <QTabWidget>
#include <QWidget>

int main(int argc, char *argv[])
{
    // Like the quiz, Qt is shown no arguments.
    const char *program = argc > 0 ? argv[0] : "lexitab-baseline";
    int qtArgc = 1;
    char *qtArgv[] = {const_cast<char *>(program), nullptr};
    QApplication application(qtArgc, qtArgv);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Lexitab"));
    window.resize(540, 449);
    auto *pages = new QTabWidget(&window);
    pages->setGeometry(16, 8, 509, 384);
    for (int page = 1; page <= 10; ++page)
        pages->addTab(new QWidget, QString::number(page));
    window.show();
    return QApplication::exec();
}
