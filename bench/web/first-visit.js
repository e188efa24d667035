// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A pupil's first visit in absolute time: from the start of the navigation to the quiz's first
// frame on the screen, in chromium throttled as a class sees it: 2 Mbit/s down (thirty tablets
// sharing one access point) with 20 ms of latency, and a processor four times slower than this
// machine's (a low-end Chromebook). Each round is a fresh browser context (empty HTTP cache, no
// service worker, no compiled code kept), the page served from 127.0.0.1 with its pre-compressed
// copies, as a server with static compression sends them. The frame is the first draw into a
// canvas and the animation frame after it, as in first-paint.js; the download is until the last
// byte of the program (lexitab.wasm) has arrived. Not a test: it prints figures.
//
// Usage: node bench/web/first-visit.js <tools/build-web output folder> [rounds]   (default 3)
'use strict';

const path = require('node:path');
const { launchBrowser } = require('../../tests/web/engines');
const { serve, stopServer } = require('../../tests/web/serve');
const { sleep } = require('../../tests/web/page');

const throughput = 2e6 / 8; // bytes per second
const latency = 20; // ms
const slowdown = 4;

const hook = `(() => {
    const times = { paint: 0 };
    window.__firstVisit = times;
    for (const [context, names] of [[window.CanvasRenderingContext2D, ['putImageData', 'drawImage']],
        [window.WebGLRenderingContext, ['drawArrays', 'drawElements']], [window.WebGL2RenderingContext, ['drawArrays', 'drawElements']]]) {
        if (!context)
            continue;
        for (const name of names) {
            const draw = context.prototype[name];
            context.prototype[name] = function (...args) {
                if (!times.paint)
                    requestAnimationFrame(() => { times.paint = times.paint || performance.now(); });
                return draw.apply(this, args);
            };
        }
    }
})();`;

async function main() {
    const out = process.argv[2];
    const rounds = Number(process.argv[3] || 3);
    if (!out || !(rounds >= 1)) {
        console.error('usage: node bench/web/first-visit.js <tools/build-web output folder> [rounds]');
        process.exit(2);
    }
    const server = await serve(path.join(path.resolve(out), 'Lexitab'));
    const url = `http://127.0.0.1:${server.address().port}/`;
    const browser = await launchBrowser('chromium');
    const results = [];
    try {
        for (let r = 0; r < rounds; ++r) {
            const page = await browser.newPage({ width: 1024, height: 768, scale: 1 });
            await page.send('Network.enable');
            await page.send('Network.emulateNetworkConditions', {
                offline: false, latency, downloadThroughput: throughput, uploadThroughput: throughput,
            });
            await page.send('Emulation.setCPUThrottlingRate', { rate: slowdown });
            await page.send('Page.addScriptToEvaluateOnNewDocument', { source: hook });
            await page.goto(url);
            const end = Date.now() + 180000;
            let times;
            while (Date.now() < end) {
                times = await page.evaluate(`(() => {
                    const wasm = performance.getEntriesByType('resource').find((entry) => /lexitab\\.wasm(\\?|$)/.test(entry.name));
                    return { paint: window.__firstVisit ? window.__firstVisit.paint : 0, state: document.documentElement.dataset.state,
                             download: wasm ? wasm.responseEnd : 0,
                             bytes: performance.getEntriesByType('resource').reduce((sum, entry) => sum + (entry.transferSize || 0),
                                 performance.getEntriesByType('navigation')[0].transferSize || 0) };
                })()`);
                if (times.paint || times.state === 'error')
                    break;
                await sleep(250);
            }
            if (!times.paint)
                throw new Error(`round ${r + 1}: the quiz did not appear (the page is ${times.state})`);
            results.push(times);
            console.log(`round ${r + 1}: quiz on screen at ${(times.paint / 1000).toFixed(2)} s, program downloaded at ${(times.download / 1000).toFixed(2)} s, ${(times.bytes / 1e6).toFixed(2)} MB transferred`);
            await page.close();
        }
    } finally {
        await browser.close();
        await stopServer(server);
    }
    const sorted = results.map((t) => t.paint).sort((a, b) => a - b);
    console.log(`median of ${rounds}: ${(sorted[sorted.length >> 1] / 1000).toFixed(2)} s to the quiz on screen, at 2 Mbit/s and a processor ${slowdown}x slower`);
}

main().catch((error) => {
    console.error(error.stack || String(error));
    process.exit(1);
});
