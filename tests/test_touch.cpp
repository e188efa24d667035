// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The quiz window on a touchscreen, without a display: fingers put down, moved, lifted and taken
// over by the system, delivered through Qt's own touch handling as a touchscreen's driver hands
// them over, where Qt also makes the mouse events of the touches no widget takes.

#include "quizwindow.h"

#include <QApplication>
#include <QMap>
#include <QTabBar>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {

// How a finger leaves the screen: lifted by the pupil, or claimed by the system (a scroll, a
// swipe from the screen's edge, a long press) so that the application is told the touch was
// cancelled.
enum class Ending { Lifted, Cancelled };

} // namespace

Q_DECLARE_METATYPE(Ending)

class TestTouch : public QObject, private QuizWindow {
    Q_OBJECT

    // Registered once for the whole run, as a real screen's device is.
    std::unique_ptr<QPointingDevice> screen;

    // One finger, on the window's points in order: down on the first, moved through the others,
    // then lifted or cancelled on the last.
    void touch(const QList<QPoint> &path, Ending ending)
    {
        QWindow *handle = window->windowHandle();
        QTest::touchEvent(handle, screen.get()).press(0, path.first(), handle);
        for (const QPoint &point : path.mid(1))
            QTest::touchEvent(handle, screen.get()).move(0, point, handle);
        if (ending == Ending::Lifted)
            QTest::touchEvent(handle, screen.get()).release(0, path.last(), handle);
        else
            QWindowSystemInterface::handleTouchCancelEvent<QWindowSystemInterface::SynchronousDelivery>(handle,
                                                                                                        screen.get());
    }

    // A point given in a slot's own coordinates, in the window's.
    QPoint onSlot(int k, QPoint point) const { return slot(k)->mapTo(window.get(), point); }

    // As a pupil answers by touch: the slot's page to the front, then a tap in the middle of its
    // picture.
    void tap(int k)
    {
        pages()->setCurrentWidget(sheet(quiz::pageOfSlot(k)));
        touch({onSlot(k, QPoint(110, 75))}, Ending::Lifted);
    }

    // A press the way a pupil makes it: a tap, or a click of the mouse soon after the last click
    // (within a double click's time).
    void press(const QString &how, QPoint point)
    {
        QWindow *handle = window->windowHandle();
        if (how == "tap") {
            touch({point}, Ending::Lifted);
            return;
        }
        static ulong time = 1'000'000;
        time += 50;
        const QPointF global = handle->mapToGlobal(QPointF(point));
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, time, point, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress);
        QWindowSystemInterface::handleMouseEvent<QWindowSystemInterface::SynchronousDelivery>(
            handle, time, point, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease);
    }

    bool answered(int k) const
    {
        const int first = quiz::firstSlotOfPage(quiz::pageOfSlot(k));
        for (int other = first; other < first + quiz::SlotsPerPage; ++other) {
            if (slot(other)->isHidden() != (other != k))
                return false;
        }
        return !sheet(quiz::pageOfSlot(k))->isEnabled();
    }

    bool untouched(int page) const
    {
        const int first = quiz::firstSlotOfPage(page);
        for (int k = first; k < first + quiz::SlotsPerPage; ++k) {
            if (slot(k)->isHidden())
                return false;
        }
        return sheet(page)->isEnabled();
    }

private slots:
    void initTestCase() { screen.reset(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen)); }

    void init() { QVERIFY(openWindow()); }

    void cleanup() { window.reset(); }

    // Slot 3 is the plate, the right answer on page 1; slot 2, the cup, lies left of it.
    void onlyATapInsideAnswers_data()
    {
        QTest::addColumn<QList<QPoint>>("path"); // in slot 3's coordinates
        QTest::addColumn<Ending>("ending");
        QTest::addColumn<bool>("answers");
        const QPoint middle(110, 75);
        QTest::newRow("tap") << QList<QPoint>{middle} << Ending::Lifted << true;
        QTest::newRow("tap at the edge") << QList<QPoint>{{1, 148}} << Ending::Lifted << true;
        QTest::newRow("slid within the picture")
            << QList<QPoint>{middle, {150, 100}, {210, 140}} << Ending::Lifted << true;
        QTest::newRow("slid off and back") << QList<QPoint>{middle, {110, 200}, middle} << Ending::Lifted << true;
        QTest::newRow("slid off below") << QList<QPoint>{middle, {110, 120}, {110, 170}} << Ending::Lifted << false;
        QTest::newRow("slid onto the next picture")
            << QList<QPoint>{middle, {-40, 75}, {-100, 75}} << Ending::Lifted << false;
        QTest::newRow("cancelled where it went down") << QList<QPoint>{middle} << Ending::Cancelled << false;
        QTest::newRow("cancelled after sliding") << QList<QPoint>{middle, {150, 100}} << Ending::Cancelled << false;
        QTest::newRow("cancelled after sliding off") << QList<QPoint>{middle, {110, 170}} << Ending::Cancelled << false;
    }

    void onlyATapInsideAnswers()
    {
        QFETCH(QList<QPoint>, path);
        QFETCH(Ending, ending);
        QFETCH(bool, answers);
        QList<QPoint> inWindow;
        for (const QPoint &point : path)
            inWindow.append(onSlot(3, point));
        touch(inWindow, ending);
        QCOMPARE(window->quizState().AnsweredCount, answers ? 1 : 0);
        QCOMPARE(window->quizState().Score, answers ? 3 : 2);
        if (answers)
            QVERIFY(answered(3));
        else
            QVERIFY(untouched(1));

        // Whatever the finger did, the next tap answers: nothing is left pressed or grabbed.
        const int next = answers ? 5 : 1;
        tap(next);
        QCOMPARE(window->quizState().AnsweredCount, answers ? 2 : 1);
        QVERIFY(answered(next));
    }

    // Two fingers: the first put down, the second put down and lifted while the first rests,
    // then the first lifted where it went down. The first finger on a picture is its tap, and a
    // second one does nothing; where the first is on no picture, the second's is the tap.
    void secondFinger_data()
    {
        QTest::addColumn<QPoint>("first"); // in slot 3's coordinates
        QTest::addColumn<QPoint>("second");
        QTest::addColumn<int>("answeringFinger"); // whose lifting answers, on slot 3
        const QPoint middle(110, 75);
        const QPoint pink(261, 75); // right of the page control
        QTest::newRow("second on the pink") << middle << pink << 0;
        QTest::newRow("second on the picture beside") << middle << QPoint(-100, 75) << 0;
        QTest::newRow("second on the same picture") << middle << QPoint(60, 40) << 0;
        QTest::newRow("first on the pink, second on the picture") << pink << middle << 1;
    }

    void secondFinger()
    {
        QFETCH(QPoint, first);
        QFETCH(QPoint, second);
        QFETCH(int, answeringFinger);
        QWindow *handle = window->windowHandle();
        // One sequence for all of it: it keeps the fingers' positions for the stationary ones.
        QTest::QTouchEventSequence fingers = QTest::touchEvent(handle, screen.get(), false);
        fingers.press(0, onSlot(3, first), handle).commit();
        fingers.stationary(0).press(1, onSlot(3, second), handle).commit();
        fingers.stationary(0).release(1, onSlot(3, second), handle).commit();
        QCOMPARE(window->quizState().AnsweredCount, answeringFinger == 1 ? 1 : 0);
        fingers.release(0, onSlot(3, first), handle).commit();
        QCOMPARE(window->quizState().AnsweredCount, 1);
        QVERIFY(answered(3));

        // The next tap answers: neither finger is left pressed or grabbed.
        tap(5);
        QCOMPARE(window->quizState().AnsweredCount, 2);
        QVERIFY(answered(5));
    }

    // Two fingers put down in one event, one on the picture, one elsewhere: Qt hands the widgets
    // one touch for each widget under a finger, in the order of a hash of the widgets, so each
    // row has the other finger on another widget, and some of them come first. Wherever the
    // other finger is, the one on the picture answers when it is lifted, and the next tap too.
    void twoFingersAtOnce_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the pink beside the pages") << "pink";
        QTest::newRow("the tab of page 2") << "tab";
        QTest::newRow("the grade's box") << "grade";
        QTest::newRow("the pink below the pages") << "below";
        QTest::newRow("the picture of slot 2") << "slot2";
    }

    void twoFingersAtOnce()
    {
        QFETCH(QString, where);
        const QMap<QString, QPoint> others{
            {"pink", onSlot(3, {261, 75})},
            {"tab", pages()->tabBar()->mapTo(window.get(), pages()->tabBar()->tabRect(1).center())},
            {"grade", label(2)->mapTo(window.get(), label(2)->rect().center())},
            {"below", QPoint(window->width() / 2, window->height() - 3)},
            {"slot2", onSlot(2, {110, 75})},
        };
        const QPoint picture = onSlot(3, {110, 75});
        const QPoint other = others.value(where);
        for (const bool pictureListedFirst : {true, false}) {
            QWindow *handle = window->windowHandle();
            QTest::QTouchEventSequence fingers = QTest::touchEvent(handle, screen.get(), false);
            if (pictureListedFirst)
                fingers.press(0, picture, handle).press(1, other, handle).commit();
            else
                fingers.press(1, other, handle).press(0, picture, handle).commit();
            fingers.stationary(0).release(1, other, handle).commit();
            fingers.release(0, picture, handle).commit();
            if (where == "slot2" && !pictureListedFirst) {
                // Both on pictures at once: one of them answers, never both.
                QCOMPARE(window->quizState().AnsweredCount, 1);
                break;
            }
            QVERIFY2(answered(3), pictureListedFirst ? "the picture's finger listed first" : "listed second");
            QCOMPARE(window->quizState().AnsweredCount, 1);
            tap(5);
            QCOMPARE(window->quizState().AnsweredCount, 2);
            // A fresh window for the other order.
            window.reset();
            QVERIFY(openWindow());
        }
    }

    void answeredPageIgnoresTaps()
    {
        tap(3);
        for (int k = 1; k <= 4; ++k)
            touch({onSlot(k, QPoint(110, 75))}, Ending::Lifted);
        touch({onSlot(3, QPoint(110, 75))}, Ending::Cancelled);
        QCOMPARE(window->quizState().AnsweredCount, 1);
        QCOMPARE(window->quizState().Score, 3);
        QVERIFY(answered(3));
    }

    // Also after a cancelled touch on a picture: the tabs get their touches as before.
    void tapOnATabTurnsThePage()
    {
        QTabBar *tabs = pages()->tabBar();
        touch({tabs->mapTo(window.get(), tabs->tabRect(6).center())}, Ending::Lifted);
        QCOMPARE(pages()->currentIndex(), 6);
        touch({onSlot(26, QPoint(110, 75))}, Ending::Cancelled);
        touch({tabs->mapTo(window.get(), tabs->tabRect(2).center())}, Ending::Lifted);
        QCOMPARE(pages()->currentIndex(), 2);
        QVERIFY(untouched(7));
        QVERIFY(untouched(3));
    }

    // A tap or click that Qt takes for the second half of a double click (soon after another press,
    // near it) still turns the page: the tab row by itself ignores a double click's press.
    void quickPressesOnTabs_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("firstTab");
        QTest::addColumn<int>("firstX");      // in the tab row, from the tab's left edge, or its right one if < 0
        QTest::addColumn<bool>("keyBetween"); // the left arrow between, back by one page
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("secondTab");
        QTest::addColumn<int>("secondX");
        QTest::newRow("a tap, the left arrow, a tap on the same spot") << "tap" << 2 << 16 << true << "tap" << 2 << 16;
        QTest::newRow("a click, the left arrow, a click on the same spot")
            << "click" << 5 << 16 << true << "click" << 5 << 16;
        QTest::newRow("a click, then a tap beside it on the next tab")
            << "click" << 7 << -2 << false << "tap" << 8 << 1;
    }

    void quickPressesOnTabs()
    {
        QFETCH(QString, first);
        QFETCH(int, firstTab);
        QFETCH(int, firstX);
        QFETCH(bool, keyBetween);
        QFETCH(QString, second);
        QFETCH(int, secondTab);
        QFETCH(int, secondX);
        QTabBar *tabs = pages()->tabBar();
        const auto at = [&](int tab, int x) {
            const QRect rect = tabs->tabRect(tab);
            return tabs->mapTo(window.get(), QPoint(x < 0 ? rect.right() + 1 + x : rect.left() + x, rect.center().y()));
        };
        press(first, at(firstTab, firstX));
        QCOMPARE(pages()->currentIndex(), firstTab);
        if (keyBetween) {
            QTest::keyClick(window->windowHandle(), Qt::Key_Left);
            QCOMPARE(pages()->currentIndex(), firstTab - 1);
        }
        press(second, at(secondTab, secondX));
        QCOMPARE(pages()->currentIndex(), secondTab);
        QCOMPARE(QApplication::focusWidget(), tabs);
    }

    void playByTaps_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten right") << QList<int>{3, 7, 12, 13, 20, 21, 28, 30, 36, 37} << "12";
        QTest::newRow("three right") << QList<int>{3, 6, 12, 16, 18, 21, 27, 31, 34, 39} << "5";
    }

    void playByTaps()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QString, shown);
        for (int k : answers)
            tap(k);
        QCOMPARE(window->quizState().AnsweredCount, 10);
        QCOMPARE(label(2)->text(), shown);
    }
};

QTEST_MAIN(TestTouch)
#include "test_touch.moc"
