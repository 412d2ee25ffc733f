// The browser version in a classroom, in the engine that SHULIN_ENGINE names (Chromium, Firefox
// or WebKit): the desktop fitted to every screen from a phone to a whiteboard, taps, what Safari
// on iPhones and iPads reads, the site kept for visits without a network, installable, the
// one-file page opened from disk, and the sizes of both against their targets.  What an engine
// cannot emulate (a device pixel ratio, a touch screen, a narrow window, an install) is said in
// the name of the test that it skips or shortens.
import assert from 'node:assert/strict';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { execFileSync } from 'node:child_process';
import { createServer as createNetServer } from 'node:net';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { describe, test } from 'node:test';
import { withSiteAndBrowser } from './browser.mjs';
import { can, engine, minWidth, serve, sleep } from './driver.mjs';

const site = process.env.SHULIN_SITE;
const oneFile = process.env.SHULIN_ONE_FILE;
if (!site || !oneFile)
    throw new Error('SHULIN_SITE and SHULIN_ONE_FILE name no site: run through CTest, or set them to build-web/site and build-web/shulin.html');

let server, browser;
withSiteAndBrowser((s, b) => { server = s; browser = b; });

// The two ways the program reaches a pupil: the served site and the one file opened from disk.
const sources = [
    { name: 'the site', url: () => server.url },
    { name: 'shulin.html from file://', url: () => pathToFileURL(oneFile).href },
];

// Opens url in a new tab with a viewport of width × height CSS pixels at ratio (a touch screen
// where touch says so), waits for the main window, and closes the tab when the test ends.
async function openAt(t, url, { width, height, ratio = 1, touch = false }) {
    const page = await browser.open(url, { width, height, ratio, touch });
    t.after(() => page.close());
    await windowOnScreen(page, 'Form1');
    return page;
}

const windowOnScreen = (page, form) => page.waitFor((f) => document.querySelector(`[data-form="${f}"]:not([hidden])`) !== null, {}, form);

const whenShown = (page, form, control) => page.waitFor((f, c) =>
    !document.querySelector(`[data-form="${f}"] [data-control="${c}"]`).hidden, {}, form, control);

const texts = (page, form, controls) => page.evaluate((f, cs) =>
    cs.map((c) => document.querySelector(`[data-form="${f}"] [data-control="${c}"]`).textContent), form, controls);

const visiblePictures = (page, form) => page.evaluate((f) =>
    ['Image1', 'Image2'].filter((c) => !document.querySelector(`[data-form="${f}"] [data-control="${c}"]`).hidden), form);

const windowsShown = (page) => page.evaluate(() => [...document.querySelectorAll('.window:not([hidden])')].map((f) => f.dataset.form));

// The problem on show in a drill window and the slot (1..4) of its answer.
async function problemOf(page, form) {
    const [question, ...candidates] = await texts(page, form, ['Label20', 'Label21', 'Label22', 'Label23', 'Label24']);
    const [, a, sign, b] = question.match(/^(\d+)([+-])(\d+)=$/);
    const answer = String(sign === '+' ? Number(a) + Number(b) : Number(a) - Number(b));
    return { question, candidates, right: candidates.indexOf(answer) + 1 };
}

// Run in the page: the boxes of the page's elements in viewport pixels.  WebKit leaves the
// desktop's zoom out of the rectangles of the desktop and of what lies on it: there a box of
// 100 desktop pixels is 100 pixels wide at any scale.
function pageBoxes() {
    const desktop = document.getElementById('desktop');
    const probe = document.createElement('div');
    probe.style.cssText = 'position: absolute; width: 100px; height: 1px';
    desktop.appendChild(probe);
    const unit = Math.abs(probe.getBoundingClientRect().width - 100) < 0.5 ? ShulinFit.scale : 1;
    probe.remove();
    return (e) => {
        const r = e.getBoundingClientRect();
        return { left: r.left * unit, top: r.top * unit, right: r.right * unit, bottom: r.bottom * unit };
    };
}

// Where the window named form lies on the page and what its fit is: the desktop's scale and
// extent, the frame, the client area, and every control's box relative to the client area.
function geometry(page, form) {
    return page.evaluate((form, boxes) => {
        const box = eval(`(${boxes})`)();
        const frame = document.querySelector(`[data-form="${form}"]`);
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
    }, form, String(pageBoxes));
}

// Taps the middle of a control (or the close box) of a window with one finger, or clicks it
// where the engine cannot tap.
async function press(page, form, control) {
    const selector = control === 'close' ? `[data-form="${form}"] .close` : `[data-form="${form}"] [data-control="${control}"]`;
    const { x, y } = await page.evaluate((s, boxes) => {
        const b = eval(`(${boxes})`)()(document.querySelector(s));
        return { x: (b.left + b.right) / 2, y: (b.top + b.bottom) / 2 };
    }, selector, String(pageBoxes));
    await (can.taps ? page.tap(x, y) : page.click(x, y));
}

// Waits for the first frame at a viewport width: the resize event has come, and what it does is done.
async function resized(page, width) {
    await page.waitFor((w) => document.documentElement.clientWidth === w, {}, width);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
}

// What an engine cannot do, as the name of a test says it.
const cannot = {
    ratio: `${engine} cannot emulate a device pixel ratio`,
    tap: `${engine} cannot tap: its touches arrive as the mouse`,
    narrow: `${engine}'s window is at least ${minWidth} pixels wide`,
    install: `${engine} does not say whether it would install a site`,
    slowDown: `${engine} cannot slow a tab down or see its long tasks`,
    httpCache: `${engine}'s automated session keeps no HTTP cache, so its service worker fetches the site again`,
};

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
            const ratios = can.pixelRatio ? s.ratios : [1];
            const what = `${s.name} (${s.width} × ${s.height})`;
            if (ratios.length < s.ratios.length)
                test(`${what} at ratios ${s.ratios.slice(1).join(', ')} on ${source.name}`, { skip: cannot.ratio }, () => {});
            test(`${what} at ratio${ratios.length > 1 ? 's' : ''} ${ratios.join(', ')} on ${source.name}: the window wholly inside, no scroll, the layout times the scale`,
                { skip: s.width < minWidth && cannot.narrow }, async (t) => {
                    const page = await openAt(t, source.url(), { width: 760, height: 540 });
                    // The layout at scale 1: the viewport just holds the windows.
                    const extent = await page.evaluate(() => ShulinFit.extent);
                    await page.setViewport({ width: extent.width, height: extent.height });
                    await page.waitFor(() => ShulinFit.scale === 1);
                    const one = await geometry(page, 'Form1');
                    for (const ratio of ratios) {
                        await page.setViewport({ width: s.width, height: s.height, ratio });
                        await resized(page, s.width);
                        const g = await geometry(page, 'Form1');
                        const at = `${s.width} × ${s.height} at ${ratio}`;
                        const scale = Math.min(s.width / extent.width, s.height / extent.height);
                        assert.ok(Math.abs(g.scale - scale) < 1e-9, `${at}: scale ${g.scale}, as large as the viewport allows: ${scale}`);
                        assert.deepEqual(g.scrollable, g.viewport, `${at}: nothing to scroll`);
                        const eps = 1 / 32;
                        assert.ok(g.frame.left >= -eps && g.frame.top >= -eps && g.frame.right <= s.width + eps && g.frame.bottom <= s.height + eps,
                            `${at}: the window ${JSON.stringify(g.frame)} lies inside the viewport`);
                        // A CSS pixel is laid out in 64ths; edges that meet at scale 1 meet here within that.
                        const near = (a, b, thing) => assert.ok(Math.abs(a - b) <= eps, `${at}: ${thing} is ${a}, not ${b}`);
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
                    assert.deepEqual(await page.problems(), []);
                });
        }
    }

    const turning = 'turning a tablet and resizing keep the drill on show and fit it again at once' +
        (can.taps ? '' : ` (by mouse: ${cannot.tap})`) + (can.pixelRatio ? '' : ` (at ratio 1: ${cannot.ratio})`);
    test(turning, async (t) => {
        const ratio = can.pixelRatio ? 2 : 1;
        const page = await openAt(t, server.url, { width: 768, height: 1024, ratio, touch: can.touch });
        await press(page, 'Form1', 'Label2');
        await windowOnScreen(page, 'Form2');
        await press(page, 'Form2', 'Label19');
        const { right } = await problemOf(page, 'Form2');
        await press(page, 'Form2', 'Label' + (20 + (right % 4) + 1));
        await whenShown(page, 'Form2', 'Image1');
        const controls = ['Label20', 'Label21', 'Label22', 'Label23', 'Label24', 'Label25'];
        const before = await texts(page, 'Form2', controls);
        for (const [width, height] of [[1024, 768], [500, 900], [1920, 1080]]) {
            // Checked at the first frame of the new size: the fit follows the resize at once.
            await page.setViewport({ width, height, ratio, touch: can.touch });
            await resized(page, width);
            const g = await geometry(page, 'Form2');
            assert.ok(Math.abs(g.scale - Math.min(width / g.extent.width, height / g.extent.height)) < 1e-9, `refitted at ${width} × ${height}`);
            assert.deepEqual(await texts(page, 'Form2', controls), before);
            assert.deepEqual(await visiblePictures(page, 'Form2'), ['Image1']);
            assert.deepEqual(await windowsShown(page), ['Form2']);
        }
    });

    // Where a picture pixel is a whole number of device pixels, it is repeated; elsewhere resampled.
    const pixelCases = [
        { name: 'twice as large at ratio 1', factor: 2, ratio: 1, repeated: true },
        { name: 'as large at ratio 2', factor: 1, ratio: 2, repeated: true },
        { name: 'one and a half times as large at ratio 1', factor: 1.5, ratio: 1, repeated: false },
        { name: 'as large at ratio 1.25', factor: 1, ratio: 1.25, repeated: false },
    ];
    for (const c of pixelCases) {
        test(`the photograph ${c.name} is ${c.repeated ? 'drawn by repeating its pixels' : 'resampled smoothly'}`,
            { skip: c.ratio !== 1 && !can.pixelRatio && cannot.ratio }, async (t) => {
                const page = await openAt(t, server.url, { width: 760, height: 540 });
                const extent = await page.evaluate(() => ShulinFit.extent);
                await page.setViewport({ width: Math.round(extent.width * c.factor), height: Math.round(extent.height * c.factor), ratio: c.ratio });
                await page.waitFor((s) => ShulinFit.scale === s, {}, c.factor);
                const rendering = await page.evaluate(() => getComputedStyle(document.querySelector('[data-form="Form1"] [data-control="Image1"]')).imageRendering);
                assert.equal(rendering, c.repeated ? 'pixelated' : 'auto');
                if (c.repeated) {
                    // Every device pixel of a repeated picture pixel has the same colour.
                    const n = c.factor * c.ratio;
                    const r = await page.evaluate((boxes) => eval(`(${boxes})`)()(document.querySelector('[data-form="Form1"] [data-control="Image1"]')), String(pageBoxes));
                    // The screen once a frame at the new scale is drawn.
                    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
                    const shot = await page.pixels();
                    const x0 = Math.round(r.left * c.ratio), y0 = Math.round(r.top * c.ratio);
                    let differ = 0;
                    for (let y = 0; y < 60 * n; ++y)
                        for (let x = 0; x < 60 * n; ++x)
                            if (shot.hex(x0 + x, y0 + y) !== shot.hex(x0 + x - (x % n), y0 + y - (y % n)))
                                ++differ;
                    assert.equal(differ, 0, 'device pixels that differ from their picture pixel');
                }
            });
    }
});

// The pupil's way by taps: ＋, a wrong pick, the right pick, a range, the next problem, the
// close box.  Each tap is a click at once.
async function pupilsWayByTaps(t, url, width, height, ratio) {
    const page = await openAt(t, url, { width, height, ratio, touch: can.touch });
    await page.evaluate(() => {
        window.tapDelays = [];
        let ended = 0;
        window.addEventListener('touchend', (e) => { ended = e.timeStamp; }, true);
        window.addEventListener('click', (e) => window.tapDelays.push(e.timeStamp - ended), true);
    });
    await press(page, 'Form1', 'Label2');
    await windowOnScreen(page, 'Form2');
    const { right } = await problemOf(page, 'Form2');
    await press(page, 'Form2', 'Label' + (20 + (right % 4) + 1));
    await whenShown(page, 'Form2', 'Image1');
    assert.deepEqual(await visiblePictures(page, 'Form2'), ['Image1'], 'a wrong pick');
    await press(page, 'Form2', 'Label' + (20 + right));
    await whenShown(page, 'Form2', 'Image2');
    await press(page, 'Form2', 'Label19');
    await page.waitFor(() => document.querySelector('[data-form="Form2"] [data-control="Label25"]').textContent === '范围是>100');
    await press(page, 'Form2', 'Button1');
    await page.waitFor(() => ['Image1', 'Image2'].every((c) => document.querySelector(`[data-form="Form2"] [data-control="${c}"]`).hidden));
    const [, a, , b] = (await problemOf(page, 'Form2')).question.match(/^(\d+)([+-])(\d+)=$/);
    assert.ok(Number(a) + Number(b) <= 100000);
    const delays = await page.evaluate(() => window.tapDelays);
    assert.equal(delays.length, 5, 'one click a tap');
    assert.ok(delays.every((d) => d < 100), `clicks ${delays.map(Math.round)} ms after the finger left`);
    await press(page, 'Form2', 'close');
    // The program's end: its tab closed (Firefox closes a tab that holds only the program's
    // page), or the empty desktop with no window left.
    const ended = await Promise.any([
        page.closed().then(() => 'closed'),
        page.waitFor(() => !document.getElementById('ended').hidden).then(() => 'desktop'),
    ]).catch(() => assert.fail('the program neither closed its tab nor showed the empty desktop'));
    if (ended === 'desktop')
        assert.equal(await page.evaluate(() => document.querySelectorAll('.window').length), 0, 'the program has ended');
    assert.deepEqual(await page.problems(), []);
}

describe('touch', () => {
    for (const source of sources) {
        test(`the pupil's way by taps on a phone on ${source.name}`, { skip: !can.taps && cannot.tap },
            (t) => pupilsWayByTaps(t, source.url(), 360, 640, can.pixelRatio ? 3 : 1));
    }

    test('a second finger does not click twice', { skip: !can.taps && cannot.tap }, async (t) => {
        const page = await openAt(t, server.url, { width: 1366, height: 768, touch: can.touch });
        await press(page, 'Form1', 'Label2');
        await windowOnScreen(page, 'Form2');
        const { right } = await problemOf(page, 'Form2');
        const centre = (control) => page.evaluate((c) => {
            const b = document.querySelector(`[data-form="Form2"] [data-control="${c}"]`).getBoundingClientRect();
            return { x: b.left + b.width / 2, y: b.top + b.height / 2 };
        }, control);
        const rightBox = await centre('Label' + (20 + right)), wrongBox = await centre('Label' + (20 + (right % 4) + 1));
        // The right box first, then a second finger on a wrong one, both lifted.
        const first = await page.touchStart(rightBox.x, rightBox.y);
        const second = await page.touchStart(wrongBox.x, wrongBox.y);
        await first.end();
        await second.end();
        await sleep(300);
        assert.ok(!(await visiblePictures(page, 'Form2')).includes('Image1'), 'the second finger picked nothing');
        // The next tap of one finger clicks as before.
        await press(page, 'Form2', 'Label' + (20 + right));
        await whenShown(page, 'Form2', 'Image2');
        assert.deepEqual(await visiblePictures(page, 'Form2'), ['Image2']);
    });

    test('a long press opens no menu, and a mouse sees the hand', async (t) => {
        const page = await openAt(t, server.url, { width: 1366, height: 768 });
        await press(page, 'Form1', 'Label2');
        await windowOnScreen(page, 'Form2');
        const [menu, cursor] = await page.evaluate(() => {
            const label = document.querySelector('[data-form="Form2"] [data-control="Label21"]');
            return [!label.dispatchEvent(new MouseEvent('contextmenu', { bubbles: true, cancelable: true })), getComputedStyle(label).cursor];
        });
        assert.ok(menu, 'the context menu of a long press is cancelled');
        assert.equal(cursor, 'pointer');
    });
});

describe('on iPhones and iPads', () => {
    test('the page carries what Safari reads: an opaque home-screen icon of 180 pixels, a home-screen app with its title, a viewport to the screen\'s edges', async (t) => {
        const page = await openAt(t, server.url, { width: 1024, height: 768 });
        const head = await page.evaluate(async () => {
            const meta = (name) => document.querySelector(`meta[name="${name}"]`)?.content;
            const link = document.querySelector('link[rel="apple-touch-icon"]');
            const icon = new Image();
            icon.src = link.href;
            await icon.decode();
            const canvas = document.createElement('canvas');
            canvas.width = canvas.height = 180;
            const context = canvas.getContext('2d');
            context.drawImage(icon, 0, 0);
            const alpha = [[0, 0], [179, 0], [0, 179], [179, 179], [90, 90]].map(([x, y]) => context.getImageData(x, y, 1, 1).data[3]);
            return {
                viewport: meta('viewport').split(',').map((s) => s.trim()), app: meta('apple-mobile-web-app-capable'),
                mobileApp: meta('mobile-web-app-capable'), statusBar: meta('apple-mobile-web-app-status-bar-style'),
                title: meta('apple-mobile-web-app-title'), sizes: link.getAttribute('sizes'), icon: [icon.naturalWidth, icon.naturalHeight], alpha,
            };
        });
        for (const wanted of ['width=device-width', 'initial-scale=1', 'viewport-fit=cover'])
            assert.ok(head.viewport.includes(wanted), wanted);
        assert.deepEqual([head.app, head.mobileApp, head.statusBar, head.title], ['yes', 'yes', 'black-translucent', '数林小径']);
        assert.deepEqual([head.sizes, head.icon], ['180x180', [180, 180]]);
        assert.deepEqual(head.alpha, [255, 255, 255, 255, 255], 'opaque to the corners: iOS shows black where an icon is transparent');
    });

    test('a tap neither zooms, scrolls, bounces, pulls to refresh nor selects, and turning does not enlarge the text', async (t) => {
        const page = await openAt(t, server.url, { width: 1024, height: 768 });
        const style = await page.evaluate(() => {
            const html = getComputedStyle(document.documentElement), body = getComputedStyle(document.body);
            return {
                touchAction: html.touchAction, overscroll: html.overscrollBehaviorY, body: [body.position, body.overflow],
                select: body.userSelect || body.webkitUserSelect,
                // Only an engine that knows the property says it; the others never do these.
                // Firefox's text-size-adjust knows auto and none alone.
                textSizeAdjust: (html.webkitTextSizeAdjust ?? html.textSizeAdjust ?? '100%').replace(/^none$/, '100%'),
                tapHighlight: html.webkitTapHighlightColor ?? 'rgba(0, 0, 0, 0)',
            };
        });
        assert.deepEqual(style, {
            touchAction: 'manipulation', overscroll: 'none', body: ['fixed', 'hidden'], select: 'none',
            textSizeAdjust: '100%', tapHighlight: 'rgba(0, 0, 0, 0)',
        });
    });

    // Screens with a notch, rounded corners or a home indicator: the insets of the safe area
    // that Safari gives there, top, right, bottom and left.
    const notched = [
        { name: 'a phone on its side', width: 844, height: 390, insets: [0, 47, 21, 47] },
        { name: 'a tablet held upright', width: 820, height: 1180, insets: [24, 0, 20, 0] },
    ];
    for (const n of notched) {
        test(`on ${n.name} (${n.width} × ${n.height}) with a notch or rounded corners, the windows lie in the safe area, as large as it allows, centred in it`, async (t) => {
            const page = await openAt(t, server.url, { width: n.width, height: n.height });
            // The insets as Safari would give them through env(safe-area-inset-*).
            await page.evaluate((insets) => {
                const style = document.createElement('style');
                style.textContent = `#safe-area { padding: ${insets.map((i) => i + 'px').join(' ')} !important; }`;
                document.head.append(style);
                dispatchEvent(new Event('resize'));
            }, n.insets);
            const [top, right, bottom, left] = n.insets;
            const extent = await page.evaluate(() => ShulinFit.extent);
            const safe = [n.width - left - right, n.height - top - bottom];
            const scale = Math.min(safe[0] / extent.width, safe[1] / extent.height);
            await page.waitFor((s) => Math.abs(ShulinFit.scale - s) < 1e-9, {}, scale);
            const g = await geometry(page, 'Form1');
            const eps = 1 / 32;
            // The desktop's extent (every window with its margin) on the page, centred in the safe area.
            const x = g.desktop.left + extent.left * scale, y = g.desktop.top + extent.top * scale;
            assert.ok(Math.abs(x - (left + (safe[0] - extent.width * scale) / 2)) <= eps, `centred across: ${x}`);
            assert.ok(Math.abs(y - (top + (safe[1] - extent.height * scale) / 2)) <= eps, `centred down: ${y}`);
            assert.ok(g.frame.left >= left - eps && g.frame.top >= top - eps && g.frame.right <= n.width - right + eps && g.frame.bottom <= n.height - bottom + eps,
                `the window ${JSON.stringify(g.frame)} lies in the safe area`);
            assert.deepEqual(g.scrollable, g.viewport, 'nothing to scroll');
        });
    }
});

describe('offline and installable', () => {
    // A server that takes every connection and never answers, as a school's network does when
    // its way out is down.
    async function silentServer(port) {
        const sockets = new Set();
        const silent = createNetServer((socket) => sockets.add(socket));
        await new Promise((resolve) => silent.listen(port, '127.0.0.1', resolve));
        return { close: () => new Promise((resolve) => { sockets.forEach((s) => s.destroy()); silent.close(resolve); }) };
    }

    test('the kept site starts with its server gone or never answering, and a published build shows by the second visit after it', async (t) => {
        const copy = mkdtempSync(join(tmpdir(), 'shulin-site-'));
        t.after(() => rmSync(copy, { recursive: true, force: true }));
        cpSync(site, copy, { recursive: true });
        let http = await serve({ root: copy });
        t.after(() => http.close());
        const url = `http://127.0.0.1:${http.port}/`;
        const page = await openAt(t, url, { width: 1366, height: 768 });
        await page.waitFor(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
        await http.close();
        await page.reload();
        await windowOnScreen(page, 'Form1');
        assert.equal(await page.evaluate(() => document.title), '数林小径', 'the kept site, with no server');

        // The network takes the requests and never answers: the kept site starts without it.
        // The page's own timings say when each of its files arrived after the navigation began
        // (the driver's reload may wait longer: WebKit's now and then waited for ten seconds).
        const silent = await silentServer(http.port);
        t.after(() => silent.close());
        await page.reload();
        await windowOnScreen(page, 'Form1');
        const arrived = await page.evaluate(() => [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')]
            .map((e) => [e.name.replace(location.origin, ''), Math.round(e.responseEnd)]));
        assert.ok(arrived.length > 1, 'the page timed its files');
        const late = arrived.filter(([, at]) => !(at < 3000));
        assert.deepEqual(late, [], 'files that came 3 s or more after the navigation began, on a network that never answers');
        await silent.close();

        // A new build: another title, and the service worker that the build makes for it.  The
        // first visit after it is published starts from the kept site while the browser fetches
        // the new build; the second shows it.
        const index = join(copy, 'index.html');
        writeFileSync(index, readFileSync(index, 'utf8').replace('<title>数林小径</title>', '<title>数林小径 新版</title>'));
        execFileSync(process.execPath, [join(import.meta.dirname, '../../../platform/web/pack.js'), 'offline', copy, join(import.meta.dirname, '../../../platform/web/sw.js')]);
        http = await serve({ root: copy, port: http.port });
        await page.reload();
        await windowOnScreen(page, 'Form1');
        assert.equal(await page.evaluate(() => document.title), '数林小径', 'the first visit after publishing, from the kept site');
        // Once the new worker has kept the new build, it is the only one kept.
        const version = readFileSync(join(copy, 'sw.js'), 'utf8').match(/"version":"([\w.-]+)"/)[1];
        await page.waitFor(async (kept) => (await caches.keys()).join() === kept, { timeout: 10000 }, 'shulin-' + version);
        await page.reload();
        await windowOnScreen(page, 'Form1');
        assert.equal(await page.evaluate(() => document.title), '数林小径 新版', 'the new build on the second visit');
        await http.close();
        await page.reload();
        await windowOnScreen(page, 'Form1');
        assert.equal(await page.evaluate(() => document.title), '数林小径 新版', 'the new build kept');
    });

    // Over mobile data every byte counts: a first visit sends each file once, the page's own
    // loads and the service worker's keeping of the site together, from a server that tells
    // whether a file changed, as web hosts do.
    test('a first visit sends each file of the site once' + (can.httpCache ? '' : ` (the page's own loads alone: ${cannot.httpCache})`), async (t) => {
        const sentTwice = (http) => Object.entries(http.sent()).filter(([, times]) => times > 1);

        // The page alone, its service worker never registered.
        const alone = await serve();
        t.after(() => alone.close());
        const page = await browser.open(alone.url, {
            width: 1366, height: 768,
            preload: () => { if (navigator.serviceWorker) navigator.serviceWorker.register = () => new Promise(() => {}); },
        });
        t.after(() => page.close());
        await windowOnScreen(page, 'Form1');
        await page.waitFor(() => document.readyState === 'complete' && document.querySelectorAll('.window [data-control]').length > 40);
        assert.equal(alone.sent()['/shulin.wasm'], 1, 'times the program was sent');
        assert.deepEqual(sentTwice(alone), [], 'files the page alone was sent more than once');
        if (!can.httpCache)
            return;

        // The page with its service worker, until the worker has kept the site.
        const kept = await serve();
        t.after(() => kept.close());
        const keeping = await openAt(t, kept.url, { width: 1366, height: 768 });
        await keeping.waitFor(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
        assert.equal(kept.sent()['/fonts/OFL.txt'], 1, 'the worker kept the site');
        assert.deepEqual(sentTwice(kept), [], 'files sent more than once in a first visit');
    });

    test('the engine finds the site installable', { skip: !can.installability && cannot.install }, async (t) => {
        const page = await openAt(t, server.url, { width: 1366, height: 768 });
        await page.waitFor(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
        assert.deepEqual(await page.installabilityErrors(), []);
    });

    test('the manifest names 数林小径, and the page finds its icons of 192 and 512 pixels and a maskable one', async (t) => {
        const page = await openAt(t, server.url, { width: 1366, height: 768 });
        const manifest = await page.evaluate(async () => {
            const link = document.querySelector('link[rel="manifest"]');
            const m = await (await fetch(link.href)).json();
            for (const icon of m.icons) {
                const image = new Image();
                image.src = new URL(icon.src, link.href).href;
                await image.decode();
                icon.natural = `${image.naturalWidth}x${image.naturalHeight}`;
            }
            return m;
        });
        assert.deepEqual([manifest.name, manifest.short_name, manifest.lang, manifest.display, manifest.background_color],
            ['数林小径', '数林小径', 'zh-CN', 'standalone', '#c0dcc0']);
        const icons = manifest.icons.map((i) => `${i.sizes} ${i.purpose}`);
        for (const wanted of ['192x192 any', '512x512 any', '512x512 maskable'])
            assert.ok(icons.includes(wanted), wanted);
        for (const icon of manifest.icons)
            assert.equal(icon.natural, icon.sizes, icon.src);
    });

    test('shulin.html asks for nothing outside itself', async (t) => {
        const url = pathToFileURL(oneFile).href;
        const page = await openAt(t, url, { width: 1366, height: 768 });
        // What the driver saw asked for (Firefox shows no requests of a file:// page), and what
        // the page itself timed.
        const timed = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name));
        const asked = [...await page.requests(), ...timed].filter((u) => !u.startsWith('data:') && u !== url);
        assert.deepEqual(asked, []);
    });
});

describe('a cheap phone', () => {
    // The program's start-up on a processor four times slower, from the end of the page's
    // DOMContentLoaded until the hidden windows are made and the greeting has stepped twice:
    // the longest task of each start-up, and the best of up to five, since a busy machine
    // lengthens the tasks of a run, while a task that is long by itself is long in every run.
    test('on a processor four times slower, no task of the program\'s start-up lasts over 50 ms', { skip: !can.slowDown && cannot.slowDown }, async (t) => {
        const longest = [];
        for (let run = 0; run < 5 && !(Math.min(...longest) <= 50); ++run) {
            const page = await browser.open('about:blank', {
                width: 412, height: 823,
                preload: () => {
                    window.longTasks = [];
                    new PerformanceObserver((list) => window.longTasks.push(...list.getEntries().map((e) => [e.startTime, e.duration])))
                        .observe({ type: 'longtask', buffered: true });
                },
            });
            t.after(() => page.close());
            await page.slowDown(4);
            await page.goto(server.url);
            await page.waitFor(() => document.querySelector('[data-form="Form3"] [data-control="Label20"]') !== null, { timeout: 20000 });
            await sleep(1200);
            const tasks = await page.evaluate(() => {
                const parsed = performance.getEntriesByType('navigation')[0].domContentLoadedEventEnd;
                return window.longTasks.filter(([start]) => start >= parsed).map(([, duration]) => Math.round(duration));
            });
            longest.push(Math.max(0, ...tasks));
            await page.close();
        }
        t.diagnostic(`the longest task of each start-up: ${longest.join(', ')} ms`);
        assert.ok(Math.min(...longest) <= 50, `the longest task of each start-up: ${longest.join(', ')} ms`);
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
        { name: 'the site, as transferred with gzip', size: () => transferred(site), limit: 140 * KiB },
        { name: 'shulin.html', size: () => statSync(oneFile).size, limit: 400 * KiB },
    ];
    for (const c of cases) {
        test(`${c.name} is at most ${c.limit / KiB} KiB`, () => {
            const size = c.size();
            assert.ok(size <= c.limit, `${(size / KiB).toFixed(1)} KiB`);
        });
    }
});
