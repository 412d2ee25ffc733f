// What the browser version's layer draws and delivers, in the engine that SHULIN_ENGINE names
// (driver.mjs): the windows and every control's place and size, fonts, colours read from the
// screen's pixels, pictures, pointers, accessible names, clicks, Space and Enter, the ticker, the
// close boxes, the ended page and its launcher, the credit line, start-ups that fail, and a
// clean run.  Every tab a test opens is closed when the test ends, however it ends.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test } from 'node:test';
import {
    clickControl, controlBox, decodeBmp, fitAtScaleOne, open, problemOf, screen, serve, shownElement, site, sleep, texts, visiblePictures,
    windowBoxes, windowOnScreen, windowsOnShow, withSiteAndBrowser,
} from './browser.mjs';
import { can, engine } from './driver.mjs';

let server, browser;
withSiteAndBrowser((s, b) => { server = s; browser = b; });

const MONEY_GREEN = 'c0dcc0', SKY_BLUE = 'a6caf0', BLUE = '0000ff', FUCHSIA = 'ff00ff', AQUA = '00ffff',
    RED = 'ff0000', TEAL = '008080';

const noPlatformFonts = !can.platformFonts && `${engine} does not say which faces it drew a text in`;

// The windows: outer corner on the page's desktop, client area, caption.
const windowsTable = [
    { form: 'Form1', left: 72, top: 94, width: 673, height: 404, caption: '数林小径' },
    { form: 'Form2', left: 74, top: 94, width: 673, height: 402, caption: '加法(请选择和的值范围)' },
    { form: 'Form3', left: 72, top: 105, width: 675, height: 393, caption: '减法(请选择被减数的值范围)' },
];

// Opens the program in a tab that closes when the test t ends, and brings the window named
// form on screen, as the pupil does.
async function openAt(t, form, options) {
    const page = await open(browser, server.url, { t, ...options });
    if (form !== 'Form1') {
        await clickControl(page, 'Form1', form === 'Form2' ? 'Label2' : 'Label3');
        await windowOnScreen(page, form);
    }
    return page;
}

// The greeting line of the main window has begun to show its text.
const greetingStarted = (page) =>
    page.waitFor(() => document.querySelector('[data-form="Form1"] [data-control="Label5"]').textContent.trim() !== '');

describe('windows', () => {
    for (const w of windowsTable) {
        test(`${w.form} lies at its place with its client area, a dialog named "${w.caption}" with a close box, alone on screen`, async (t) => {
            const page = await openAt(t, w.form);
            const { frame, client, desktop } = await windowBoxes(page, w.form);
            assert.deepEqual([frame.left - desktop.left, frame.top - desktop.top], [w.left, w.top]);
            assert.deepEqual([client.width, client.height], [w.width, w.height]);
            assert.ok(client.left - frame.left <= 4 && client.top - frame.top <= 24, 'a thin frame and a small title bar');
            assert.deepEqual(await windowsOnShow(page), [w.form]);
            assert.equal(await page.heard('dialog'), 1, 'one dialog');
            assert.equal(await page.heard('dialog', w.caption), 1, `the dialog is named ${w.caption}`);
            assert.equal(await page.heard('button', '关闭', `[data-form="${w.form}"]`), 1, 'the close box is a button named 关闭');
            await t.test('the caption is drawn in the bundled face', { skip: noPlatformFonts }, async () => {
                assert.deepEqual(await page.fonts(`[data-form="${w.form}"] .caption`), ['Shulin Sans']);
            });
        });
    }

    test('the page is in Chinese, titled 数林小径, with the program\'s icon', async (t) => {
        const page = await open(browser, server.url, { t });
        const [lang, title, icon] = await page.evaluate(() =>
            [document.documentElement.lang, document.title, document.querySelector('link[rel="icon"]').href]);
        assert.equal(lang, 'zh-CN');
        assert.equal(title, '数林小径');
        assert.deepEqual(readFileSync(join(site, new URL(icon).pathname)), readFileSync(join(site, 'icons/shulin-32.png')));
    });
});

// Every control's place, and its size where AutoSize is off; a label sized to its text is one
// character high (internal leading not counted).  [left, top, width, height] or [left, top] with
// the font's height.
const places = {
    Form1: { Label1: [24, 32, 80], Label2: [72, 128, 96], Label3: [216, 192, 96], Label4: [56, 328, 16], Label5: [384, 360, 233, 19], Image1: [384, 8, 235, 349] },
    Form2: {
        Label1: [24, 8, 32], Label2: [81, 8, 32], Label3: [136, 8, 32], Label4: [184, 8, 32], Label5: [224, 8, 32],
        Label6: [264, 8, 32], Label7: [304, 8, 32], Label8: [344, 8, 32], Label9: [384, 8, 32], Label10: [448, 8, 32],
        Label11: [504, 8, 32], Label12: [560, 8, 32], Label13: [616, 8, 32], Label14: [24, 56, 32], Label15: [80, 56, 32],
        Label16: [136, 56, 32], Label17: [192, 56, 32], Label18: [256, 56, 32], Label19: [336, 56, 32],
        Label20: [40, 128, 609, 81], Label21: [40, 240, 145, 49], Label22: [200, 240, 137, 49], Label23: [360, 240, 137, 49],
        Label24: [520, 240, 129, 49], Label25: [456, 56, 193, 37], Button1: [392, 344, 113, 25],
    },
    Form3: {
        Label1: [24, 16, 32, 41], Label2: [72, 16, 32], Label3: [120, 16, 32], Label4: [168, 16, 32], Label5: [208, 16, 32],
        Label6: [264, 16, 32], Label7: [304, 16, 32], Label8: [352, 16, 32], Label9: [392, 16, 32], Label10: [456, 16, 32],
        Label11: [512, 16, 32], Label12: [568, 16, 32], Label13: [624, 16, 32], Label14: [16, 64, 32], Label15: [72, 64, 32],
        Label16: [128, 64, 32], Label17: [184, 64, 32], Label18: [240, 64, 32], Label19: [312, 64, 32],
        Label20: [24, 128, 625, 73], Label21: [24, 224, 137, 49], Label22: [176, 224, 153, 49], Label23: [352, 224, 145, 49],
        Label24: [512, 224, 137, 45], Label25: [400, 64, 257, 41], Button1: [368, 320, 129, 33],
    },
};

describe('controls', () => {
    for (const [form, controls] of Object.entries(places)) {
        test(`every control of ${form} lies at its place with its size`, async (t) => {
            const page = await openAt(t, form);
            const boxes = await page.evaluate((form, names) => {
                const frame = document.querySelector(`[data-form="${form}"]`);
                const c = frame.querySelector('.client').getBoundingClientRect();
                return names.map((name) => {
                    const r = frame.querySelector(`[data-control="${name}"]`).getBoundingClientRect();
                    return [r.left - c.left, r.top - c.top, r.width, r.height];
                });
            }, form, Object.keys(controls));
            const wrong = [];
            Object.entries(controls).forEach(([control, want], i) => {
                const [left, top, width, height] = boxes[i];
                const got = want.length === 4 ? [left, top, width, height] : [left, top, height];
                if (JSON.stringify(got) !== JSON.stringify(want) || !(width > 0))
                    wrong.push(`${control}: [${got}], not [${want}]${want.length === 4 ? '' : ' (left, top, height: sized to its text)'}`);
            });
            assert.deepEqual(wrong, [], 'controls off their place or size');
        });
    }

    test('a label sized to its text is as wide as the text, and a fixed one cuts its text at its edge', async (t) => {
        const page = await openAt(t, 'Form2');
        const [two, hundred] = [await controlBox(page, 'Form2', 'Label1'), await controlBox(page, 'Form2', 'Label19')];
        assert.ok(hundred.width > 3 * two.width, '">100" is wider than "2"');
        const cut = await page.evaluate(() => {
            const label = document.querySelector('[data-form="Form2"] [data-control="Label21"]');
            label.textContent = '1234567890';
            return [getComputedStyle(label).overflow, label.scrollWidth > label.clientWidth, label.getBoundingClientRect().width];
        });
        assert.deepEqual(cut, ['hidden', true, 145]);
    });
});

// The fonts: the bundled face of the layout face's kind (the tests' fonts have none of the
// layout faces), the character height, bold and italic.
const fonts = [
    ['Form1', 'Label1', 'Shulin Kai', 80, '700', 'italic'],
    ['Form1', 'Label2', 'Shulin Sans', 96, '700', 'normal'],
    ['Form1', 'Label4', 'Shulin Song', 16, '400', 'normal'],
    ['Form1', 'Label5', 'Shulin Kai', 19, '700', 'normal'],
    ['Form2', 'Label1', 'Shulin Sans', 32, '700', 'normal'],
    ['Form2', 'Label20', 'Shulin Sans', 80, '700', 'normal'],
    ['Form2', 'Label21', 'Shulin Sans', 48, '700', 'normal'],
    ['Form2', 'Label25', 'Shulin Sans', 32, '700', 'normal'],
    ['Form2', 'Button1', 'Shulin Sans', 19, '700', 'normal'],
    ['Form3', 'Button1', 'Shulin Sans', 19, '700', 'normal'],
];

describe('fonts', () => {
    for (const form of ['Form1', 'Form2', 'Form3']) {
        test(`the texts of ${form} are drawn in their faces, at their heights and styles`, async (t) => {
            const page = await openAt(t, form);
            if (form === 'Form1')
                await greetingStarted(page);
            const rows = fonts.filter((row) => row[0] === form);
            for (const [f, control, , pixels, weight, style] of rows) {
                const css = await page.evaluate((s) => {
                    const e = document.querySelector(s);
                    return [getComputedStyle(e).fontSize, getComputedStyle(e).fontWeight, getComputedStyle(e).fontStyle];
                }, `[data-form="${f}"] [data-control="${control}"]`);
                assert.deepEqual(css, [pixels + 'px', weight, style], control);
            }
            await t.test('in the bundled faces', { skip: noPlatformFonts }, async () => {
                for (const [f, control, family] of rows)
                    assert.deepEqual(await page.fonts(`[data-form="${f}"] [data-control="${control}"]`), [family], control);
            });
        });
    }

    test('every bundled face is loaded before a window is first drawn', async (t) => {
        const page = await open(browser, server.url, {
            t,
            preload: () => {
                new MutationObserver((changes, observer) => {
                    if (document.querySelector('.window:not([hidden])')) {
                        window.facesAtFirstShow = ['Shulin Kai', 'Shulin Song', 'Shulin Sans'].map((f) => document.fonts.check(`16px "${f}"`, '数'));
                        observer.disconnect();
                    }
                }).observe(document, { subtree: true, childList: true, attributes: true });
            },
        });
        assert.deepEqual(await page.evaluate(() => window.facesAtFirstShow), [true, true, true]);
    });
});

// How many pixels of a region show the colour over background with at least 70 % cover, as
// the edges and thin strokes of a text are drawn: each channel where the blend puts it, give or
// take 3.
function inked(shot, left, top, width, height, colour, background) {
    const rgb = (hex) => [0, 2, 4].map((i) => parseInt(hex.slice(i, i + 2), 16));
    const [c, b] = [rgb(colour), rgb(background)];
    const widest = [0, 1, 2].reduce((w, i) => (Math.abs(c[i] - b[i]) > Math.abs(c[w] - b[w]) ? i : w), 0);
    let n = 0;
    for (let y = top; y < top + height; ++y) {
        for (let x = left; x < left + width; ++x) {
            const p = shot.at(x, y);
            const cover = (p[widest] - b[widest]) / (c[widest] - b[widest]);
            if (cover >= 0.7 && cover <= 1.01 && [0, 1, 2].every((i) => Math.abs(p[i] - (b[i] + cover * (c[i] - b[i]))) <= 3))
                ++n;
        }
    }
    return n;
}

// Colours read from the screen: [client x, y, colour] at a pixel, or [region, colour, at least n
// pixels], or for a text of thin strokes [region, colour, at least n pixels, the background it is
// drawn over] (an engine may draw no stroke of it at full cover).
const colours = {
    Form1: {
        pixels: [[8, 8, MONEY_GREEN], [660, 390, MONEY_GREEN], [74, 130, FUCHSIA], [218, 194, FUCHSIA], [386, 362, MONEY_GREEN]],
        regions: [[[24, 32, 325, 80], BLUE, 200], [[72, 128, 96, 96], AQUA, 200], [[216, 192, 96, 96], AQUA, 200],
            [[56, 328, 264, 16], '000000', 20, MONEY_GREEN], [[384, 360, 233, 19], RED, 20]],
    },
    Form2: {
        pixels: [[4, 4, MONEY_GREEN], [41, 241, SKY_BLUE], [648, 288, SKY_BLUE], [520, 240, SKY_BLUE]],
        regions: [[[24, 8, 20, 32], TEAL, 20], [[456, 56, 193, 37], BLUE, 100], [[40, 128, 609, 81], RED, 200],
            [[40, 240, 145, 49], FUCHSIA, 50]],
    },
    Form3: {
        pixels: [[4, 4, MONEY_GREEN], [25, 225, SKY_BLUE], [648, 268, SKY_BLUE]],
        regions: [[[24, 16, 32, 41], TEAL, 20], [[400, 64, 257, 41], BLUE, 100], [[24, 128, 625, 73], RED, 200]],
    },
};

describe('colours', () => {
    for (const [form, { pixels, regions }] of Object.entries(colours)) {
        test(`${form} shows its colours on screen`, async (t) => {
            const page = await openAt(t, form);
            if (form === 'Form1')
                await greetingStarted(page);
            const { client } = await windowBoxes(page, form);
            const shot = await screen(page);
            for (const [x, y, want] of pixels)
                assert.equal(shot.hex(client.left + x, client.top + y), want, `pixel ${x},${y}`);
            for (const [[l, t, w, h], want, n, over] of regions) {
                const seen = over ? inked(shot, client.left + l, client.top + t, w, h, want, over) : shot.count(client.left + l, client.top + t, w, h, want);
                assert.ok(seen >= n, `#${want} in ${[l, t, w, h]}${over ? ' over #' + over : ''}: ${seen} pixels`);
            }
            if (form !== 'Form1') {
                // The question box's background is the system's tooltip colour, as the browser gives it.
                const info = await page.evaluate(() => {
                    const probe = document.createElement('div');
                    probe.style.color = 'InfoBackground';
                    document.body.append(probe);
                    const rgb = getComputedStyle(probe).color.match(/\d+/g).slice(0, 3);
                    probe.remove();
                    return rgb.map((v) => Number(v).toString(16).padStart(2, '0')).join('');
                });
                const [l, t] = places[form].Label20;
                assert.equal(shot.hex(client.left + l + 600, client.top + t + 2), info, 'the question box in InfoBackground');
            }
        });
    }
});

describe('pictures', () => {
    // The photograph is sent as lossy WebP within this bound of its bitmap, over every channel
    // of every pixel (pack.js makes and checks it); the drill pictures are the bitmaps' pixels.
    const PHOTO_BOUND = { psnr: 36, mean: 3 };
    // The window, its pictures' corner, and each picture with its file.
    const table = [
        ['Form1', [384, 8], [['Image1', 'photo']]],
        ['Form2', [128, 296], [['Image1', 'wrong-a'], ['Image2', 'right-a']]],
        ['Form3', [112, 280], [['Image1', 'wrong-b'], ['Image2', 'right-b']]],
    ];
    for (const [form, [left, top], shown] of table) {
        test(`the pictures of ${form} are the files' pixels at their natural size (the photograph within its bound), the right one above the wrong one`, async (t) => {
            const page = await openAt(t, form);
            const { client } = await windowBoxes(page, form);
            for (const [image, file] of shown) {
                if (form !== 'Form1') {
                    const { right } = await problemOf(page, form);
                    const slot = image === 'Image1' ? (right % 4) + 1 : right;
                    await clickControl(page, form, 'Label' + (20 + slot));
                    await shownElement(page, `[data-form="${form}"] [data-control="${image}"]`);
                }
                const bmp = decodeBmp(readFileSync(join(import.meta.dirname, '../../../assets/pictures', file + '.bmp')));
                const box = await controlBox(page, form, image);
                assert.deepEqual([box.left, box.top, box.width, box.height], [left, top, bmp.width, bmp.height], image);
                const shot = await screen(page);
                let differ = 0, sum = 0, squares = 0;
                for (let y = 0; y < bmp.height; ++y) {
                    for (let x = 0; x < bmp.width; ++x) {
                        const seen = shot.hex(client.left + left + x, client.top + top + y), kept = bmp.hex(x, y);
                        if (seen !== kept)
                            ++differ;
                        for (let c = 0; c < 6; c += 2) {
                            const d = parseInt(seen.slice(c, c + 2), 16) - parseInt(kept.slice(c, c + 2), 16);
                            sum += Math.abs(d);
                            squares += d * d;
                        }
                    }
                }
                if (file === 'photo') {
                    const n = bmp.width * bmp.height * 3;
                    const psnr = 10 * Math.log10(255 * 255 * n / Math.max(squares, 1)), mean = sum / n;
                    assert.ok(psnr >= PHOTO_BOUND.psnr && mean <= PHOTO_BOUND.mean,
                        `the photograph on screen against photo.bmp: ${psnr.toFixed(2)} dB, mean error ${mean.toFixed(2)}`);
                } else {
                    assert.equal(differ, 0, `pixels of ${file}.bmp that differ on screen`);
                }
            }
            if (form !== 'Form1')
                assert.deepEqual(await visiblePictures(page, form), ['Image1', 'Image2']);
        });
    }
});

describe('pointers and names', () => {
    // The controls with the hand pointer; every other one has the arrow.  Over the subtraction
    // window the hand shows everywhere.
    const options = Array.from({ length: 19 }, (_, i) => 'Label' + (i + 1));
    const hands = {
        Form1: ['Label2', 'Label3', 'Label4'],
        Form2: [...options, 'Label21', 'Label22', 'Label23', 'Label24', 'Button1'],
        Form3: 'all',
    };
    test('the hand pointer shows over the controls that ask for it, and over the whole subtraction window', async (t) => {
        const page = await open(browser, server.url, { t });
        for (const [form, hand] of Object.entries(hands)) {
            const cursors = await page.evaluate((form) => {
                const frame = document.querySelector(`[data-form="${form}"]`);
                return {
                    client: getComputedStyle(frame.querySelector('.client')).cursor,
                    controls: Object.fromEntries([...frame.querySelectorAll('[data-control]')].map((c) => [c.dataset.control, getComputedStyle(c).cursor])),
                };
            }, form);
            assert.equal(cursors.client, hand === 'all' ? 'pointer' : 'default', form);
            for (const [control, cursor] of Object.entries(cursors.controls))
                assert.equal(cursor, hand === 'all' || hand.includes(control) ? 'pointer' : 'default', `${form} ${control}`);
        }
    });

    test('screen readers hear the names the desktop gives', async (t) => {
        // [role, name]: 'text' is a text read as it stands.
        const names = {
            Form1: [['dialog', '数林小径'], ['button', '关闭'], ['image', '照片'], ['text', '数林小径'], ['button', '加法练习'],
                ['button', '减法练习'], ['button', '小禾工作室出品，2026年12月发布']],
            Form2: [['dialog', '加法(请选择和的值范围)'], ['button', '2'], ['button', '>100'], ['text', '范围是10'], ['button', '下一题'],
                ['image', '答错了']],
        };
        const page = await open(browser, server.url, { t });
        const unheard = async (form) => {
            const missing = [];
            for (const [role, name] of names[form])
                if (await page.heard(role, name) < 1)
                    missing.push(`${role} ${name}`);
            return missing;
        };
        assert.deepEqual(await unheard('Form1'), []);
        await clickControl(page, 'Form1', 'Label2');
        await windowOnScreen(page, 'Form2');
        const { right } = await problemOf(page, 'Form2');
        await clickControl(page, 'Form2', 'Label' + (20 + (right % 4) + 1));
        await shownElement(page, '[data-form="Form2"] [data-control="Image1"]');
        assert.deepEqual(await unheard('Form2'), []);
    });
});

describe('input', () => {
    test('clicks reach the handlers: a range option, a pick; the question box does nothing', async (t) => {
        const page = await openAt(t, 'Form2');
        await clickControl(page, 'Form2', 'Label18');
        assert.deepEqual(await texts(page, 'Form2', ['Label25']), ['范围是100']);
        const before = await problemOf(page, 'Form2');
        await clickControl(page, 'Form2', 'Label20');
        await clickControl(page, 'Form2', 'Label' + (20 + before.right));
        assert.deepEqual(await visiblePictures(page, 'Form2'), ['Image2']);
        assert.deepEqual(await problemOf(page, 'Form2'), before);
    });

    for (const key of ['Space', 'Enter']) {
        test(`the next-problem button has the keyboard focus when its window shows, and ${key} presses it`, async (t) => {
            const page = await openAt(t, 'Form3');
            const focused = () => page.evaluate(() => document.activeElement.dataset.control);
            assert.equal(await focused(), 'Button1');
            const { right } = await problemOf(page, 'Form3');
            await clickControl(page, 'Form3', 'Label' + (20 + right));
            assert.equal(await focused(), 'Button1', 'a pick leaves the focus');
            assert.deepEqual(await visiblePictures(page, 'Form3'), ['Image2']);
            await page.press(key);
            await page.waitFor(() => document.querySelector('[data-form="Form3"] [data-control="Image2"]').hidden);
            assert.deepEqual(await visiblePictures(page, 'Form3'), []);
        });
    }

    test('the ticker starts empty, then steps every 400 ms, also while its window is hidden', async (t) => {
        const page = await open(browser, server.url, {
            t,
            preload: () => {
                window.tickerTexts = [];
                new MutationObserver(() => {
                    const label = document.querySelector('[data-form="Form1"] [data-control="Label5"]');
                    if (label && label.textContent !== window.tickerTexts.at(-1)?.text)
                        window.tickerTexts.push({ text: label.textContent, at: performance.now() });
                }).observe(document, { subtree: true, childList: true, characterData: true });
            },
        });
        await clickControl(page, 'Form1', 'Label3');
        await windowOnScreen(page, 'Form3');
        const hiddenFrom = await page.evaluate(() => performance.now());
        await sleep(1300);
        const seen = await page.evaluate(() => window.tickerTexts);
        assert.equal(seen[0].text, '', 'empty before the first tick');
        assert.equal(seen[1].text, '         以此', 'nine spaces, then 以此');
        const hidden = seen.filter((s) => s.at > hiddenFrom);
        assert.ok(hidden.length >= 2, `${hidden.length} steps while the main window was hidden`);
        const gaps = seen.slice(2).map((s, i) => s.at - seen[i + 1].at);
        assert.ok(gaps.every((g) => g > 300 && g < 800), `steps ${gaps.map(Math.round)} ms apart`);
    });

    test('the credit line opens the home page in a new tab with no way back, and the window stays', async (t) => {
        const page = await open(browser, server.url, {
            t,
            // What the page got back for the new tab: nothing, where the tab has no way back.
            preload: () => {
                const open = window.open;
                window.open = (...args) => {
                    const tab = open.apply(window, args);
                    window.openedTab = tab === null ? 'none' : 'a window';
                    return tab;
                };
            },
        });
        const opened = browser.waitForTab((url) => url === 'https://xiaohe-studio.example/');
        await clickControl(page, 'Form1', 'Label4');
        const tab = await opened;
        t.after(() => tab.close());
        assert.equal(await page.evaluate(() => window.openedTab), 'none', 'noopener');
        assert.deepEqual(await windowsOnShow(page), ['Form1']);
    });
});

describe('ending', () => {
    // A page of nothing, with no icon to ask for.
    const somePage = 'data:text/html,<link rel="icon" href="data:,">';

    for (const w of windowsTable) {
        test(`the close box of ${w.form} ends the program: no window, the launcher, which starts it afresh`, async (t) => {
            // A tab with a page before the program's, which the browser keeps open at the end.
            const page = await browser.open(somePage);
            t.after(() => page.close());
            await page.goto(server.url);
            await windowOnScreen(page, 'Form1');
            await fitAtScaleOne(page);
            if (w.form !== 'Form1') {
                await clickControl(page, 'Form1', w.form === 'Form2' ? 'Label2' : 'Label3');
                await windowOnScreen(page, w.form);
            }
            await page.clickElement(`[data-form="${w.form}"] .close`);
            await shownElement(page, '#ended');
            assert.equal(await page.evaluate(() => document.querySelectorAll('.window').length), 0, 'every window destroyed');
            assert.equal(await page.heard('button'), 1, 'one button');
            assert.equal(await page.heard('button', '数林小径'), 1, 'the launcher, named 数林小径');
            // The icon, loaded once the launcher shows.
            await page.waitFor(() => {
                const img = document.querySelector('#launcher img');
                return img.complete && img.naturalWidth === 192;
            });
            await page.clickElement('#launcher');
            await windowOnScreen(page, 'Form1');
            assert.deepEqual(await page.problems(), []);
        });
    }

    test('a tab that a page opened closes at the end', async (t) => {
        const opener = await browser.open(somePage);
        t.after(() => opener.close());
        const opened = browser.waitForTab((url) => url === server.url);
        await opener.evaluate((url) => { window.open(url); }, server.url);
        const page = await opened;
        t.after(() => page.close());
        await windowOnScreen(page, 'Form1');
        await fitAtScaleOne(page);
        await page.clickElement('[data-form="Form1"] .close');
        await page.closed();
    });
});

describe('start-up', () => {
    test('a normal run says nothing on the console and every request succeeds', async (t) => {
        const page = await openAt(t, 'Form2');
        const { right } = await problemOf(page, 'Form2');
        await clickControl(page, 'Form2', 'Label' + (20 + right));
        await page.press('Enter');
        await sleep(500);
        assert.deepEqual(await page.problems(), []);
    });

    // The program is compiled while its bytes arrive only where the server says that they are
    // WebAssembly and the browser can; elsewhere once they have all arrived.
    const slowerCompiles = [
        ['a server that sends shulin.wasm as application/octet-stream', { untyped: ['.wasm'] }],
        ['a browser without WebAssembly.compileStreaming', { preload: () => { delete WebAssembly.compileStreaming; } }],
    ];
    for (const [name, how] of slowerCompiles) {
        test(`the program starts all the same with ${name}`, async (t) => {
            const serving = how.untyped ? await serve({ untyped: how.untyped }) : server;
            if (serving !== server)
                t.after(() => serving.close());
            const page = await open(browser, serving.url, { t, preload: how.preload, wait: false });
            await windowOnScreen(page, 'Form1');
            await fitAtScaleOne(page);
            await clickControl(page, 'Form1', 'Label2');
            await windowOnScreen(page, 'Form2');
            assert.deepEqual(await page.problems(), []);
        });
    }

    const failures = [
        ['a picture that cannot be loaded', { missing: ['/pictures/photo.webp'] }, /^数林小径无法启动：.*Form1.*photo/],
        ['a program that cannot be loaded', { missing: ['/shulin.wasm'] }, /^数林小径无法启动：.*shulin\.wasm/],
        ['a browser without WebAssembly', { preload: () => { delete window.WebAssembly; } },
            /^数林小径无法启动：这个浏览器不支持 WebAssembly$/],
    ];
    for (const [name, how, line] of failures) {
        test(`${name} ends start-up with one line on the page and no window`, async (t) => {
            const failing = how.missing ? await serve({ missing: how.missing }) : server;
            if (failing !== server)
                t.after(() => failing.close());
            const page = await open(browser, failing.url, { t, preload: how.preload, wait: false });
            await shownElement(page, '#failure');
            assert.match(await page.evaluate(() => document.getElementById('failure').textContent), line);
            assert.equal(await page.evaluate(() => document.querySelectorAll('.window').length), 0);
        });
    }
});

test('an error that escapes a handler goes to the console, and the loop goes on', async (t) => {
    const faulty = await serve({ root: process.env.SHULIN_FAULT_SITE });
    t.after(() => faulty.close());
    const page = await open(browser, faulty.url, { t, wait: false });
    await windowOnScreen(page, 'Fault');
    await fitAtScaleOne(page);
    await clickControl(page, 'Fault', 'Throws');
    await clickControl(page, 'Fault', 'Counts');
    await clickControl(page, 'Fault', 'Throws');
    await clickControl(page, 'Fault', 'Counts');
    assert.deepEqual(await texts(page, 'Fault', ['Counts']), ['2']);
    const errors = (await page.problems()).filter((p) => p.includes('the handler failed'));
    assert.deepEqual(errors, Array(2).fill('console: 数林小径: an error escaped an event handler: the handler failed'));
});
