// SPDX-FileCopyrightText: 2026 The Lexitab team
// SPDX-License-Identifier: GPL-3.0-or-later

// The screenshots every browser hands over, decoded and read: no image library needed.
'use strict';

const zlib = require('node:zlib');

// decodePng(buffer): { width, height, data } with data as RGBA bytes, for the 8-bit RGB and
// RGBA images without interlacing that chromium's screenshots are.
function decodePng(buffer) {
    if (!buffer.subarray(0, 8).equals(Buffer.from([137, 80, 78, 71, 13, 10, 26, 10])))
        throw new Error('not a PNG image');
    let offset = 8, width, height, channels;
    const idat = [];
    while (offset < buffer.length) {
        const length = buffer.readUInt32BE(offset);
        const type = buffer.toString('latin1', offset + 4, offset + 8);
        const body = buffer.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            const [depth, colour, , , interlace] = body.subarray(8, 13);
            channels = { 2: 3, 6: 4 }[colour];
            if (depth !== 8 || !channels || interlace)
                throw new Error(`PNG of depth ${depth}, colour type ${colour}, interlace ${interlace} is not read here`);
        } else if (type === 'IDAT') {
            idat.push(body);
        } else if (type === 'IEND') {
            break;
        }
        offset += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const stride = width * channels;
    const rows = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
        const out = rows.subarray(y * stride, (y + 1) * stride);
        const up = y > 0 ? rows.subarray((y - 1) * stride, y * stride) : Buffer.alloc(stride);
        for (let i = 0; i < stride; ++i) {
            const a = i >= channels ? out[i - channels] : 0;
            const b = up[i];
            const c = i >= channels ? up[i - channels] : 0;
            let predicted;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = a; break;
            case 2: predicted = b; break;
            case 3: predicted = (a + b) >> 1; break;
            case 4: {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: throw new Error(`PNG filter ${filter}`);
            }
            out[i] = (line[i] + predicted) & 0xff;
        }
    }
    const data = Buffer.alloc(width * height * 4);
    for (let p = 0; p < width * height; ++p) {
        rows.copy(data, p * 4, p * channels, p * channels + 3);
        data[p * 4 + 3] = channels === 4 ? rows[p * channels + 3] : 255;
    }
    return { width, height, data };
}

// pixel(image, x, y): '#RRGGBB'.
function pixel(image, x, y) {
    const i = (y * image.width + x) * 4;
    return '#' + [0, 1, 2].map((k) => image.data[i + k].toString(16).padStart(2, '0')).join('').toUpperCase();
}

// colours(image, { x, y, width, height }): how many different colours the area holds.
function colours(image, area) {
    const seen = new Set();
    for (let y = area.y; y < area.y + area.height; ++y) {
        for (let x = area.x; x < area.x + area.width; ++x)
            seen.add(image.data.readUInt32BE((y * image.width + x) * 4));
    }
    return seen.size;
}

module.exports = { decodePng, pixel, colours };
