// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture that cannot be decoded stops the start-up: the page shows the message naming the
// slot, where a desktop shows its error box, and the quiz never appears. Tried with the page
// carrying the program whose first picture is damaged (lexitab-damaged of the web build).
// Usage: node startup-error.js <tools/build-web output folder>
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const { copyPageWithProgram } = require('./pagecopy');
const { run, siteArgument, pixel, colours, sleep, quizWidth, quizHeight, background } = require('./session');

const expected = 'Image1.Picture.Data: Not a JPEG file: starts with 0x54 0x68';

run(async (open) => {
    const site = siteArgument();
    const built = path.join(path.dirname(site), 'build', 'web');
    // The page with the damaged program in the quiz's place.
    const work = fs.mkdtempSync(path.join(require('node:os').tmpdir(), 'lexitab-damaged.'));
    try {
        const damagedSite = path.join(work, 'Lexitab');
        copyPageWithProgram(site, damagedSite, path.join(built, 'lexitab-damaged'));

        const session = await open(damagedSite);
        const page = session.page;
        await page.goto(session.url);
        await page.waitFor(`document.documentElement.dataset.state !== 'loading'`, 'the program did not start');
        // Qt shows its canvas a moment after the program has started: the message must stay.
        await sleep(2000);
        const state = await page.evaluate('document.documentElement.dataset.state');
        if (state !== 'error')
            throw new Error(`the page is in state "${state}", not showing the start-up error`);
        const text = await session.errorText();
        if (!text.includes(expected))
            throw new Error(`the page says "${text}", not "${expected}"`);

        const box = await page.evaluate(`(() => {
            const r = document.querySelector('#error p').getBoundingClientRect();
            return { x: r.x, y: r.y, width: r.width, height: r.height };
        })()`);
        if (box.width < 100 || box.height < 20)
            throw new Error(`the message is ${box.width}x${box.height} pixels: not readable`);
        const visible = await page.evaluate(`getComputedStyle(document.getElementById('quiz')).visibility`);
        if (visible !== 'hidden')
            throw new Error(`the quiz's canvas is ${visible}`);
        // Where the quiz would be, only the page's background above and below the message: no
        // tab row at the top, no grade box at the bottom.
        const shot = await session.shot();
        for (const strip of [{ x: 0, y: 0, width: quizWidth, height: 40 }, { x: 0, y: quizHeight - 50, width: quizWidth, height: 50 }]) {
            if (colours(shot, strip) !== 1 || pixel(shot, strip.x, strip.y) !== background)
                throw new Error(`something is drawn at ${strip.x},${strip.y} ${strip.width}x${strip.height} where the quiz would be`);
        }
    } finally {
        fs.rmSync(work, { recursive: true, force: true });
    }
});
