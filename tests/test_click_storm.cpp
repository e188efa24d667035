// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Thousands of random clicks, keys and touches on live windows: whatever a pupil does, the quiz
// keeps its rules. Set LEXITAB_STORM_SEED to replay a failing storm.

#include "label.h"
#include "pagecontrol.h"
#include "pictureslot.h"
#include "unit1.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTabBar>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <array>
#include <memory>
#include <optional>
#include <set>

namespace {

// Slots that show what their page asks for, one per page.
const std::set<int> RightSlots{3, 7, 12, 13, 20, 21, 28, 30, 36, 37};

// 25 windows of 500 events make 12,500 events in a run, each followed by a full check of the
// window.
constexpr int Windows = 25;
constexpr int EventsPerWindow = 500;

// What the window must show, worked out from the events alone.
struct Expected {
    int currentPage = 0;          // index of the tab showing
    // Page 1 is at index 0. Slot numbers start at 1, so 0 can stand for a page without an answer.
    std::array<int, 10> answer{}; // slot chosen on each page, 0 while open
    int answers = 0;
    std::optional<QString> gradeOnceShown; // the grade box text after the tenth answer

    // Gives 2 with no right answer and 12 with ten. An open page adds nothing, since its 0 is not
    // among the right slots.
    int grade() const
    {
        int rights = 0;
        for (int slot : answer)
            rights += RightSlots.count(slot);
        return 2 + rights;
    }
};

} // namespace

// Each event is handled in the same order: find out what lies under the point, send the input,
// carry its effect over to the expected state, then compare the window with that state. The
// expected state is never corrected from the window, apart from the grade text remembered at the
// tenth answer, so a difference stays visible.
class TestClickStorm : public QObject {
    Q_OBJECT

    quint32 seed = 0;
    TForm1 *window = nullptr;
    // One generator feeds every choice. An added, dropped or reordered draw changes all the events
    // that follow it for the same seed.
    QRandomGenerator random;
    Expected expected;
    QString lastEvent;
    // A touchscreen, registered once for the whole run, as a real one is.
    std::unique_ptr<QPointingDevice> screen;

    PageControl *pages() const { return window->findChild<PageControl *>("PageControl1"); }
    QString gradeText() const { return window->findChild<Label *>("Label2")->text(); }
    QWindow *handle() const { return window->windowHandle(); }

    // The slot, if any, that a left click at this point of the window answers.
    std::optional<int> slotAnsweredBy(QPoint point) const
    {
        // Must be asked before the input is finished, because an answer locks the page and hides
        // slots. childAt() passes over hidden widgets, and isEnabled() is also false when the page
        // around the slot is disabled, so the picture left on an answered page yields nothing.
        auto *hit = qobject_cast<PictureSlot *>(window->childAt(point));
        if (!hit || !hit->isEnabled())
            return std::nullopt;
        // Cuts off the five letters of "Image": "Image12" gives 12.
        return hit->objectName().mid(5).toInt();
    }

    std::optional<int> tabAt(QPoint point) const
    {
        QTabBar *tabs = pages()->tabBar();
        const int index = tabs->tabAt(tabs->mapFrom(window, point));
        if (index < 0 || !tabs->rect().contains(tabs->mapFrom(window, point)))
            return std::nullopt;
        return index;
    }

    void answer(int slot)
    {
        // Four slots to a page: slots 1 to 4 give index 0, slot 5 gives 1 and slot 37 gives 36 / 4
        // = 9. Nothing here stops a second answer on one page; callers pass only slots that
        // slotAnsweredBy() found open.
        expected.answer[(slot - 1) / 4] = slot;
        ++expected.answers;
    }

    // The middle of one of the four slot places on the page showing, answered or not.
    QPoint randomSlotCentre()
    {
        // On the page with index 2 this gives 2 * 4 + 1 = 9 plus 0 to 3, so slots 9 to 12. The
        // slot may be hidden by then; its place is still aimed at, to show that nothing happens
        // there.
        const int slot = expected.currentPage * 4 + 1 + random.bounded(4);
        const PictureSlot *target = window->Image(slot);
        return target->mapTo(window, target->rect().center());
    }

    // One random event, and what it must do to the expected state.
    void randomEvent()
    {
        // The ranges are weights out of 115: 30 clicks anywhere, 15 on tabs, 20 on slots, 10
        // double clicks, 5 right clicks, 20 keys (80 to 99) and 15 touches (100 to 114).
        const int kind = random.bounded(115);
        if (kind < 30) {
            const QPoint point(random.bounded(window->width()), random.bounded(window->height()));
            lastEvent = QStringLiteral("click at %1,%2").arg(point.x()).arg(point.y());
            clickAt(point);
        } else if (kind < 45) {
            QTabBar *tabs = pages()->tabBar();
            const int tab = random.bounded(10);
            lastEvent = QStringLiteral("click on tab %1").arg(tab + 1);
            clickAt(tabs->mapTo(window, tabs->tabRect(tab).center()));
        } else if (kind < 65) {
            const QPoint point = randomSlotCentre();
            lastEvent = QStringLiteral("click on the slot at %1,%2").arg(point.x()).arg(point.y());
            clickAt(point);
        } else if (kind < 75) {
            const QPoint point = randomSlotCentre();
            lastEvent = QStringLiteral("double click on the slot at %1,%2").arg(point.x()).arg(point.y());
            // Looked up before the double click and counted once: its second press must not add
            // another answer.
            const std::optional<int> slot = slotAnsweredBy(point);
            QTest::mouseDClick(handle(), Qt::LeftButton, {}, point);
            if (slot)
                answer(*slot);
        } else if (kind < 80) {
            const QPoint point = randomSlotCentre();
            lastEvent = QStringLiteral("right click on the slot at %1,%2").arg(point.x()).arg(point.y());
            // The expected state stays as it was: a right click must not answer.
            QTest::mouseClick(handle(), Qt::RightButton, {}, point);
        } else if (kind >= 100) {
            touchEvent(kind - 100);
        } else {
            struct Key {
                Qt::Key key;
                Qt::KeyboardModifiers modifiers;
                // How far the key moves the page. Keys with 0 must leave the page, the answers and
                // the focus alone, Ctrl+Tab, Space and Return included.
                int move;
            };
            static const Key keys[]{
                {Qt::Key_Left, {}, -1},
                {Qt::Key_Right, {}, +1},
                {Qt::Key_Tab, Qt::ControlModifier, 0},
                {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 0},
                {Qt::Key_Tab, {}, 0},
                {Qt::Key_Backtab, Qt::ShiftModifier, 0},
                {Qt::Key_Space, {}, 0},
                {Qt::Key_Return, {}, 0},
            };
            const Key &key = keys[random.bounded(int(std::size(keys)))];
            lastEvent =
                QStringLiteral("key %1 with modifiers %2").arg(key.key, 0, 16).arg(key.modifiers.toInt(), 0, 16);
            QTest::keyClick(handle(), key.key, key.modifiers);
            // The arrows stop at the ends: Left on index 0 stays at 0, and Right on 9 stays at 9.
            expected.currentPage = std::clamp(expected.currentPage + key.move, 0, 9);
        }
    }

    // A finger, with the id that touchscreens give one finger after another: a tap anywhere, a
    // tap on a slot, a touch on a slot that slides off it or that the system takes over.
    void touchEvent(int kind)
    {
        // Of the 15 kinds, 0 to 4 tap anywhere, 5 to 9 tap a slot, 10 and 11 slide off, and 12 to
        // 14 are cancelled.
        const bool anywhere = kind < 5;
        const QPoint point = anywhere ? QPoint(random.bounded(window->width()), random.bounded(window->height()))
                                      : randomSlotCentre();
        QTest::touchEvent(handle(), screen.get()).press(0, point, handle());
        if (kind < 10) {
            lastEvent = QStringLiteral("tap at %1,%2").arg(point.x()).arg(point.y());
            // Looked up between press and release, so the press alone must not answer: if it did,
            // the page would already be locked here, no answer would be expected, and the count
            // would differ.
            const std::optional<int> slot = slotAnsweredBy(point);
            const std::optional<int> tab = tabAt(point);
            QTest::touchEvent(handle(), screen.get()).release(0, point, handle());
            if (slot)
                answer(*slot);
            if (tab)
                expected.currentPage = *tab;
        } else if (kind < 12) {
            // 150 px down from the centre is outside any slot less than 300 px high. Neither the
            // slot left nor whatever lies under the finger at the end may take an answer.
            const QPoint off = point + QPoint(0, 150);
            lastEvent = QStringLiteral("touch on the slot at %1,%2 slid to %3,%4")
                            .arg(point.x())
                            .arg(point.y())
                            .arg(off.x())
                            .arg(off.y());
            QTest::touchEvent(handle(), screen.get()).move(0, off, handle());
            QTest::touchEvent(handle(), screen.get()).release(0, off, handle());
        } else {
            lastEvent = QStringLiteral("cancelled touch on the slot at %1,%2").arg(point.x()).arg(point.y());
            // Synchronous delivery makes the window handle the cancellation before the check that
            // follows. No release is sent, as the cancellation ends the touch.
            QWindowSystemInterface::handleTouchCancelEvent<QWindowSystemInterface::SynchronousDelivery>(handle(),
                                                                                                        screen.get());
        }
    }

    void clickAt(QPoint point)
    {
        // Both lookups come before the click, which may lock the page or bring another one to the
        // front.
        const std::optional<int> slot = slotAnsweredBy(point);
        const std::optional<int> tab = tabAt(point);
        QTest::mouseClick(handle(), Qt::LeftButton, {}, point);
        if (slot)
            answer(*slot);
        if (tab)
            expected.currentPage = *tab;
    }

    // Event numbers run on across windows: 1203 is 2 * 500 + 203, the 204th event of the third
    // window.
    QString where(int event) const
    {
        return QStringLiteral("seed %1, event %2 (%3): ").arg(seed).arg(event).arg(lastEvent);
    }

    void checkInvariants(int event)
    {
        const QString context = where(event);
        QVERIFY2(pages()->currentIndex() == expected.currentPage, qPrintable(context
                                                                             + QStringLiteral("page %1 shows, not %2")
                                                                                   .arg(pages()->currentIndex() + 1)
                                                                                   .arg(expected.currentPage + 1)));
        // Clicks, touches and Tab must all leave the focus on the tab row, or the arrow keys would
        // no longer turn the pages.
        QVERIFY2(QApplication::focusWidget() == pages()->tabBar(), qPrintable(context + "the tab row lost the focus"));
        QVERIFY2(window->quizState().AnsweredCount == expected.answers,
                 qPrintable(context
                            + QStringLiteral("%1 answers counted, %2 given")
                                  .arg(window->quizState().AnsweredCount)
                                  .arg(expected.answers)));
        int disabled = 0;
        for (int page = 1; page <= 10; ++page) {
            const bool answered = expected.answer[page - 1] != 0;
            // Adds 1 for a locked page, giving a total that is compared with the number of answers
            // after the loop.
            disabled += !window->TabSheet(page)->isEnabled();
            QVERIFY2(window->TabSheet(page)->isEnabled() != answered,
                     qPrintable(context + QStringLiteral("page %1 is %2").arg(page).arg(answered ? "open" : "locked")));
            for (int slot = page * 4 - 3; slot <= page * 4; ++slot) {
                // isHidden() rather than isVisible(): slots on pages behind the current one are
                // not visible, though nobody has hidden them.
                const bool shown = !window->Image(slot)->isHidden();
                // An open page shows all four slots, an answered one only the slot chosen.
                const bool shouldShow = !answered || expected.answer[page - 1] == slot;
                QVERIFY2(
                    shown == shouldShow,
                    qPrintable(context + QStringLiteral("slot %1 is %2").arg(slot).arg(shown ? "shown" : "hidden")));
            }
        }
        QVERIFY2(disabled == expected.answers && expected.answers <= 10,
                 qPrintable(context
                            + QStringLiteral("%1 pages locked after %2 answers").arg(disabled).arg(expected.answers)));
        if (expected.answers < 10) {
            QVERIFY2(gradeText().isEmpty(), qPrintable(context + "a grade shows before the tenth answer"));
        } else {
            // The first text after the tenth answer is kept, and every later event must leave it
            // unchanged.
            if (!expected.gradeOnceShown)
                expected.gradeOnceShown = gradeText();
            QVERIFY2(
                gradeText() == QString::number(expected.grade()) && gradeText() == *expected.gradeOnceShown,
                qPrintable(
                    context
                    + QStringLiteral("the grade box shows \"%1\", not %2").arg(gradeText()).arg(expected.grade())));
        }
    }

private slots:
    void initTestCase()
    {
        bool given = false;
        seed = qEnvironmentVariableIntValue("LEXITAB_STORM_SEED", &given);
        if (!given)
            seed = QRandomGenerator::system()->generate();
        random.seed(seed);
        // Printed before the first event, so that the seed is known even if the process dies in
        // the storm.
        qInfo("click storm seed %u (replay with LEXITAB_STORM_SEED=%u)", seed, seed);
        screen.reset(QTest::createTouchDevice(QInputDevice::DeviceType::TouchScreen));
    }

    void randomEventsKeepTheRules()
    {
        for (int round = 0; round < Windows; ++round) {
            TForm1 live;
            window = &live;
            // Matches a fresh window: first page showing, nothing answered, no grade seen.
            expected = {};
            live.show();
            // Without an active window no widget has the focus, and the first check would fail on
            // that alone.
            QVERIFY(QTest::qWaitForWindowActive(&live));
            for (int event = 0; event < EventsPerWindow; ++event) {
                randomEvent();
                checkInvariants(round * EventsPerWindow + event);
                // A failed QVERIFY2 returns only from checkInvariants(), so the storm has to be
                // stopped here, at the first event that broke a rule.
                if (QTest::currentTestFailed())
                    return;
            }
        }
    }
};

QTEST_MAIN(TestClickStorm)
#include "test_click_storm.moc"
