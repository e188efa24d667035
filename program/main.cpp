// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "display.h"
#include "iconpixels.h"
#include "resourcedata.h"
#include "startuperror.h"
#include "unit1.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QPixmap>

#include <cstdlib>
#include <exception>
#include <memory>

namespace {

// Matches the file names of the menu entry, the icons and the AppStream data.
constexpr auto ApplicationId = "org.lexitab.Lexitab";

// The icon's sizes are stored as ready pixels and used where they lie in the program: nothing
// is decoded or copied to show them.
QIcon applicationIcon()
{
    QIcon icon;
    const QDir sizes(QStringLiteral(":/icons"));
    for (const QString &file : sizes.entryList(QDir::Files)) {
        const QImage pixels = iconFromPixels(resourceData(sizes.filePath(file)));
        if (pixels.isNull()) {
            qWarning("The icon size %s is damaged; the window shows the other sizes.", qPrintable(file));
            continue;
        }
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

} // namespace

int main(int argc, char *argv[])
{
    // The application on this system's display, with the program's icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
    const std::unique_ptr<QApplication> application = openDisplay(argc > 0 ? argv[0] : "lexitab");
    if (!application)
        return EXIT_FAILURE;
    QApplication::setWindowIcon(applicationIcon());
    // The quiz window, which the platform's report of the error replaces when it cannot be built.
    try {
        new TForm1;
    } catch (const std::exception &error) {
        reportStartupError(error.what());
        return EXIT_FAILURE;
    }
    // Shown until the pupil closes it. Where no window manager gives the window the focus, it
    // takes it, so that the tab row has the keys.
    Form1->show();
    Form1->activateWindow();
    const int code = QApplication::exec();
    delete Form1;
    return code;
}
