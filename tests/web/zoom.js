// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Browser zoom as a pupil uses it (Ctrl and +), while the quiz runs: the device pixel ratio
// doubles and the viewport halves in CSS pixels. The quiz keeps its size in CSS pixels, so it
// grows on the screen, and Qt draws it at the new ratio, sharp, not a stretched picture; a
// viewport smaller than the quiz scrolls instead of cutting off its top or left.
// Usage: node zoom.js <tools/build-web output folder>
'use strict';

const { run, siteArgument, quizWidth, quizHeight, background, pixel, colours, sleep } = require('./session');

run(async (open) => {
    const session = await open(siteArgument(), { width: 1024, height: 768 });
    await session.open();
    const page = session.page;

    await page.zoom(2);
    const [width, height, ratio] = await page.evaluate('[innerWidth, innerHeight, devicePixelRatio]');
    if (ratio === 1) {
        // WebKit zooms without telling the page: the ratio stays 1, so nothing can draw anew
        // and the browser stretches the quiz. What can be held there: the quiz keeps its place
        // and size in CSS pixels, in a viewport that shrank by the zoom.
        if (width > 1024 / 1.5 || height > 768 / 1.5)
            throw new Error(`zoomed, the viewport is still ${width}x${height} CSS pixels`);
        const r = await session.quizRect();
        // Its layout at the zoomed scale leaves fractions of a CSS pixel.
        if (Math.round(r.width) !== quizWidth || Math.round(r.height) !== quizHeight || Math.round(r.x) < 0 || Math.round(r.y) < 0)
            throw new Error(`zoomed, the quiz is ${r.width}x${r.height} CSS pixels at ${r.x},${r.y}`);
        console.log(`${page.engine} left the device pixel ratio at 1 when it zoomed: the quiz is enlarged but stretched, not drawn anew`);
        return;
    }
    // Qt follows the ratio on the resize event the zoom brings; its window's canvas, in the
    // quiz's box, then holds the new ratio's pixels each way: twice as many, or, where the engine
    // zooms by its own steps (WebKit: 1.2 to the fourth power), as many as that ratio gives.
    const canvasSize = `(() => {
        const c = document.querySelector('#quiz #qt-shadow-container')?.shadowRoot?.querySelector('canvas');
        return c ? c.width + 'x' + c.height : 'no canvas';
    })()`;
    const drawn = `${Math.round(ratio * quizWidth)}x${Math.round(ratio * quizHeight)}`;
    await page.waitFor(`${canvasSize} === '${drawn}'`, `Qt did not draw at the new ratio (${drawn} pixels)`, 60000)
        .catch(async (error) => {
            throw new Error(`${error.message}: the canvas holds ${await page.evaluate(canvasSize)} pixels; the zoomed viewport is ${width}x${height} CSS pixels at a device pixel ratio of ${ratio}`);
        });

    const r = await session.quizRect();
    // At a ratio of the engine's own steps, the layout leaves fractions of a CSS pixel.
    if (Math.round(r.width) !== quizWidth || Math.round(r.height) !== quizHeight)
        throw new Error(`zoomed, the quiz is ${r.width}x${r.height} CSS pixels`);
    if (r.x < 0 || r.y < 0)
        throw new Error(`zoomed, the quiz starts at ${r.x},${r.y}, outside the page`);

    if (ratio !== 2) {
        console.log(`${page.engine} zoomed to a device pixel ratio of ${ratio}: the quiz is drawn at it, ${drawn} pixels`);
        return;
    }
    // The screenshot is in device pixels: the quiz twice as large. Drawn at the new ratio, the
    // tab row's text has its edges at device pixels; stretched from the old ratio, every 2x2
    // block of device pixels would be of one colour. Qt redraws a moment after the zoom.
    const clip = { x: r.x, y: r.y, width: Math.min(quizWidth, width - r.x), height: Math.min(quizHeight, height - r.y) };
    let shot, split = 0, blocks = 0;
    for (const end = Date.now() + 60000; Date.now() < end && split < 50; await sleep(500)) {
        shot = await page.screenshot(clip);
        split = blocks = 0;
        for (let y = 0; y + 1 < Math.min(shot.height, 2 * 40); y += 2) {
            for (let x = 0; x + 1 < shot.width; x += 2) {
                const block = new Set([pixel(shot, x, y), pixel(shot, x + 1, y), pixel(shot, x, y + 1), pixel(shot, x + 1, y + 1)]);
                ++blocks;
                if (block.size > 1)
                    ++split;
            }
        }
    }
    if (shot.width !== 2 * clip.width || shot.height !== 2 * clip.height)
        throw new Error(`the zoomed screenshot is ${shot.width}x${shot.height}, not twice ${clip.width}x${clip.height}`);
    if (split < 50)
        throw new Error(`only ${split} of ${blocks} 2x2 blocks of the zoomed tab row have more than one colour: stretched, not drawn at the new ratio`);
    // Above and left of the page control (at 16,8 in the form) the window shows its background:
    // the quiz starts at the canvas's corner, neither shifted nor cut.
    if (colours(shot, { x: 0, y: 0, width: 2 * 16, height: 2 * 8 }) !== 1 || pixel(shot, 0, 0) !== background)
        throw new Error(`the zoomed quiz's top-left corner is not its plain background but ${pixel(shot, 0, 0)} and more`);
});
