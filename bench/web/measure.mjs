// The browser version's bench rows, measured in headless Chromium beside bare.html, the floor:
// start-up, the cost of a click until the next frame, the processor time of a page that waits,
// memory and sizes.  Prints Markdown rows for the table of bench/run.
//
//   node bench/web/measure.mjs SITE_DIR SHULIN_HTML
//
// BENCH_RUNS start-up runs of each page, alternating (default 7); BENCH_IDLE seconds of each idle
// watch (default 30); BENCH_CLICKS clicks of each kind (default 60).
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { mkdtempSync, rmSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

const require = createRequire(new URL('../../tests/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

const [site, oneFile] = process.argv.slice(2);
if (!site || !oneFile) {
    console.error('usage: node bench/web/measure.mjs SITE_DIR SHULIN_HTML');
    process.exit(2);
}
const runs = Number(process.env.BENCH_RUNS || 7);
const idleSeconds = Number(process.env.BENCH_IDLE || 30);
const clicks = Number(process.env.BENCH_CLICKS || 60);
const VIEWPORT = { width: 1366, height: 768 };
const log = (message) => console.error('bench: ' + message);

// The site at /, the floor at /bench/, and the snapshot (below) at /snapshot.html.
let snapshot = '';
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.webp': 'image/webp', '.woff2': 'font/woff2', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const benchDir = new URL('.', import.meta.url).pathname;
const http = createServer((request, response) => {
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    if (path === '/snapshot.html') {
        response.writeHead(200, { 'Content-Type': types['.html'] }).end(snapshot);
        return;
    }
    const root = path.startsWith('/bench/') ? benchDir : site;
    if (path.startsWith('/bench/'))
        path = path.slice('/bench'.length);
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    try {
        const body = readFileSync(file);
        response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' }).end(body);
    } catch {
        response.writeHead(404).end();
    }
});
await new Promise((resolve) => http.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${http.address().port}`;
const pages = {
    program: { url: origin + '/', window: '[data-form="Form1"]:not([hidden])' },
    oneFile: { url: pathToFileURL(oneFile).href, window: '[data-form="Form1"]:not([hidden])' },
    bare: { url: origin + '/bench/bare.html', window: '.window' },
    snapshot: { url: origin + '/snapshot.html', window: '[data-form="Form1"]:not([hidden])' },
    tick: { url: origin + '/bench/bare.html?tick', window: '.window' },
    text: { url: origin + '/bench/bare.html?text', window: '.window' },
};

const profile = mkdtempSync(join(tmpdir(), 'shulin-bench-'));
const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    // Chromium's own work that has nothing to do with the page is left out: above all the
    // address bar's popup, a page of Chromium's own that each new context would load in a
    // renderer of its own, and which took as much of the processor as the page measured did.
    args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-background-networking',
        '--disable-component-update', '--disable-sync', '--no-first-run',
        '--disable-features=Translate,WebUIOmniboxPopup,WebUIOmniboxAimPopup,PreloadTopChromeWebUI'],
});

// Before any script of a page: the wasm memory that the program gets, and the clicks' costs.
function instrument() {
    for (const name of ['instantiate', 'instantiateStreaming']) {
        const original = WebAssembly[name];
        WebAssembly[name] = async (...args) => {
            const result = await original.apply(WebAssembly, args);
            const exports = (result.instance || result).exports;
            window.benchMemory = Object.values(exports).find((e) => e instanceof WebAssembly.Memory);
            return result;
        };
    }
    // Per click: the handlers (capture at the window to the end of the bubbling), and the time
    // from the input to the next frame (a task queued from that frame's animation callbacks).
    window.benchClicks = [];
    let start = 0;
    addEventListener('click', (e) => { start = performance.now(); e.benchInput = e.timeStamp; }, true);
    addEventListener('click', (e) => {
        const handled = performance.now() - start, input = e.timeStamp;
        requestAnimationFrame(() => {
            const channel = new MessageChannel();
            channel.port1.onmessage = () => window.benchClicks.push({ handled, frame: performance.now() - input });
            channel.port2.postMessage(0);
        });
    });
    // The browser's Event Timing: clicks whose handling to the next paint took 16 ms or more.
    window.benchSlow = [];
    new PerformanceObserver((list) => window.benchSlow.push(...list.getEntries().filter((e) => e.name === 'click').map((e) => e.duration)))
        .observe({ type: 'event', durationThreshold: 16, buffered: true });
}

async function openFresh(which) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.bringToFront();
    await page.setViewport(VIEWPORT);
    await page.evaluateOnNewDocument(instrument);
    await page.goto(pages[which].url);
    await page.waitForSelector(pages[which].window);
    page.context_ = context;
    return page;
}

// Start-up, cold: a new context each run (no cache, no service worker), the time from the
// navigation to the first contentful paint, which on these pages is the window painted with
// its texts: nothing else on them has text or a picture, and the program's page draws no window
// before its faces and pictures are loaded.
async function startup(which) {
    const page = await openFresh(which);
    const painted = await page.evaluate(() => new Promise((resolve) => {
        new PerformanceObserver((list) => {
            const fcp = list.getEntriesByName('first-contentful-paint')[0];
            if (fcp)
                resolve(fcp.startTime);
        }).observe({ type: 'paint', buffered: true });
        setTimeout(() => resolve(NaN), 10000);
    }));
    await page.context_.close();
    if (Number.isNaN(painted))
        log(`no first paint reported for ${which}; the run is left out`);
    return painted;
}

const median = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const quantile = (values, q) => {
    const v = [...values].sort((a, b) => a - b);
    return v[Math.min(v.length - 1, Math.ceil(q * v.length) - 1)];
};

// What the browser's own cost of the main window's content is: the program's page as it stands
// once started, with its faces, pictures and every window, but without a script, so without the
// program.  The second floor of start-up.
{
    const page = await openFresh('program');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    snapshot = await page.evaluate(() => {
        const copy = document.documentElement.cloneNode(true);
        copy.querySelectorAll('script').forEach((script) => script.remove());
        return '<!DOCTYPE html>\n' + copy.outerHTML;
    });
    await page.context_.close();
}

log(`browser start-up, ${runs} runs each, alternating`);
const kinds = ['bare', 'snapshot', 'program', 'oneFile'];
const started = Object.fromEntries(kinds.map((which) => [which, []]));
for (const which of kinds)
    await startup(which); // the disk's and the browser's own first-run costs
for (let i = 0; i < runs; ++i)
    for (const which of kinds)
        started[which].push(await startup(which));
for (const which of Object.keys(started))
    started[which] = started[which].filter((ms) => !Number.isNaN(ms));

log('browser memory');
async function memory(which) {
    const page = await openFresh(which);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    const cdp = await page.createCDPSession();
    await cdp.send('HeapProfiler.collectGarbage');
    const { usedSize } = await cdp.send('Runtime.getHeapUsage');
    const wasm = await page.evaluate(() => (window.benchMemory ? window.benchMemory.buffer.byteLength : 0));
    await page.context_.close();
    return { heap: usedSize, wasm };
}
const programMemory = await memory('program'), bareMemory = await memory('bare');

log(`browser clicks, ${clicks} of each kind`);
async function clickAll(page, selector, n) {
    await page.evaluate(() => { window.benchClicks = []; window.benchSlow = []; });
    const box = await page.$eval(selector, (e) => { const r = e.getBoundingClientRect(); return { x: r.left + r.width / 2, y: r.top + r.height / 2 }; });
    for (let i = 0; i < n; ++i) {
        await page.mouse.click(box.x, box.y);
        await new Promise((resolve) => setTimeout(resolve, 40));
    }
    await page.waitForFunction((count) => window.benchClicks.length >= count, {}, n);
    return page.evaluate(() => ({ clicks: window.benchClicks, slow: window.benchSlow }));
}
const control = (form, name) => `[data-form="${form}"] [data-control="${name}"]`;
const clickPage = await openFresh('program');
await clickAll(clickPage, control('Form1', 'Label2'), 1);
await clickPage.waitForSelector('[data-form="Form2"]:not([hidden])');
await clickAll(clickPage, control('Form2', 'Label9'), 1); // range 10
const range10 = await clickAll(clickPage, control('Form2', 'Button1'), clicks);
await clickAll(clickPage, control('Form2', 'Label19'), 1); // ">100"
const range100000 = await clickAll(clickPage, control('Form2', 'Button1'), clicks);
await clickPage.context_.close();
const barePage = await openFresh('bare');
const bareClicks = await clickAll(barePage, '.client', clicks);
await barePage.context_.close();

log(`browser idle, ${idleSeconds} s of each`);
// The renderer's main-thread time while the page waits, as a percentage of one core.
async function idle(which) {
    const page = await openFresh(which);
    await new Promise((resolve) => setTimeout(resolve, 2000));
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const before = await busy();
    await new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000));
    const after = await busy();
    await page.context_.close();
    return ((after - before) / idleSeconds) * 100;
}
const idleProgram = await idle('program'), idleBare = await idle('bare'), idleTick = await idle('tick'), idleText = await idle('text');

await browser.close();
rmSync(profile, { recursive: true, force: true });
http.close();

// Sizes: each file as a server sends it with gzip, compressed where that is smaller.
function transferred(dir) {
    let total = 0;
    for (const entry of readdirSync(dir, { withFileTypes: true })) {
        const file = join(dir, entry.name);
        if (entry.isDirectory())
            total += transferred(file);
        else {
            const bytes = readFileSync(file);
            total += Math.min(bytes.length, gzipSync(bytes, { level: 9 }).length);
        }
    }
    return total;
}
const gz = (file) => gzipSync(readFileSync(join(site, file)), { level: 9 }).length;
const KiB = 1024;

const f1 = (v) => v.toFixed(1), f2 = (v) => v.toFixed(2), f3 = (v) => v.toFixed(3);
const holds = (ok) => (ok ? 'yes' : '**no**');
const rows = [];
const row = (...cells) => rows.push('| ' + cells.join(' | ') + ' |');
const [b, s, p, o] = [median(started.bare), median(started.snapshot), median(started.program), median(started.oneFile)];
row(`browser: start-up to the painted main window, cold cache, ms (median of ${runs})`, f1(p), f1(b), f2(p / b), '≤ 1.25', holds(p <= 1.25 * b));
row(`browser: start-up of the started page's snapshot, without its scripts (the window's faces, pictures and text alone), ms (median of ${runs})`,
    f1(s), f1(b), f2(s / b), '—', '—');
row(`browser: start-up of shulin.html from file://, ms (median of ${runs})`, f1(o), f1(b), f2(o / b), '—', '—');
row('browser: the site as transferred with gzip, KiB (wasm; index.html with the page\'s style and scripts)',
    `${f1(transferred(site) / KiB)} (${f1(gz('shulin.wasm') / KiB)}; ${f1(gz('index.html') / KiB)})`, '—', '—', '≤ 220', holds(transferred(site) <= 220 * KiB));
row('browser: shulin.html, KiB', f1(statSync(oneFile).size / KiB), '—', '—', '≤ 400', holds(statSync(oneFile).size <= 400 * KiB));
const bareFrame = median(bareClicks.clicks.map((c) => c.frame));
for (const [name, r] of [['new problem, range 10', range10], ['new problem, range >100', range100000]]) {
    const frame = r.clicks.map((c) => c.frame), handled = r.clicks.map((c) => c.handled);
    row(`browser: click, ${name}: input to the next frame, ms (median; 99th percentile); handlers alone; Event Timing's clicks ≥ 16 ms`,
        `${f1(median(frame))}; ${f1(quantile(frame, 0.99))}; ${f2(median(handled))}; ${r.slow.length} of ${clicks}`,
        `${f1(bareFrame)}; ${f1(quantile(bareClicks.clicks.map((c) => c.frame), 0.99))}; —; ${bareClicks.slow.length} of ${clicks}`,
        f2(median(frame) / bareFrame), '≤ 16', holds(quantile(frame, 0.99) <= 16));
}
row(`browser: main thread while the main window waits, ticker running (${idleSeconds} s), % of one core (floor: bare; with an empty 400 ms timer; with a line of text changed every 400 ms)`,
    f3(idleProgram), `${f3(idleBare)}; ${f3(idleTick)}; ${f3(idleText)}`, idleText > 0 ? f2(idleProgram / idleText) : '—', '≤ 0.1', holds(idleProgram <= 0.1));
row('browser: JavaScript heap after start-up, KiB; wasm memory, KiB', `${f1(programMemory.heap / KiB)}; ${f1(programMemory.wasm / KiB)}`,
    `${f1(bareMemory.heap / KiB)}; —`, '—', '—', '—');
console.log(rows.join('\n'));
