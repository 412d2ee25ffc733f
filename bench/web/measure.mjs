// The browser version's bench rows, measured beside bare.html, the floor, in each engine of
// engines.mjs (Chromium, Firefox ESR, WebKitGTK): start-up, the cost of a click until the next
// frame, the processor time of a page that waits, memory, and the site's sizes.  Prints
// Markdown rows for the table of bench/run; a figure that an engine cannot give is said in its
// cell, with the reason.
//
//   node bench/web/measure.mjs SITE_DIR SHULIN_HTML
//
// BENCH_RUNS start-up runs of each page, alternating (default 7); BENCH_IDLE seconds of each idle
// watch (default 30); BENCH_CLICKS clicks of each kind (default 60); BENCH_ENGINES the engines,
// comma-separated (default chromium,firefox,webkit).
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { ENGINES, missing, startEngine } from './engines.mjs';

const [site, oneFile] = process.argv.slice(2);
if (!site || !oneFile) {
    console.error('usage: node bench/web/measure.mjs SITE_DIR SHULIN_HTML');
    process.exit(2);
}
const runs = Number(process.env.BENCH_RUNS || 7);
const idleSeconds = Number(process.env.BENCH_IDLE || 30);
const clicks = Number(process.env.BENCH_CLICKS || 60);
const engines = (process.env.BENCH_ENGINES || ENGINES.join(',')).split(',').filter(Boolean);
for (const name of engines) {
    if (!ENGINES.includes(name)) {
        console.error(`bench: no engine ${name}; the engines are ${ENGINES.join(', ')}`);
        process.exit(2);
    }
}
const VIEWPORT = { width: 1366, height: 768 };
const log = (message) => console.error('bench: ' + message);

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
    // The browser's Event Timing, where it has it: clicks whose handling to the next paint took
    // 16 ms or more.
    window.benchSlow = [];
    if (PerformanceObserver.supportedEntryTypes.includes('event'))
        new PerformanceObserver((list) => window.benchSlow.push(...list.getEntries().filter((e) => e.name === 'click').map((e) => e.duration)))
            .observe({ type: 'event', durationThreshold: 16, buffered: true });
}

// The site at /, the floor at /bench/, and the snapshot (below) at /snapshot.html.  For an
// engine that runs no script before the page's own, the server puts instrument() at the top of
// each page it sends while `injecting` is set.
let snapshot = '';
let injecting = false;
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.webp': 'image/webp', '.woff2': 'font/woff2', '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const benchDir = new URL('.', import.meta.url).pathname;
const http = createServer((request, response) => {
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    let body = null, type = types['.html'];
    if (path === '/snapshot.html') {
        body = snapshot;
    } else {
        // The bare page's fit.css and fit.js are the page's own, which the site has inside its
        // index.html only.
        const fit = path === '/fit.css' || path === '/fit.js';
        const root = path.startsWith('/bench/') ? benchDir : fit ? join(benchDir, '../../platform/web') : site;
        if (path.startsWith('/bench/'))
            path = path.slice('/bench'.length);
        const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
        type = types[extname(file)] || 'application/octet-stream';
        try { body = readFileSync(file); } catch { body = null; }
    }
    if (body === null) {
        response.writeHead(404).end();
        return;
    }
    if (injecting && type === types['.html'])
        body = String(body).replace(/<head[^>]*>/i, (head) => `${head}<script>(${instrument})();</script>`);
    response.writeHead(200, { 'Content-Type': type }).end(body);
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

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const median = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const quantile = (values, q) => {
    const v = [...values].sort((a, b) => a - b);
    return v[Math.min(v.length - 1, Math.ceil(q * v.length) - 1)];
};
const f1 = (v) => v.toFixed(1), f2 = (v) => v.toFixed(2), f3 = (v) => v.toFixed(3);
const holds = (ok) => (ok ? 'yes' : '**no**');
const KiB = 1024;
const rows = [];
const row = (...cells) => rows.push('| ' + cells.join(' | ') + ' |');

// Waits in the page for selector to match, for 10 s at most.
async function waitFor(tab, selector) {
    const found = await tab.evaluate((s) => new Promise((resolve) => {
        const until = performance.now() + 10000;
        const look = () => (document.querySelector(s) ? resolve(true)
            : performance.now() > until ? resolve(false) : setTimeout(look, 10));
        look();
    }), selector);
    if (!found)
        throw new Error(`${selector} did not show within 10 s`);
}

// The rows of one engine.
async function measure(engine) {
    const name = engine.label;
    // A page in a fresh context (no cache, no service worker), its window shown; instrumented
    // pages count clicks and find the wasm memory.
    async function openFresh(which, { instrumented = true } = {}) {
        injecting = instrumented && !engine.preloads;
        try {
            const tab = await engine.open(pages[which].url,
                { viewport: VIEWPORT, preload: instrumented && engine.preloads ? instrument : undefined });
            try {
                await waitFor(tab, pages[which].window);
            } catch (error) {
                await tab.close();
                throw error;
            }
            return tab;
        } finally {
            injecting = false;
        }
    }

    // Start-up, cold: a fresh context each run, the time from the navigation to the first
    // contentful paint, which on these pages is the window painted with its texts: nothing else
    // on them has text or a picture, and the program's page draws no window before its faces
    // and pictures are loaded.
    async function startup(which) {
        const tab = await openFresh(which, { instrumented: false });
        try {
            const painted = await tab.evaluate(() => new Promise((resolve) => {
                new PerformanceObserver((list) => {
                    const fcp = list.getEntriesByName('first-contentful-paint')[0];
                    if (fcp)
                        resolve(fcp.startTime);
                }).observe({ type: 'paint', buffered: true });
                setTimeout(() => resolve(null), 10000);
            }));
            if (painted === null)
                log(`${name}: no first paint reported for ${which}; the run is left out`);
            return painted;
        } finally {
            await tab.close();
        }
    }

    // What the browser's own cost of the main window's content is: the program's page as it
    // stands once started in this engine, with its faces, pictures and every window, but without
    // a script, so without the program.  The second floor of start-up.
    {
        const tab = await openFresh('program', { instrumented: false });
        await sleep(1000);
        snapshot = await tab.evaluate(() => {
            const copy = document.documentElement.cloneNode(true);
            copy.querySelectorAll('script').forEach((script) => script.remove());
            return '<!DOCTYPE html>\n' + copy.outerHTML;
        });
        await tab.close();
    }

    log(`${name}: start-up, ${runs} runs each, alternating`);
    const kinds = ['bare', 'snapshot', 'program', 'oneFile'];
    const started = Object.fromEntries(kinds.map((which) => [which, []]));
    for (const which of kinds)
        await startup(which); // the disk's and the browser's own first-run costs
    for (let i = 0; i < runs; ++i)
        for (const which of kinds)
            started[which].push(await startup(which));
    for (const which of kinds)
        started[which] = started[which].filter((ms) => ms !== null);

    log(`${name}: memory`);
    async function memory(which) {
        const tab = await openFresh(which);
        try {
            await sleep(1000);
            let heap = null;
            if (engine.name === 'chromium') {
                const cdp = await tab.cdp();
                await cdp.send('HeapProfiler.collectGarbage');
                heap = (await cdp.send('Runtime.getHeapUsage')).usedSize;
            }
            const wasm = await tab.evaluate(() => (window.benchMemory ? window.benchMemory.buffer.byteLength : 0));
            return { heap, wasm };
        } finally {
            await tab.close();
        }
    }
    const programMemory = await memory('program'), bareMemory = await memory('bare');

    log(`${name}: clicks, ${clicks} of each kind`);
    // Clicks the middle of selector's element n times.  The place is checked in the page: an
    // engine whose getBoundingClientRect leaves out an ancestor's CSS zoom (the fitted desktop's)
    // gives it unscaled, so the scaled place is tried when the plain one misses the element.
    async function clickAll(tab, selector, n) {
        await tab.evaluate(() => { window.benchClicks = []; window.benchSlow = []; });
        const box = await tab.evaluate((s) => {
            const element = document.querySelector(s), r = element.getBoundingClientRect();
            const scale = typeof ShulinFit === 'undefined' ? 1 : ShulinFit.scale;
            for (const k of [1, scale]) {
                const x = (r.left + r.width / 2) * k, y = (r.top + r.height / 2) * k;
                const hit = document.elementFromPoint(x, y);
                if (hit && element.contains(hit))
                    return { x, y };
            }
            return null;
        }, selector);
        if (!box)
            throw new Error(`${name}: no place on screen clicks ${selector}`);
        for (let i = 0; i < n; ++i) {
            await tab.click(box.x, box.y);
            await sleep(40);
        }
        const counted = await tab.evaluate((count) => new Promise((resolve) => {
            const until = performance.now() + 10000;
            const look = () => (window.benchClicks.length >= count ? resolve(true)
                : performance.now() > until ? resolve(false) : setTimeout(look, 10));
            look();
        }), n);
        if (!counted)
            throw new Error(`${name}: the page saw fewer than ${n} clicks on ${selector}`);
        return tab.evaluate(() => ({ clicks: window.benchClicks, slow: window.benchSlow }));
    }
    const control = (form, which) => `[data-form="${form}"] [data-control="${which}"]`;
    const clickPage = await openFresh('program');
    let range10, range100000, eventTiming, clockStep;
    try {
        eventTiming = await clickPage.evaluate(() => PerformanceObserver.supportedEntryTypes.includes('event'));
        // The page's clock's step: engines that coarsen performance.now() make each time a
        // multiple of it.
        clockStep = await clickPage.evaluate(() => {
            let step = Infinity;
            for (let i = 0; i < 5; ++i) {
                const t0 = performance.now();
                let t1 = t0;
                while (t1 === t0)
                    t1 = performance.now();
                step = Math.min(step, t1 - t0);
            }
            return step;
        });
        await clickAll(clickPage, control('Form1', 'Label2'), 1);
        await waitFor(clickPage, '[data-form="Form2"]:not([hidden])');
        await clickAll(clickPage, control('Form2', 'Label9'), 1); // range 10
        range10 = await clickAll(clickPage, control('Form2', 'Button1'), clicks);
        await clickAll(clickPage, control('Form2', 'Label19'), 1); // ">100"
        range100000 = await clickAll(clickPage, control('Form2', 'Button1'), clicks);
    } finally {
        await clickPage.close();
    }
    const barePage = await openFresh('bare');
    let bareClicks;
    try {
        bareClicks = await clickAll(barePage, '.client', clicks);
    } finally {
        await barePage.close();
    }

    log(`${name}: idle, ${idleSeconds} s of each`);
    // While the page waits: the processor time of the content processes' main threads (/proc),
    // and in Chromium also its renderer main thread's task time (CDP), as % of one core.
    async function idle(which) {
        const tab = await openFresh(which, { instrumented: false });
        try {
            await sleep(2000);
            let cdp = null, taskTime = async () => 0;
            if (engine.name === 'chromium') {
                cdp = await tab.cdp();
                await cdp.send('Performance.enable');
                taskTime = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
            }
            const tasksBefore = await taskTime(), threadsBefore = engine.contentMainThreads();
            await sleep(idleSeconds * 1000);
            const tasksAfter = await taskTime(), threadsAfter = engine.contentMainThreads();
            let threadNs = 0;
            for (const [pid, ns] of threadsAfter)
                threadNs += ns - (threadsBefore.get(pid) || 0);
            return {
                tasks: ((tasksAfter - tasksBefore) / idleSeconds) * 100,
                threads: (threadNs / 1e9 / idleSeconds) * 100,
            };
        } finally {
            await tab.close();
        }
    }
    const idleProgram = await idle('program'), idleBare = await idle('bare'), idleTick = await idle('tick'), idleText = await idle('text');

    const [b, s, p, o] = [median(started.bare), median(started.snapshot), median(started.program), median(started.oneFile)];
    const prefix = `browser: ${name},`;
    row(`${prefix} start-up to the painted main window, cold, ms (median of ${runs})`, f1(p), f1(b), f2(p / b), '≤ 1.25', holds(p <= 1.25 * b));
    row(`${prefix} start-up of the started page's snapshot, without its scripts (the window's faces, pictures and text alone), ms (median of ${runs})`,
        f1(s), f1(b), f2(s / b), '—', '—');
    row(`${prefix} start-up of shulin.html from file://, ms (median of ${runs})`, f1(o), f1(b), f2(o / b), '—', '—');
    const bareFrame = median(bareClicks.clicks.map((c) => c.frame));
    const slow = (r) => (eventTiming ? `${r.slow.length} of ${clicks}` : 'no Event Timing in this engine');
    for (const [what, r] of [['new problem, range 10', range10], ['new problem, range >100', range100000]]) {
        const frame = r.clicks.map((c) => c.frame), handled = r.clicks.map((c) => c.handled);
        const clock = clockStep >= 0.05 ? ` (the page's clock counts in steps of ${+clockStep.toFixed(2)} ms)` : '';
        row(`${prefix} click, ${what}: input to the next frame, ms (median; 99th percentile); handlers alone; Event Timing's clicks ≥ 16 ms${clock}`,
            `${f1(median(frame))}; ${f1(quantile(frame, 0.99))}; ${f2(median(handled))}; ${slow(r)}`,
            `${f1(bareFrame)}; ${f1(quantile(bareClicks.clicks.map((c) => c.frame), 0.99))}; —; ${slow(bareClicks)}`,
            f2(median(frame) / bareFrame), '≤ 16', holds(quantile(frame, 0.99) <= 16));
    }
    const idleRow = (what, key) => row(`${prefix} ${what} while the main window waits, ticker running (${idleSeconds} s), % of one core (floor: bare; with an empty 400 ms timer; with a line of text changed every 400 ms)`,
        f3(idleProgram[key]), `${f3(idleBare[key])}; ${f3(idleTick[key])}; ${f3(idleText[key])}`,
        idleText[key] > 0 ? f2(idleProgram[key] / idleText[key]) : '—', '≤ 0.1', holds(idleProgram[key] <= 0.1));
    if (engine.name === 'chromium')
        idleRow('renderer main thread\'s task time (CDP)', 'tasks');
    idleRow(`processor time of the content processes' main threads (/proc${engine.name === 'chromium' ? '' : '; the engine tells a page no main-thread time of its own'})`, 'threads');
    const heap = (m) => (m.heap === null ? 'none (the engine tells a page no heap size)' : f1(m.heap / KiB));
    row(`${prefix} JavaScript heap after start-up, KiB; wasm memory, KiB`, `${heap(programMemory)}; ${f1(programMemory.wasm / KiB)}`,
        `${heap(bareMemory)}; —`, '—', '—', '—');
}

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
row('browser: the site as transferred with gzip, KiB (wasm; index.html with the page\'s style and scripts)',
    `${f1(transferred(site) / KiB)} (${f1(gz('shulin.wasm') / KiB)}; ${f1(gz('index.html') / KiB)})`, '—', '—', '≤ 140', holds(transferred(site) <= 140 * KiB));
row('browser: shulin.html, KiB', f1(statSync(oneFile).size / KiB), '—', '—', '≤ 400', holds(statSync(oneFile).size <= 400 * KiB));

// The engines one after the other, so that only one is ever busy; one that is not installed
// or fails is said in its row, and the others are still measured.
let failed = false;
let engine = null;
// An interrupted run still ends what it started (the browser, and for WebKit its X server).
for (const signal of ['SIGINT', 'SIGTERM'])
    process.once(signal, async () => {
        await engine?.close().catch(() => {});
        process.exit(130);
    });
for (const which of engines) {
    const why = missing(which);
    if (why) {
        log(`${which}: not measured: ${why}`);
        row(`browser: ${which}, not measured: ${why}`, '—', '—', '—', '—', '—');
        continue;
    }
    engine = null;
    try {
        engine = await startEngine(which);
        await measure(engine);
    } catch (error) {
        failed = true;
        log(`${which}: ${error.stack || error}`);
        row(`browser: ${engine ? engine.label : which}, not measured: ${String(error.message || error).split('\n')[0]}`, '—', '—', '—', '—', '—');
    } finally {
        await engine?.close().catch((error) => log(`${which}: closing: ${error.message}`));
        engine = null;
    }
}
http.close();
console.log(rows.join('\n'));
process.exitCode = failed ? 1 : 0;
