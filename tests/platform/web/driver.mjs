// The browser that the browser version's tests drive, in one of three engines, chosen by
// SHULIN_ENGINE: chromium (the default; Debian's Chromium through puppeteer-core over the
// DevTools protocol), firefox (Firefox ESR through puppeteer-core over WebDriver BiDi) or webkit
// (WebKitGTK's MiniBrowser through W3C WebDriver: WebKitWebDriver, on an Xvfb display of the
// driver's own).  A test is written once against what follows; where an engine cannot do a
// thing, its flag in `can` is false and the test skips that part by name.
//
//   engine                      'chromium', 'firefox' or 'webkit'
//   can.pixelRatio              a viewport's device pixel ratio can be set (else only 1)
//   can.touch                   a viewport can be a touch screen, and taps and fingers reach it
//   can.taps                    taps and fingers reach the page as touches (in Firefox on a
//                               viewport that is no touch screen: no ontouchstart, a fine pointer)
//   can.preload                 open({ preload }) runs a script before the page's own (in WebKit
//                               only on pages of serve(), which writes it into the HTML it sends
//                               a tab; the origin's service workers are unregistered first)
//   can.problemsEverywhere      problems() hears every page's console and errors (in WebKit only
//                               those of pages of serve(), and of other pages once they have loaded)
//   can.platformFonts           fonts(selector) names the faces the engine drew a text in
//   can.installability          installabilityErrors() is the engine's own verdict
//   can.slowDown                slowDown(rate) makes a tab's processor slower, and the page's
//                               PerformanceObserver sees long tasks
//   can.httpCache               a tab keeps what a server sent in the HTTP cache, and asks the
//                               server whether it changed (WebKit's automated session keeps none)
//   minWidth                    the narrowest viewport the engine can have, CSS pixels
//
//   launch()                    starts the engine; one browser for a test file
//   serve(options)              serves a folder on 127.0.0.1 (see serve below)
//   browser.open(url, { width, height, ratio, touch, preload })
//                               a new tab at that viewport (820 × 560 at ratio 1 by default) that
//                               has loaded url; preload is a function run before the page's own
//                               script at every load of the tab
//   browser.newPage()           a new blank tab of 820 × 560
//   browser.waitForTab(test, { timeout })
//                               the next tab whose address passes test(url) (a tab a page opened)
//   browser.close()             ends the engine and everything it started; closes every tab
//   page.goto(url) / page.reload()
//                               loads, and waits for the load event
//   page.url()                  the address on show
//   page.evaluate(fn, ...args)  fn(...args) in the page, awaited; arguments and result as JSON
//   page.waitFor(fn, { timeout = 10000 }, ...args)
//                               waits until fn(...args) in the page is truthy; gives its value
//   page.setViewport({ width, height, ratio, touch })
//                               the viewport's size in CSS pixels, device pixel ratio and touch
//   page.click(x, y)            a left click of the mouse at a viewport place (CSS pixels)
//   page.clickElement(selector) the same at the middle of the first element matching selector
//   page.tap(x, y)              a tap of one finger there (can.taps)
//   page.touchStart(x, y)       a finger put down there and held; .end() lifts it (can.taps)
//   page.press(key)             a key pressed and released: 'Enter', 'Space', 'Tab', 'Escape'
//   page.screenshot({ clip })   the viewport (or clip {x, y, width, height}) as a PNG, in device pixels
//   page.pixels()               the viewport's pixels (decodePng of screenshot())
//   page.heard(role, name, within)
//                               how many elements a screen reader hears with that role ('dialog',
//                               'button', 'image'...) and name (any when undefined), inside the
//                               first element matching the selector within (the page when
//                               undefined); role 'text' is a text read as it stands
//   page.problems()             what went wrong since the tab opened: console errors, uncaught
//                               errors and rejections, requests that failed or answered >= 400
//   page.requests()             the addresses the tab asked for since it opened
//   page.fonts(selector)        the faces the first element's text is drawn in (can.platformFonts)
//   page.installabilityErrors() why the engine would not install the site (can.installability)
//   page.slowDown(rate)         the tab runs as on a processor rate times slower, from now on
//                               (can.slowDown)
//   page.closed({ timeout = 10000 })
//                               resolves once the tab is gone (as after window.close())
//   page.close()                closes the tab (again does nothing)
//   decodePng(buffer), decodeBmp(buffer)
//                               pixels: .width, .height, .hex(x, y) 'rrggbb', .at(x, y) [r, g, b],
//                               .count(l, t, w, h, colour), .colours(l, t, w, h)
//   encodePng(pixels, clip)     a PNG of the region clip {x, y, width, height} of pixels
//
// In WebKit, getBoundingClientRect inside an element that CSS zoom scales gives boxes that are
// not where the engine draws them: tests click at page places with the desktop at scale 1.
import { execFileSync, spawn } from 'node:child_process';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize } from 'node:path';
import { deflateSync, inflateSync } from 'node:zlib';
import puppeteer from 'puppeteer-core';

export const engine = process.env.SHULIN_ENGINE || 'chromium';
if (!['chromium', 'firefox', 'webkit'].includes(engine))
    throw new Error(`SHULIN_ENGINE is ${engine}: chromium, firefox or webkit`);

export const can = {
    pixelRatio: engine !== 'webkit',
    touch: engine === 'chromium',
    taps: engine !== 'webkit',
    preload: true,
    problemsEverywhere: engine !== 'webkit',
    platformFonts: engine === 'chromium',
    installability: engine === 'chromium',
    slowDown: engine === 'chromium',
    httpCache: engine !== 'webkit',
};

// MiniBrowser's window cannot be narrower.
export const minWidth = engine === 'webkit' ? 447 : 1;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function launch() {
    return engine === 'webkit' ? WebKitBrowser.launch() : PuppeteerBrowser.launch();
}

// ---------------------------------------------------------------------------------------------
// The test server.

const types = {
    '.html': 'text/html; charset=utf-8', '.css': 'text/css', '.js': 'text/javascript',
    '.wasm': 'application/wasm', '.bmp': 'image/bmp', '.png': 'image/png', '.ttf': 'font/ttf',
    '.otf': 'font/otf', '.txt': 'text/plain; charset=utf-8', '.webp': 'image/webp', '.woff2': 'font/woff2',
    '.webmanifest': 'application/manifest+json',
};

// The servers of serve() that are up, by origin, for what WebKit's pages need of them.
const servers = new Map();

// Serves root on 127.0.0.1 at port (by default a free one); the paths in missing answer 404, as
// if not there, and files whose extension is in untyped come as application/octet-stream, as
// from a server that does not know them.  As a web host does, it tags each file with its
// contents (ETag) and answers a request for an unchanged file without sending it again (304);
// sent() says how many times it sent each path's bytes.  close() also drops the browser's open
// connections, so that the server is gone at once.  In WebKit, every HTML page it sends carries
// first the script that keeps the page's problems, then, where a tab navigates to it, the
// preload of the tab that loads it (a copy that a service worker fetches to keep gets none).
const blankPath = '/.shulin-test/blank.html';

export async function serve({ missing = [], untyped = [], root, port = 0 } = {}) {
    root ??= process.env.SHULIN_SITE;
    const state = { failed: [], preload: null };
    const sent = new Map(); // path -> times its bytes were sent
    const server = createServer((request, response) => {
        const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
        if (engine === 'webkit' && path === blankPath) {
            response.writeHead(200, { 'Content-Type': types['.html'] }).end('<!DOCTYPE html><title>blank</title><link rel="icon" href="data:,">');
            return;
        }
        const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
        let body = null;
        if (!missing.includes(path) && file.startsWith(root)) {
            try { body = readFileSync(file); } catch { body = null; }
        }
        if (!body) {
            state.failed.push({ at: Date.now(), line: `HTTP 404: ${origin}${request.url}` });
            response.writeHead(404).end();
            return;
        }
        if (engine === 'webkit' && extname(file) === '.html')
            body = Buffer.from(injected(body.toString('utf8'), request.headers['sec-fetch-dest'] === 'document' ? state.preload : null));
        const type = untyped.includes(extname(file)) ? undefined : types[extname(file)];
        const tag = '"' + createHash('sha256').update(body).digest('base64url').slice(0, 16) + '"';
        if (request.headers['if-none-match'] === tag) {
            response.writeHead(304, { ETag: tag }).end();
            return;
        }
        sent.set(path, (sent.get(path) || 0) + 1);
        response.writeHead(200, { 'Content-Type': type || 'application/octet-stream', ETag: tag }).end(body);
    });
    await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
    const origin = `http://127.0.0.1:${server.address().port}`;
    servers.set(origin, state);
    return {
        url: origin + '/',
        port: server.address().port,
        sent: () => Object.fromEntries(sent),
        close: () => new Promise((r) => {
            servers.delete(origin);
            server.closeAllConnections();
            server.close(r);
        }),
    };
}

// The page's problems as a WebKit page keeps them for problems(): console errors, uncaught
// errors and rejections, and elements whose resource failed.
function problemKeeper() {
    if (window.shulinProblems)
        return;
    const kept = window.shulinProblems = [];
    const text = (v) => (v instanceof Error ? v.message : String(v));
    const error = console.error;
    console.error = (...args) => { kept.push('console: ' + args.map(text).join(' ')); error.apply(console, args); };
    window.addEventListener('error', (e) => {
        if (e.target === window || e.target === undefined)
            kept.push('error: ' + (e.error ? text(e.error) : e.message));
        else
            kept.push('failed: ' + (e.target.src || e.target.href));
    }, true);
    window.addEventListener('unhandledrejection', (e) => kept.push('error: ' + text(e.reason)));
}

function injected(html, preload) {
    const scripts = [problemKeeper, preload].filter(Boolean).map((f) => `<script>(${f})();</script>`).join('');
    const head = html.match(/<head[^>]*>/i);
    return head ? html.replace(head[0], head[0] + scripts) : scripts + html;
}

// ---------------------------------------------------------------------------------------------
// Chromium and Firefox, through puppeteer-core.

class PuppeteerBrowser {
    static async launch() {
        const profile = mkdtempSync(join(tmpdir(), `shulin-${engine}-`));
        const options = engine === 'chromium' ? {
            browser: 'chrome',
            executablePath: '/usr/bin/chromium',
            args: [
                ...(process.getuid() === 0 ? ['--no-sandbox'] : []),
                '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-features=Translate',
            ],
        } : {
            browser: 'firefox',
            executablePath: '/usr/bin/firefox-esr',
            extraPrefsFirefox: {
                // No first-run pages, updates or reports; and a script may close what it opened only.
                'browser.shell.checkDefaultBrowser': false,
                'datareporting.policy.dataSubmissionEnabled': false,
                'app.update.enabled': false,
            },
        };
        let browser;
        try {
            browser = await puppeteer.launch({ ...options, headless: true, userDataDir: profile });
        } catch (e) {
            rmSync(profile, { recursive: true, force: true });
            throw e;
        }
        return new PuppeteerBrowser(browser, profile);
    }

    constructor(browser, profile) {
        this.browser = browser;
        this.profile = profile;
    }

    async newPage() {
        const page = new PuppeteerPage(await this.browser.newPage());
        await page.setViewport({ width: 820, height: 560 });
        return page;
    }

    async open(url, { width = 820, height = 560, ratio = 1, touch = false, preload } = {}) {
        const page = await this.newPage();
        try {
            await page.setViewport({ width, height, ratio, touch });
            if (preload)
                await page.page.evaluateOnNewDocument(preload);
            await page.goto(url);
        } catch (e) {
            await page.close();
            throw e;
        }
        return page;
    }

    async waitForTab(test, { timeout = 10000 } = {}) {
        const target = await this.browser.waitForTarget((t) => t.type() === 'page' && test(asked(t.url())), { timeout });
        return new PuppeteerPage(await target.page(), false);
    }

    async close() {
        try {
            await this.browser.close();
        } finally {
            rmSync(this.profile, { recursive: true, force: true });
        }
    }
}

// The address a tab was asked to show: Firefox shows its error page in place of one it cannot
// reach, with the address in it.
function asked(url) {
    return url.startsWith('about:neterror?') ? new URLSearchParams(url.slice(url.indexOf('?') + 1)).get('u') : url;
}

class PuppeteerPage {
    constructor(page, heard = true) {
        this.page = page;
        this.kept = [];
        this.asked = [];
        this.gone = new Promise((resolve) => page.once('close', resolve));
        page.on('console', (message) => {
            if (message.type() === 'error')
                this.kept.push('console: ' + message.text());
        });
        // Chromium gives an error's message, Firefox its name too.
        page.on('pageerror', (error) => this.kept.push('error: ' + String(error.message ?? error).replace(/^\w*Error: /, '')));
        page.on('requestfailed', (request) => this.kept.push('failed: ' + request.url()));
        page.on('request', (request) => this.asked.push(request.url()));
        page.on('response', (response) => {
            if (response.status() >= 400)
                this.kept.push(`HTTP ${response.status()}: ${response.url()}`);
        });
        this.heardFromStart = heard;
    }

    goto(url) { return this.page.goto(url); }
    reload() { return this.page.reload(); }
    url() { return asked(this.page.url()); }
    evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }

    async waitFor(fn, { timeout = 10000 } = {}, ...args) {
        const handle = await this.page.waitForFunction(fn, { timeout, polling: engine === 'firefox' ? 50 : 'raf' }, ...args);
        const value = await handle.jsonValue();
        await handle.dispose();
        return value;
    }

    setViewport({ width, height, ratio = 1, touch = false }) {
        if (touch && !can.touch)
            throw new Error(`${engine} cannot emulate a touch screen`);
        return this.page.setViewport({ width, height, deviceScaleFactor: ratio, ...(touch ? { hasTouch: true, isMobile: true } : {}) });
    }

    // A click whose handler closes the tab has done its work, though the tab is gone before it
    // can answer for the button's release.
    async click(x, y) {
        try {
            await this.page.mouse.click(x, y);
        } catch (e) {
            if (!await Promise.race([this.gone.then(() => true), sleep(1000).then(() => false)]))
                throw e;
        }
    }

    async clickElement(selector) {
        const { x, y } = await this.evaluate(middleOf, selector);
        await this.click(x, y);
    }

    tap(x, y) {
        if (!can.taps)
            throw new Error(`${engine} cannot emulate touches`);
        return this.page.touchscreen.tap(x, y);
    }

    touchStart(x, y) {
        if (!can.taps)
            throw new Error(`${engine} cannot emulate touches`);
        return this.page.touchscreen.touchStart(x, y);
    }

    press(key) {
        return this.page.keyboard.press(engine === 'firefox' && key === 'Space' ? ' ' : key);
    }

    async screenshot({ clip } = {}) {
        return Buffer.from(await this.page.screenshot({ type: 'png', ...(clip ? { clip } : {}) }));
    }

    async pixels() { return decodePng(await this.screenshot()); }

    async heard(role, name, within) {
        if (role === 'text')
            return engine === 'chromium' ? this.staticTexts(name, within) : this.evaluate(textsRead, name, within);
        const root = within ? await this.page.$(within) : this.page;
        if (!root)
            return 0;
        const found = await root.$$(`aria/${name ?? ''}[role="${role}"]`);
        await Promise.all(found.map((h) => h.dispose()));
        return found.length;
    }

    async staticTexts(name, within) {
        const root = within ? await this.page.$(within) : undefined;
        const tree = await this.page.accessibility.snapshot(root ? { root } : {});
        let n = 0;
        const walk = (node) => {
            if (node.role === 'StaticText' && (name === undefined || node.name === name))
                ++n;
            (node.children || []).forEach(walk);
        };
        if (tree)
            walk(tree);
        return n;
    }

    async problems() { return [...this.kept]; }
    async requests() { return [...this.asked]; }

    async fonts(selector) {
        const session = await this.page.createCDPSession();
        try {
            await session.send('DOM.enable');
            await session.send('CSS.enable');
            const { root } = await session.send('DOM.getDocument', { depth: -1 });
            const { nodeId } = await session.send('DOM.querySelector', { nodeId: root.nodeId, selector });
            const { fonts } = await session.send('CSS.getPlatformFontsForNode', { nodeId });
            return fonts.map((f) => f.familyName);
        } finally {
            await session.detach();
        }
    }

    async slowDown(rate) {
        // The session stays: its end would end the slowing down.
        this.slowSession = this.slowSession || await this.page.createCDPSession();
        await this.slowSession.send('Emulation.setCPUThrottlingRate', { rate });
    }

    async installabilityErrors() {
        const session = await this.page.createCDPSession();
        try {
            return (await session.send('Page.getInstallabilityErrors')).installabilityErrors;
        } finally {
            await session.detach();
        }
    }

    closed({ timeout = 10000 } = {}) {
        let timer;
        const late = new Promise((resolve, reject) => {
            timer = setTimeout(() => reject(new Error(`the tab was still open after ${timeout} ms`)), timeout);
        });
        return Promise.race([this.gone, late]).finally(() => clearTimeout(timer));
    }

    async close() {
        if (!this.page.isClosed())
            await this.page.close().catch(() => {});
    }
}

// Run in the page: the middle of the first element matching selector, in viewport pixels.
function middleOf(selector) {
    const element = document.querySelector(selector);
    if (!element)
        throw new Error('no element ' + selector);
    const r = element.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}

// Run in the page: how many elements show the text name (any when undefined) as they stand,
// inside within: on screen, not hidden from assistive technology, and not inside an element
// whose own name replaces what it holds (a button or a picture).
function textsRead(name, within) {
    const root = within ? document.querySelector(within) : document.body;
    if (!root)
        return 0;
    let n = 0;
    for (const element of [root, ...root.querySelectorAll('*')]) {
        const own = [...element.childNodes].filter((c) => c.nodeType === Node.TEXT_NODE).map((c) => c.textContent).join('');
        if (!own.trim() || (name !== undefined && own !== name))
            continue;
        if (element.closest('[aria-hidden="true"], [hidden], [role="button"], [role="img"], button, img'))
            continue;
        if (!element.getClientRects().length || getComputedStyle(element).visibility !== 'visible')
            continue;
        ++n;
    }
    return n;
}

// ---------------------------------------------------------------------------------------------
// WebKit, through WebKitWebDriver and its MiniBrowser on an X server of the driver's own.

const miniBrowser = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// MiniBrowser given no font at all (as the tests' own font set, FONTCONFIG_FILE, may give it)
// now and then lays a window's bars out a screen high and its page one pixel high, deaf to
// resizing.  Its bars get the program's bundled sans face under a name of their own, beside the
// font set the tests chose; pages see it only as the face a generic family falls back to.
// Where no font set is chosen, nothing (null).
function barsFonts() {
    if (!process.env.FONTCONFIG_FILE)
        return null;
    const folder = mkdtempSync(join(tmpdir(), 'shulin-webkit-fonts-'));
    copyFileSync(join(import.meta.dirname, '../../../assets/fonts/shulin-sans.otf'), join(folder, 'bars.otf'));
    const file = join(folder, 'fonts.conf');
    const escape = (text) => text.replace(/&/g, '&amp;').replace(/</g, '&lt;');
    writeFileSync(file, `<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <include ignore_missing="no">${escape(process.env.FONTCONFIG_FILE)}</include>
  <dir>${escape(folder)}</dir>
  <match target="scan">
    <test name="file"><string>${escape(join(folder, 'bars.otf'))}</string></test>
    <edit name="family" mode="assign_replace"><string>Shulin Browser Bars</string></edit>
  </match>
</fontconfig>
`);
    return { file, stop: async () => rmSync(folder, { recursive: true, force: true }) };
}

// The processes that the driver started and that still run: ended with the test's process,
// also when it is stopped by a signal.
const children = new Set();
process.once('exit', () => { for (const child of children) child.kill('SIGKILL'); });
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP'])
    process.once(signal, () => process.exit(128 + { SIGINT: 2, SIGTERM: 15, SIGHUP: 1 }[signal]));

// A process that the driver started, and its end.
function started(command, args, options) {
    const child = spawn(command, args, { stdio: ['ignore', 'ignore', 'pipe'], ...options });
    const ended = new Promise((resolve) => child.once('exit', resolve));
    children.add(child);
    child.once('exit', () => children.delete(child));
    let said = '';
    child.stderr?.on('data', (d) => { said = (said + d).slice(-2000); });
    return {
        child,
        said: () => said,
        stop: async () => {
            if (child.exitCode === null && child.signalCode === null) {
                child.kill('SIGTERM');
                const late = setTimeout(() => child.kill('SIGKILL'), 3000);
                await ended;
                clearTimeout(late);
            }
        },
    };
}

async function freePort() {
    const probe = createServer();
    await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
    const { port } = probe.address();
    await new Promise((resolve) => probe.close(resolve));
    return port;
}

// An Xvfb on a free display; its number once it is ready.
async function startX() {
    const x = started('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1200x24', '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    const display = await new Promise((resolve, reject) => {
        let text = '';
        x.child.stdio[3].on('data', (d) => {
            text += d;
            if (text.includes('\n'))
                resolve(':' + text.trim());
        });
        x.child.once('exit', () => reject(new Error('Xvfb ended: ' + x.said())));
    });
    return { ...x, display };
}

const webdriverKeys = { Enter: '\uE007', Space: '\uE00D', Tab: '\uE004', Escape: '\uE00C' };

class WebKitBrowser {
    static async launch() {
        const parts = [];
        const stopAll = async () => { for (const p of parts.reverse()) await p.stop(); };
        try {
            const x = await startX();
            parts.push(x);
            const fonts = barsFonts();
            if (fonts)
                parts.push(fonts);
            const port = await freePort();
            const driver = started('WebKitWebDriver', [`--port=${port}`],
                { env: { ...process.env, DISPLAY: x.display, ...(fonts ? { FONTCONFIG_FILE: fonts.file } : {}) } });
            parts.push(driver);
            const base = `http://127.0.0.1:${port}`;
            for (let i = 0; ; ++i) {
                try {
                    if ((await (await fetch(base + '/status')).json()).value.ready)
                        break;
                } catch (e) {
                    if (i > 100)
                        throw new Error('WebKitWebDriver did not answer: ' + driver.said());
                }
                await sleep(50);
            }
            const browser = new WebKitBrowser(base, stopAll);
            browser.display = x.display;
            const { sessionId } = await browser.call('POST', '/session', {
                capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation', '--javascript-can-open-windows-automatically=true'] } } },
            });
            browser.session = `/session/${sessionId}`;
            // The first window stays, blank, so that the session lives while tabs come and go.
            browser.home = await browser.call('GET', browser.session + '/window');
            browser.current = browser.home;
            browser.known = new Set([browser.home]);
            return browser;
        } catch (e) {
            await stopAll();
            throw e;
        }
    }

    constructor(base, stop) {
        this.base = base;
        this.stop = stop;
        this.bars = null;
        this.ours = new Set();
        this.queue = Promise.resolve();
    }

    // One WebDriver command; its value, or an error that says what failed.
    async call(method, path, body) {
        const response = await fetch(this.base + path, {
            method,
            headers: body ? { 'Content-Type': 'application/json; charset=utf-8' } : {},
            body: body ? JSON.stringify(body) : undefined,
            // No command of the tests' takes a minute: a browser that hangs fails the test.
            signal: AbortSignal.timeout(60000),
        });
        const answer = await response.json();
        if (answer.value && answer.value.error) {
            const error = new Error(`WebDriver ${method} ${path.replace(/^\/session\/[^/]+/, '')}: ${answer.value.error}: ${answer.value.message}`);
            error.code = answer.value.error;
            throw error;
        }
        return answer.value;
    }

    // Runs work with the window handle current, one piece of work at a time.
    use(handle, work) {
        const run = this.queue.then(async () => {
            if (this.current !== handle) {
                await this.call('POST', this.session + '/window', { handle });
                this.current = handle;
            }
            return work(this.session);
        });
        this.queue = run.catch(() => {});
        return run;
    }

    // MiniBrowser's windows on the driver's X server, as X window numbers.
    xWindows() {
        try {
            return execFileSync('xdotool', ['search', '--onlyvisible', '--class', 'MiniBrowser'],
                { env: { ...process.env, DISPLAY: this.display }, stdio: ['ignore', 'pipe', 'ignore'] }).toString().split('\n').filter(Boolean);
        } catch {
            return []; // xdotool finds none
        }
    }

    // Gives the window that appeared since before (a list of xWindows()) the keyboard focus, as
    // a person's click on it would: on the driver's X server no window manager does, and a page
    // whose window has no focus draws no focus mark and says false to document.hasFocus().
    async focusNewWindow(before) {
        for (let i = 0; i < 40; ++i) {
            const made = this.xWindows().filter((w) => !before.includes(w));
            if (made.length > 0) {
                try {
                    execFileSync('xdotool', ['windowfocus', '--sync', made[made.length - 1]],
                        { env: { ...process.env, DISPLAY: this.display }, stdio: 'ignore' });
                } catch {
                    // The window went away before it could have the focus.
                }
                return;
            }
            await sleep(25);
        }
    }

    // Whether the driver made page's window (rather than a page of it).
    made(page) {
        return this.ours.has(page.handle);
    }

    async newPage() {
        const before = this.xWindows();
        const { handle } = await this.use(this.home, (s) => this.call('POST', s + '/window/new', { type: 'window' }));
        await this.focusNewWindow(before);
        this.known.add(handle);
        const page = new WebKitPage(this, handle, this.bars);
        this.ours.add(handle);
        try {
            await page.setViewport({ width: 820, height: 560 });
        } catch (e) {
            await page.close();
            throw e;
        }
        return page;
    }

    async open(url, { width = 820, height = 560, ratio = 1, touch = false, preload } = {}) {
        const page = await this.newPage();
        try {
            page.preload = preload || null;
            await page.setViewport({ width, height, ratio, touch });
            await page.goto(url);
        } catch (e) {
            await page.close();
            throw e;
        }
        return page;
    }

    async waitForTab(test, { timeout = 10000 } = {}) {
        const end = Date.now() + timeout;
        while (Date.now() < end) {
            const handles = await this.call('GET', this.session + '/window/handles');
            for (const handle of handles.filter((h) => !this.known.has(h))) {
                const url = await this.use(handle, (s) => this.call('GET', s + '/url')).catch(() => '');
                if (test(url)) {
                    this.known.add(handle);
                    return new WebKitPage(this, handle);
                }
            }
            await sleep(50);
        }
        throw new Error(`no new tab within ${timeout} ms`);
    }

    async close() {
        try {
            if (this.session)
                await this.call('DELETE', this.session).catch(() => {});
        } finally {
            await this.stop();
        }
    }
}

class WebKitPage {
    // bars: the size of MiniBrowser's bars around the page, as far as known (a window that a
    // page opened may have none).
    constructor(browser, handle, bars = null) {
        this.browser = browser;
        this.handle = handle;
        this.bars = bars;
        this.preload = null;
        this.opened = Date.now();
        this.kept = [];
        this.isClosed = false;
    }

    command(method, path, body) {
        return this.browser.use(this.handle, (s) => this.browser.call(method, s + path, body));
    }

    // The problems a page kept, taken before it goes away.
    async keep() {
        try {
            const kept = await this.command('POST', '/execute/sync', { script: 'return window.shulinProblems ? window.shulinProblems.splice(0) : []', args: [] });
            this.kept.push(...kept);
        } catch {
            // A page that is gone or not yet there keeps nothing.
        }
    }

    async goto(url) {
        await this.keep();
        const origin = new URL(url).origin;
        const state = servers.get(origin);
        if (state)
            state.preload = this.preload;
        else if (this.preload)
            throw new Error(`webkit runs a script before a page's own only on pages of serve(), not on ${url}`);
        if (this.preload)
            await this.forgetServiceWorkers(origin);
        await this.command('POST', '/url', { url });
        await this.afterLoad();
    }

    async reload() {
        await this.keep();
        const origin = await this.evaluate(() => location.origin).catch(() => '');
        const state = servers.get(origin);
        if (state)
            state.preload = this.preload;
        if (state && this.preload)
            await this.forgetServiceWorkers(origin);
        await this.command('POST', '/refresh', {});
        await this.afterLoad();
    }

    // Unregisters the service workers of origin (one of serve()'s), from a page of it, so that
    // the tab's next page comes from the server with the tab's preload in it rather than from
    // what a worker kept.
    async forgetServiceWorkers(origin) {
        const here = await this.evaluate(() => location.origin).catch(() => '');
        if (here !== origin)
            await this.command('POST', '/url', { url: origin + blankPath });
        await this.evaluate(async () => {
            for (const registration of await navigator.serviceWorker?.getRegistrations() ?? [])
                await registration.unregister();
        });
    }

    // Pages that no server of the tests sent keep their problems from now on.
    async afterLoad() {
        await this.command('POST', '/execute/sync', { script: `(${problemKeeper})();`, args: [] });
    }

    url() { return this.command('GET', '/url'); }

    async evaluate(fn, ...args) {
        const script = `const done = arguments[arguments.length - 1];
            Promise.resolve().then(() => (${fn}).apply(null, ${JSON.stringify(args)})).then(
                (v) => done({ value: v === undefined ? null : JSON.parse(JSON.stringify(v)) }),
                (e) => done({ error: String(e && e.stack || e) }));`;
        const answer = await this.command('POST', '/execute/async', { script, args: [] });
        if (answer.error)
            throw new Error('in the page: ' + answer.error);
        return answer.value;
    }

    async waitFor(fn, { timeout = 10000 } = {}, ...args) {
        const end = Date.now() + timeout;
        let last;
        for (;;) {
            try {
                const value = await this.evaluate(fn, ...args);
                if (value)
                    return value;
            } catch (e) {
                last = e;
            }
            if (Date.now() > end)
                throw new Error(`waited ${timeout} ms for ${String(fn).slice(0, 120)}` + (last ? `: ${last.message}` : ''));
            await sleep(30);
        }
    }

    async setViewport({ width, height, ratio = 1, touch = false }) {
        if (ratio !== 1)
            throw new Error('webkit cannot emulate a device pixel ratio');
        if (touch)
            throw new Error('webkit cannot emulate a touch screen');
        if (width < minWidth)
            throw new Error(`webkit's window is at least ${minWidth} pixels wide`);
        // The window is the viewport and MiniBrowser's own bars around it, whose size is learnt
        // once from a window whose page has taken its size.  On a busy machine the page may hear
        // of its new size a while after the window has it: the sizes are read until they are the
        // ones wanted or the same twice, and a page not yet laid out (a height of a few pixels)
        // teaches nothing.
        let rect, inner;
        for (let i = 0; i < 4; ++i) {
            const bars = this.bars || { width: 0, height: 0 };
            await this.command('POST', '/window/rect', { width: width + bars.width, height: height + bars.height });
            let before = '';
            for (let wait = 0; wait < 2000; wait += 50) {
                rect = await this.command('GET', '/window/rect');
                inner = await this.command('POST', '/execute/sync', { script: 'return [innerWidth, innerHeight]', args: [] });
                if (inner[0] === width && inner[1] === height)
                    return;
                const now = JSON.stringify([rect.width, rect.height, inner]);
                if (now === before && inner[1] > 100)
                    break;
                before = now;
                await sleep(50);
            }
            const seen = { width: rect.width - inner[0], height: rect.height - inner[1] };
            if (seen.width >= 0 && seen.width < 100 && seen.height >= 0 && seen.height < 200)
                this.bars = seen;
            if (this.bars === seen && this.browser.made(this))
                this.browser.bars = seen;
        }
        throw new Error(`webkit's viewport did not become ${width} × ${height}: ${inner.join(' × ')}, the window ${JSON.stringify(rect)}`);
    }

    pointer(type, actions) {
        return this.command('POST', '/actions', {
            actions: [{ type: 'pointer', id: type, parameters: { pointerType: type }, actions }],
        }).finally(() => this.command('DELETE', '/actions').catch(() => {}));
    }

    click(x, y) {
        return this.pointer('mouse', [
            { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
            { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 },
        ]);
    }

    async clickElement(selector) {
        const { x, y } = await this.evaluate(middleOf, selector);
        await this.click(x, y);
    }

    tap() { throw new Error('webkit cannot emulate a touch screen'); }
    touchStart() { throw new Error('webkit cannot emulate a touch screen'); }

    press(key) {
        const value = webdriverKeys[key] ?? key;
        return this.command('POST', '/actions', {
            actions: [{ type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }],
        }).finally(() => this.command('DELETE', '/actions').catch(() => {}));
    }

    async screenshot({ clip } = {}) {
        // WebKit's picture is of the last frame it drew: a frame is drawn first.
        await this.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
        const png = Buffer.from(await this.command('GET', '/screenshot'), 'base64');
        return clip ? encodePng(decodePng(png), clip) : png;
    }

    async pixels() { return decodePng(await this.screenshot()); }

    async heard(role, name, within) {
        if (role === 'text')
            return this.evaluate(textsRead, name, within);
        // The elements on show that are not hidden from assistive technology, as references.
        const elements = await this.command('POST', '/execute/sync', {
            script: `const root = arguments[0] ? document.querySelector(arguments[0]) : document.body;
                if (!root) return [];
                return [root, ...root.querySelectorAll('*')].filter((e) =>
                    e.getClientRects().length && !e.closest('[aria-hidden="true"], [hidden]'));`,
            args: [within ?? null],
        });
        let n = 0;
        for (const element of elements) {
            const id = Object.values(element)[0];
            const got = await this.command('GET', `/element/${id}/computedrole`).catch(() => '');
            if (got !== role)
                continue;
            if (name === undefined || (await this.command('GET', `/element/${id}/computedlabel`)) === name)
                ++n;
        }
        return n;
    }

    async problems() {
        await this.keep();
        const failed = [];
        for (const state of servers.values())
            failed.push(...state.failed.filter((f) => f.at >= this.opened).map((f) => f.line));
        return [...this.kept, ...failed];
    }

    async requests() {
        return this.evaluate(() => [location.href, ...performance.getEntriesByType('resource').map((e) => e.name)]);
    }

    fonts() { throw new Error('webkit does not say which faces it drew a text in'); }
    installabilityErrors() { throw new Error('webkit does not say whether it would install a site'); }
    slowDown() { throw new Error('webkit cannot slow a tab down'); }

    async closed({ timeout = 10000 } = {}) {
        const end = Date.now() + timeout;
        while (!this.isClosed) {
            const handles = await this.browser.call('GET', this.browser.session + '/window/handles');
            if (!handles.includes(this.handle))
                break;
            if (Date.now() > end)
                throw new Error(`the tab was still open after ${timeout} ms`);
            await sleep(50);
        }
        this.isClosed = true;
        this.browser.known.delete(this.handle);
    }

    async close() {
        if (this.isClosed)
            return;
        this.isClosed = true;
        this.browser.known.delete(this.handle);
        const handles = await this.browser.call('GET', this.browser.session + '/window/handles').catch(() => []);
        if (handles.includes(this.handle))
            await this.command('DELETE', '/window').catch(() => {});
        if (this.browser.current === this.handle)
            this.browser.current = null;
    }
}

// ---------------------------------------------------------------------------------------------
// Pixels.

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

// The pixels of a PNG of 8 bits per channel, truecolour with or without alpha, as the engines
// write their screenshots.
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

// A PNG of the region clip {x, y, width, height} of pixels, truecolour.
export function encodePng(pixels, { x: left, y: top, width, height }) {
    [left, top, width, height] = [left, top, width, height].map(Math.round);
    const raw = Buffer.alloc((width * 3 + 1) * height);
    for (let y = 0; y < height; ++y)
        for (let x = 0; x < width; ++x)
            Buffer.from(pixels.at(left + x, top + y)).copy(raw, y * (width * 3 + 1) + 1 + x * 3);
    const crcTable = Array.from({ length: 256 }, (_, n) => {
        let c = n;
        for (let k = 0; k < 8; ++k)
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        return c >>> 0;
    });
    const crc = (bytes) => {
        let c = 0xffffffff;
        for (const b of bytes)
            c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
        return (c ^ 0xffffffff) >>> 0;
    };
    const chunk = (type, body) => {
        const head = Buffer.alloc(8);
        head.writeUInt32BE(body.length, 0);
        head.write(type, 4, 'latin1');
        const tail = Buffer.alloc(4);
        tail.writeUInt32BE(crc(Buffer.concat([head.subarray(4), body])), 0);
        return Buffer.concat([head, body, tail]);
    };
    const header = Buffer.alloc(13);
    header.writeUInt32BE(width, 0);
    header.writeUInt32BE(height, 4);
    header[8] = 8;
    header[9] = 2;
    return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
        chunk('IHDR', header), chunk('IDAT', deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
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
