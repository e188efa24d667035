// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Runs jobs on threads of its own, beside whatever the thread that made it goes on to do, so that
// a job can start the moment it is known. finish() has the making thread run what is still waiting
// too, then waits for the jobs under way: no thread outlives the queue, and every job has run.
// With no threads (a platform without them), jobs run in finish() or when their owner asks.
//
// Whoever queues a job keeps its ticket, and through it alone finds out about that job: run()
// has it run now if no thread has started it, withdraw() drops it if none has; either waits for
// a run under way. A ticket needs no queue, so it outlives the queue safely.
class DecodingQueue {
public:
    class Job;
    using Ticket = std::shared_ptr<Job>;

    explicit DecodingQueue(int threads);
    // Finishes, if finish() has not run.
    ~DecodingQueue();

    DecodingQueue(const DecodingQueue &) = delete;
    DecodingQueue &operator=(const DecodingQueue &) = delete;

    // Queues a job. After finish() it is not run by the queue: its owner runs it with run().
    Ticket queue(std::function<void()> work);
    void finish();

    // The job has run when these return; withdraw() leaves it unrun if no thread had started it.
    static void run(const Ticket &ticket);
    static void withdraw(const Ticket &ticket);

    // The threads a queue may use here for work beside the calling thread: one less than the
    // cores, none where the platform has no threads.
    static int helperThreads();

private:
    void runWaiting();
    Ticket nextWaiting();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Ticket> m_waiting;
    bool m_finishing = false;
    std::vector<std::thread> m_threads;
};
