// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A window whose first picture cannot be decoded is never built, and says which slot failed.

#include "unit1.h"

#include <QApplication>
#include <QTest>

#include <stdexcept>

class TestStartupFailure : public QObject {
    Q_OBJECT

private slots:
    void damagedPictureStopsTheWindow()
    {
        QString message;
        try {
            TForm1 window;
            QFAIL("the window was built around a damaged picture");
        } catch (const std::runtime_error &error) {
            message = QString::fromUtf8(error.what());
        }
        QVERIFY2(message.startsWith("Image1.Picture.Data: Not a JPEG file"), qPrintable(message));
        QCOMPARE(Form1, nullptr);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
};

QTEST_MAIN(TestStartupFailure)
#include "test_startup_failure.moc"
