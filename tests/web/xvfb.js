// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A display of its own for a browser that cannot draw WebGL headless (Firefox) or has no
// headless mode (WebKitGTK's MiniBrowser): Xvfb on the first free display number, which it
// names itself (-displayfd), reachable only through its local socket.
'use strict';

const { spawn } = require('node:child_process');

// startXvfb(): { display: ':n', stop() }.
function startXvfb({ width = 1600, height = 1200 } = {}) {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp', '-noreset'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let log = '';
    xvfb.stderr.on('data', (data) => { log = (log + data).slice(-4000); });
    const exited = new Promise((resolve) => xvfb.on('exit', resolve));
    return new Promise((resolve, reject) => {
        xvfb.on('error', (error) => reject(new Error(`cannot start Xvfb (tools/install-packages --tests): ${error.message}`)));
        let named = '';
        xvfb.stdio[3].on('data', (data) => {
            named += data;
            if (!named.includes('\n'))
                return;
            resolve({
                display: `:${named.trim()}`,
                async stop() {
                    if (xvfb.exitCode === null && xvfb.signalCode === null) {
                        xvfb.kill('SIGTERM');
                        await exited;
                    }
                },
            });
        });
        exited.then((code) => reject(new Error(`Xvfb ended (${code}) before naming its display: ${log}`)));
    });
}

module.exports = { startXvfb };
