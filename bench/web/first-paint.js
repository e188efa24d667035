// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// First paint of the quiz's page against the same page carrying the bare window of
// ../baseline.cpp, both built for wasm by tools/build-web, in the same browser, in alternating
// rounds; and what each page transfers. The browser is one of the engines of the web tests
// (../../tests/web/engines.js): chromium, firefox or webkit. Not a test: it prints figures.
//
// Each round opens the page in a fresh tab of the engine (chromium: a new browser context,
// Firefox: a new user context, WebKit: a new MiniBrowser; each with an empty HTTP cache, no
// service worker, no compiled code kept), served from 127.0.0.1 by ../../tests/web/serve.js with
// the pre-compressed copies, as a server with static compression sends them. A script put in
// each page's copy of index.html before its own scripts records the first draw call into a
// canvas (Qt 6.8's wasm platform puts each frame of a window into its canvas with putImageData;
// WebGL's draw calls are watched too) and the animation frame after it, which is when that frame
// reaches the screen; times are from the start of the navigation (performance.now()).
//
// Usage: node bench/web/first-paint.js <tools/build-web output folder> [rounds] [engine]
//        (default 15 rounds in chromium)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { launchBrowser, engineNames } = require('../../tests/web/engines');
const { pixel } = require('../../tests/web/png');
const { serve, stopServer } = require('../../tests/web/serve');
const { copyPageWithProgram } = require('../../tests/web/pagecopy');

// Besides the first draw and paint, two marks split the time before them: when the program's
// code is compiled and instantiated, and when Qt's runtime has started (the page's state turns to
// "running", web/lexitab-page.js), right before main() runs.
const hook = `(() => {
    const times = { compiled: 0, running: 0, draw: 0, paint: 0 };
    window.__firstPaint = times;
    for (const name of ['instantiate', 'instantiateStreaming']) {
        const instantiate = WebAssembly[name];
        WebAssembly[name] = function (...args) {
            return instantiate.apply(this, args).then((result) => {
                times.compiled = times.compiled || performance.now();
                return result;
            });
        };
    }
    new MutationObserver(() => {
        if (document.documentElement.dataset.state === 'running')
            times.running = times.running || performance.now();
    }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-state'] });
    const drawCalls = [[window.CanvasRenderingContext2D, ['putImageData', 'drawImage']],
        [window.WebGLRenderingContext, ['drawArrays', 'drawElements']],
        [window.WebGL2RenderingContext, ['drawArrays', 'drawElements']]];
    for (const [context, names] of drawCalls) {
        if (!context)
            continue;
        for (const name of names) {
            const draw = context.prototype[name];
            context.prototype[name] = function (...args) {
                if (!times.draw) {
                    times.draw = performance.now();
                    requestAnimationFrame(() => { times.paint = performance.now(); });
                }
                return draw.apply(this, args);
            };
        }
    }
})();`;

function median(values) {
    const sorted = [...values].sort((a, b) => a - b);
    const middle = sorted.length >> 1;
    return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

// The ratio of the medians, with a 95 % interval from resampling the rounds (many times, the
// two programs of a round kept together, since they met the same state of the machine). A run
// decides a goal only where the interval lies on one side of it. Seeded, so that the same
// figures print the same interval.
function ratioWithInterval(quizPaints, baselinePaints) {
    let seed = 0x9e3779b9;
    const random = () => {
        seed = (seed + 0x6d2b79f5) | 0;
        let t = Math.imul(seed ^ (seed >>> 15), seed | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
    const resamplings = 10000;
    const count = quizPaints.length;
    const ratios = [];
    for (let i = 0; i < resamplings; ++i) {
        const quiz = [], baseline = [];
        for (let j = 0; j < count; ++j) {
            const k = Math.floor(random() * count);
            quiz.push(quizPaints[k]);
            baseline.push(baselinePaints[k]);
        }
        ratios.push(median(quiz) / median(baseline));
    }
    ratios.sort((a, b) => a - b);
    return { ratio: median(quizPaints) / median(baselinePaints), low: ratios[Math.floor(resamplings * 0.025) - 1],
        high: ratios[Math.ceil(resamplings * 0.975) - 1] };
}

// compress(file): its .gz and .br beside it, as web/make-page makes them (there must be none yet).
function compress(file) {
    execFileSync('gzip', ['-9', '-n', '-k', file]);
    execFileSync('brotli', ['-q', '11', '-k', file]);
}

// addHook(folder): the page's index.html with the hook as its first script, without the
// compressed copies of the original, which a server would send instead.
function addHook(folder) {
    const index = path.join(folder, 'index.html');
    const html = fs.readFileSync(index, 'utf8');
    if (!html.includes('<head>'))
        throw new Error(`${index} has no <head> to put the hook in`);
    fs.writeFileSync(index, html.replace('<head>', `<head>\n<script>${hook}</script>`));
    for (const compressed of ['gz', 'br'])
        fs.rmSync(`${index}.${compressed}`, { force: true });
}

// round(browser, url): one first visit; the times and the bytes that came over the network
// (the Resource Timing entries' transferSize: headers and the compressed body).
async function round(browser, url) {
    const page = await browser.newPage();
    try {
        await page.goto(url);
        const times = await page.waitFor('window.__firstPaint && window.__firstPaint.paint && window.__firstPaint',
            'no first paint', 300000);
        const files = await page.evaluate(`performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
            .map((entry) => ({ url: entry.name, bytes: entry.transferSize }))`);
        return { ...times, page, files };
    } catch (error) {
        await page.close().catch(() => {});
        throw error;
    }
}

async function main() {
    const out = process.argv[2];
    const rounds = Number(process.argv[3] || 15);
    const engine = process.argv[4] || 'chromium';
    if (!out || !(rounds >= 1) || !engineNames.includes(engine)) {
        console.error(`usage: node bench/web/first-paint.js <tools/build-web output folder> [rounds] [${engineNames.join('|')}]`);
        process.exit(2);
    }
    const site = path.join(path.resolve(out), 'Lexitab');
    const baselineBuild = path.join(path.resolve(out), 'build', 'web');
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'lexitab-bench-web.'));
    const servers = [];
    let browser;
    try {
        // The bare window's page: the quiz's page with the baseline's program in its place.
        const baselineSite = path.join(work, 'baseline');
        copyPageWithProgram(site, baselineSite, path.join(baselineBuild, 'lexitab-baseline'));
        for (const suffix of ['js', 'wasm'])
            compress(path.join(baselineSite, `lexitab.${suffix}`));
        const quizSite = path.join(work, 'lexitab');
        fs.cpSync(site, quizSite, { recursive: true, dereference: true });
        for (const folder of [quizSite, baselineSite])
            addHook(folder);
        const programs = [];
        for (const [name, folder] of [['lexitab', quizSite], ['baseline', baselineSite]]) {
            const server = await serve(folder);
            servers.push(server);
            programs.push({ name, url: `http://127.0.0.1:${server.address().port}/`, paints: [], draws: [], compiled: [], running: [], files: [] });
        }
        browser = await launchBrowser(engine);
        // One untimed visit of each first, then the programs take turns, the order swapped every
        // round (AB BA ...).
        for (let r = -1; r < rounds; ++r) {
            const order = r % 2 ? programs : [...programs].reverse();
            for (const program of order) {
                const result = await round(browser, program.url);
                if (program.name === 'lexitab') {
                    // The quiz's window, not just anything: its grade box at its place.
                    const box = await result.page.evaluate(`(() => { const r = document.getElementById('quiz').getBoundingClientRect(); return { x: r.x, y: r.y }; })()`);
                    const shot = await result.page.screenshot({ x: box.x, y: box.y, width: 540, height: 449 });
                    if (pixel(shot, 300, 410) !== '#C850EB')
                        throw new Error('the quiz\'s page did not show the quiz');
                }
                await result.page.close();
                if (r < 0) {
                    program.files = result.files;
                    continue;
                }
                program.paints.push(result.paint);
                program.draws.push(result.draw);
                program.compiled.push(result.compiled);
                program.running.push(result.running);
            }
            if (r >= 0)
                process.stderr.write(`round ${r + 1}/${rounds}\r`);
        }
        process.stderr.write('\n');

        const [quiz, baseline] = programs;
        console.log(`${engine}, rounds: ${rounds}`);
        for (const program of programs) {
            console.log(`${program.name}: first paint median ${median(program.paints).toFixed(0)} ms`
                + ` (min ${Math.min(...program.paints).toFixed(0)}, max ${Math.max(...program.paints).toFixed(0)}),`
                + ` first draw ${median(program.draws).toFixed(0)} ms; compiled ${median(program.compiled).toFixed(0)} ms,`
                + ` running ${median(program.running).toFixed(0)} ms`);
        }
        const { ratio, low, high } = ratioWithInterval(quiz.paints, baseline.paints);
        console.log(`ratio of medians, quiz / bare window: ${ratio.toFixed(3)} (95 % interval ${low.toFixed(3)} to ${high.toFixed(3)})`);
        for (const program of programs) {
            const total = program.files.reduce((sum, file) => sum + file.bytes, 0);
            console.log(`${program.name}: transferred ${(total / 1e6).toFixed(2)} MB in ${program.files.length} responses`);
            for (const file of program.files.sort((a, b) => b.bytes - a.bytes))
                console.log(`    ${String(file.bytes).padStart(9)}  ${new URL(file.url).pathname}`);
        }
    } finally {
        await browser?.close();
        for (const server of servers)
            await stopServer(server);
        fs.rmSync(work, { recursive: true, force: true });
    }
}

main().catch((error) => {
    console.error(`first-paint.js: ${error.message}`);
    process.exit(1);
});
