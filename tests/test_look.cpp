// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// How the window looks with its fonts as they resolve: each family the form asks for is drawn
// either in itself, where it is installed, or in the look-alike the program carries; every text
// fits its label; and the window renders like the reference pictures in tests/reference/.
//
// The references hold on any Debian 12 machine, whatever font packages it has, because the
// window's fonts travel with the program. After a deliberate change of the look, remake them
// and look at them before committing. The run without the machine's fonts draws every text in
// the look-alikes on any machine, so it is the one that remakes them:
//
//     LEXITAB_REMAKE_REFERENCES=1 ctest --test-dir build -R '^test_look_without_system_fonts$'
//
// A mismatch writes the live window and a difference picture (differing pixels in red over the
// live window in grey) into the test's working folder and names them in the failure.

#include "lookalikefonts.h"
#include "quizwindow.h"
#include "resourcedata.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRawFont>
#include <QTabBar>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Answers to the ten pages, all right: the grade box shows its widest text, "12".
const QList<int> AllRight{3, 7, 12, 13, 20, 21, 28, 30, 36, 37};

// Largest difference in any colour channel that still counts as the same pixel: room for
// rounding in antialiased edges, far below what a moved glyph or another font makes.
constexpr int Tolerance = 16;

// The live picture in grey, each pixel that differs from the reference in red.
QImage differencePicture(const QImage &live, const QImage &reference, int *differing)
{
    QImage picture(live.size(), QImage::Format_RGB32);
    *differing = 0;
    for (int y = 0; y < live.height(); ++y) {
        for (int x = 0; x < live.width(); ++x) {
            const QColor a = live.pixelColor(x, y);
            const QColor b = reference.valid(x, y) ? reference.pixelColor(x, y) : QColor(Qt::black);
            const int difference = std::max(
                {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
            if (difference > Tolerance) {
                ++*differing;
                picture.setPixelColor(x, y, Qt::red);
            } else {
                const int grey = 128 + qGray(a.rgb()) / 2;
                picture.setPixelColor(x, y, QColor(grey, grey, grey));
            }
        }
    }
    return picture;
}

// WCAG's contrast ratio of two colours, from 1 (the same) to 21 (black on white).
double contrast(QRgb a, QRgb b)
{
    const auto luminance = [](QRgb colour) {
        const auto channel = [](int value) {
            const double c = value / 255.0;
            return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(colour)) + 0.7152 * channel(qGreen(colour)) + 0.0722 * channel(qBlue(colour));
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How well text reads in a picture of it: the contrast of its strongest pixel against the
// background, which is the picture's most common colour.
double textContrast(const QImage &picture)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            ++counts[picture.pixel(x, y)];
    }
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    }
    double strongest = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        strongest = std::max(strongest, contrast(it.key(), background));
    return strongest;
}

// A dark desktop theme's colours, as dark styles hand them to Qt: light text on dark grey.
QPalette darkPalette()
{
    QPalette palette(QColor("#eeeeec"), QColor("#353535"), QColor("#505050"), QColor("#1e1e1e"), QColor("#2a2a2a"),
                     QColor("#eeeeec"), Qt::white, QColor("#2d2d2d"), QColor("#353535"));
    palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor("#919190"));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor("#919190"));
    return palette;
}

} // namespace

class TestLook : public QObject, private QuizWindow {
    Q_OBJECT

public:
    // The references are offscreen pictures at scale 1 in Qt's own style: nothing from the
    // environment that runs the test may change that.
    static void initMain()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        for (const char *variable : {"QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                                     "QT_FONT_DPI", "QT_STYLE_OVERRIDE"})
            qunsetenv(variable);
    }

private slots:
    void initTestCase() { QApplication::setStyle("Fusion"); }

    void init() { QVERIFY(openWindow()); }

    void cleanup() { window.reset(); }

    // The fonts as drawn: the family itself where it is installed, else its look-alike, never
    // whatever fontconfig finds first.
    void fontsResolve_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("bold");
        // clang-format off: one row a line reads as a table
        QTest::newRow("tabs") << "PageControl1"
                              << "Arial" << true;
        QTest::newRow("question") << "Label3"
                                  << "Arial" << false;
        QTest::newRow("credit") << "Label13"
                                << "Arial" << false;
        QTest::newRow("caption") << "Label1"
                                 << "Century Gothic" << false;
        QTest::newRow("grade") << "Label2"
                               << "Arial Rounded MT Bold" << false;
        // clang-format on
    }

    void fontsResolve()
    {
        QFETCH(QString, widget);
        QFETCH(QString, family);
        QFETCH(bool, bold);
        QWidget *shown = child<QWidget>(widget);
        if (!shown)
            return;
        if (auto *tabs = qobject_cast<PageControl *>(shown))
            shown = tabs->tabBar();
        QCOMPARE(shown->font().family(), askedFamily(family));
        const QFontInfo resolved(shown->font());
        if (installed(family)) {
            QCOMPARE(resolved.family(), family);
            return;
        }
        QCOMPARE(resolved.family(), LookAlikes[family]);
        // The bold tabs are drawn in the bold font, not in the regular one made thicker.
        QCOMPARE(resolved.styleName() == "Bold", bold);
        // Every window built so far has asked for the look-alikes; only the first registered them.
        QCOMPARE(QFont::substitutes(family), QStringList{LookAlikes[family].toLower()});
    }

    // Every text in its label's box, at its pixel size, in the font it resolves to.
    void textsFit_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        for (int page = 1; page <= 10; ++page) {
            const int number = page + 2;
            QTest::addRow("question %d", page) << number << QString() << 1;
        }
        QTest::newRow("caption") << 1 << QString() << 1;
        for (int grade = 2; grade <= 12; ++grade)
            QTest::addRow("grade %d", grade) << 2 << QString::number(grade) << 1;
        QTest::newRow("credit") << 13 << QString() << 2;
    }

    void textsFit()
    {
        QFETCH(int, number);
        QFETCH(QString, text);
        QFETCH(int, lines);
        Label *shown = label(number);
        if (text.isEmpty())
            text = shown->text();
        const QRect box = shown->contentsRect();
        const int flags = int(shown->alignment()) | (shown->wordWrap() ? Qt::TextWordWrap : 0);
        const QFontMetrics metrics(shown->font());
        const QRect needed = metrics.boundingRect(box, flags, text);
        QVERIFY2(box.contains(needed),
                 qPrintable(QStringLiteral("\"%1\" in %2 needs %3 x %4 px at (%5, %6) in a box of %7 x %8")
                                .arg(text, QFontInfo(shown->font()).family())
                                .arg(needed.width())
                                .arg(needed.height())
                                .arg(needed.x())
                                .arg(needed.y())
                                .arg(box.width())
                                .arg(box.height())));
        QCOMPARE(qRound(double(needed.height()) / metrics.lineSpacing()), lines);
    }

    // The carried fonts hold only the characters of the form's texts: a text changed without
    // remaking them (tools/make-fonts) would draw its new characters in some other font, or as
    // boxes. Each text is checked against the look-alike of the family the form gives it, in the
    // file of its weight, whether or not the machine has the family itself.
    void textsInCarriedFonts_data()
    {
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("text");
        QTest::newRow("tabs") << "PageControl1" << QString();
        for (int page = 1; page <= 10; ++page)
            QTest::addRow("question %d", page) << QStringLiteral("Label%1").arg(page + 2) << QString();
        QTest::newRow("caption") << "Label1" << QString();
        for (int grade = 2; grade <= 12; ++grade)
            QTest::addRow("grade %d", grade) << "Label2" << QString::number(grade);
        QTest::newRow("credit") << "Label13" << QString();
    }

    void textsInCarriedFonts()
    {
        QFETCH(QString, widget);
        QFETCH(QString, text);
        QWidget *shown = child<QWidget>(widget);
        if (!shown)
            return;
        if (auto *tabs = qobject_cast<PageControl *>(shown)) {
            shown = tabs->tabBar();
            for (int tab = 0; tab < tabs->count(); ++tab)
                text += tabs->tabText(tab);
        } else if (text.isEmpty()) {
            text = qobject_cast<Label *>(shown)->text();
        }
        QVERIFY(!text.isEmpty());
        const QFont font = shown->font();
        const QString family = LookAlikes.key(font.family(), font.family());
        const QStringList files = lookAlikeFonts(family);
        QVERIFY2(!files.isEmpty(), qPrintable(family + " has no look-alike"));
        // The file nearest the text's weight, as the font database picks it.
        QString file;
        QRawFont carried;
        for (const QString &path : files) {
            const QRawFont candidate(resourceData(path), font.pixelSize());
            QVERIFY2(candidate.isValid(), qPrintable(path));
            if (!carried.isValid()
                || std::abs(candidate.weight() - font.weight()) < std::abs(carried.weight() - font.weight())) {
                carried = candidate;
                file = path;
            }
        }
        for (const char32_t character : text.toUcs4())
            QVERIFY2(carried.supportsCharacter(character),
                     qPrintable(QStringLiteral("'%1' (U+%2) of \"%3\" is not in %4")
                                    .arg(QString::fromUcs4(&character, 1))
                                    .arg(uint(character), 4, 16, QLatin1Char('0'))
                                    .arg(text, file)));
    }

    // Under a dark theme the system's text colour is near white. The questions sit on the pages,
    // which follow the theme; the credit line sits on the window's own pink. Both must read:
    // WCAG's 4.5 : 1 for body text.
    void textReadsInADarkTheme_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("page");
        for (int page = 1; page <= 10; ++page)
            QTest::addRow("question %d", page) << page + 2 << page;
        QTest::newRow("credit") << 13 << 1;
    }

    void textReadsInADarkTheme()
    {
        QFETCH(int, number);
        QFETCH(int, page);
        const QPalette saved = QApplication::palette();
        const std::unique_ptr<const QPalette, void (*)(const QPalette *)> restorePalette(
            &saved, [](const QPalette *palette) { QApplication::setPalette(*palette); });
        QApplication::setPalette(darkPalette());
        QVERIFY(openWindow());
        pages()->setCurrentWidget(sheet(page));
        const Label *shown = label(number);
        const QRect place(shown->mapTo(window.get(), QPoint(0, 0)), shown->size());
        const QImage text = window->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
        const double ratio = textContrast(text);
        QVERIFY2(ratio >= 4.5, qPrintable(QStringLiteral("%1 : 1").arg(ratio, 0, 'f', 2)));
    }

    void matchesReference_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("answers");
        QTest::newRow("first screen") << "first-screen" << QList<int>{};
        QTest::newRow("graded screen") << "graded-screen" << AllRight;
    }

    void matchesReference()
    {
        QFETCH(QString, name);
        QFETCH(QList<int>, answers);
        const bool remake = qEnvironmentVariableIsSet("LEXITAB_REMAKE_REFERENCES");
        for (const QString &family : LookAlikes.keys()) {
            if (!installed(family))
                continue;
            // The references show the look-alikes; asked to remake them here, say where it can be done.
            if (remake)
                QFAIL(qPrintable(family
                                 + " is installed here, and the references show its look-alike: remake "
                                   "them in test_look_without_system_fonts (see the top of test_look.cpp)"));
            QSKIP(qPrintable(family + " is installed here, and the references show its look-alike"));
        }
        for (int slot : answers)
            click(slot);
        if (!answers.isEmpty())
            QCOMPARE(label(2)->text(), "12");
        const QImage live = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QString referencePath = QStringLiteral(LEXITAB_REFERENCE_DIR "/%1.png").arg(name);

        if (remake) {
            QVERIFY2(live.save(referencePath), qPrintable("cannot write " + referencePath));
            qInfo("wrote %s", qPrintable(referencePath));
            return;
        }
        const QImage reference(referencePath);
        QVERIFY2(!reference.isNull(),
                 qPrintable("no reference picture at " + referencePath
                            + "; make it with LEXITAB_REMAKE_REFERENCES=1 (see the top of test_look.cpp)"));
        int differing = 0;
        const QImage difference = differencePicture(live, reference.convertToFormat(QImage::Format_RGB32), &differing);
        if (differing == 0 && live.size() == reference.size())
            return;
        const QString livePath = QDir::current().absoluteFilePath("test_look-" + name + "-live.png");
        const QString differencePath = QDir::current().absoluteFilePath("test_look-" + name + "-difference.png");
        live.save(livePath);
        difference.save(differencePath);
        QFAIL(qPrintable(QStringLiteral("the window (%1 x %2) differs from %3 (%4 x %5) in %6 pixels by more "
                                        "than %7; live: %8, difference: %9")
                             .arg(live.width())
                             .arg(live.height())
                             .arg(referencePath)
                             .arg(reference.width())
                             .arg(reference.height())
                             .arg(differing)
                             .arg(Tolerance)
                             .arg(livePath, differencePath)));
    }
};

QTEST_MAIN(TestLook)
#include "test_look.moc"
