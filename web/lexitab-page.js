// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// Starts the quiz in the page's box through Qt's loader (qtLoad, which puts the quiz's screen
// and its window's canvas in the box), shows what stops it instead of the quiz, and has the
// service worker (sw.js) keep the page's files for the next visit without network.
// The page's state is in <html data-state>: loading, running, error or exited; <html data-worker>
// is "checked" once it has looked for a new version on the server.
// Written for old browsers too (no arrow functions, let or classes), so that one which cannot
// run the quiz still reads far enough to say so.
'use strict';

(function () {
    var quiz = document.getElementById('quiz');
    var status = document.getElementById('status');
    var error = document.getElementById('error');
    var root = document.documentElement;
    // The version of the page's files this tab started with, which index.html asks for this
    // script by (web/make-page writes it there): the program is asked for by it too, so that a new
    // version taking over while the tab loads hands it no file of its own (sw.js.in).
    var script = document.currentScript;
    var asked = script && /\?v=([0-9a-f]{16})$/.exec(script.src);
    var version = asked ? asked[1] : '';
    var byVersion = version ? '?v=' + version : '';
    var stopped = false;
    var started = false;
    root.dataset.state = 'loading';

    // Replaces the quiz with a message; the first message wins, as the first cause is the one
    // a teacher needs to read.
    function stop(text, state) {
        if (stopped)
            return;
        stopped = true;
        quiz.classList.remove('shown');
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

    var again = ' Copy the page\'s whole folder to the server again, then reload the page.';
    var unfit = 'The quiz cannot start in this browser: ';
    var current = ' The quiz needs a current Chrome, Edge, Firefox or Safari (on an iPad, iPadOS 15 or later).';

    // The program's files are watched as they come, and the first failure stops the start with
    // its cause: after a failed compilation the program's runtime fetches the file a second
    // time and reports only how that ended, which hides a refused or damaged file behind a
    // generic abort.
    function failed(reason) {
        if (!started)
            stop(startFailure(reason), 'error');
    }
    var plainFetch = window.fetch;
    if (typeof plainFetch === 'function') {
        window.fetch = function (resource) {
            var answer = plainFetch.apply(this, arguments);
            if (!/(^|\/)lexitab\.(js|wasm)(\?|$)/.test(String(resource)))
                return answer;
            return answer.then(function (response) {
                if (!response.ok)
                    failed(response.status + ' ' + response.statusText + ' ' + response.url);
                return response;
            }, function (reason) {
                failed(reason);
                throw reason;
            });
        };
    }
    // The program compiles as it downloads, or, where the server sends it with another media
    // type, from the whole file after: either way, once it has compiled, only its start is left.
    function watchCompiling(name, wrongTypeIsNoFault) {
        var compile = WebAssembly[name];
        if (typeof compile !== 'function')
            return;
        WebAssembly[name] = function () {
            return compile.apply(WebAssembly, arguments).then(function (result) {
                if (!stopped)
                    status.textContent = 'Starting the quiz…';
                return result;
            }, function (reason) {
                // A wrong media type is no fault here: the runtime compiles the body itself then.
                if (!(wrongTypeIsNoFault && reason.name === 'TypeError'))
                    failed(reason);
                throw reason;
            });
        };
    }
    if (typeof WebAssembly === 'object') {
        watchCompiling('instantiateStreaming', true);
        watchCompiling('instantiate', false);
    }

    // startFailure(reason): the message for what Qt's loader reports before the quiz runs,
    // naming the cause a teacher can act on.
    function startFailure(reason) {
        var text = String(reason);
        // The loader's text for a file the server did not send: "<status> <reason> <address>".
        var refused = /^(\d{3}) (.*?) ?(\S+)$/.exec(text);
        if (refused) {
            var file = refused[3].replace(/[?#].*$/, '').replace(/^.*\//, '');
            return 'The quiz cannot start: the server did not send its file ' + file + ' (' + refused[1] +
                (refused[2] ? ' ' + refused[2] : '') + ').' + again;
        }
        if (reason && reason.name === 'LinkError')
            return 'The quiz cannot start: its files lexitab.js and lexitab.wasm on the server are from different versions.' + again;
        if (reason && reason.name === 'CompileError')
            return 'The quiz cannot start: its program lexitab.wasm is damaged or cut short, or this browser is too old for it (' +
                text + ').' + again + current;
        if (reason && reason.name === 'TypeError') {
            return 'The quiz cannot start: its files did not arrive, ' + (navigator.onLine === false ? 'as this device has no network'
                : 'as there is no network or the server did not answer') + ' (' + text + '). Check the connection, then reload the page.';
        }
        return 'The quiz cannot start: ' + text;
    }

    // Once the program's files have come and it runs (or has failed), at the first idle moment
    // after that, so that the worker's copies compete neither with them for the network nor
    // with the quiz's first frame for the processor. A page served over plain http from another
    // machine has no service worker, and simply needs the network every time.
    var keeping = false;
    function keepForOffline() {
        if (keeping || !('serviceWorker' in navigator))
            return;
        keeping = true;
        var workers = navigator.serviceWorker;
        // The worker's own console is out of sight: it says here why files are not kept.
        workers.addEventListener('message', function (event) {
            if (event.data && typeof event.data.lexitab === 'string')
                console.warn('Lexitab: ' + event.data.lexitab);
        });
        if (workers.startMessages)
            workers.startMessages();
        var later = 'requestIdleCallback' in window ? function (work) { requestIdleCallback(work, { timeout: 5000 }); }
            : function (work) { setTimeout(work, 1000); };
        later(function () {
            serverState().then(function (state) {
                if (state === 'ours')
                    return register();
                if (state === 'gone')
                    return retire();
                console.warn(state === 'unreachable'
                    ? 'Lexitab: the browser could not look for a new version of the page: the server did not answer.'
                    : 'Lexitab: sw.js on the server is cut short or is not the page\'s own (is the upload complete?): '
                        + (workers.controller ? 'the browser keeps the version it has.' : 'the page will not work offline.'));
            }).then(function () {
                // The look for a new version is over (a new version found is being kept, if
                // any): <html data-worker>, for whoever watches the page, as data-state is. Only
                // now does the worker hear that the tab runs its version, so that a newer one
                // being kept is known to it when it drops the copies of earlier ones (sw.js.in).
                root.dataset.worker = 'checked';
                if (started && version && workers.controller)
                    workers.controller.postMessage({ lexitab: 'running', version: version });
            });
        });
    }

    // The page's own place, which its worker's scope is: nothing of the site outside it is the
    // page's to change.
    var scope = new URL('./', location.href).href;

    // serverState(): what the server has of the page now, its answers asked for past any copy
    // the browser keeps: 'ours' where sw.js is the page's own worker, whole; 'gone' where the
    // page was taken down (sw.js refused with 404 or 410, or, on a server that redirects or
    // answers with another page what it lacks, neither sw.js nor the quiz's program is there);
    // 'cut' where sw.js is not whole or not the page's own while the quiz is still there (an
    // upload under way); 'unreachable' where the server did not answer, which never counts as
    // gone: offline, the copies are what the page is for.
    // sw.js is asked for with "reload", which also replaces the browser's own copy of it: the
    // browser asks the server whether that copy is still the one before it installs a new
    // version, and a server that tells a change by Last-Modified alone (whole seconds) says yes
    // to a copy cut short in the second the upload completed, for as long as the file stays.
    function serverState() {
        var script = /javascript|ecmascript/i;
        return fetch('sw.js', { cache: 'reload' }).then(function (response) {
            if (response.status === 404 || response.status === 410)
                return 'gone';
            var fits = response.ok && !response.redirected && script.test(response.headers.get('Content-Type') || '');
            return (fits ? response.text() : Promise.resolve('')).then(function (text) {
                // The worker's last statement, which only a whole copy of it has.
                if (/\bself\.lexitabWorker = version;\s*$/.test(text))
                    return 'ours';
                // A HEAD request, which the worker leaves to the server: its copy of the
                // program would answer a GET.
                return fetch('lexitab.js', { method: 'HEAD', cache: 'no-store' }).then(function (quiz) {
                    var missing = quiz.status === 404 || quiz.status === 410 || quiz.redirected
                        || (quiz.ok && !script.test(quiz.headers.get('Content-Type') || ''));
                    return missing ? 'gone' : 'cut';
                });
            });
        }).catch(function () {
            return 'unreachable';
        });
    }

    function register() {
        var workers = navigator.serviceWorker;
        return workers.register('sw.js').then(function (registration) {
            registration.addEventListener('updatefound', function () { follow(registration, registration.installing); });
            if (registration.installing)
                follow(registration, registration.installing);
            else
                takeOver(registration);
            // The browser looks for a new version on its own only now and then: this tab,
            // whose program has loaded, asks on every visit, so that a new version (or one
            // that failed to install during an upload) is tried at once.
            if (!registration.installing)
                return registration.update();
        }).catch(function (reason) {
            console.warn((workers.controller ? 'Lexitab: the browser could not look for a new version of the page: '
                : 'Lexitab: the page will not work offline: ') + String(reason));
        });
    }

    // A new version that has installed beside the one serving the page replaces it when a tab
    // that has loaded its program says so: this one.
    function takeOver(registration) {
        if (registration.waiting && started)
            registration.waiting.postMessage({ lexitab: 'take over' });
    }

    var followed = [];
    function follow(registration, worker) {
        if (followed.indexOf(worker) >= 0)
            return;
        followed.push(worker);
        var installed = false;
        worker.addEventListener('statechange', function () {
            if (worker.state === 'installed') {
                installed = true;
                takeOver(registration);
            } else if (worker.state === 'redundant' && !installed) {
                console.warn(registration.active ? 'Lexitab: the new version of the page did not install; offline, the browser keeps the one it had.'
                    : 'Lexitab: the page will not work offline: its files could not be kept.');
            }
        });
    }

    // The page taken down: the browser drops the page's worker and its copies, instead of
    // showing the old quiz for ever. Only the page's own: the registration whose scope is
    // exactly the page's place (another app of the site may have a worker at a scope above it,
    // which getRegistration() would give for the page's address), and the caches whose names
    // its worker made (sw.js.in).
    function retire() {
        return navigator.serviceWorker.getRegistrations().then(function (registrations) {
            return Promise.all(registrations.filter(function (registration) { return registration.scope === scope; })
                .map(function (registration) { return registration.unregister(); }));
        }).then(function () {
            return caches.keys();
        }).then(function (keys) {
            var prefix = 'lexitab ' + scope + ' ';
            return Promise.all(keys.filter(function (key) { return key.indexOf(prefix) === 0; })
                .map(function (key) { return caches.delete(key); }));
        }).then(function () {
            console.warn('Lexitab: the page is no longer on the server: it will not work offline, ' +
                'and the browser no longer keeps an earlier copy of it.');
        }, function (reason) {
            console.warn('Lexitab: the page is no longer on the server, but the browser could not drop its copy: ' + String(reason));
        });
    }

    // What the browser lacks is told before anything is fetched; an old browser may also fail to
    // read Qt's loader, which would otherwise be taken for a missing file.
    if (typeof WebAssembly !== 'object') {
        stop(unfit + 'it has no WebAssembly (too old, or turned off).' + current, 'error');
        return;
    }
    if (typeof qtLoad !== 'function') {
        // Qt's loader is written in a JavaScript that browsers before 2020 (Safari before 14)
        // cannot read: such a browser is told so rather than that the file is missing.
        var readsLoader = true;
        try {
            new Function('var a = {}; a.b ??= a?.c;');
        } catch (error) {
            readsLoader = error.name !== 'SyntaxError';
        }
        if (!readsLoader) {
            stop(unfit + 'it is too old for it.' + current, 'error');
            return;
        }
        stop('The quiz cannot start: the server did not send its file qtloader.js.' + again, 'error');
        keepForOffline();
        return;
    }
    // Qt follows the pixel ratio with addEventListener on a media query, which Safari has only
    // since version 14; before it, the same listeners go through addListener.
    var queries = window.MediaQueryList && MediaQueryList.prototype;
    if (queries && typeof queries.addEventListener !== 'function' && typeof queries.addListener === 'function') {
        queries.addEventListener = function (type, listener) {
            if (type === 'change')
                this.addListener(listener);
        };
        queries.removeEventListener = function (type, listener) {
            if (type === 'change')
                this.removeListener(listener);
        };
    }

    // The program runs; the box is empty until the window's first frame. The worker serving the
    // tab hears of it once the tab has looked for a new version (keepForOffline): when the page's
    // only tab runs the worker's version, the copies of earlier versions go.
    function running() {
        started = true;
        keepForOffline();
        if (stopped)
            return;
        status.hidden = true;
        quiz.classList.add('shown');
        root.dataset.state = 'running';
        // The keys go to the quiz from the start, as they would in its own window on a desktop.
        // Qt puts its screen in a shadow tree of its own inside the box.
        var host = quiz.querySelector('#qt-shadow-container');
        var surface = host && host.shadowRoot && host.shadowRoot.querySelector('canvas');
        if (surface)
            surface.focus({ preventScroll: true });
    }

    function exited(exit) {
        if (!started) {
            keepForOffline();
            stop(startFailure(exit.text || 'the program ended at its start (exit code ' + exit.code + ')'), 'error');
        } else if (exit.crashed) {
            stop('The quiz stopped: ' + (exit.text || 'an error in the program') + '. Reload the page to start again.', 'exited');
        } else if (exit.code) {
            stop('The quiz ended with exit code ' + exit.code + '.', 'exited');
        }
    }

    // The program's runtime, lexitab.js, is a script of its own; what its tag reports is only
    // that it failed, so the file is asked for once more for the server's answer, which the
    // watch on fetch above turns into the message.
    var program = document.createElement('script');
    program.src = 'lexitab.js' + byVersion;
    program.onerror = function () {
        keepForOffline();
        fetch('lexitab.js', { cache: 'no-store' }).then(function (response) {
            if (response.ok)
                failed('the server did not send its file lexitab.js');
        }, function () {});
    };
    program.onload = function () {
        // A script that was cut short (an upload caught half-way) or is another file altogether
        // (a server's error page sent as if it were the file) loads, but defines no program.
        if (typeof window.lexitab_entry !== 'function') {
            keepForOffline();
            stop('The quiz cannot start: its file lexitab.js on the server is damaged, cut short or not the quiz\'s.' + again, 'error');
            return;
        }
        qtLoad({
            // The program is lexitab.wasm whatever name its runtime was built with.
            locateFile: function (file) {
                return /\.wasm$/.test(file) ? 'lexitab.wasm' + byVersion : file;
            },
            qt: {
                entryFunction: window.lexitab_entry,
                containerElements: [quiz],
                onLoaded: running,
                onExit: exited,
            },
        }).catch(function (reason) {
            if (!started) {
                keepForOffline();
                stop(startFailure(reason), 'error');
            }
        });
    };
    document.body.appendChild(program);
})();
