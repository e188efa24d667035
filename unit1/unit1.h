// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "quiz.h"

#include <QWidget>

#include <memory>

class PictureSlot;

namespace Ui {
class TForm1;
}

// The quiz window. Its look is all in unit1.ui; this class wires the forty picture slots to
// the quiz rules and shows what the rules decide.
class TForm1 : public QWidget {
    Q_OBJECT

public:
    // Builds the whole window and decodes its pictures. Throws std::runtime_error when a
    // picture cannot be read; Form1 is then left empty.
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    const QuizState &quizState() const { return m_quiz; }

    PictureSlot *Image(int slot) const;
    QWidget *TabSheet(int page) const;

private:
    void FormCreate();
    // The handler of a click on any slot 1 … 40.
    void ImageClick(int slot);
    void keepPictures();

    std::unique_ptr<Ui::TForm1> ui;
    QuizState m_quiz;
};

// The window of this run, valid from the start of its building until it is destroyed.
extern TForm1 *Form1;
