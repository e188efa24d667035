// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The quiz rules alone, without any window.

#include "quiz.h"

#include <QTest>

#include <vector>

namespace {

// Plays the clicks the way the window does and returns the state and every grade shown.
struct Play {
    QuizState state;
    std::vector<int> disabledPages;
    std::vector<std::int32_t> gradesShown;
};

// Feeds the clicks to the rules one at a time: recordAnswer takes the slot, then QuestionAnswered
// closes the question, and that order puts a right answer's point into the state before the grade
// is read.
Play play(const std::vector<int> &clicks)
{
    Play result;
    // Set before the first click, as points are added to it: ten right answers must end at 12 and
    // ten wrong ones at 2.
    result.state.Score = quiz::StartingGrade;
    for (int slot : clicks) {
        recordAnswer(result.state, slot);
        const AnswerOutcome outcome = QuestionAnswered(result.state);
        result.disabledPages.push_back(outcome.pageToDisable);
        // A grade is kept only when there is one, so the length of gradesShown tells how many
        // times a grade appeared.
        if (outcome.grade)
            result.gradesShown.push_back(*outcome.grade);
    }
    return result;
}

// One slot from each page, in ascending order, so it can be compared with a list gathered by
// counting slots up; 3 is on page 1, 7 on page 2, 37 on page 10.
const std::vector<int> AllRightInTabOrder{3, 7, 12, 13, 20, 21, 28, 30, 36, 37};

} // namespace

class TestQuiz : public QObject {
    Q_OBJECT

private slots:
    void slotsBelongToPages()
    {
        for (int slot = 1; slot <= quiz::SlotCount; ++slot) {
            const int page = quiz::pageOfSlot(slot);
            QVERIFY2(page >= 1 && page <= quiz::PageCount, qPrintable(QString::number(slot)));
            QVERIFY(slot >= quiz::firstSlotOfPage(page));
            QVERIFY(slot < quiz::firstSlotOfPage(page) + quiz::SlotsPerPage);
        }
        // Both sides of a page boundary: slot 4 is the last of page 1, slot 5 the first of page 2.
        QCOMPARE(quiz::pageOfSlot(1), 1);
        QCOMPARE(quiz::pageOfSlot(4), 1);
        QCOMPARE(quiz::pageOfSlot(5), 2);
        QCOMPARE(quiz::pageOfSlot(40), 10);
    }

    void eachPageHasExactlyOneRightSlot()
    {
        std::vector<int> rights;
        for (int slot = 1; slot <= quiz::SlotCount; ++slot) {
            if (quiz::isRightSlot(slot))
                rights.push_back(slot);
        }
        QCOMPARE(rights, AllRightInTabOrder);
        // The numbers just outside 1 to 40 are right on no page.
        QVERIFY(!quiz::isRightSlot(0));
        QVERIFY(!quiz::isRightSlot(41));
    }

    void grading_data()
    {
        QTest::addColumn<std::vector<int>>("clicks");
        QTest::addColumn<int>("grade");
        QTest::newRow("ten right in tab order") << AllRightInTabOrder << 12;
        QTest::newRow("ten right, backwards") << std::vector<int>{37, 36, 30, 28, 21, 20, 13, 12, 7, 3} << 12;
        QTest::newRow("ten right, page 7 first") << std::vector<int>{28, 3, 7, 12, 13, 20, 21, 30, 36, 37} << 12;
        QTest::newRow("ten wrong") << std::vector<int>{1, 5, 9, 14, 17, 22, 25, 29, 33, 38} << 2;
        // Slots 3, 12 and 21 are right: 2 + 3 = 5.
        QTest::newRow("three right") << std::vector<int>{3, 6, 12, 16, 18, 21, 27, 31, 34, 39} << 5;
    }

    void grading()
    {
        QFETCH(std::vector<int>, clicks);
        QFETCH(int, grade);
        const Play result = play(clicks);
        // A list of one: the grade must have been shown exactly once in ten clicks.
        QCOMPARE(result.gradesShown, std::vector<std::int32_t>{grade});
        QCOMPARE(result.state.AnsweredCount, 10);
        std::vector<int> pages;
        for (int slot : clicks)
            pages.push_back(quiz::pageOfSlot(slot));
        QCOMPARE(result.disabledPages, pages);
    }

    void gradeIsShownAtTheTenthAnswerOnly()
    {
        std::vector<int> clicks = AllRightInTabOrder;
        clicks.pop_back();
        Play result = play(clicks);
        QVERIFY(result.gradesShown.empty());
        // Nine right answers on top of 2.
        QCOMPARE(result.state.Score, 11);

        // The point of the tenth answer is already in the grade it shows.
        recordAnswer(result.state, 37);
        QCOMPARE(QuestionAnswered(result.state).grade, std::optional<std::int32_t>(12));

        // Equality, not "at least": an eleventh count shows nothing.
        recordAnswer(result.state, 37);
        QVERIFY(!QuestionAnswered(result.state).grade);
    }

    void aQuestionOutsideThePagesLocksNothingButCounts()
    {
        QuizState state;
        // One past the last page.
        state.CurrentQuestion = 11;
        const AnswerOutcome outcome = QuestionAnswered(state);
        QCOMPARE(outcome.pageToDisable, 0);
        QCOMPARE(state.AnsweredCount, 1);
    }
};

QTEST_GUILESS_MAIN(TestQuiz)
#include "test_quiz.moc"
