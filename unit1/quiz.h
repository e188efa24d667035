// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <optional>

// The quiz rules, kept free of widgets so that they can be tested without a display.
namespace quiz {

inline constexpr int PageCount = 10;
inline constexpr int SlotsPerPage = 4;
inline constexpr int SlotCount = PageCount * SlotsPerPage;
inline constexpr std::int32_t StartingGrade = 2;

// The page (1 … 10) that holds slot 1 … 40: page n holds slots 4n−3 … 4n.
constexpr int pageOfSlot(int slot)
{
    return (slot + SlotsPerPage - 1) / SlotsPerPage;
}

constexpr int firstSlotOfPage(int page)
{
    return (page - 1) * SlotsPerPage + 1;
}

// Whether slot 1 … 40 shows the picture that its page's question asks for.
bool isRightSlot(int slot);

} // namespace quiz

// The quiz state of one window. All three start at 0 and are never set back.
struct QuizState {
    std::int32_t Score = 0;           // the grade being built
    std::int32_t AnsweredCount = 0;   // answers given so far
    std::int32_t CurrentQuestion = 0; // page (1 … 10) of the slot clicked last
};

// What the window shows differently after an answer has been counted.
struct AnswerOutcome {
    int pageToDisable = 0;             // 1 … 10, or 0 when CurrentQuestion names no page
    std::optional<std::int32_t> grade; // set at the tenth answer and at no other
};

// The part of a click on slot 1 … 40 that the state records: its page, and the point if right.
void recordAnswer(QuizState &state, int slot);

// The step every answer ends with: locks the page answered last and counts the answer; at
// the tenth answer the grade is shown. The point for that answer is already in Score.
AnswerOutcome QuestionAnswered(QuizState &state);
