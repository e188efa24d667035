// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The quiz window, built for real and driven like a pupil would, without a display.

#include "picture.h"
#include "quizwindow.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QTabBar>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

namespace {

struct SlotPlace {
    int slot, page, x, y;
    QString subject;
};

// Where each slot sits and what it shows, page by page.
const QList<SlotPlace> SlotPlaces = [] {
    // Each set lists its subjects in cell order, so on a kitchen page the pan is top left and the
    // plate bottom right, whatever slot numbers lie there.
    const QStringList kitchen{"pan", "spoon", "cup", "plate"};
    const QStringList animals{"cat", "dog", "pig", "cow"};
    const QStringList furniture{"bed", "sofa", "wardrobe", "table"};
    // Slots in the cells top-left, top-right, bottom-left, bottom-right.
    const QList<QList<int>> cells{{1, 4, 2, 3},     {8, 7, 5, 6},     {12, 11, 9, 10},  {16, 15, 13, 14},
                                  {17, 18, 20, 19}, {21, 22, 23, 24}, {25, 26, 27, 28}, {29, 30, 31, 32},
                                  {33, 34, 35, 36}, {37, 38, 39, 40}};
    QList<SlotPlace> places;
    for (int page = 1; page <= 10; ++page) {
        const QList<QPoint> corners = page == 1 ? QList<QPoint>{{20, 8}, {252, 8}, {24, 168}, {252, 168}}
                                                : QList<QPoint>{{28, 8}, {260, 8}, {28, 168}, {260, 168}};
        const QStringList &set = page <= 4 ? kitchen : page <= 8 ? animals : furniture;
        // cells and corners are read with the same index: on page 1, cell 3 gives slot 3 at (252,
        // 168) with the plate.
        for (int cell = 0; cell < 4; ++cell)
            places.append({cells[page - 1][cell], page, corners[cell].x(), corners[cell].y(), set[cell]});
    }
    return places;
}();

} // namespace

// Needed for SlotPlace to travel through a test's data table; the macro has to stand outside any
// namespace, which is why the unnamed one is closed before it and opened again after.
Q_DECLARE_METATYPE(SlotPlace)

namespace {

// The subject asked for on each page, page 1 first. Together with SlotPlaces this gives the right
// slots: page 5 asks for the pig, which lies bottom left there, in slot 20.
const QStringList Questions{"plate", "spoon", "pan", "cup", "pig", "cat", "cow", "dog", "table", "bed"};

} // namespace

// Qt Test runs the private slots below, taking rows for a test from the function of the same name
// ending in _data. init() and cleanup() surround each row, so answers given in one row never reach
// the next.
class TestWindow : public QObject, private QuizWindow {
    Q_OBJECT

private:
    QString grade() const { return label(2)->text(); }

    // Sent to the window rather than to a widget, so the key goes wherever the focus is, as from a
    // real keyboard.
    void key(int key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(window->windowHandle(), Qt::Key(key), modifiers);
    }

    // Counts with isVisible(), which is false for a slot whose page is not in front, even if the
    // slot itself was never hidden.
    int visibleSlotsOn(int page) const
    {
        int visible = 0;
        for (int k = quiz::firstSlotOfPage(page); k < quiz::firstSlotOfPage(page) + 4; ++k)
            visible += slot(k)->isVisible();
        return visible;
    }

private slots:
    void init() { QVERIFY(openWindow()); }

    void cleanup() { window.reset(); }

    void windowSettings()
    {
        QCOMPARE(window->windowTitle(), "Lexitab");
        QCOMPARE(window->size(), QSize(540, 449));
        QCOMPARE(window->palette().color(QPalette::Window), QColor("#FEE9FC"));
        QCOMPARE(Form1, window.get());
        QCOMPARE(pages()->parentWidget(), window.get());
        QCOMPARE(pages()->geometry(), QRect(16, 8, 509, 384));
        QCOMPARE(pages()->tabBar()->font().family(), askedFamily("Arial"));
        QCOMPARE(pages()->tabBar()->font().pixelSize(), 13);
        QVERIFY(pages()->tabBar()->font().bold());
        QCOMPARE(pages()->count(), 10);
        for (int n = 1; n <= 10; ++n) {
            QCOMPARE(pages()->widget(n - 1), sheet(n));
            QCOMPARE(pages()->tabText(n - 1), QString::number(n));
            // Brought to the front before it is measured, as a page that has stayed behind the
            // others need not have its final size yet.
            pages()->setCurrentIndex(n - 1);
            QCOMPARE(sheet(n)->size(), QSize(501, 355));
        }
        // The pages have no colour of their own: the window's pink stays outside the page control.
        QVERIFY(!sheet(1)->autoFillBackground());
        pages()->setCurrentIndex(0);
        const QImage shot = window->grab().toImage();
        // The page control starts at x 16 and the left pictures at least 20 further in, so (30,
        // 150) hits bare page and not a picture; (5, 5) is outside the control.
        QVERIFY(shot.pixelColor(30, 150) != QColor("#FEE9FC"));
        QCOMPARE(shot.pixelColor(5, 5), QColor("#FEE9FC"));
    }

    void slotPlaces_data()
    {
        QTest::addColumn<SlotPlace>("place");
        for (const SlotPlace &place : SlotPlaces)
            QTest::newRow(qPrintable(QStringLiteral("Image%1").arg(place.slot))) << place;
    }

    void slotPlaces()
    {
        QFETCH(SlotPlace, place);
        PictureSlot *shown = slot(place.slot);
        QCOMPARE(shown->parentWidget(), sheet(place.page));
        QCOMPARE(shown->geometry(), QRect(place.x, place.y, 220, 150));
        // Pictures of the upper row, at y 8, are stretched, those of the lower row are not.
        QCOMPARE(shown->stretch(), place.y == 8);
        QCOMPARE(shown->picture(), ":/pictures/" + place.subject + ".picture");
        QCOMPARE(shown->bitmap().size(), QSize(220, 150));
        QCOMPARE(shown->focusPolicy(), Qt::NoFocus);
    }

    void labels_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<Qt::Alignment>("alignment");
        QTest::addColumn<QColor>("background"); // invalid: transparent
        // Invalid: the system's window-text colour. Text on the window's own pink has a fixed
        // colour that reads on it in any theme.
        QTest::addColumn<QColor>("textColour");
        const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignTop;
        for (int page = 1; page <= 10; ++page) {
            // Questions start at Label3, so page 10 gives Label12 on TabSheet10, asking for a bed.
            QTest::addRow("Label%d", page + 2)
                << page + 2 << QStringLiteral("TabSheet%1").arg(page) << QRect(page == 1 ? 23 : 31, 323, 449, 29)
                << ("Which picture shows a " + Questions[page - 1] + "?") << "Arial" << 21 << centred << QColor()
                << QColor();
        }
        QTest::newRow("Label1") << 1 << "TForm1" << QRect(16, 400, 272, 40) << "Your school grades"
                                << "Century Gothic" << 27 << centred << QColor("#F8A5F3") << QColor(Qt::white);
        // Empty until the tenth answer. It begins at x 288, exactly where the box of Label1 ends
        // (16 + 272).
        QTest::newRow("Label2") << 2 << "TForm1" << QRect(288, 400, 71, 40) << ""
                                << "Arial Rounded MT Bold" << 29 << centred << QColor("#C850EB") << QColor(Qt::white);
        QTest::newRow("Label13") << 13 << "TForm1" << QRect(400, 401, 113, 39) << "The Lexitab team, 2026"
                                 << "Arial" << 13 << (Qt::AlignLeft | Qt::AlignTop) << QColor() << QColor(Qt::black);
    }

    void labels()
    {
        QFETCH(int, number);
        QFETCH(QString, parent);
        QFETCH(QRect, place);
        QFETCH(QString, text);
        QFETCH(QString, family);
        QFETCH(int, pixels);
        QFETCH(Qt::Alignment, alignment);
        QFETCH(QColor, background);
        QFETCH(QColor, textColour);
        Label *shown = label(number);
        QCOMPARE(shown->parentWidget()->objectName(), parent);
        QCOMPARE(shown->geometry(), place);
        QCOMPARE(shown->text(), text);
        QCOMPARE(shown->font().family(), askedFamily(family));
        QCOMPARE(shown->font().pixelSize(), pixels);
        QVERIFY(!shown->font().bold());
        QCOMPARE(shown->alignment(), alignment);
        QCOMPARE(shown->wordWrap(), number == 13);
        QCOMPARE(shown->focusPolicy(), Qt::NoFocus);
        QCOMPARE(shown->autoFillBackground(), background.isValid());
        if (background.isValid())
            QCOMPARE(shown->palette().color(QPalette::Window), background);
        // Compared at run time with the application's palette, so the rows hold under a dark or a
        // light theme alike.
        QCOMPARE(shown->palette().color(QPalette::WindowText),
                 textColour.isValid() ? textColour : QApplication::palette().color(QPalette::WindowText));
    }

    void creditWrapsOnTwoLines()
    {
        Label *credit = label(13);
        const int lineHeight = credit->fontMetrics().lineSpacing();
        const int textHeight = credit->heightForWidth(credit->width()) - 2 * credit->margin();
        // Two lines and no third: with a spacing of 15 px, 29 to 44 px pass. One pixel short of
        // two full lines is still accepted.
        QVERIFY2(textHeight >= 2 * lineHeight - 1 && textHeight < 3 * lineHeight,
                 qPrintable(QStringLiteral("%1 px for lines of %2 px").arg(textHeight).arg(lineHeight)));
    }

    void startsOnPageOneWithTheTabRowFocused()
    {
        QCOMPARE(pages()->currentWidget(), sheet(1));
        QCOMPARE(QApplication::focusWidget(), pages()->tabBar());
        QCOMPARE(window->quizState().Score, 2);
        QCOMPARE(window->quizState().AnsweredCount, 0);
        QCOMPARE(grade(), "");
        for (int page = 1; page <= 10; ++page) {
            QVERIFY(sheet(page)->isEnabled());
            QCOMPARE(visibleSlotsOn(page), page == 1 ? 4 : 0); // only the current page is shown
        }
        // isHidden() tells whether the slot itself was hidden, so it also works on pages behind
        // the front one.
        for (int k = 1; k <= 40; ++k)
            QVERIFY(!slot(k)->isHidden());
    }

    void keysChangePagesOnlyByArrows()
    {
        key(Qt::Key_Right);
        // Page 2 has neighbours on both sides, so a switch in either direction would show in the
        // loop below.
        QCOMPARE(pages()->currentIndex(), 1);
        // Checked one by one: forward and back switches in a row would cancel each other out.
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> switches{
            {Qt::Key_Tab, Qt::ControlModifier},
            {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier},
            {Qt::Key_PageDown, Qt::ControlModifier},
            {Qt::Key_PageUp, Qt::ControlModifier},
            {Qt::Key_Tab, {}},
        };
        for (const auto &[pressed, modifiers] : switches) {
            key(pressed, modifiers);
            QCOMPARE(pages()->currentIndex(), 1);
            // The focus is part of it: Tab finds no other widget to go to, and the next key still
            // reaches the tab row.
            QCOMPARE(QApplication::focusWidget(), pages()->tabBar());
        }
        key(Qt::Key_Left);
        QCOMPARE(pages()->currentIndex(), 0);
        QTest::mouseClick(pages()->tabBar(), Qt::LeftButton, {}, pages()->tabBar()->tabRect(6).center());
        QCOMPARE(pages()->currentIndex(), 6);
        // One notch downwards, sent straight to the tab row. Page 7 is neither first nor last, so
        // a turn either way would be noticed.
        QWheelEvent wheel(QPointF(10, 10), pages()->tabBar()->mapToGlobal(QPointF(10, 10)), {}, {0, -120}, Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(pages()->tabBar(), &wheel);
        QCOMPARE(pages()->currentIndex(), 6);
    }

    void answeringLocksThePage_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("right");
        QTest::newRow("right on page 1") << 3 << true;
        QTest::newRow("wrong on page 1") << 1 << false;
        QTest::newRow("right on page 7") << 28 << true;
        QTest::newRow("wrong on page 10") << 40 << false;
    }

    void answeringLocksThePage()
    {
        QFETCH(int, k);
        QFETCH(bool, right);
        const int page = quiz::pageOfSlot(k);
        click(k);
        QCOMPARE(window->quizState().Score, right ? 3 : 2);
        QCOMPARE(window->quizState().AnsweredCount, 1);
        QCOMPARE(window->quizState().CurrentQuestion, page);
        QCOMPARE(visibleSlotsOn(page), 1);
        QVERIFY(slot(k)->isVisible());
        // Locking stops at the page: its tab stays enabled, so the pupil can still turn back to
        // look at the answer.
        QVERIFY(!sheet(page)->isEnabled());
        QCOMPARE(pages()->currentWidget(), sheet(page));
        QVERIFY(pages()->tabBar()->isTabEnabled(page - 1));

        // Nothing on the page takes another answer, also not a double click.
        QTest::mouseDClick(slot(k), Qt::LeftButton, {}, QPoint(110, 75));
        QTest::mouseClick(slot(k), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(window->quizState().AnsweredCount, 1);
        QCOMPARE(window->quizState().Score, right ? 3 : 2);

        // Leaving and coming back shows the page as it was left.
        pages()->setCurrentIndex(page % 10);
        // page % 10 above is the index of the following page, wrapping at the end: from page 1 to
        // index 1, from page 10 to index 0.
        pages()->setCurrentIndex(page - 1);
        QCOMPARE(visibleSlotsOn(page), 1);
        QVERIFY(!sheet(page)->isEnabled());
    }

    void onlyAFullClickInsideAnswers()
    {
        // Pressed inside, released outside: no answer, as with a button.
        QTest::mousePress(slot(1), Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(slot(1), Qt::LeftButton, {}, QPoint(-30, 10));
        QTest::mouseClick(slot(1), Qt::RightButton, {}, QPoint(10, 10));
        QCOMPARE(window->quizState().AnsweredCount, 0);
        QCOMPARE(visibleSlotsOn(1), 4);
    }

    void grading_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ten right") << QList<int>{3, 7, 12, 13, 20, 21, 28, 30, 36, 37} << "12";
        QTest::newRow("ten right, page 7 first") << QList<int>{28, 37, 3, 36, 7, 30, 12, 21, 13, 20} << "12";
        QTest::newRow("ten wrong") << QList<int>{1, 5, 9, 14, 17, 22, 25, 29, 33, 38} << "2";
        // Slots 3, 12 and 21 are right, so 2 + 3 = 5.
        QTest::newRow("three right") << QList<int>{3, 6, 12, 16, 18, 21, 27, 31, 34, 39} << "5";
    }

    void grading()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QString, shown);
        for (int i = 0; i < answers.size(); ++i) {
            // Checked before each click, so after nine answers the box is still proved empty.
            QCOMPARE(grade(), "");
            click(answers[i]);
        }
        QCOMPARE(grade(), shown);
        for (int page = 1; page <= 10; ++page)
            QVERIFY(!sheet(page)->isEnabled());
        // Graded: nothing answers any more, the grade stays.
        for (int k = 1; k <= 40; ++k)
            click(k);
        QCOMPARE(window->quizState().AnsweredCount, 10);
        QCOMPARE(grade(), shown);
    }

    // A disabled page draws its picture exactly as before, and its question etched.
    void lockedPageLook_data()
    {
        QTest::addColumn<QString>("style");
        for (const QString &style : QStyleFactory::keys())
            QTest::newRow(qPrintable(style)) << style;
    }

    void lockedPageLook()
    {
        QFETCH(QString, style);
        // Put back for the tests after this one, also when this one fails.
        const std::unique_ptr<QObject, void (*)(QObject *)> restoreStyle(
            qApp, [](QObject *) { QApplication::setStyle("Fusion"); });
        // The guard above holds qApp only to have something not null: its deleter destroys
        // nothing, it sets the style back whenever the function is left, a failed check included.
        // init() opened its window under the earlier style, so another is opened under this one.
        QApplication::setStyle(style);
        QVERIFY(openWindow());
        const QImage pictureBefore = slot(3)->grab().toImage();
        click(3);
        QCOMPARE(slot(3)->grab().toImage(), pictureBefore);
        // Images of different formats do not compare equal, so the grab is first brought to the
        // bitmap's.
        QCOMPARE(pictureBefore.convertToFormat(QImage::Format_RGB32), slot(3)->bitmap().toImage());

        // The light copy of the text lies 1 px right of and below the dark one: of all small
        // shifts, that one lays the most light pixels onto dark ones.
        const QPalette palette = label(3)->palette();
        const QRgb light = palette.color(QPalette::Disabled, QPalette::Light).rgb();
        const QRgb dark = palette.color(QPalette::Disabled, QPalette::Dark).rgb();
        // With equal colours the search below could not tell the two copies apart.
        QVERIFY2(light != dark, qPrintable(style));
        const QImage question = label(3)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QPoint bestShift;
        int bestOverlap = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                int overlap = 0;
                for (int y = 0; y < question.height(); ++y) {
                    for (int x = 0; x < question.width(); ++x) {
                        // Counts a light pixel if the pixel it would have been shifted from is
                        // dark: for a shift of (1, 1), light at (10, 10) needs dark at (9, 9).
                        // valid() keeps the look back inside the image.
                        overlap += question.pixel(x, y) == light && question.valid(x - dx, y - dy)
                                   && question.pixel(x - dx, y - dy) == dark;
                    }
                }
                // Strictly greater, so a shift without overlap never wins and of equal ones the
                // first tried stays. The shift (0, 0) cannot score, as no pixel is both light and
                // dark.
                if (overlap > bestOverlap) {
                    bestOverlap = overlap;
                    bestShift = QPoint(dx, dy);
                }
            }
        }
        QVERIFY2(bestOverlap > 0, qPrintable(style + ": no light text beside the dark text"));
        QCOMPARE(bestShift, QPoint(1, 1));
    }

    void slotsShowTheirBitmapsUnchanged()
    {
        // Holds the latest drawing of each subject. As each one is compared with the one before
        // it, the cat's four pages are all tied together by three comparisons.
        QMap<QString, QImage> drawnBefore;
        for (const SlotPlace &place : SlotPlaces) {
            pages()->setCurrentWidget(sheet(place.page));
            const QImage drawn = slot(place.slot)->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // Stretched (top row) and unscaled (bottom row) drawing both give the bitmap itself.
            QCOMPARE(drawn, slot(place.slot)->bitmap().toImage());
            // The same subject looks the same on every page.
            if (drawnBefore.contains(place.subject))
                QCOMPARE(drawn, drawnBefore[place.subject]);
            drawnBefore[place.subject] = drawn;
        }
    }

    // A slot on its own, given a stored picture from a file: every failure names the slot.
    void slotLoading_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("error"); // empty: loads
        QFile pan(":/pictures/pan.picture");
        QVERIFY(pan.open(QIODevice::ReadOnly));
        // A picture known to load, from the program's own resources; the damaged row is cut from
        // it.
        const QByteArray good = pan.readAll();
        QTest::newRow("good") << good << true << "";
        QTest::newRow("no such file") << QByteArray() << false << "Image7.Picture.Data: No picture data at";
        QTest::newRow("empty file") << QByteArray() << true
                                    << "Image7.Picture.Data: Picture data ends inside its kind length";
        // Bytes 15 to 24 give way to the ten characters of "not a JPEG". The length stays the
        // same, so the data does not end early and the failure comes from the JPEG check.
        QTest::newRow("damaged JPEG") << good.left(15) + "not a JPEG" + good.mid(25) << true
                                      << "Image7.Picture.Data: Not a JPEG file";
    }

    void slotLoading()
    {
        QFETCH(QByteArray, stored);
        QFETCH(bool, fileExists);
        QFETCH(QString, error);
        QTemporaryFile file;
        QVERIFY(file.open());
        file.write(stored);
        // Closed so that the bytes are on disk before the slot reads them. The file itself lasts
        // until the end of the test, and its name remains valid.
        file.close();
        PictureSlot shown;
        // Named before loading, because the expected messages begin with the object's name.
        shown.setObjectName("Image7");
        try {
            shown.setPicture(fileExists ? file.fileName() : file.fileName() + ".gone");
            shown.finishLoading();
            QVERIFY2(error.isEmpty(), "loaded without an error");
            QCOMPARE(shown.bitmap().size(), QSize(220, 150));
        } catch (const std::runtime_error &failure) {
            // The first condition matters for the good row: any message starts with an empty
            // string, so startsWith() alone would accept the failure.
            QVERIFY2(!error.isEmpty() && QString::fromUtf8(failure.what()).startsWith(error), failure.what());
        }
    }

    void formPointerFollowsTheWindow()
    {
        window.reset();
        QCOMPARE(Form1, nullptr);
        // A window made without the fixture sets the pointer too. It is destroyed at the end of
        // the test, and cleanup() then finds its own pointer already empty.
        auto other = std::make_unique<TForm1>();
        QCOMPARE(Form1, other.get());
    }
};

QTEST_MAIN(TestWindow)
#include "test_window.moc"
