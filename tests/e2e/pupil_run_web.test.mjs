// The pupil's way through the browser version, in headless Chromium: the main window, the
// addition drill, the subtraction drill, closing the main window, and a browser without
// WebAssembly.  It sees the program as a person does: the pixels on screen, and where each
// window lies as the desktop shows it (its frame and close box).  With SHULIN_SHOTS set to a
// folder, it saves one picture of each window with its frame there (web-*.png).
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { open, screen, sleep, withSiteAndBrowser } from '../platform/web/browser.mjs';

const MONEY_GREEN = 'c0dcc0', BLUE = '0000ff', RED = 'ff0000', WHITE = 'ffffff', FUCHSIA = 'ff00ff', AQUA = '00ffff',
    SKY_BLUE = 'a6caf0';

let server, browser;
withSiteAndBrowser((s, b) => { server = s; browser = b; });

// The window on screen: its caption, its frame corner on the page's desktop and its client area
// on the page, as the desktop shows it.
async function windowOnScreen(page, caption) {
    for (let i = 0; i < 100; ++i) {
        const shown = await page.$$eval('[role="dialog"]:not([hidden])', (all) => all.map((w) => {
            const r = w.getBoundingClientRect(), c = w.querySelector('.client').getBoundingClientRect();
            const d = document.getElementById('desktop').getBoundingClientRect();
            return { caption: w.querySelector('.caption').textContent, frame: [r.left - d.left, r.top - d.top], outer: [r.width, r.height], client: [c.left, c.top, c.width, c.height] };
        }));
        if (shown.length === 1 && shown[0].caption === caption)
            return shown[0];
        await sleep(50);
    }
    assert.fail(`no window "${caption}" alone on screen`);
}

// A picture of the client area, read by pixels.
async function shoot(page, w) {
    const shot = await screen(page);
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
            if (process.env.SHULIN_SHOTS) {
                const [[x, y], [width, height]] = [w.frame, w.outer];
                writeFileSync(join(process.env.SHULIN_SHOTS, name), await page.screenshot({ clip: { x, y, width, height } }));
            }
        },
    };
}

const click = (page, w, [l, t, width, height]) => page.mouse.click(w.client[0] + l + width / 2, w.client[1] + t + height / 2);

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
    await s.save('web-main-window.png');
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

const problemDigest = (s, layout) => [layout.question, ...layout.slots].map((box) => s.digest(...box)).join();

async function drill(name) {
    const layout = layouts[name];
    const page = await open(browser, server.url);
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
        await s.save(`web-${name}-window.png`);
    for (const slot of [2, 3, 4]) {
        if ((seen = await pick(slot)) === 'right')
            break;
        assert.equal(seen, 'wrong');
    }
    assert.equal(seen, 'right', 'the right picture covers the wrong one');
    if (layout.shotWhen === 'right')
        await s.save(`web-${name}-window.png`);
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

    await page.click('[role="dialog"]:not([hidden]) [aria-label="关闭"]');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.$$eval('[role="dialog"]', (all) => all.length), 0, 'no window after the end');
    assert.deepEqual(page.problems, []);
    await page.close();
}

test('the main window, then the addition drill: wrong and right picks, a range, the next problem, the close box', () => drill('addition'));
test('the subtraction drill the same way', () => drill('subtraction'));

test('closing the main window ends the program', async () => {
    const page = await open(browser, server.url);
    await windowOnScreen(page, '数林小径');
    await page.click('[role="dialog"]:not([hidden]) [aria-label="关闭"]');
    await page.waitForSelector('#ended:not([hidden])');
    assert.equal(await page.$$eval('[role="dialog"]', (all) => all.length), 0);
    await page.close();
});

test('a browser without WebAssembly shows why the program cannot start', async () => {
    const page = await open(browser, server.url, { wait: false, before: (p) => p.evaluateOnNewDocument(() => { delete window.WebAssembly; }) });
    await page.waitForSelector('#failure:not([hidden])');
    assert.equal(await page.$$eval('[role="dialog"]', (all) => all.length), 0);
    await page.close();
});
