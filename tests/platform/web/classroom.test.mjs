// The browser version in a classroom, in headless Chromium: the desktop fitted to every screen
// from a phone to a whiteboard, taps, the site kept for visits without a network, installable,
// the one-file page opened from disk, and the sizes of both against their targets.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { describe, test } from 'node:test';
import { decodePng, problemOf, serve, site, texts, visiblePictures, windowOnScreen, withSiteAndBrowser } from './browser.mjs';

const oneFile = process.env.SHULIN_ONE_FILE;
if (!oneFile)
    throw new Error('SHULIN_ONE_FILE names no file: run through CTest, or set it to build-web/shulin.html');

let server, browser;
withSiteAndBrowser((s, b) => { server = s; browser = b; });

// The two ways the program reaches a pupil: the served site and the one file opened from disk.
const sources = [
    { name: 'the site', url: () => server.url },
    { name: 'shulin.html from file://', url: () => pathToFileURL(oneFile).href },
];

// Opens url in a new tab with a viewport of width × height CSS pixels at ratio, and waits for
// the main window.  A touch screen (and a phone's browser) where touch says so.
async function openAt(url, width, height, ratio, { touch = false } = {}) {
    const page = await browser.newPage();
    page.problems = [];
    page.on('pageerror', (error) => page.problems.push('error: ' + error.message));
    page.on('console', (message) => message.type() === 'error' && page.problems.push('console: ' + message.text()));
    await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
    await page.goto(url);
    await windowOnScreen(page, 'Form1');
    return page;
}

// Where the window named form lies on the page and what its fit is: the desktop's scale and
// extent, the frame, the client area, and every control's box relative to the client area.
function geometry(page, form) {
    return page.$eval(`[data-form="${form}"]`, (frame) => {
        const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, right: r.right, bottom: r.bottom }; };
        const client = box(frame.querySelector('.client'));
        const controls = {};
        for (const c of frame.querySelectorAll('[data-control]')) {
            if (c.hidden)
                continue;
            const b = box(c);
            controls[c.dataset.control] = { left: b.left - client.left, top: b.top - client.top, right: b.right - client.left, bottom: b.bottom - client.top };
        }
        return {
            scale: ShulinFit.scale, extent: ShulinFit.extent, desktop: box(document.getElementById('desktop')),
            frame: box(frame), client, controls, frameLeft: frame.offsetLeft, frameTop: frame.offsetTop,
            viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight],
            scrollable: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
        };
    });
}

// Taps the middle of a control (or the close box) of a window with one finger.
async function tap(page, form, control) {
    const selector = control === 'close' ? `[data-form="${form}"] .close` : `[data-form="${form}"] [data-control="${control}"]`;
    const r = await page.$eval(selector, (e) => { const b = e.getBoundingClientRect(); return { x: b.left + b.width / 2, y: b.top + b.height / 2 }; });
    await page.touchscreen.tap(r.x, r.y);
}

// Waits for the first frame at a viewport width: the resize event has come, and what it does is done.
async function resized(page, width) {
    await page.waitForFunction((w) => document.documentElement.clientWidth === w, {}, width);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
}

const whenShown = (page, form, control) => page.waitForFunction((f, c) =>
    !document.querySelector(`[data-form="${f}"] [data-control="${c}"]`).hidden, {}, form, control);

// The screens a class meets, in CSS pixels, with the device pixel ratios they come in.
const screens = [
    { name: 'a phone held upright', width: 360, height: 640, ratios: [1, 2, 3] },
    { name: 'a tablet held upright', width: 768, height: 1024, ratios: [1, 2] },
    { name: 'a laptop', width: 1366, height: 768, ratios: [1, 2] },
    { name: 'a classroom screen', width: 3840, height: 2160, ratios: [1, 2] },
];

describe('the desktop fits every screen', () => {
    for (const source of sources) {
        for (const s of screens) {
            test(`${s.name} (${s.width} × ${s.height}) at ratios ${s.ratios.join(', ')} on ${source.name}: the window wholly inside, no scroll, the layout times the scale`, async () => {
                const page = await openAt(source.url(), 760, 540, 1);
                // The layout at scale 1: the viewport just holds the windows.
                const extent = await page.evaluate(() => ShulinFit.extent);
                await page.setViewport({ width: extent.width, height: extent.height });
                await page.waitForFunction(() => ShulinFit.scale === 1);
                const one = await geometry(page, 'Form1');
                for (const ratio of s.ratios) {
                    await page.setViewport({ width: s.width, height: s.height, deviceScaleFactor: ratio });
                    await resized(page, s.width);
                    const g = await geometry(page, 'Form1');
                    const at = `${s.width} × ${s.height} at ${ratio}`;
                    const scale = Math.min(s.width / extent.width, s.height / extent.height);
                    assert.ok(Math.abs(g.scale - scale) < 1e-9, `${at}: scale ${g.scale}, as large as the viewport allows: ${scale}`);
                    assert.deepEqual(g.scrollable, g.viewport, `${at}: nothing to scroll`);
                    assert.ok(g.frame.left >= 0 && g.frame.top >= 0 && g.frame.right <= s.width && g.frame.bottom <= s.height,
                        `${at}: the window ${JSON.stringify(g.frame)} lies inside the viewport`);
                    // A CSS pixel is laid out in 64ths; edges that meet at scale 1 meet here within that.
                    const near = (a, b, what) => assert.ok(Math.abs(a - b) <= 1 / 32, `${at}: ${what} is ${a}, not ${b}`);
                    near(g.frame.left - g.desktop.left, one.frameLeft * scale, 'the window\'s left on the desktop');
                    near(g.frame.top - g.desktop.top, one.frameTop * scale, 'the window\'s top on the desktop');
                    near(g.client.right - g.client.left, (one.client.right - one.client.left) * scale, 'the client area\'s width');
                    near(g.client.bottom - g.client.top, (one.client.bottom - one.client.top) * scale, 'the client area\'s height');
                    for (const [name, b] of Object.entries(one.controls)) {
                        near(g.controls[name].left, b.left * scale, name + '\'s left');
                        near(g.controls[name].top, b.top * scale, name + '\'s top');
                    }
                    // Fixed boxes keep their size; boxes sized to their text may round their text's width.
                    for (const name of ['Label5', 'Image1']) {
                        near(g.controls[name].right, one.controls[name].right * scale, name + '\'s right');
                        near(g.controls[name].bottom, one.controls[name].bottom * scale, name + '\'s bottom');
                    }
                }
                assert.deepEqual(page.problems, []);
                await page.close();
            });
        }
    }

    test('turning a tablet and resizing keep the drill on show and fit it again at once', async () => {
        const page = await openAt(server.url, 768, 1024, 2, { touch: true });
        await tap(page, 'Form1', 'Label2');
        await windowOnScreen(page, 'Form2');
        await tap(page, 'Form2', 'Label19');
        const { right } = await problemOf(page, 'Form2');
        await tap(page, 'Form2', 'Label' + (20 + (right % 4) + 1));
        await whenShown(page, 'Form2', 'Image1');
        const before = await texts(page, 'Form2', ['Label20', 'Label21', 'Label22', 'Label23', 'Label24', 'Label25']);
        for (const [width, height] of [[1024, 768], [500, 900], [1920, 1080]]) {
            // Checked at the first frame of the new size: the fit follows the resize at once.
            await page.setViewport({ width, height, deviceScaleFactor: 2, hasTouch: true, isMobile: true });
            await resized(page, width);
            const g = await geometry(page, 'Form2');
            assert.ok(Math.abs(g.scale - Math.min(width / g.extent.width, height / g.extent.height)) < 1e-9, `refitted at ${width} × ${height}`);
            assert.deepEqual(await texts(page, 'Form2', ['Label20', 'Label21', 'Label22', 'Label23', 'Label24', 'Label25']), before);
            assert.deepEqual(await visiblePictures(page, 'Form2'), ['Image1']);
            assert.deepEqual(await page.$$eval('.window:not([hidden])', (all) => all.map((f) => f.dataset.form)), ['Form2']);
        }
        await page.close();
    });

    // Where a picture pixel is a whole number of device pixels, it is repeated; elsewhere resampled.
    const pixelCases = [
        { name: 'twice as large at ratio 1', factor: 2, ratio: 1, repeated: true },
        { name: 'as large at ratio 2', factor: 1, ratio: 2, repeated: true },
        { name: 'one and a half times as large at ratio 1', factor: 1.5, ratio: 1, repeated: false },
        { name: 'as large at ratio 1.25', factor: 1, ratio: 1.25, repeated: false },
    ];
    for (const c of pixelCases) {
        test(`the photograph ${c.name} is ${c.repeated ? 'drawn by repeating its pixels' : 'resampled smoothly'}`, async () => {
            const page = await openAt(server.url, 760, 540, 1);
            const extent = await page.evaluate(() => ShulinFit.extent);
            await page.setViewport({ width: Math.round(extent.width * c.factor), height: Math.round(extent.height * c.factor), deviceScaleFactor: c.ratio });
            await page.waitForFunction((s) => ShulinFit.scale === s, {}, c.factor);
            const rendering = await page.$eval('[data-form="Form1"] [data-control="Image1"]', (e) => getComputedStyle(e).imageRendering);
            assert.equal(rendering, c.repeated ? 'pixelated' : 'auto');
            if (c.repeated) {
                // Every device pixel of a repeated picture pixel has the same colour.
                const n = c.factor * c.ratio;
                const r = await page.$eval('[data-form="Form1"] [data-control="Image1"]', (e) => e.getBoundingClientRect().toJSON());
                const shot = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
                const x0 = Math.round(r.left * c.ratio), y0 = Math.round(r.top * c.ratio);
                let differ = 0;
                for (let y = 0; y < 60 * n; ++y)
                    for (let x = 0; x < 60 * n; ++x)
                        if (shot.hex(x0 + x, y0 + y) !== shot.hex(x0 + x - (x % n), y0 + y - (y % n)))
                            ++differ;
                assert.equal(differ, 0, 'device pixels that differ from their picture pixel');
            }
            await page.close();
        });
    }
});

// The pupil's way by taps: ＋, a wrong pick, the right pick, a range, the next problem, the
// close box.  Each tap is a click at once.
async function pupilsWayByTaps(url, width, height, ratio) {
    const page = await openAt(url, width, height, ratio, { touch: true });
    const style = await page.evaluate(() => {
        const html = getComputedStyle(document.documentElement), body = getComputedStyle(document.body);
        return [html.touchAction, body.userSelect, html.webkitTapHighlightColor];
    });
    assert.deepEqual(style, ['manipulation', 'none', 'rgba(0, 0, 0, 0)'], 'no double-tap zoom, selection or highlight');
    await page.evaluate(() => {
        window.tapDelays = [];
        let ended = 0;
        window.addEventListener('touchend', (e) => { ended = e.timeStamp; }, true);
        window.addEventListener('click', (e) => window.tapDelays.push(e.timeStamp - ended), true);
    });
    await tap(page, 'Form1', 'Label2');
    await windowOnScreen(page, 'Form2');
    const { right } = await problemOf(page, 'Form2');
    await tap(page, 'Form2', 'Label' + (20 + (right % 4) + 1));
    await whenShown(page, 'Form2', 'Image1');
    assert.deepEqual(await visiblePictures(page, 'Form2'), ['Image1'], 'a wrong pick');
    await tap(page, 'Form2', 'Label' + (20 + right));
    await whenShown(page, 'Form2', 'Image2');
    await tap(page, 'Form2', 'Label19');
    await page.waitForFunction(() => document.querySelector('[data-form="Form2"] [data-control="Label25"]').textContent === '范围是>100');
    await tap(page, 'Form2', 'Button1');
    await page.waitForFunction(() => ['Image1', 'Image2'].every((c) => document.querySelector(`[data-form="Form2"] [data-control="${c}"]`).hidden));
    const [, a, , b] = (await problemOf(page, 'Form2')).question.match(/^(\d+)([+-])(\d+)=$/);
    assert.ok(Number(a) + Number(b) <= 100000);
    const delays = await page.evaluate(() => window.tapDelays);
    assert.equal(delays.length, 5, 'one click a tap');
    assert.ok(delays.every((d) => d < 100), `clicks ${delays.map(Math.round)} ms after the finger left`);
    await tap(page, 'Form2', 'close');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.$$eval('.window', (all) => all.length), 0, 'the program has ended');
    assert.deepEqual(page.problems, []);
    await page.close();
}

describe('touch', () => {
    for (const source of sources)
        test(`the pupil's way by taps on a phone on ${source.name}`, () => pupilsWayByTaps(source.url(), 360, 640, 3));

    test('a second finger does not click twice, a long press opens no menu, and a mouse still sees the hand', async () => {
        const page = await openAt(server.url, 1366, 768, 1, { touch: true });
        await tap(page, 'Form1', 'Label2');
        await windowOnScreen(page, 'Form2');
        const { right } = await problemOf(page, 'Form2');
        const centre = (control) => page.$eval(`[data-form="Form2"] [data-control="${control}"]`, (e) => {
            const b = e.getBoundingClientRect();
            return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
        });
        const rightBox = await centre('Label' + (20 + right)), wrongBox = await centre('Label' + (20 + (right % 4) + 1));
        const cdp = await page.createCDPSession();
        // The right box first, then a second finger on a wrong one, both lifted.
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...rightBox, id: 0 }] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...rightBox, id: 0 }, { ...wrongBox, id: 1 }] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [{ ...rightBox, id: 0 }] });
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
        await new Promise((resolve) => setTimeout(resolve, 300));
        assert.ok(!(await visiblePictures(page, 'Form2')).includes('Image1'), 'the second finger picked nothing');
        // The next tap of one finger clicks as before.
        await tap(page, 'Form2', 'Label' + (20 + right));
        await whenShown(page, 'Form2', 'Image2');
        assert.deepEqual(await visiblePictures(page, 'Form2'), ['Image2']);
        const menu = await page.$eval('[data-form="Form2"] [data-control="Label21"]', (e) =>
            !e.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })));
        assert.ok(menu, 'the context menu of a long press is cancelled');
        const cursor = await page.$eval('[data-form="Form2"] [data-control="Label21"]', (e) => getComputedStyle(e).cursor);
        assert.equal(cursor, 'pointer');
        await page.close();
    });
});

describe('offline and installable', () => {
    test('the site runs again with its server gone, and a changed build shows on the next visit', async () => {
        const copy = mkdtempSync(join(tmpdir(), 'shulin-site-'));
        try {
            cpSync(site, copy, { recursive: true });
            let http = await serve({ root: copy });
            const url = `http://127.0.0.1:${http.port}/`;
            const page = await openAt(url, 1366, 768, 1);
            await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
            await http.close();
            await page.reload();
            await windowOnScreen(page, 'Form1');
            assert.equal(await page.title(), '数林小径', 'the kept site, with no server');

            // A new build: another title, and the service worker that the build makes for it.
            const index = join(copy, 'index.html');
            writeFileSync(index, readFileSync(index, 'utf8').replace('<title>数林小径</title>', '<title>数林小径 新版</title>'));
            execFileSync(process.execPath, [join(import.meta.dirname, '../../../platform/web/pack.js'), 'offline', copy, join(import.meta.dirname, '../../../platform/web/sw.js')]);
            http = await serve({ root: copy, port: http.port });
            await page.reload();
            await windowOnScreen(page, 'Form1');
            assert.equal(await page.title(), '数林小径 新版', 'the new build on the next visit');
            // Once the new worker has kept the new build, it is the only one kept.
            const version = readFileSync(join(copy, 'sw.js'), 'utf8').match(/"version":"([\w.-]+)"/)[1];
            await page.waitForFunction(async (kept) => (await caches.keys()).join() === kept, { timeout: 10000 }, 'shulin-' + version);
            await http.close();
            await page.reload();
            await windowOnScreen(page, 'Form1');
            assert.equal(await page.title(), '数林小径 新版', 'the new build kept');
            await page.close();
        } finally {
            rmSync(copy, { recursive: true, force: true });
        }
    });

    test('Chromium finds the site installable, named 数林小径, with icons of 192 and 512 pixels and a maskable one', async () => {
        const page = await openAt(server.url, 1366, 768, 1);
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
        const cdp = await page.createCDPSession();
        const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
        assert.deepEqual(installabilityErrors, []);
        const manifest = JSON.parse(readFileSync(join(site, 'manifest.webmanifest'), 'utf8'));
        assert.deepEqual([manifest.name, manifest.short_name, manifest.lang, manifest.display, manifest.background_color],
            ['数林小径', '数林小径', 'zh-CN', 'standalone', '#c0dcc0']);
        const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
        for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable'])
            assert.ok(icons.includes(wanted), wanted);
        for (const icon of manifest.icons) {
            const png = readFileSync(join(site, icon.src));
            assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src);
        }
        await page.close();
    });

    test('shulin.html asks for nothing outside itself', async () => {
        const page = await browser.newPage();
        const asked = [];
        page.on('request', (request) => asked.push(request.url().slice(0, 40)));
        await page.goto(pathToFileURL(oneFile).href);
        await windowOnScreen(page, 'Form1');
        assert.deepEqual(asked.filter((u) => !u.startsWith('data:')), [pathToFileURL(oneFile).href.slice(0, 40)]);
        await page.close();
    });
});

describe('sizes', () => {
    const KiB = 1024;
    // Every file of the site as a server sends it with gzip: compressed where that is smaller.
    function transferred(dir) {
        let total = 0;
        for (const entry of readdirSync(dir, { withFileTypes: true })) {
            const file = join(dir, entry.name);
            if (entry.isDirectory()) {
                total += transferred(file);
            } else {
                const bytes = readFileSync(file);
                total += Math.min(bytes.length, gzipSync(bytes, { level: 9 }).length);
            }
        }
        return total;
    }
    const cases = [
        { name: 'the site, as transferred with gzip', size: () => transferred(site), limit: 220 * KiB },
        { name: 'shulin.html', size: () => statSync(oneFile).size, limit: 400 * KiB },
    ];
    for (const c of cases) {
        test(`${c.name} is at most ${c.limit / KiB} KiB`, () => {
            const size = c.size();
            assert.ok(size <= c.limit, `${(size / KiB).toFixed(1)} KiB`);
        });
    }
});
