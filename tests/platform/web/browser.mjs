// What the browser version's tests share about the program's page, in whichever engine
// driver.mjs drives: the site served on 127.0.0.1, one browser for a test file, the program's
// page opened in it, its windows and controls found and clicked, and the pixels of a screenshot
// or of a picture file.
import { after, before } from 'node:test';
import { decodeBmp, decodePng, launch, minWidth, serve, sleep } from './driver.mjs';

export { decodeBmp, decodePng, launch, serve, sleep };

// The site that the build made (build-web/site), as CTest passes it.
export const site = process.env.SHULIN_SITE;
if (!site)
    throw new Error('SHULIN_SITE names no site: run through CTest, or set it to build-web/site');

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

// Opens the program's page in a new tab of browser (a driver's page) and waits for the main
// window, with the viewport just holding the desktop's windows.  With the test context t the
// tab is closed when the test ends, however it ends.  preload runs before the page's own
// script; with wait false nothing is awaited past the load.  Other options are the driver's
// open()'s (width, height, ratio, touch).
export async function open(browser, url, { t, preload, wait = true, ...viewport } = {}) {
    const page = await browser.open(url, { preload, ...viewport });
    t?.after(() => page.close());
    if (wait) {
        await windowOnScreen(page, 'Form1');
        await fitAtScaleOne(page);
    }
    return page;
}

// Makes the viewport just hold the desktop's windows (fit.js), so that a desktop pixel is a
// page pixel: as high as the windows, and as wide as them or as the engine's narrowest.
export async function fitAtScaleOne(page) {
    const extent = await page.evaluate(() => ShulinFit.extent);
    await page.setViewport({ width: Math.max(extent.width, minWidth), height: extent.height });
    await page.waitFor(() => ShulinFit.scale === 1);
}

// Waits until the window named form is on screen.
export function windowOnScreen(page, form) {
    return page.waitFor((f) => !!document.querySelector(`[data-form="${f}"]:not([hidden])`), { timeout: 10000 }, form);
}

// Waits until an element matching selector is there and not hidden.
export function shownElement(page, selector, { timeout = 10000 } = {}) {
    return page.waitFor((s) => !!document.querySelector(`${s}:not([hidden])`), { timeout }, selector);
}

// The names of the windows on show, in the page's order.
export function windowsOnShow(page) {
    return page.evaluate(() => [...document.querySelectorAll('.window:not([hidden])')].map((f) => f.dataset.form));
}

// The outer box of the window named form and of its client area, in page pixels, and the
// desktop's origin in page pixels.
export function windowBoxes(page, form) {
    return page.evaluate((form) => {
        const frame = document.querySelector(`[data-form="${form}"]`);
        const box = (e) => { const r = e.getBoundingClientRect(); return { left: r.left, top: r.top, width: r.width, height: r.height }; };
        return { frame: box(frame), client: box(frame.querySelector('.client')), desktop: box(document.getElementById('desktop')) };
    }, form);
}

// The box of a control of a window, relative to the window's client area.
export function controlBox(page, form, control) {
    return page.evaluate((form, control) => {
        const frame = document.querySelector(`[data-form="${form}"]`);
        const c = frame.querySelector('.client').getBoundingClientRect();
        const r = frame.querySelector(`[data-control="${control}"]`).getBoundingClientRect();
        return { left: r.left - c.left, top: r.top - c.top, width: r.width, height: r.height };
    }, form, control);
}

// The middle of a control of a window, in page pixels.
async function middleOf(page, form, control) {
    const client = (await windowBoxes(page, form)).client;
    const box = await controlBox(page, form, control);
    return { x: client.left + box.left + box.width / 2, y: client.top + box.top + box.height / 2 };
}

// Clicks the middle of a control of a window, as the mouse does.
export async function clickControl(page, form, control) {
    const { x, y } = await middleOf(page, form, control);
    await page.click(x, y);
}

// Taps the middle of a control of a window with one finger (where the engine can).
export async function tapControl(page, form, control) {
    const { x, y } = await middleOf(page, form, control);
    await page.tap(x, y);
}

// The texts of controls of a window.
export function texts(page, form, controls) {
    return page.evaluate((form, controls) => {
        const frame = document.querySelector(`[data-form="${form}"]`);
        return controls.map((c) => frame.querySelector(`[data-control="${c}"]`).textContent);
    }, form, controls);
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
    return page.evaluate((form) => {
        const frame = document.querySelector(`[data-form="${form}"]`);
        return ['Image1', 'Image2'].filter((c) => !frame.querySelector(`[data-control="${c}"]`).hidden);
    }, form);
}

// A screenshot of the whole viewport, as pixels.
export function screen(page) {
    return page.pixels();
}
