// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The browsers' programs, found, spoken to and ended alike by every client.
'use strict';

const fs = require('node:fs');

// findProgram(variable, file, missing): the program the environment variable names, or else the
// installed file; missing says which package brings it.
function findProgram(variable, file, missing) {
    for (const name of [process.env[variable], file].filter(Boolean)) {
        if (fs.existsSync(name))
            return name;
    }
    throw new Error(`${missing} (tools/install-packages --tests)`);
}

// endProgram(child, exited, askToEnd): asks it to end, and kills it if it has not within ten
// seconds; exited is the promise of its exit.
async function endProgram(child, exited, askToEnd) {
    if (child.exitCode !== null || child.signalCode !== null)
        return;
    askToEnd();
    const timer = setTimeout(() => child.kill('SIGKILL'), 10000);
    await exited;
    clearTimeout(timer);
}

// Calls: a protocol of numbered calls, each answered once, with events between them (chromium's
// DevTools, WebDriver BiDi). write(message) sends one; errorOf(answer) is the error an answer
// carries, or undefined.
class Calls {
    constructor(write, errorOf) {
        Object.assign(this, { write, errorOf, nextId: 1, pending: new Map(), listeners: new Set() });
    }

    call(method, fields) {
        const id = this.nextId++;
        return new Promise((resolve, reject) => {
            this.pending.set(id, { resolve, reject, method });
            this.write({ id, method, ...fields });
        });
    }

    // dispatch(message): an answer to its call, an event to every listener.
    dispatch(message) {
        if (message.id === undefined) {
            for (const listener of [...this.listeners])
                listener(message);
            return;
        }
        const call = this.pending.get(message.id);
        this.pending.delete(message.id);
        if (!call)
            return;
        const error = this.errorOf(message);
        if (error !== undefined)
            call.reject(new Error(`${call.method}: ${error}`));
        else
            call.resolve(message.result);
    }

    // failAll(error): no answer will come to the calls still waiting.
    failAll(error) {
        for (const { reject } of this.pending.values())
            reject(error);
        this.pending.clear();
    }
}

module.exports = { findProgram, endProgram, Calls };
