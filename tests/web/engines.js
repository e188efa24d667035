// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The browser engines the page is tried in, each with its client (page.js tells what every
// client offers): Debian's chromium over its DevTools pipe, firefox-esr over WebDriver BiDi,
// WebKitGTK over W3C WebDriver.
'use strict';

const clients = { chromium: './browser', firefox: './firefox', webkit: './webkit' };
const engineNames = Object.keys(clients);

// launchBrowser(engine, options): that engine's Browser.launch(options).
function launchBrowser(engine, options) {
    if (!clients[engine])
        throw new Error(`no browser engine "${engine}": one of ${engineNames.join(', ')}`);
    return require(clients[engine]).Browser.launch(options);
}

module.exports = { launchBrowser, engineNames };
