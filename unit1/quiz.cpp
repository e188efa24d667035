// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "quiz.h"

#include <array>

namespace {

// The right slot of each page, page 1 first.
constexpr std::array<int, quiz::PageCount> RightSlots{3, 7, 12, 13, 20, 21, 28, 30, 36, 37};

} // namespace

bool quiz::isRightSlot(int slot)
{
    const int page = pageOfSlot(slot);
    return page >= 1 && page <= PageCount && RightSlots[page - 1] == slot;
}

void recordAnswer(QuizState &state, int slot)
{
    state.CurrentQuestion = quiz::pageOfSlot(slot);
    if (quiz::isRightSlot(slot))
        ++state.Score;
}

AnswerOutcome QuestionAnswered(QuizState &state)
{
    AnswerOutcome outcome;
    if (state.CurrentQuestion >= 1 && state.CurrentQuestion <= quiz::PageCount)
        outcome.pageToDisable = state.CurrentQuestion;
    ++state.AnsweredCount;
    if (state.AnsweredCount == quiz::PageCount)
        outcome.grade = state.Score;
    return outcome;
}
