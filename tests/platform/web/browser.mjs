// What the browser version's tests share: the site served on 127.0.0.1, Debian's Chromium
// driven headless by puppeteer-core, the program's page opened in it, and the pixels of a
// screenshot or of a picture file.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { after, before } from 'node:test';
import { inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

// The site that the build made (build-web/site), as CTest passes it.
export const site = process.env.SHULIN_SITE;
if (!site)
    throw new Error('SHULIN_SITE names no site: run through CTest, or set it to build-web/site');

const types = {
    '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
    '.wasm': 'application/wasm', '.bmp': 'image/bmp', '.png': 'image/png', '.ttf': 'font/ttf',
    '.otf': 'font/otf', '.txt': 'text/plain; charset=utf-8', '.webp': 'image/webp', '.woff2': 'font/woff2',
    '.webmanifest': 'application/manifest+json',
};

// Serves root (the site) on 127.0.0.1 at port (by default a free one); the paths in missing
// answer 404, as if not there, and files whose extension is in untyped come as
// application/octet-stream, as from a server that does not know them.  close() also drops the
// browser's open connections, so that the server is gone at once.
export async function serve({ missing = [], untyped = [], root = site, port = 0 } = {}) {
    const server = createServer((request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
        let body = null;
        if (!missing.includes(path) && file.startsWith(root)) {
            try { body = readFileSync(file); } catch { body = null; }
        }
        if (!body) {
            response.writeHead(404).end();
            return;
        }
        const type = untyped.includes(extname(file)) ? undefined : types[extname(file)];
        response.writeHead(200, { 'Content-Type': type || 'application/octet-stream' }).end(body);
    });
    await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
    return {
        url: `http://127.0.0.1:${server.address().port}/`,
        port: server.address().port,
        close: () => new Promise((r) => { server.closeAllConnections(); server.close(r); }),
    };
}

// Debian's Chromium, headless, with a profile of its own that goes at close.
export async function launch() {
    const profile = mkdtempSync(join(tmpdir(), 'shulin-chromium-'));
    const browser = await puppeteer.launch({
        executablePath: '/usr/bin/chromium',
        headless: true,
        userDataDir: profile,
        args: [
            ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
            '--disable-gpu', '--disable-background-networking', '--disable-component-update',
            '--disable-sync', '--no-first-run', '--disable-features=Translate',
        ],
    });
    const close = browser.close.bind(browser);
    browser.close = async () => {
        await close();
        rmSync(profile, { recursive: true, force: true });
    };
    return browser;
}

// Serves the site and launches the browser before the tests of the file that calls it, and
// closes both after them; ready(server, browser) hears of them once they are there.
export function withSiteAndBrowser(ready) {
    let server, browser;
    before(async () => {
        server = await serve();
        browser = await launch();
        ready(server, browser);
    });
    after(async () => {
        await browser?.close();
        await server?.close();
    });
}

// Opens the program's page in a new tab of browser and waits for the main window.  What the
// page says on its console, its uncaught errors and its failed requests are kept in
// page.problems.  before(page) runs before the page loads; with wait false nothing is awaited
// past the load.
export async function open(browser, url, { before, wait = true } = {}) {
    const page = await browser.newPage();
    await page.setViewport({ width: 820, height: 560 });
    page.problems = [];
    page.on('console', (message) => {
        if (message.type() === 'error')
            page.problems.push('console: ' + message.text());
    });
    page.on('pageerror', (error) => page.problems.push('error: ' + error.message));
    page.on('requestfailed', (request) => page.problems.push('failed: ' + request.url()));
    page.on('response', (response) => {
        if (response.status() >= 400)
            page.problems.push(`HTTP ${response.status()}: ${response.url()}`);
    });
    if (before)
        await before(page);
    await page.goto(url);
    if (wait) {
        await windowOnScreen(page, 'Form1');
        await fitAtScaleOne(page);
    }
    return page;
}

// Makes the viewport just hold the desktop's windows (fit.js), so that a desktop pixel is a
// page pixel.
export async function fitAtScaleOne(page) {
    const extent = await page.evaluate(() => ShulinFit.extent);
    await page.setViewport({ width: extent.width, height: extent.height });
    await page.waitForFunction(() => ShulinFit.scale === 1);
}

// Waits until the window named form is on screen.
export function windowOnScreen(page, form) {
    return page.waitForSelector(`[data-form="${form}"]:not([hidden])`, { timeout: 10000 });
}

// The outer box of the window named form and of its client area, in page pixels, and the
// desktop's origin in page pixels.
export function windowBoxes(page, form) {
    return page.$eval(`[data-form="${form}"]`, (frame) => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height }; };
        return { frame: box(frame), client: box(frame.querySelector('.client')), desktop: box(document.getElementById('desktop')) };
    });
}

// The box of a control of a window, relative to the window's client area.
export function controlBox(page, form, control) {
    return page.$eval(`[data-form="${form}"]`, (frame, control) => {
        const c = frame.querySelector('.client').getBoundingClientRect();
        const r = frame.querySelector(`[data-control="${control}"]`).getBoundingClientRect();
        return { left: r.left - c.left, top: r.top - c.top, width: r.width, height: r.height };
    }, control);
}

// Clicks the middle of a control of a window, as the mouse does.
export async function clickControl(page, form, control) {
    const client = (await windowBoxes(page, form)).client;
    const box = await controlBox(page, form, control);
    await page.mouse.click(client.left + box.left + box.width / 2, client.top + box.top + box.height / 2);
}

// The texts of controls of a window.
export function texts(page, form, controls) {
    return page.$eval(`[data-form="${form}"]`, (frame, controls) =>
        controls.map((c) => frame.querySelector(`[data-control="${c}"]`).textContent), controls);
}

// The problem on show in a drill window and the slot (1..4) of its answer, read from the
// window's texts.
export async function problemOf(page, form) {
    const [question, ...candidates] = await texts(page, form, ['Label20', 'Label21', 'Label22', 'Label23', 'Label24']);
    const [, a, sign, b] = question.match(/^(\d+)([+-])(\d+)=$/);
    const answer = String(sign === '+' ? Number(a) + Number(b) : Number(a) - Number(b));
    return { question, candidates, right: candidates.indexOf(answer) + 1 };
}

// Which of a drill window's pictures (Image1 wrong, Image2 right) are on show.
export function visiblePictures(page, form) {
    return page.$eval(`[data-form="${form}"]`, (frame) =>
        ['Image1', 'Image2'].filter((c) => !frame.querySelector(`[data-control="${c}"]`).hidden));
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Rows of pixels, each pixel [red, green, blue].
class Pixels {
    constructor(width, height, rgbAt) {
        this.width = width;
        this.height = height;
        this.at = rgbAt;
    }

    hex(x, y) {
        return this.at(x, y).map((v) => v.toString(16).padStart(2, '0')).join('');
    }

    // How many pixels of the region (left, top, width, height) have the colour "rrggbb".
    count(left, top, width, height, colour) {
        let n = 0;
        for (let y = top; y < top + height; ++y)
            for (let x = left; x < left + width; ++x)
                if (this.hex(x, y) === colour)
                    ++n;
        return n;
    }

    // The colours of a region, "rrggbb", as a set.
    colours(left, top, width, height) {
        const seen = new Set();
        for (let y = top; y < top + height; ++y)
            for (let x = left; x < left + width; ++x)
                seen.add(this.hex(x, y));
        return seen;
    }
}

// The pixels of a PNG of 8 bits per channel, truecolour with or without alpha, as Chromium
// writes its screenshots.
export function decodePng(png) {
    let offset = 8, width = 0, height = 0, channels = 0;
    const data = [];
    while (offset < png.length) {
        const length = png.readUInt32BE(offset);
        const type = png.toString('latin1', offset + 4, offset + 8);
        const body = png.subarray(offset + 8, offset + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || (body[9] !== 2 && body[9] !== 6) || body[12] !== 0)
                throw new Error('a PNG of a kind this reader does not know');
            channels = body[9] === 6 ? 4 : 3;
        } else if (type === 'IDAT') {
            data.push(body);
        }
        offset += 12 + length;
    }
    const raw = inflateSync(Buffer.concat(data));
    const stride = width * channels;
    const out = Buffer.alloc(stride * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (stride + 1)];
        for (let i = 0; i < stride; ++i) {
            const x = raw[y * (stride + 1) + 1 + i];
            const a = i >= channels ? out[y * stride + i - channels] : 0;
            const b = y > 0 ? out[(y - 1) * stride + i] : 0;
            const c = i >= channels && y > 0 ? out[(y - 1) * stride + i - channels] : 0;
            let v;
            switch (filter) {
            case 0: v = x; break;
            case 1: v = x + a; break;
            case 2: v = x + b; break;
            case 3: v = x + ((a + b) >> 1); break;
            case 4: {
                const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
                v = x + (pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
                break;
            }
            default: throw new Error('unknown PNG filter ' + filter);
            }
            out[y * stride + i] = v & 0xff;
        }
    }
    return new Pixels(width, height, (x, y) => {
        const i = y * stride + x * channels;
        return [out[i], out[i + 1], out[i + 2]];
    });
}

// The pixels of an uncompressed Windows bitmap of 8 bits per pixel with a palette, or of 24.
export function decodeBmp(bmp) {
    const start = bmp.readUInt32LE(10), header = bmp.readUInt32LE(14);
    const width = bmp.readInt32LE(18), rawHeight = bmp.readInt32LE(22), bits = bmp.readUInt16LE(28);
    const height = Math.abs(rawHeight);
    const stride = Math.ceil((width * bits) / 32) * 4;
    const palette = 14 + header;
    return new Pixels(width, height, (x, y) => {
        const row = rawHeight > 0 ? height - 1 - y : y;
        const i = start + row * stride;
        if (bits === 24)
            return [bmp[i + x * 3 + 2], bmp[i + x * 3 + 1], bmp[i + x * 3]];
        const entry = palette + bmp[i + x] * 4;
        return [bmp[entry + 2], bmp[entry + 1], bmp[entry]];
    });
}

// A screenshot of the whole page, as pixels.
export async function screen(page) {
    return decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
}
