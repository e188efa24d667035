// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// A static web server for the page, on 127.0.0.1 only, as a school's server would serve the
// folder: files as they are, with their media types, and the pre-compressed copy (.br, .gz)
// where the browser accepts it and the folder has one, as servers with static compression do.
// Nothing else: no listing, no rewriting, GET and HEAD only. A test may put a server's quirks
// in front (options.hook(request, response, path) answers and returns true, or leaves it).
//   node serve.js <folder> [port]   prints "port <n>" once it listens (port 0 or none: any
//   free port); ends on SIGTERM or SIGINT.
'use strict';

const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.wasm': 'application/wasm', '.webmanifest': 'application/manifest+json',
    '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png',
    '.txt': 'text/plain; charset=utf-8', '.md': 'text/plain; charset=utf-8', '.css': 'text/css',
    '.ico': 'image/x-icon', '.zip': 'application/zip',
};

function serve(root, port = 0, { hook } = {}) {
    root = fs.realpathSync(root);
    const server = http.createServer((request, response) => {
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405, { Allow: 'GET, HEAD' }).end();
            return;
        }
        let name;
        try {
            name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        } catch {
            response.writeHead(400).end();
            return;
        }
        if (hook && hook(request, response, name))
            return;
        if (name.endsWith('/'))
            name += 'index.html';
        const file = path.join(root, path.normalize(name));
        if (!file.startsWith(root + path.sep) || !isFile(file)) {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
            return;
        }
        const accepted = String(request.headers['accept-encoding'] || '');
        let sent = file, encoding;
        for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
            if (new RegExp(`\\b${name}\\b`).test(accepted) && isFile(file + suffix)) {
                sent = file + suffix;
                encoding = name;
                break;
            }
        }
        let stat;
        try {
            stat = fs.statSync(sent);
        } catch {
            // Gone since it was looked for (a test removing its folders).
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
            return;
        }
        const headers = {
            'Content-Type': types[path.extname(file)] || 'application/octet-stream',
            'Content-Length': stat.size,
            'Last-Modified': stat.mtime.toUTCString(),
            'Vary': 'Accept-Encoding',
        };
        if (encoding)
            headers['Content-Encoding'] = encoding;
        if (request.headers['if-modified-since'] === headers['Last-Modified']) {
            response.writeHead(304, { 'Last-Modified': headers['Last-Modified'] }).end();
            return;
        }
        response.writeHead(200, headers);
        if (request.method === 'HEAD')
            response.end();
        else
            fs.createReadStream(sent).on('error', () => response.destroy()).pipe(response);
    });
    return new Promise((resolve, reject) => {
        server.once('error', reject);
        server.listen(port, '127.0.0.1', () => resolve(server));
    });
}

function isFile(file) {
    try {
        return fs.statSync(file).isFile();
    } catch {
        return false;
    }
}

// stopServer(server): closes it and every connection a browser keeps open, so that the page is
// offline at once.
function stopServer(server) {
    return new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
    });
}

module.exports = { serve, stopServer };

if (require.main === module) {
    const [folder, port] = process.argv.slice(2);
    if (!folder) {
        console.error('usage: node serve.js <folder> [port]');
        process.exit(2);
    }
    serve(folder, Number(port || 0)).then((server) => {
        console.log(`port ${server.address().port}`);
        const stop = () => stopServer(server).then(() => process.exit(0));
        process.on('SIGTERM', stop);
        process.on('SIGINT', stop);
    }, (error) => {
        console.error(`serve.js: ${error.message}`);
        process.exit(1);
    });
}
