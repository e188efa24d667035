// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A window with a picture that cannot be decoded is never built, and names the first slot in the
// form's order whose picture failed, whichever failed first.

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
        QVERIFY2(message.startsWith(LEXITAB_FIRST_DAMAGED_SLOT ".Picture.Data: Not a JPEG file"), qPrintable(message));
        QCOMPARE(Form1, nullptr);
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }
};

QTEST_MAIN(TestStartupFailure)
#include "test_startup_failure.moc"
