// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "startuperror.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <cstdio>

void reportStartupError(const char *what)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()), what);
    QMessageBox::critical(nullptr, QCoreApplication::applicationName(), QString::fromUtf8(what),
                          QMessageBox::Ok | QMessageBox::Cancel);
}
