// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The decoding queue: every job runs once, on whichever thread takes it first, and its owner can
// run it, drop it or wait for it through its ticket alone. The thread sanitizer build runs these.

#include "decodingqueue.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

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

QTEST_GUILESS_MAIN(TestDecoding)
#include "test_decoding.moc"
