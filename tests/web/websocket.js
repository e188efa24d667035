// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The smallest WebSocket client Firefox's WebDriver BiDi needs (RFC 6455): one connection to a
// ws:// address on the loopback, text messages both ways, pings answered. Node 20 has a
// WebSocket only behind a flag, and a package for this little would be more to keep than the
// code.
'use strict';

const crypto = require('node:crypto');
const net = require('node:net');

class WebSocketClient {
    // connect(url): resolves once the server has accepted the upgrade.
    static connect(url) {
        const { hostname, port, pathname, search } = new URL(url);
        const key = crypto.randomBytes(16).toString('base64');
        const client = new WebSocketClient();
        client.onMessage = () => {};
        client.onClose = () => {};
        return new Promise((resolve, reject) => {
            const socket = net.connect(Number(port), hostname);
            client.socket = socket;
            let buffered = Buffer.alloc(0), open = false;
            socket.on('connect', () => socket.write([`GET ${pathname}${search} HTTP/1.1`, `Host: ${hostname}:${port}`,
                'Upgrade: websocket', 'Connection: Upgrade', `Sec-WebSocket-Key: ${key}`, 'Sec-WebSocket-Version: 13', '', ''].join('\r\n')));
            socket.on('error', (error) => (open ? client.onClose(error) : reject(error)));
            socket.on('close', () => client.onClose(new Error('the WebSocket closed')));
            socket.on('data', (data) => {
                buffered = Buffer.concat([buffered, data]);
                if (!open) {
                    const end = buffered.indexOf('\r\n\r\n');
                    if (end < 0)
                        return;
                    const head = buffered.subarray(0, end).toString('latin1');
                    const accept = crypto.createHash('sha1').update(key + '258EAFA5-E914-47DA-95CA-C5AB0DC85B11').digest('base64');
                    if (!/^HTTP\/1\.1 101/.test(head) || !head.includes(accept)) {
                        reject(new Error(`${url} refused the WebSocket: ${head.split('\r\n')[0]}`));
                        socket.destroy();
                        return;
                    }
                    open = true;
                    buffered = buffered.subarray(end + 4);
                    resolve(client);
                }
                buffered = client.readFrames(buffered);
            });
        });
    }

    // readFrames(buffer): handles every whole frame in it, returns what is left.
    readFrames(buffer) {
        for (;;) {
            if (buffer.length < 2)
                return buffer;
            const opcode = buffer[0] & 0x0f, fin = buffer[0] & 0x80;
            let length = buffer[1] & 0x7f, offset = 2;
            if (length === 126) {
                if (buffer.length < 4)
                    return buffer;
                length = buffer.readUInt16BE(2);
                offset = 4;
            } else if (length === 127) {
                if (buffer.length < 10)
                    return buffer;
                length = Number(buffer.readBigUInt64BE(2));
                offset = 10;
            }
            if (buffer.length < offset + length)
                return buffer;
            const payload = buffer.subarray(offset, offset + length);
            buffer = buffer.subarray(offset + length);
            if (opcode === 0x9) {
                this.sendFrame(0xa, payload);
            } else if (opcode === 0x8) {
                this.socket.end();
            } else if (opcode === 0x1 || opcode === 0x0) {
                this.fragments = opcode === 0x1 ? [payload] : [...(this.fragments || []), payload];
                if (fin)
                    this.onMessage(Buffer.concat(this.fragments).toString('utf8'));
            }
        }
    }

    // A client masks every frame it sends.
    sendFrame(opcode, payload) {
        const mask = crypto.randomBytes(4);
        const head = payload.length < 126 ? Buffer.from([0x80 | opcode, 0x80 | payload.length])
            : payload.length < 65536 ? Buffer.from([0x80 | opcode, 0x80 | 126, payload.length >> 8, payload.length & 0xff])
                : Buffer.concat([Buffer.from([0x80 | opcode, 0x80 | 127]), (() => {
                    const size = Buffer.alloc(8);
                    size.writeBigUInt64BE(BigInt(payload.length));
                    return size;
                })()]);
        const masked = Buffer.from(payload);
        for (let i = 0; i < masked.length; ++i)
            masked[i] ^= mask[i & 3];
        this.socket.write(Buffer.concat([head, mask, masked]));
    }

    send(text) {
        this.sendFrame(0x1, Buffer.from(text, 'utf8'));
    }

    close() {
        this.socket.destroy();
    }
}

module.exports = { WebSocketClient };
