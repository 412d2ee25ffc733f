// The pupil's way through the browser version, in the engine that SHULIN_ENGINE names
// (Chromium, Firefox or WebKit): the main window, the addition drill, the subtraction drill,
// closing the main window, and a browser without WebAssembly.  It sees the program as a person
// does: the pixels on screen, and where each window lies as the desktop shows it (its frame and
// close box).  With SHULIN_SHOTS set to a folder, it saves one picture of each window with its
// frame there: web-*.png from Chromium, web-firefox-*.png and web-webkit-*.png from the others.
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { withSiteAndBrowser } from '../platform/web/browser.mjs';
import { decodePng, engine, sleep } from '../platform/web/driver.mjs';

const MONEY_GREEN = 'c0dcc0', BLUE = '0000ff', RED = 'ff0000', WHITE = 'ffffff', FUCHSIA = 'ff00ff', AQUA = '00ffff',
    SKY_BLUE = 'a6caf0', BLACK = '000000', FACE = 'd4d0c8', SHADOW = '808080', DARK = '404040';

let server, browser;
withSiteAndBrowser((s, b) => { server = s; browser = b; });

// The program's page in a new tab whose viewport just holds the desktop's windows, so that a
// desktop pixel is a page pixel; closed when the test ends, however it ends.
async function openProgram(t, options) {
    const page = await browser.open(server.url, options);
    t.after(() => page.close());
    await page.waitFor(() => document.querySelector('[data-form="Form1"]:not([hidden])'));
    const extent = await page.evaluate(() => ShulinFit.extent);
    await page.setViewport({ width: extent.width, height: extent.height });
    await page.waitFor(() => ShulinFit.scale === 1);
    return page;
}

// The window on screen: its caption, its frame corner on the page's desktop, the frame's box
// on the page and its client area on the page, as the desktop shows it.
async function windowOnScreen(page, caption) {
    for (let i = 0; i < 100; ++i) {
        const shown = await page.evaluate(() => [...document.querySelectorAll('[role="dialog"]:not([hidden])')].map((w) => {
            const r = w.getBoundingClientRect(), c = w.querySelector('.client').getBoundingClientRect();
            const d = document.getElementById('desktop').getBoundingClientRect();
            return {
                caption: w.querySelector('.caption').textContent, frame: [r.left - d.left, r.top - d.top],
                box: { x: r.left, y: r.top, width: r.width, height: r.height }, client: [c.left, c.top, c.width, c.height],
            };
        }));
        if (shown.length === 1 && shown[0].caption === caption)
            return shown[0];
        await sleep(50);
    }
    assert.fail(`no window "${caption}" alone on screen`);
}

// A picture's file name for this engine: Chromium's pictures keep the names they always had.
const shotName = (name) => (engine === 'chromium' ? `web-${name}` : `web-${engine}-${name}`);

// Resolves once the page has drawn a frame since the call: what a click changed is on screen.
const painted = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

// A picture of the client area as it stands, read by pixels: taken again until two in a row
// are the same, since a busy WebKit may give a frame from before the last click.
async function shoot(page, w) {
    await painted(page);
    let png = await page.screenshot(), previous = null;
    for (let i = 0; i < 10 && !(previous && png.equals(previous)); ++i) {
        previous = png;
        await painted(page);
        png = await page.screenshot();
    }
    const shot = decodePng(png);
    const [cx, cy] = w.client;
    return {
        hex: (x, y) => shot.hex(cx + x, cy + y),
        count: (l, t, width, height, colour) => shot.count(cx + l, cy + t, width, height, colour),
        only: (l, t, width, height, ...colours) => [...shot.colours(cx + l, cy + t, width, height)].every((c) => colours.includes(c)),
        digest: (l, t, width, height) => {
            const hash = createHash('md5');
            for (let y = t; y < t + height; ++y)
                for (let x = l; x < l + width; ++x)
                    hash.update(shot.hex(cx + x, cy + y));
            return hash.digest('hex');
        },
        save: async (name) => {
            if (process.env.SHULIN_SHOTS)
                writeFileSync(join(process.env.SHULIN_SHOTS, shotName(name)), await page.screenshot({ clip: w.box }));
        },
    };
}

// Waits until the program has ended: its tab is closed (a browser may close a tab that holds
// only the program's page) or shows the empty desktop with no window left.
async function programEnded(page) {
    const ended = await Promise.any([
        page.closed().then(() => 'closed'),
        page.waitFor(() => !document.getElementById('ended').hidden).then(() => 'desktop'),
    ]).catch(() => assert.fail('the program neither closed its tab nor showed the empty desktop'));
    if (ended === 'desktop')
        assert.equal(await page.evaluate(() => document.querySelectorAll('[role="dialog"]').length), 0, 'no window after the end');
}

const click = (page, w, [l, t, width, height]) => page.click(w.client[0] + l + width / 2, w.client[1] + t + height / 2);

async function checkMainWindow(page, w) {
    assert.deepEqual([...w.frame, w.client[2], w.client[3]], [72, 94, 673, 404]);
    let s = await shoot(page, w);
    assert.equal(s.hex(8, 8), MONEY_GREEN, "the window's background");
    assert.equal(s.hex(74, 130), FUCHSIA, 'the square behind "＋"');
    assert.equal(s.hex(218, 194), FUCHSIA, 'the square behind "－"');
    assert.ok(s.count(24, 32, 325, 80, BLUE) > 20, 'the title in blue');
    assert.ok(s.count(72, 128, 97, 97, AQUA) > 20, '"＋" in aqua');
    assert.ok(s.count(216, 192, 97, 97, AQUA) > 20, '"－" in aqua');
    for (let i = 0; i < 40 && s.count(384, 360, 233, 19, RED) === 0; ++i) {
        await sleep(100);
        s = await shoot(page, w);
    }
    assert.ok(s.count(384, 360, 233, 19, RED) > 0, 'the greeting in red');
    await s.save('main-window.png');
    const first = s.digest(384, 360, 233, 19);
    for (let i = 0; i < 40 && s.digest(384, 360, 233, 19) === first; ++i) {
        await sleep(100);
        s = await shoot(page, w);
    }
    assert.notEqual(s.digest(384, 360, 233, 19), first, 'the greeting moves on');
}

const layouts = {
    addition: {
        caption: '加法(请选择和的值范围)', symbol: [72, 128, 97, 97], place: [74, 94, 673, 402],
        question: [40, 128, 609, 81], slots: [[40, 240, 145, 49], [200, 240, 137, 49], [360, 240, 137, 49], [520, 240, 129, 49]],
        readout: [456, 56, 193, 37], over100: [336, 56, 76, 37], button: [392, 344, 113, 25], pictures: [128, 296], wrong: [60, 45],
        shotWhen: 'right',
    },
    subtraction: {
        caption: '减法(请选择被减数的值范围)', symbol: [216, 192, 97, 97], place: [72, 105, 675, 393],
        question: [24, 128, 625, 73], slots: [[24, 224, 137, 49], [176, 224, 153, 49], [352, 224, 145, 49], [512, 224, 137, 45]],
        readout: [400, 64, 257, 41], over100: [312, 64, 76, 37], button: [368, 320, 129, 33], pictures: [112, 280], wrong: [80, 80],
        shotWhen: 'wrong',
    },
};

// What the picture area shows: none, wrong, right, or other.
function picturesSeen(s, { pictures: [x, y], wrong: [w, h] }) {
    if (s.only(x, y, 109, 93, MONEY_GREEN))
        return 'none';
    if (s.only(x, y, 109, 93, RED, WHITE))
        return 'right';
    if (s.only(x + w, y, 109 - w, 93, MONEY_GREEN) && s.only(x, y + h, w, 93 - h, MONEY_GREEN) &&
        !s.only(x, y, w, h, RED, WHITE) && !s.only(x, y, w, h, MONEY_GREEN))
        return 'wrong';
    return 'other';
}

// The next-problem button as a desktop draws it with the keyboard focus, in every engine: a
// raised face, white at its top-left edge and grey and dark at its bottom-right one, and a dotted
// rectangle 3 pixels inside its edge, a black dot at every second pixel.
function checkFocusedButton(s, [l, t, width, height]) {
    const corners = [s.hex(l, t), s.hex(l + 2, t + 2), s.hex(l + width - 2, t + height - 2), s.hex(l + width - 1, t + height - 1)];
    assert.deepEqual(corners, [WHITE, FACE, SHADOW, DARK], 'the raised face of the button');
    const dots = [[l + 3, t + 3, width - 6, 1], [l + 3, t + height - 4, width - 6, 1], [l + 3, t + 3, 1, height - 6], [l + width - 4, t + 3, 1, height - 6]];
    for (const [x, y, w, h] of dots) {
        const n = s.count(x, y, w, h, BLACK), half = Math.max(w, h) / 2;
        assert.ok(Math.abs(n - half) <= 1, `${n} black dots along ${[x, y, w, h]}, one at every second pixel`);
        assert.ok(s.only(x, y, w, h, BLACK, FACE), `the focus rectangle along ${[x, y, w, h]} is black dots on the face`);
    }
    assert.equal(s.count(l + 1, t + 2, width - 3, 1, BLACK) + s.count(l + 2, t + 1, 1, height - 3, BLACK), 0, 'nothing drawn between the edge and the focus rectangle');
}

const problemDigest = (s, layout) => [layout.question, ...layout.slots].map((box) => s.digest(...box)).join();

async function drill(t, name) {
    const layout = layouts[name];
    const page = await openProgram(t);
    const main = await windowOnScreen(page, '数林小径');
    if (name === 'addition')
        await checkMainWindow(page, main);
    await click(page, main, layout.symbol);
    const w = await windowOnScreen(page, layout.caption);
    assert.deepEqual([...w.frame, w.client[2], w.client[3]], layout.place);

    let s = await shoot(page, w);
    assert.equal(s.hex(4, 4), MONEY_GREEN, "the window's background");
    for (const [l, t, width, height] of layout.slots) {
        assert.equal(s.hex(l + 1, t + 1), SKY_BLUE, `the answer box at ${l},${t}`);
        assert.ok(s.count(l, t, width, height, FUCHSIA) > 20, `a candidate in the box at ${l},${t}`);
    }
    assert.ok(s.count(...layout.readout, BLUE) > 20, 'the readout "范围是10" in blue');
    assert.ok(s.count(...layout.question, RED) > 20, 'the opening problem in red');
    assert.equal(picturesSeen(s, layout), 'none');
    checkFocusedButton(s, layout.button);
    const readout10 = s.digest(...layout.readout);

    const pick = async (slot) => {
        await click(page, w, layout.slots[slot - 1]);
        s = await shoot(page, w);
        return picturesSeen(s, layout);
    };
    // A wrong pick first: slot 1 is wrong three times in four; when it is right, the next
    // problem gives another chance.
    let seen, problem;
    for (let attempt = 0; attempt < 12 && seen !== 'wrong'; ++attempt) {
        problem = problemDigest(s, layout);
        seen = await pick(1);
        assert.equal(problemDigest(s, layout), problem, 'a pick leaves the problem');
        assert.ok(seen === 'wrong' || seen === 'right', `after a pick the picture area shows ${seen}`);
        if (seen === 'right') {
            await click(page, w, layout.button);
            s = await shoot(page, w);
        }
    }
    assert.equal(seen, 'wrong');
    if (layout.shotWhen === 'wrong')
        await s.save(`${name}-window.png`);
    for (const slot of [2, 3, 4]) {
        if ((seen = await pick(slot)) === 'right')
            break;
        assert.equal(seen, 'wrong');
    }
    assert.equal(seen, 'right', 'the right picture covers the wrong one');
    if (layout.shotWhen === 'right')
        await s.save(`${name}-window.png`);
    assert.equal(await pick(1), 'right', 'a wrong pick after the right one changes nothing');

    await click(page, w, layout.over100);
    s = await shoot(page, w);
    assert.notEqual(s.digest(...layout.readout), readout10, 'the readout shows ">100"');
    assert.equal(picturesSeen(s, layout), 'right', 'a range option leaves the pictures');
    const readout = s.digest(...layout.readout);
    await click(page, w, layout.button);
    s = await shoot(page, w);
    assert.equal(picturesSeen(s, layout), 'none', 'the next problem hides the pictures');
    assert.equal(s.digest(...layout.readout), readout, 'the next problem leaves the readout');
    assert.notEqual(problemDigest(s, layout), problem, 'a new problem');

    await page.clickElement('[role="dialog"]:not([hidden]) [aria-label="关闭"]');
    await programEnded(page);
    assert.deepEqual(await page.problems(), []);
}

test('the main window, then the addition drill: wrong and right picks, a range, the next problem, the close box', (t) => drill(t, 'addition'));
test('the subtraction drill the same way', (t) => drill(t, 'subtraction'));

test('closing the main window ends the program', async (t) => {
    const page = await openProgram(t);
    await windowOnScreen(page, '数林小径');
    await page.clickElement('[role="dialog"]:not([hidden]) [aria-label="关闭"]');
    await programEnded(page);
});

test('a browser without WebAssembly shows why the program cannot start', async (t) => {
    const page = await browser.open(server.url, { preload: () => { delete window.WebAssembly; } });
    t.after(() => page.close());
    await page.waitFor(() => !document.getElementById('failure').hidden);
    assert.equal(await page.evaluate(() => document.querySelectorAll('[role="dialog"]').length), 0);
});
