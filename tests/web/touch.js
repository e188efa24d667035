// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The page on a tablet: the whole play by touch, as a pupil's fingers do it, with the browser's
// touch events (in WebKit, and Firefox's touchcancel, made by the page's script as the browser
// makes them: page.js). Each page is reached by a tap on its tab and starts with one way
// fingers can go: a tap answers as a click does, a finger that slides off the picture (off the
// quiz too) or that the system takes over (pointercancel: a scroll, a swipe from the screen's
// edge, a long press) answers nothing, and neither does a second finger, nor the first taken
// over alone while another rests; neither a second finger's lift nor its being taken over alone
// ends the first finger's touch, which answers once it is lifted; a tap after a gesture that
// answered nothing answers; an answered page ignores further taps. The grade at the end, against
// the same answers given by mouse, shows that every page counted one answer.
// Usage: node touch.js <tools/build-web output folder> [chromium | firefox | webkit]
'use strict';

const {
    run, siteArgument, slotCentre, slotCells, checkAnsweredPage, playAnswers, gradeBox, colours, quizWidth,
} = require('./session');

// The middle of tab n in the quiz's window.
const tabCentre = (n) => [16 + 32 * (n - 1) + 16, 21];

// Where a finger goes from the middle of slot k: points in the quiz's window.
const from = (k) => slotCentre(k);
const beside = (k) => {
    const index = slotCells.indexOf(k);
    return slotCentre(slotCells[index ^ 1]); // the other picture of its row
};
const towards = ([x0, y0], [x1, y1], share) => [x0 + (x1 - x0) * share, y0 + (y1 - y0) * share];
// Right of the page control, on the window's pink.
const offThePages = (k) => [533, from(k)[1]];
// Right of the quiz's canvas, on the page around it: the browser still sends the finger's events
// to the canvas, where it went down.
const pastTheQuiz = (k) => [quizWidth + 60, from(k)[1]];

// One way of a finger per page, on the slot that page's answer is; the remaining pages are
// answered by plain taps.
const gestures = [
    { name: 'a tap', path: (k) => [from(k)], ending: 'up', answers: true },
    { name: 'a finger slid within the picture', path: (k) => [from(k), towards(from(k), [from(k)[0] + 80, from(k)[1] + 60], 1)],
        ending: 'up', answers: true },
    { name: 'a finger slid off the pages', path: (k) => [from(k), towards(from(k), offThePages(k), 0.5), offThePages(k)],
        ending: 'up', answers: false },
    { name: 'a finger slid onto the picture beside', path: (k) => [from(k), towards(from(k), beside(k), 0.5), beside(k)],
        ending: 'up', answers: false },
    { name: 'a touch cancelled where it went down', path: (k) => [from(k)], ending: 'cancel', answers: false },
    { name: 'a touch cancelled after sliding', path: (k) => [from(k), towards(from(k), beside(k), 0.2)],
        ending: 'cancel', answers: false },
    { name: 'a touch cancelled after sliding off', path: (k) => [from(k), offThePages(k)], ending: 'cancel', answers: false },
    // Then the tap is on another picture than the finger went down on: it counts only if the
    // quiz saw that finger lifted.
    { name: 'a finger slid from the picture beside off the quiz', path: (k) => [beside(k), towards(beside(k), pastTheQuiz(k), 0.5), pastTheQuiz(k)],
        ending: 'up', answers: false },
    // The finger on the picture taken over alone, where it rests: it answers nothing, and the
    // other finger's lift does not answer for it.
    { name: 'a second finger tapped beside the first, which then was taken over alone', answers: false, phases: (k) => [
        { name: 'the second finger lifted while the first rests on the picture',
            steps: [['down', 0, from(k)], ['down', 1, offThePages(k)], ['up', 1, offThePages(k)]] },
        { name: 'the first taken over by the system while another rests beside the pages',
            steps: [['down', 1, offThePages(k)], ['cancel one', 0, from(k)]] },
        { name: 'the other lifted', steps: [['up', 1, offThePages(k)]] },
    ] },
    // A pupil resting a finger on one picture taps another: that second finger answers nothing,
    // and neither its lift nor the system taking another such finger over ends the first
    // finger's touch, which still answers when it is lifted.
    { name: 'a second finger tapped, then one taken over, on the picture beside while the first rests on its own', answers: true, phases: (k) => [
        { name: 'the second finger lifted while the first rests on the picture',
            steps: [['down', 0, from(k)], ['down', 1, beside(k)], ['up', 1, beside(k)]] },
        { name: 'another finger taken over by the system while the first rests on the picture',
            steps: [['down', 1, beside(k)], ['cancel one', 1, beside(k)]] },
        { name: 'the first lifted', steps: [['up', 0, from(k)]] },
    ] },
];

// What of the automation a gesture needs beyond one finger put down, moved and lifted.
const needs = (gesture) => (gesture.phases ? 'multiTouch' : gesture.ending === 'cancel' ? 'touchCancel' : undefined);
const needed = { multiTouch: 'put two fingers down at once', touchCancel: 'cancel a touch' };

run(async (open) => {
    const session = await open(siteArgument(), { width: 1024, height: 768 });
    if (!session.page.supports.touch)
        throw new Error(`${session.page.engine}'s automation sends no touch events`);
    await session.page.emulateTouch();
    // Where the automation cannot do what a gesture needs, that page gets a plain tap.
    const played = gestures.map((gesture, i) => {
        const need = needs(gesture);
        if (!need || session.page.supports[need])
            return gesture;
        console.log(`${session.page.engine} cannot ${needed[need]}: page ${i + 1} gets a tap instead of ${gesture.name}`);
        return gestures[0];
    });
    await session.open();

    let grade;
    for (let page = 1; page <= 10; ++page) {
        const k = playAnswers[page - 1];
        const gesture = played[page - 1] || gestures[0];
        const what = `page ${page}, ${gesture.name}`;
        if (page > 1) {
            await session.tap(...tabCentre(page));
            checkAnsweredPage(await session.shot(), page);
        }
        if (gesture.phases) {
            const phases = gesture.phases(k);
            for (const [i, phase] of phases.entries()) {
                await session.fingers(phase.steps);
                if (i === phases.length - 1)
                    break;
                try {
                    checkAnsweredPage(await session.shot(), page);
                } catch (error) {
                    throw new Error(`${what}, ${phase.name}: ${error.message}`);
                }
            }
        } else {
            await session.touch(gesture.path(k), gesture.ending);
        }
        const after = await session.shot();
        try {
            checkAnsweredPage(after, page, gesture.answers ? k : undefined);
        } catch (error) {
            throw new Error(`${what}: ${error.message}`);
        }
        if (!gesture.answers) {
            await session.tapSlot(k);
            try {
                checkAnsweredPage(await session.shot(), page, k);
            } catch (error) {
                throw new Error(`${what}, then a tap: ${error.message}`);
            }
        }
        // Answered: the page takes no other answer, neither on the other places nor on its picture.
        for (const other of slotCells.slice((page - 1) * 4, page * 4))
            await session.tapSlot(other);
        const shot = await session.shot();
        try {
            checkAnsweredPage(shot, page, k);
        } catch (error) {
            throw new Error(`${what}, answered, then tapped all over: ${error.message}`);
        }
        const graded = colours(shot, gradeBox) > 1;
        if (graded !== (page === 10))
            throw new Error(`${what}: the grade box is ${graded ? 'filled' : 'empty'} after ${page} answers`);
        grade = shot;
    }

    // The same answers by mouse, on the page loaded anew.
    await session.page.reload();
    await session.waitForQuiz();
    for (const k of playAnswers) {
        await session.clickSlot(k);
        await session.key('ArrowRight');
    }
    const clicked = await session.shot();
    for (let y = gradeBox.y; y < gradeBox.y + gradeBox.height; ++y) {
        for (let x = gradeBox.x; x < gradeBox.x + gradeBox.width; ++x) {
            const i = (y * clicked.width + x) * 4;
            if (clicked.data.readUInt32BE(i) !== grade.data.readUInt32BE(i))
                throw new Error('the grade after the play by touch is not the grade of the same answers by mouse');
        }
    }
});
