// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the quiz in the page's canvas through Qt's loader, shows what stops it instead of the
// quiz, and has the service worker (sw.js) keep the page's files for the next visit without
// network.
// The page's state is in <html data-state>: loading, running, error or exited.
'use strict';

(function () {
    const canvas = document.getElementById('quiz');
    const status = document.getElementById('status');
    const error = document.getElementById('error');
    const root = document.documentElement;
    let stopped = false;
    root.dataset.state = 'loading';

    // Replaces the quiz with a message; the first message wins, as the first cause is the one
    // a teacher needs to read.
    function stop(text, state) {
        if (stopped)
            return;
        stopped = true;
        canvas.classList.remove('shown');
        status.hidden = true;
        error.firstElementChild.textContent = text;
        error.hidden = false;
        root.dataset.state = state;
    }

    // The program calls this where a desktop would show its error box: when a picture cannot be
    // read, the window is never built, and the message names the slot.
    window.lexitabStartupError = function (message) {
        stop(String(message), 'error');
    };

    // Once the program's files have come and it runs, at the first idle moment after that, so
    // that the worker's copies compete neither with them for the network nor with the quiz's
    // first frame for the processor. A page served over plain http from another machine has no
    // service worker, and simply needs the network every time.
    let keeping = false;
    function keepForOffline() {
        if (keeping || !('serviceWorker' in navigator))
            return;
        keeping = true;
        const register = function () {
            navigator.serviceWorker.register('sw.js').catch(function (reason) {
                console.warn('Lexitab: the page will not work offline:', String(reason));
            });
        };
        if ('requestIdleCallback' in window)
            requestIdleCallback(register, { timeout: 5000 });
        else
            setTimeout(register, 1000);
    }

    if (typeof QtLoader !== 'function') {
        stop('The quiz could not be loaded: its file qtloader.js is missing.', 'error');
        return;
    }

    const loader = QtLoader({
        canvasElements: [canvas],
        showLoader(subState) {
            status.textContent = /Compiling/.test(subState || '') ? 'Starting the quiz…' : 'Loading the quiz…';
        },
        // Qt's runtime has started; the canvas is empty until the window's first frame.
        showCanvas() {
            keepForOffline();
            if (stopped)
                return;
            status.hidden = true;
            canvas.classList.add('shown');
            canvas.focus({ preventScroll: true });
            root.dataset.state = 'running';
        },
        showError(text) {
            stop('The quiz cannot start in this browser: ' + text, 'error');
        },
        showExit(crashed, exitCode) {
            if (crashed)
                stop('The quiz stopped: ' + (loader.exitText || 'an error in the program') + '. Reload the page to start again.', 'exited');
            else if (exitCode)
                stop('The quiz ended with exit code ' + exitCode + '.', 'exited');
        },
    });
    loader.loadEmscriptenModule('lexitab');
})();
