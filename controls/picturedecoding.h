// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QImage>
#include <QSize>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

class PictureSlot;

// While one of these lives on a thread, each slot given its picture on that thread starts
// decoding it at once on threads of the decoding's own, so that the decoding runs beside
// whatever that thread does next (building the rest of the window, laying out its text).
// finish() has that thread decode what is still waiting too, then waits for the decodes under
// way; no thread outlives it. The slots then keep their bitmaps with finishLoading(). The slots
// must live until then.
//
// Given a number of bitmaps and their size, it keeps that many bitmaps in one block of memory,
// each slot's its own region of it, which the slot's picture is decoded straight into.
class PictureDecoding {
public:
    explicit PictureDecoding(int bitmaps = 0, QSize size = {});
    // Finishes, if finish() has not run.
    ~PictureDecoding();

    void finish();

    PictureDecoding(const PictureDecoding &) = delete;
    PictureDecoding &operator=(const PictureDecoding &) = delete;

private:
    friend class PictureSlot;
    static PictureDecoding *current();
    // False once finishing: the slot then decodes its picture itself.
    bool start(PictureSlot *slot);
    void decodeWaiting();
    PictureSlot *nextWaiting();
    QImage nextRegion();

    PictureDecoding *m_outer;
    class Block;
    Block *m_block = nullptr;
    int m_regions = 0;
    int m_regionsGiven = 0;
    QSize m_regionSize;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<PictureSlot *> m_waiting;
    bool m_finishing = false;
    std::vector<std::thread> m_threads;
};
