// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#include "decodingqueue.h"

#include <QThread>

#include <algorithm>
#include <system_error>

// A job is taken by exactly one of the queue's threads, the thread that finishes the queue, or
// its owner: whoever moves it out of Waiting first.
class DecodingQueue::Job {
public:
    explicit Job(std::function<void()> work) : m_work(std::move(work)) {}

    // Runs the job here if nobody has taken it yet.
    bool runIfWaiting()
    {
        if (!take(Running))
            return false;
        m_work();
        m_work = nullptr;
        m_state.store(Done, std::memory_order_release);
        m_state.notify_all();
        return true;
    }

    bool dropIfWaiting() { return take(Done); }

    void waitUntilDone() const
    {
        for (State state = m_state.load(std::memory_order_acquire); state != Done;
             state = m_state.load(std::memory_order_acquire))
            m_state.wait(state, std::memory_order_acquire);
    }

private:
    enum State { Waiting, Running, Done };

    bool take(State next)
    {
        State expected = Waiting;
        return m_state.compare_exchange_strong(expected, next, std::memory_order_acq_rel);
    }

    std::function<void()> m_work;
    std::atomic<State> m_state{Waiting};
};

DecodingQueue::DecodingQueue(int threads)
{
    m_threads.reserve(std::max(threads, 0));
    try {
        for (int i = 0; i < threads; ++i)
            m_threads.emplace_back([this] { runWaiting(); });
    } catch (const std::system_error &) {
        // Fewer threads than asked for, or none: finish() runs whatever they leave.
    }
}

DecodingQueue::~DecodingQueue()
{
    finish();
}

int DecodingQueue::helperThreads()
{
#if QT_CONFIG(thread)
    return std::max(1, QThread::idealThreadCount() - 1);
#else
    return 0;
#endif
}

DecodingQueue::Ticket DecodingQueue::queue(std::function<void()> work)
{
    auto job = std::make_shared<Job>(std::move(work));
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing)
            return job;
        m_waiting.push_back(job);
    }
    m_changed.notify_one();
    return job;
}

void DecodingQueue::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        if (m_finishing)
            return;
        m_finishing = true;
    }
    m_changed.notify_all();
    runWaiting();
    for (std::thread &thread : m_threads)
        thread.join();
    m_threads.clear();
}

void DecodingQueue::run(const Ticket &ticket)
{
    if (ticket && !ticket->runIfWaiting())
        ticket->waitUntilDone();
}

void DecodingQueue::withdraw(const Ticket &ticket)
{
    if (ticket && !ticket->dropIfWaiting())
        ticket->waitUntilDone();
}

// Runs waiting jobs until there are none and finish() has been called.
void DecodingQueue::runWaiting()
{
    while (const Ticket job = nextWaiting())
        job->runIfWaiting();
}

DecodingQueue::Ticket DecodingQueue::nextWaiting()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_waiting.empty() || m_finishing; });
    if (m_waiting.empty())
        return nullptr;
    Ticket job = std::move(m_waiting.front());
    m_waiting.pop_front();
    return job;
}
