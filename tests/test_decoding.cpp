// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The picture decoding's threads: the queue runs every job once, on whichever thread takes it
// first, and its owner can run it, drop it or wait for it through its ticket alone; the slots and
// a whole window decode their pictures right with it. The ThreadSanitizer build runs these. No
// window is shown here: Qt's own pool of threads, which paints and converts images, synchronises
// in ways a Qt built without the sanitizer does not show it.

#include "decodingqueue.h"
#include "picture.h"
#include "pictureloading.h"
#include "pictureslot.h"
#include "unit1.h"

#include <QFile>
#include <QTemporaryFile>
#include <QTest>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

QImage decoded(const QString &resource)
{
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? readPicture(file.readAll()) : QImage();
}

} // namespace

class TestDecoding : public QObject {
    Q_OBJECT

private slots:
    void everyJobRunsOnce_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("no threads, as in the browser") << 0;
        QTest::newRow("one thread") << 1;
        QTest::newRow("more threads than jobs") << 12;
    }

    void everyJobRunsOnce()
    {
        QFETCH(int, threads);
        std::vector<std::atomic<int>> runs(10);
        std::vector<DecodingQueue::Ticket> tickets;
        {
            DecodingQueue queue(threads);
            for (auto &count : runs)
                tickets.push_back(queue.queue([&count] { ++count; }));
            // Owners may ask for their jobs while the threads work on the others.
            DecodingQueue::run(tickets[7]);
            QCOMPARE(runs[7].load(), 1);
            DecodingQueue::run(tickets[7]);
        }
        for (const auto &count : runs)
            QCOMPARE(count.load(), 1);
        // A ticket outlives its queue.
        DecodingQueue::run(tickets[0]);
        QCOMPARE(runs[0].load(), 1);
    }

    void aWithdrawnJobNeverRuns()
    {
        bool ran = false;
        DecodingQueue queue(0);
        const DecodingQueue::Ticket ticket = queue.queue([&ran] { ran = true; });
        DecodingQueue::withdraw(ticket);
        queue.finish();
        DecodingQueue::run(ticket);
        QVERIFY(!ran);
    }

    // Withdrawing a job that a thread has started waits until it is done, so that its owner may
    // then free what the job works on.
    void withdrawingWaitsForARunUnderWay()
    {
        std::atomic<bool> started = false, release = false, done = false;
        DecodingQueue queue(1);
        const DecodingQueue::Ticket ticket = queue.queue([&] {
            started = true;
            while (!release)
                std::this_thread::yield();
            done = true;
        });
        while (!started)
            std::this_thread::yield();
        std::atomic<bool> sawDone = false;
        std::thread owner([&] {
            DecodingQueue::withdraw(ticket);
            sawDone = done.load();
        });
        release = true;
        owner.join();
        QVERIFY(sawDone);
    }

    // A slot given another picture while its first one may still be decoding shows the second,
    // also once the decoding's memory for bitmaps is used up.
    void pictureSetAgainWhileDecoding()
    {
        PictureSlot shown;
        shown.setObjectName("Image7");
        {
            PictureLoading loading(1, PictureSlot::PictureSize);
            shown.setPicture(":/pictures/pan.picture");
            shown.setPicture(":/pictures/cat.picture");
        }
        shown.finishLoading();
        QFile cat(":/pictures/cat.picture");
        QVERIFY(cat.open(QIODevice::ReadOnly));
        QCOMPARE(shown.bitmap().toImage(), readPicture(cat.readAll()));
    }

    // A slot that goes away while its picture is queued or being decoded waits for that decode,
    // also when another loading has begun since on the same thread: the sanitizer builds see any
    // use of the gone slot, and any decode still writing when its slot reads.
    void slotsOutliveNoDecodeOfTheirs()
    {
        QFile cat(":/pictures/cat.picture");
        QVERIFY(cat.open(QIODevice::ReadOnly));
        const QImage catBitmap = readPicture(cat.readAll());
        PictureSlot kept;
        kept.setObjectName("Image7");
        {
            PictureLoading outer(2, PictureSlot::PictureSize);
            auto gone = std::make_unique<PictureSlot>();
            gone->setPicture(":/pictures/pan.picture");
            kept.setPicture(":/pictures/pan.picture");
            gone.reset();
            {
                PictureLoading inner(1, PictureSlot::PictureSize);
                kept.setPicture(":/pictures/cat.picture");
            }
        }
        kept.finishLoading();
        QCOMPARE(kept.bitmap().toImage(), catBitmap);
    }

    // Slots that show the same stored picture share one decoding and one bitmap; a picture that
    // cannot be decoded fails every slot that shows it, each under its own name.
    void slotsShowingOnePictureShareIt()
    {
        QTemporaryFile damaged;
        QVERIFY(damaged.open());
        damaged.write("This is not a stored picture.");
        damaged.close();
        PictureSlot first, second, other, failing, alsoFailing;
        for (auto [slot, name] : {std::pair{&first, "Image1"},
                                  {&second, "Image2"},
                                  {&other, "Image3"},
                                  {&failing, "Image4"},
                                  {&alsoFailing, "Image5"}})
            slot->setObjectName(name);
        {
            PictureLoading loading(5, PictureSlot::PictureSize);
            first.setPicture(":/pictures/pan.picture");
            other.setPicture(":/pictures/cat.picture");
            second.setPicture(":/pictures/pan.picture");
            failing.setPicture(damaged.fileName());
            alsoFailing.setPicture(damaged.fileName());
        }
        for (PictureSlot *slot : {&first, &second, &other})
            slot->finishLoading();
        QCOMPARE(first.bitmap().toImage(), decoded(":/pictures/pan.picture"));
        QCOMPARE(second.bitmap().cacheKey(), first.bitmap().cacheKey());
        QVERIFY(other.bitmap().cacheKey() != first.bitmap().cacheKey());
        QCOMPARE(other.bitmap().toImage(), decoded(":/pictures/cat.picture"));
        for (PictureSlot *slot : {&failing, &alsoFailing}) {
            try {
                slot->finishLoading();
                QFAIL("a damaged picture was shown");
            } catch (const std::runtime_error &error) {
                QVERIFY2(QString::fromUtf8(error.what()).startsWith(slot->objectName() + ".Picture.Data: "),
                         error.what());
            }
        }
    }

    // Every slot of a window shows its own picture, decoded beside the window's building.
    void aWindowDecodesEveryPicture()
    {
        const TForm1 window;
        for (int k = 1; k <= quiz::SlotCount; ++k) {
            const PictureSlot *slot = window.Image(k);
            QVERIFY(slot);
            QCOMPARE(slot->bitmap().toImage(), decoded(slot->picture()));
        }
    }

    void jobsQueuedAfterFinishWaitForTheirOwner()
    {
        int runs = 0;
        DecodingQueue queue(2);
        queue.finish();
        const DecodingQueue::Ticket ticket = queue.queue([&runs] { ++runs; });
        QCOMPARE(runs, 0);
        DecodingQueue::run(ticket);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(TestDecoding)
#include "test_decoding.moc"
