// The browser version on a cheap phone over mobile data, beside the bare page that ticks one line
// of Chinese text every 400 ms (bare.html?text): Lighthouse's mobile profile (simulated slow 4G,
// a processor four times slower, a phone's screen) on the site served gzipped as a web host
// serves it, in Debian's Chromium; then, in the same Chromium, a repeat visit on slow 4G and on a
// network that takes the requests and never answers, and the long tasks of a start-up on a
// processor four times slower.  Prints Markdown rows for the table of bench/run.
//
//   node bench/web/lighthouse.mjs SITE_DIR
//
// BENCH_LIGHTHOUSE_RUNS Lighthouse runs of each page, alternating (default 5); BENCH_RUNS the
// repeat visits and throttled start-ups of each page (default 7).
import { readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { gzipSync } from 'node:zlib';
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import puppeteer from 'puppeteer-core';

const [site] = process.argv.slice(2);
if (!site) {
    console.error('usage: node bench/web/lighthouse.mjs SITE_DIR');
    process.exit(2);
}
const lighthouseRuns = Number(process.env.BENCH_LIGHTHOUSE_RUNS || 5);
const runs = Number(process.env.BENCH_RUNS || 7);
const chromium = process.env.CHROME_PATH || '/usr/bin/chromium';
const FLAGS = ['--headless=new', '--no-sandbox', '--disable-gpu', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run'];
const log = (message) => console.error('bench: ' + message);

// The site at /, the bare page at /bench/ (as one request, below), every file gzipped where that is smaller.  While `hanging` is set, every request is taken and never
// answered, as a school's network does when its way out is down.
const here = new URL('.', import.meta.url).pathname;
const webSource = join(here, '../../platform/web');
const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm',
    '.webp': 'image/webp', '.woff2': 'font/woff2', '.png': 'image/png', '.webmanifest': 'application/manifest+json', '.txt': 'text/plain' };
// The bare page with its style sheet and scripts inside it, as the site's index.html has its
// own: a page of one request, the fastest that shows the window.
function oneRequest(html) {
    const read = (file) => readFileSync(file.startsWith('/') ? join(webSource, file) : join(here, file), 'utf8');
    const scripts = [];
    return html.replace(/<link rel="stylesheet" href="([^"]+)">/g, (all, file) => `<style>\n${read(file)}</style>`)
        .replace(/<script src="([^"]+)" defer><\/script>\n?/g, (all, file) => { scripts.push(`<script>\n${read(file)}</script>\n`); return ''; })
        .replace('</head>', '<link rel="icon" href="data:,">\n</head>')
        .replace('</body>', () => scripts.join('') + '</body>');
}
let hanging = false;
const held = new Set();
const http = createServer((request, response) => {
    if (hanging) {
        held.add(response);
        return;
    }
    let path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    let root = site;
    if (path.startsWith('/bench/')) {
        root = here;
        path = path.slice('/bench'.length);
    } else if (path === '/fit.css' || path === '/fit.js') {
        root = webSource;
    }
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    let body;
    try { body = readFileSync(file); } catch { response.writeHead(404).end(); return; }
    if (root === here && path === '/bare.html')
        body = Buffer.from(oneRequest(String(body)));
    const headers = { 'Content-Type': types[extname(file)] || 'application/octet-stream', 'Vary': 'Accept-Encoding' };
    const zipped = gzipSync(body, { level: 9 });
    if (/\bgzip\b/.test(request.headers['accept-encoding'] || '') && zipped.length < body.length) {
        body = zipped;
        headers['Content-Encoding'] = 'gzip';
    }
    response.writeHead(200, headers).end(body);
});
await new Promise((resolve) => http.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${http.address().port}`;
const pages = { program: origin + '/', bare: origin + '/bench/bare.html?text' };

const median = (values) => {
    const v = [...values].sort((a, b) => a - b);
    return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};
const f2 = (v) => v.toFixed(2), f0 = (v) => v.toFixed(0);
const holds = (ok) => (ok ? 'yes' : '**no**');
const rows = [];
const row = (...cells) => rows.push('| ' + cells.join(' | ') + ' |');

// One Lighthouse run of url in a Chromium of its own: its mobile profile, every category.
async function audit(url) {
    const chrome = await chromeLauncher.launch({ chromePath: chromium, chromeFlags: FLAGS, logLevel: 'silent' });
    try {
        const { lhr } = await lighthouse(url, { port: chrome.port, output: 'json', logLevel: 'error' });
        if (lhr.runtimeError)
            throw new Error(`${url}: ${lhr.runtimeError.message}`);
        const score = (c) => lhr.categories[c].score;
        const value = (a) => lhr.audits[a].numericValue;
        return {
            performance: score('performance'), accessibility: score('accessibility'),
            bestPractices: score('best-practices'), seo: score('seo'),
            lcp: value('largest-contentful-paint'), fcp: value('first-contentful-paint'),
            tbt: value('total-blocking-time'), bytes: value('total-byte-weight'),
            failing: Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 1 && a.scoreDisplayMode === 'binary').map((a) => a.id),
        };
    } finally {
        await chrome.kill();
    }
}

log(`Lighthouse's mobile profile, ${lighthouseRuns} runs of each page, alternating`);
const audits = { program: [], bare: [] };
for (let i = 0; i < lighthouseRuns; ++i)
    for (const which of ['program', 'bare'])
        audits[which].push(await audit(pages[which]));
const m = (which, key) => median(audits[which].map((a) => a[key]));
const range = (which, key) => {
    const v = audits[which].map((a) => a[key]);
    return `${f0(Math.min(...v))} to ${f0(Math.max(...v))}`;
};
const failing = (which) => [...new Set(audits[which].flatMap((a) => a.failing))].join(', ') || 'none';
const prefix = 'phone (Lighthouse 12, mobile):';
row(`${prefix} performance score (median of ${lighthouseRuns})`, f2(m('program', 'performance')), f2(m('bare', 'performance')), '—', '1.00',
    holds(m('program', 'performance') >= 1));
row(`${prefix} largest contentful paint, ms`, f0(m('program', 'lcp')), f0(m('bare', 'lcp')),
    f2(m('program', 'lcp') / m('bare', 'lcp')), '≤ 1.25', holds(m('program', 'lcp') <= 1.25 * m('bare', 'lcp')));
row(`${prefix} first contentful paint, ms`, f0(m('program', 'fcp')), f0(m('bare', 'fcp')),
    f2(m('program', 'fcp') / m('bare', 'fcp')), '—', '—');
row(`${prefix} total blocking time, ms (runs)`, `${f0(m('program', 'tbt'))} (${range('program', 'tbt')})`,
    `${f0(m('bare', 'tbt'))} (${range('bare', 'tbt')})`, '—', '≤ bare + 50', holds(m('program', 'tbt') <= m('bare', 'tbt') + 50));
row(`${prefix} bytes sent, KiB`, (m('program', 'bytes') / 1024).toFixed(1), (m('bare', 'bytes') / 1024).toFixed(1), '—', '—', '—');
row(`${prefix} accessibility; best practices; SEO`,
    ['accessibility', 'bestPractices', 'seo'].map((k) => f2(m('program', k))).join('; '),
    ['accessibility', 'bestPractices', 'seo'].map((k) => f2(m('bare', k))).join('; '),
    '—', '≥ 0.96; ≥ 0.96; 1.00', holds(m('program', 'accessibility') >= 0.96 && m('program', 'bestPractices') >= 0.96 && m('program', 'seo') >= 1));
row(`${prefix} audits that fail (program; bare)`, failing('program'), failing('bare'), '—', '—', '—');

// The start-ups in one Chromium driven over the DevTools protocol: the time from the navigation
// to the first contentful paint, which on both pages is the window painted with its text.
const browser = await puppeteer.launch({ executablePath: chromium, args: FLAGS.filter((f) => !f.startsWith('--headless')), headless: true });
const firstPaint = (tab) => tab.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list) => {
        const fcp = list.getEntriesByName('first-contentful-paint')[0];
        if (fcp)
            resolve(fcp.startTime);
    }).observe({ type: 'paint', buffered: true });
    setTimeout(() => resolve(null), 15000);
}));
const windowShown = (tab, which) => tab.waitForSelector(which === 'program' ? '[data-form="Form1"]:not([hidden])' : '.window', { timeout: 15000 });

// A first visit in a fresh context at full speed: the floor of the repeat visits.
async function firstVisit(which, { throttle = 1 } = {}) {
    const context = await browser.createBrowserContext();
    try {
        const tab = await context.newPage();
        await tab.setViewport({ width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
        const cdp = await tab.createCDPSession();
        await cdp.send('Emulation.setCPUThrottlingRate', { rate: throttle });
        await tab.evaluateOnNewDocument(() => {
            window.benchLongTasks = [];
            new PerformanceObserver((list) => window.benchLongTasks.push(...list.getEntries().map((e) => e.duration)))
                .observe({ type: 'longtask', buffered: true });
        });
        await tab.goto(pages[which], { waitUntil: 'load' });
        await windowShown(tab, which);
        const painted = await firstPaint(tab);
        await new Promise((resolve) => setTimeout(resolve, 1500 * throttle)); // the idle work after the first frame
        const longTasks = await tab.evaluate(() => window.benchLongTasks);
        return { painted, longTasks };
    } finally {
        await context.close();
    }
}

// A second visit after a first one whose service worker kept the site, with the network slow
// (slow 4G: 150 ms round trips, 1.6 Mbit/s down) or taking requests and never answering.
async function repeatVisit(network) {
    const context = await browser.createBrowserContext();
    try {
        const tab = await context.newPage();
        await tab.setViewport({ width: 412, height: 823, deviceScaleFactor: 1.75, isMobile: true, hasTouch: true });
        await tab.goto(pages.program, { waitUntil: 'load' });
        await tab.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 15000 });
        const cdp = await tab.createCDPSession();
        if (network === 'slow')
            await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
        else
            hanging = true;
        try {
            await tab.reload({ waitUntil: 'domcontentloaded', timeout: 15000 });
            await windowShown(tab, 'program');
            return await firstPaint(tab);
        } catch {
            return Infinity; // no window within 15 s: a site that waits for the network
        } finally {
            hanging = false;
            held.forEach((response) => response.destroy());
            held.clear();
        }
    } finally {
        await context.close();
    }
}

try {
    log(`repeat visits, ${runs} of each, beside the bare page's first visit`);
    const started = { bare: [], slow: [], hanging: [] };
    for (let i = 0; i < runs; ++i) {
        started.bare.push((await firstVisit('bare')).painted);
        started.slow.push(await repeatVisit('slow'));
        started.hanging.push(await repeatVisit('hanging'));
    }
    const bare = median(started.bare);
    for (const [key, what] of [['slow', 'on slow 4G'], ['hanging', 'on a network that never answers']]) {
        const v = median(started[key]);
        if (v === Infinity) {
            row(`phone: a repeat visit ${what}, start-up to the painted main window, ms (median of ${runs})`,
                'no window within 15 s', f0(bare), '—', '≤ 1.25', holds(false));
            continue;
        }
        row(`phone: a repeat visit ${what}, start-up to the painted main window, ms (median of ${runs}; floor: the bare page's first visit)`,
            f0(v), f0(bare), f2(v / bare), '≤ 1.25', holds(v <= 1.25 * bare));
    }

    log(`start-ups on a processor four times slower, ${runs} of each page`);
    const longest = { program: [], bare: [] }, total = { program: [], bare: [] };
    for (let i = 0; i < runs; ++i) {
        for (const which of ['program', 'bare']) {
            const { longTasks } = await firstVisit(which, { throttle: 4 });
            longest[which].push(Math.max(0, ...longTasks));
            total[which].push(longTasks.reduce((sum, d) => sum + Math.max(0, d - 50), 0));
        }
    }
    row(`phone: processor four times slower, a start-up's longest task, ms (median of ${runs}; the longest run)`,
        `${f0(median(longest.program))} (${f0(Math.max(...longest.program))})`, `${f0(median(longest.bare))} (${f0(Math.max(...longest.bare))})`,
        '—', '≤ 50', holds(median(longest.program) <= 50));
    row('phone: processor four times slower, a start-up\'s blocking time past 50 ms a task, ms (median)',
        f0(median(total.program)), f0(median(total.bare)), '—', '—', '—');
} finally {
    await browser.close();
    http.close();
}
console.log(rows.join('\n'));
