// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The page on a phone, in chromium's emulation of one (a phone's viewport rules and a
// touchscreen): a screen narrower than the quiz shows the whole quiz, scaled down to the
// screen's width, with nothing to scroll sideways, and a tap lands on the picture the pupil sees
// under the finger, the right-hand ones too. A tablet shows the quiz at its size.
// Usage: node phone.js <tools/build-web output folder>
'use strict';

const { run, siteArgument, slotRect, slotCentre, slotCells, quizWidth, colours, sleep } = require('./session');
const { decodePng } = require('./png');

// Screens in CSS pixels, portrait, at their pixel ratios.
const screens = [
    { name: 'a phone', width: 390, height: 844, scale: 3 },
    { name: 'a small phone', width: 320, height: 568, scale: 2 },
    { name: 'a tablet', width: 768, height: 1024, scale: 2 },
];

run(async (open) => {
    const session = await open(siteArgument(), { width: 1024, height: 768 });
    const page = session.page;
    for (const screen of screens) {
        const what = `${screen.name}, ${screen.width} CSS pixels wide`;
        await page.emulatePhone(screen);
        await session.open();
        const view = await page.evaluate(`(() => {
            scrollTo(1000, 0);
            const r = document.getElementById('quiz').getBoundingClientRect(), v = visualViewport;
            return { x: r.x, y: r.y, right: r.right, scale: v.scale, left: v.pageLeft, top: v.pageTop, width: v.width,
                     scrolled: scrollX, wide: document.documentElement.scrollWidth };
        })()`);
        // Scaled to the screen's width where that is narrower than the quiz, else at its size.
        const expected = Math.min(1, screen.width / quizWidth);
        if (Math.abs(view.scale - expected) > 0.01)
            throw new Error(`${what}: the page is shown at ${view.scale} of its size, not ${expected}`);
        if (view.scrolled !== 0 || view.left !== 0 || view.wide > view.width + 0.5)
            throw new Error(`${what}: the page scrolls sideways (${view.wide} CSS pixels wide, ${view.width} shown, scrolled to ${view.scrolled})`);
        if (view.x < 0 || view.right > view.width + 0.5)
            throw new Error(`${what}: the quiz spans ${view.x} to ${view.right} of the ${view.width} CSS pixels shown`);

        // A finger on the top-right picture of page 1 (slot 4, the spoon), near its right edge,
        // which a cut quiz would not show. The browser hands the page a touch in the page's CSS
        // pixels, as the protocol takes it.
        const [x, y] = slotCentre(4);
        await page.touchDown(view.x + x + 95, view.y + y);
        await page.touchUp(view.x + x + 95, view.y + y);
        await sleep(500);

        // The screen as the pupil sees it, in device pixels: the spoon stays where the finger
        // was, the other three pictures are gone.
        const seen = decodePng(Buffer.from((await page.send('Page.captureScreenshot', { format: 'png' })).data, 'base64'));
        const toScreen = (v, offset, origin) => Math.round((offset + v - origin) * view.scale * screen.scale);
        for (const k of slotCells.slice(0, 4)) {
            const { sx, sy } = slotRect(k);
            // A few pixels inside the picture's edges, where the scaling blends it with its surroundings.
            const area = { x: toScreen(sx, view.x, view.left) + 4, y: toScreen(sy, view.y, view.top) + 4 };
            area.width = toScreen(sx + 220, view.x, view.left) - 4 - area.x;
            area.height = toScreen(sy + 150, view.y, view.top) - 4 - area.y;
            if (area.x + area.width > seen.width || area.y + area.height > seen.height)
                throw new Error(`${what}: slot ${k} lies off the screen`);
            const n = colours(seen, area);
            if (k === 4 ? n <= 100 : n !== 1)
                throw new Error(`${what}: after a tap on slot 4, the screen shows slot ${k} ${k === 4 ? 'without its picture' : 'still'} (${n} colours)`);
        }
    }
});
