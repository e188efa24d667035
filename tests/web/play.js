// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The page as a pupil meets it in a browser tab: titled Lexitab, the quiz at its size in the
// middle of the window's pink, with no frame to drag or maximise; then the whole play the
// desktop programs pass (../e2e/session.sh): an answer removes the other three pictures, the
// grade box stays empty until the tenth answer, and every page, reached with the arrow keys,
// keeps its answer.
// Usage: node play.js <tools/build-web output folder>
'use strict';

const {
    run, siteArgument, checkAnsweredPage, playAnswers, gradeBox, quizWidth, quizHeight, background,
    pixel, colours,
} = require('./session');

run(async (open) => {
    const session = await open(siteArgument(), { width: 1024, height: 768 });
    await session.open();
    const page = session.page;

    const title = await page.evaluate('document.title');
    if (title !== 'Lexitab')
        throw new Error(`the page is titled "${title}"`);

    // The quiz at its size in the middle of the viewport, the rest of the page its background.
    const r = await session.quizRect();
    if (r.width !== quizWidth || r.height !== quizHeight)
        throw new Error(`the quiz is ${r.width}x${r.height} CSS pixels, not ${quizWidth}x${quizHeight}`);
    if (Math.abs(r.x - (1024 - quizWidth) / 2) > 0.5 || Math.abs(r.y - (768 - quizHeight) / 2) > 0.5)
        throw new Error(`the quiz is at ${r.x},${r.y}, not in the middle of the viewport`);
    const whole = await page.screenshot({ x: 0, y: 0, width: 1024, height: 768 });
    for (const [x, y] of [[0, 0], [1023, 0], [0, 767], [Math.floor(r.x) - 2, 384], [Math.ceil(r.x + r.width) + 1, 384],
        [512, Math.floor(r.y) - 2], [512, Math.ceil(r.y + r.height) + 1]]) {
        if (pixel(whole, x, y) !== background)
            throw new Error(`the page at ${x},${y} is ${pixel(whole, x, y)}, not the window's background`);
    }

    // The window fills the quiz's box without a title bar or border: its own background in
    // every corner.
    const first = await session.shot();
    for (const [x, y] of [[0, 0], [quizWidth - 1, 0], [0, quizHeight - 1], [quizWidth - 1, quizHeight - 1]]) {
        if (pixel(first, x, y) !== background)
            throw new Error(`the quiz's corner ${x},${y} is ${pixel(first, x, y)}: a frame around the window?`);
    }

    // Nothing to drag, resize or maximise: a drag at the top edge where a title bar would be, a
    // double click there, and a drag of the bottom-right corner leave the quiz as it was.
    await session.page.drag([r.x + 270, r.y + 3], [r.x + 370, r.y + 83]);
    await session.click(270, 3);
    await session.click(270, 3);
    await session.page.drag([r.x + quizWidth - 2, r.y + quizHeight - 2], [r.x + quizWidth + 60, r.y + quizHeight + 40]);
    const after = await session.shot();
    if (!after.data.equals(first.data))
        throw new Error('dragging or double-clicking the quiz\'s edges changed it');

    // Nine answers, each a click on a picture and then the right arrow to the next page.
    for (const k of playAnswers.slice(0, -1)) {
        await session.clickSlot(k);
        await session.key('ArrowRight');
    }
    const nine = await session.shot();
    if (colours(nine, gradeBox) !== 1)
        throw new Error('the grade box shows something after nine answers');
    if (pixel(nine, 300, 410) !== '#C850EB')
        throw new Error('the grade box is not purple');
    const last = playAnswers[playAnswers.length - 1];
    await session.clickSlot(last);
    const ten = await session.shot();
    if (colours(ten, gradeBox) <= 1)
        throw new Error('the grade box is empty after ten answers');
    checkAnsweredPage(ten, 10, last);
    // Every earlier page too, reached with the left arrow.
    for (let p = 9; p >= 1; --p) {
        await session.key('ArrowLeft');
        checkAnsweredPage(await session.shot(), p, playAnswers[p - 1]);
    }
});
