// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// In-process benchmarks of the quiz window. Each one times our code and its yardstick in the
// same iterations, alternating which goes first, so that their ratio holds even on a busy
// machine. Times are taken by hand around the measured part only (UseManualTime): building
// and tearing down windows between samples is left out without PauseTiming's own cost.
//
// The counters hold per-iteration medians in milliseconds and their ratios; the time column
// is the mean of our side.

#include "picture.h"
#include "pictureslot.h"
#include "quiz.h"
#include "unit1.h"

#include "lookalikefonts.h"
#include "ui_form1nopictures.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QTest>

#include <benchmark/benchmark.h>

#include <jpeglib.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> samples)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const size_t middle = samples.size() / 2;
    return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

// Counts the paint events a widget receives, to make sure a timed paint really happened.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Lets the window system events (expose, activation) and posted updates through until the
// widget has been painted at least once more than `before`. False if that never happens.
bool waitForPaint(const PaintCounter &counter, int before)
{
    for (int round = 0; round < 1000 && counter.paints <= before; ++round)
        QCoreApplication::processEvents();
    return counter.paints > before;
}

// The stored pictures of slots 1 … 40, in slot order, as the window names them.
QStringList slotResources()
{
    TForm1 window;
    QStringList resources;
    for (int slot = 1; slot <= quiz::SlotCount; ++slot)
        resources << window.Image(slot)->picture();
    return resources;
}

const QStringList &resources()
{
    static const QStringList list = slotResources();
    return list;
}

// What each slot does when its picture is set: read the resource, decode, make a pixmap.
void decodeAsTheSlotsDo(std::vector<QPixmap> &bitmaps)
{
    for (const QString &resource : resources()) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no picture at %s", qPrintable(resource));
        bitmaps.push_back(QPixmap::fromImage(readPicture(file.readAll())));
    }
}

// The JPEG files inside the forty payloads, for the plain libjpeg-turbo loop.
std::vector<QByteArray> slotJpegs()
{
    std::vector<QByteArray> jpegs;
    for (const QString &resource : resources()) {
        QFile file(resource);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("no picture at %s", qPrintable(resource));
        const QByteArray payload = file.readAll();
        const int headerSize = 1 + static_cast<unsigned char>(payload[0]) + 4;
        jpegs.push_back(payload.mid(headerSize));
    }
    return jpegs;
}

// The yardstick: libjpeg-turbo straight into one 32-bit buffer, nothing around it.
void decodeWithPlainLibjpeg(const std::vector<QByteArray> &jpegs, std::vector<unsigned char> &buffer,
                            std::vector<JSAMPROW> &rows)
{
    for (const QByteArray &jpeg : jpegs) {
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr errors;
        cinfo.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                     static_cast<unsigned long>(jpeg.size()));
        jpeg_read_header(&cinfo, TRUE);
        cinfo.out_color_space = JCS_EXT_BGRX;
        jpeg_start_decompress(&cinfo);
        const size_t stride = size_t(cinfo.output_width) * 4;
        buffer.resize(stride * cinfo.output_height);
        rows.resize(cinfo.output_height);
        for (JDIMENSION row = 0; row < cinfo.output_height; ++row)
            rows[row] = buffer.data() + row * stride;
        while (cinfo.output_scanline < cinfo.output_height)
            jpeg_read_scanlines(&cinfo, rows.data() + cinfo.output_scanline,
                                cinfo.output_height - cinfo.output_scanline);
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
    }
}

// The quiz form's widgets exactly as uic builds them, without the pictures, set up like
// TForm1's constructor does.
struct WindowWithoutPictures {
    QWidget host;
    Ui::TForm1NoPictures ui;

    WindowWithoutPictures()
    {
        registerLookAlikeFonts();
        ui.setupUi(&host);
        // Mutable: benchmark 1.8 (Debian 13) deprecates keeping a const value, which the compiler
        // may still optimise around.
        for (int slot = 1; slot <= quiz::SlotCount; ++slot)
            QObject::connect(host.findChild<PictureSlot *>(QStringLiteral("Image%1").arg(slot)), &PictureSlot::clicked,
                             &host, [slot]() mutable { benchmark::DoNotOptimize(slot); });
        ui.PageControl1->setFocus();
    }
};

// The two forms must differ in the pictures only.
bool sameWidgets(QWidget *withPictures, QWidget *withoutPictures, QString *difference)
{
    const auto a = withPictures->findChildren<QWidget *>();
    const auto b = withoutPictures->findChildren<QWidget *>();
    if (a.size() != b.size()) {
        *difference = QStringLiteral("%1 widgets against %2").arg(a.size()).arg(b.size());
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i]->objectName() != b[i]->objectName()
            || qstrcmp(a[i]->metaObject()->className(), b[i]->metaObject()->className()) != 0
            || a[i]->geometry() != b[i]->geometry()) {
            *difference = a[i]->objectName() + " differs from " + b[i]->objectName();
            return false;
        }
        auto *slotA = qobject_cast<PictureSlot *>(a[i]);
        auto *slotB = qobject_cast<PictureSlot *>(b[i]);
        if (slotA && (slotA->bitmap().size() != QSize(220, 150) || !slotB->bitmap().isNull())) {
            *difference = a[i]->objectName() + " has no picture, or its twin has one";
            return false;
        }
    }
    return true;
}

// Decoding: the forty payloads read and decoded as the slots do, against plain libjpeg-turbo
// over the same forty JPEG files.
void BM_Decode(benchmark::State &state)
{
    const std::vector<QByteArray> jpegs = slotJpegs();
    std::vector<unsigned char> buffer;
    std::vector<JSAMPROW> rows;
    std::vector<QPixmap> bitmaps;
    bitmaps.reserve(quiz::SlotCount);
    std::vector<double> ours, plain;
    bool oursFirst = true;
    for (auto _ : state) {
        double oursMs = 0, plainMs = 0;
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = Clock::now();
            if ((turn == 0) == oursFirst) {
                decodeAsTheSlotsDo(bitmaps);
                oursMs = msSince(start);
            } else {
                decodeWithPlainLibjpeg(jpegs, buffer, rows);
                plainMs = msSince(start);
            }
        }
        benchmark::DoNotOptimize(buffer.data());
        benchmark::DoNotOptimize(bitmaps.data());
        // The window keeps its bitmaps; letting them go is not part of decoding.
        bitmaps.clear();
        oursFirst = !oursFirst;
        state.SetIterationTime(oursMs / 1e3);
        ours.push_back(oursMs);
        plain.push_back(plainMs);
    }
    state.counters["ours_ms"] = median(ours);
    state.counters["libjpeg_ms"] = median(plain);
    state.counters["ratio"] = median(ours) / median(plain);
}
BENCHMARK(BM_Decode)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Window creation: the quiz window with its forty pictures built and painted for the first
// time, against the same widgets without pictures. The decoding of the forty pictures is
// timed alone in the same iterations, to show that it is what the difference consists of.
void BM_WindowCreation(benchmark::State &state)
{
    {
        TForm1 full;
        WindowWithoutPictures bare;
        QString difference;
        if (!sameWidgets(&full, &bare.host, &difference)) {
            state.SkipWithError(qPrintable("the forms differ: " + difference));
            return;
        }
    }
    std::vector<QPixmap> bitmaps;
    bitmaps.reserve(quiz::SlotCount);
    std::vector<double> withPictures, withoutPictures, decoding, buildingWith, buildingWithout;
    int order = 0;
    for (auto _ : state) {
        double fullMs = 0, bareMs = 0, decodeMs = 0, fullBuildMs = 0, bareBuildMs = 0;
        for (int turn = 0; turn < 3; ++turn) {
            switch ((turn + order) % 3) {
            case 0: {
                PaintCounter counter;
                const auto start = Clock::now();
                auto window = std::make_unique<TForm1>();
                fullBuildMs = msSince(start);
                window->installEventFilter(&counter);
                window->show();
                const bool painted = waitForPaint(counter, 0);
                fullMs = msSince(start);
                if (!painted)
                    state.SkipWithError("the quiz window was not painted");
                break;
            }
            case 1: {
                PaintCounter counter;
                const auto start = Clock::now();
                auto window = std::make_unique<WindowWithoutPictures>();
                bareBuildMs = msSince(start);
                window->host.installEventFilter(&counter);
                window->host.show();
                const bool painted = waitForPaint(counter, 0);
                bareMs = msSince(start);
                if (!painted)
                    state.SkipWithError("the window without pictures was not painted");
                break;
            }
            case 2: {
                const auto start = Clock::now();
                decodeAsTheSlotsDo(bitmaps);
                decodeMs = msSince(start);
                bitmaps.clear();
                break;
            }
            }
        }
        order = (order + 1) % 3;
        state.SetIterationTime(fullMs / 1e3);
        withPictures.push_back(fullMs);
        withoutPictures.push_back(bareMs);
        decoding.push_back(decodeMs);
        buildingWith.push_back(fullBuildMs);
        buildingWithout.push_back(bareBuildMs);
    }
    std::vector<double> buildDifference, paintDifference;
    for (size_t i = 0; i < withPictures.size(); ++i) {
        buildDifference.push_back(buildingWith[i] - buildingWithout[i]);
        paintDifference.push_back((withPictures[i] - buildingWith[i]) - (withoutPictures[i] - buildingWithout[i]));
    }
    const double full = median(withPictures), bare = median(withoutPictures), decode = median(decoding);
    state.counters["with_pictures_ms"] = full;
    state.counters["without_pictures_ms"] = bare;
    state.counters["ratio"] = full / bare;
    state.counters["decode_alone_ms"] = decode;
    // The difference split where it arises: building the widgets (the forty decodes happen
    // there) and showing them (the four pictures of the first page are drawn there).
    state.counters["build_diff_ms"] = median(buildDifference);
    state.counters["build_diff_per_decode"] = median(buildDifference) / decode;
    state.counters["paint_diff_ms"] = median(paintDifference);
}
BENCHMARK(BM_WindowCreation)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Click to paint: one answer on a freshly shown window, from the click on a slot of the
// current page until the page has been painted anew. With full:1 the whole window is repainted
// at once; otherwise the updates the click queued are delivered and painted, as the running
// program does.
void BM_ClickToPaint(benchmark::State &state)
{
    const bool repaintAll = state.range(0) != 0;
    std::vector<double> samples;
    for (auto _ : state) {
        PaintCounter windowPaints, pagePaints;
        auto window = std::make_unique<TForm1>();
        window->installEventFilter(&windowPaints);
        window->TabSheet(1)->installEventFilter(&pagePaints);
        window->show();
        if (!waitForPaint(windowPaints, 0) || !QTest::qWaitForWindowExposed(window.get())) {
            state.SkipWithError("the quiz window was not shown");
            break;
        }
        QCoreApplication::processEvents();
        const int pagePaintsBefore = pagePaints.paints;
        PictureSlot *answer = window->Image(3);

        const auto start = Clock::now();
        QTest::mouseClick(answer, Qt::LeftButton, {}, QPoint(110, 75));
        if (repaintAll)
            window->repaint();
        else
            QCoreApplication::sendPostedEvents();
        const double ms = msSince(start);

        if (pagePaints.paints <= pagePaintsBefore || window->TabSheet(1)->isEnabled() || window->Image(1)->isVisible()
            || !answer->isVisible()) {
            state.SkipWithError("the click did not answer the page and repaint it");
            break;
        }
        state.SetIterationTime(ms / 1e3);
        samples.push_back(ms);
    }
    state.counters["median_ms"] = median(samples);
    state.counters["frame_budget_share"] = median(samples) / (1000.0 / 60.0);
}
BENCHMARK(BM_ClickToPaint)
    ->ArgName("full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

} // namespace

int main(int argc, char *argv[])
{
    // The window is built and painted for real, but needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
