// The browser engines that the bench measures the page in, behind one small interface: Debian's
// Chromium and Firefox ESR through puppeteer-core (CDP and WebDriver BiDi), and WebKitGTK's
// MiniBrowser through W3C WebDriver (WebKitWebDriver) on an X server of the bench's own.
//
//   const engine = await startEngine('chromium' | 'firefox' | 'webkit')
//   engine.label                    the engine, its version and how it runs, e.g. 'Firefox ESR 153
//                                   headless'
//   engine.preloads                 whether open() can run a script before the page's own
//   await engine.open(url, { viewport, preload })
//                                   a tab in a fresh context (no cache, no service worker, no
//                                   storage), the viewport at viewport's CSS size, preload (a
//                                   function) run before any script of the page where preloads
//   await tab.evaluate(fn, ...args) fn(...args) in the page, awaited; args and result as JSON
//   await tab.click(x, y)           a mouse click at a viewport point
//   tab.cdp()                       Chromium only: a CDP session on the page
//   await tab.close()               the tab and its context gone
//   engine.contentMainThreads()     processor time of the main threads of the engine's content
//                                   processes (where the page's script, style, layout and paint
//                                   run), ns, from /proc
//   await engine.close()            the browser and everything started for it gone
import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const require = createRequire(new URL('../../tests/package.json', import.meta.url));
const puppeteer = require('puppeteer-core');

export const ENGINES = ['chromium', 'firefox', 'webkit'];
const EXECUTABLES = {
    chromium: '/usr/bin/chromium',
    firefox: '/usr/bin/firefox-esr',
    webkit: '/usr/bin/WebKitWebDriver',
};
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// The engine's programs where Debian puts them, or why the engine cannot run here.
export function missing(name) {
    const files = name === 'webkit' ? [EXECUTABLES.webkit, MINIBROWSER, '/usr/bin/Xvfb'] : [EXECUTABLES[name]];
    for (const file of files) {
        try { accessSync(file, constants.X_OK); } catch { return `${file} is missing`; }
    }
    return null;
}

export async function startEngine(name) {
    if (name === 'chromium' || name === 'firefox')
        return startPuppeteer(name);
    if (name === 'webkit')
        return startWebKit();
    throw new Error(`no engine ${name}; the engines are ${ENGINES.join(', ')}`);
}

// --- processes -------------------------------------------------------------------------------

function descendants(root) {
    const children = new Map();
    for (const entry of readdirSync('/proc')) {
        if (!/^\d+$/.test(entry))
            continue;
        try {
            const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
            const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
            if (!children.has(ppid))
                children.set(ppid, []);
            children.get(ppid).push(Number(entry));
        } catch { /* gone meanwhile */ }
    }
    const found = [];
    const walk = (pid) => (children.get(pid) || []).forEach((child) => { found.push(child); walk(child); });
    walk(root);
    return found;
}

const processInfo = (pid) => {
    try {
        return {
            comm: readFileSync(`/proc/${pid}/comm`, 'utf8').trim(),
            // Browsers rewrite their processes' titles: the arguments may come as one string.
            args: readFileSync(`/proc/${pid}/cmdline`, 'utf8').split(/[\0 ]/).filter(Boolean),
        };
    } catch {
        return null;
    }
};

// The processor time of a process's main thread (its thread id is its process id), ns.
const mainThreadNs = (pid) => {
    try {
        return Number(readFileSync(`/proc/${pid}/task/${pid}/schedstat`, 'utf8').split(' ')[0]);
    } catch {
        return 0;
    }
};

// Per content process below root (those that isContent(info) picks), its main thread's time.
function contentMainThreads(root, isContent) {
    const times = new Map();
    for (const pid of descendants(root)) {
        const info = processInfo(pid);
        if (info && isContent(info))
            times.set(pid, mainThreadNs(pid));
    }
    return times;
}

// --- Chromium and Firefox through puppeteer-core ------------------------------------------------

async function startPuppeteer(name) {
    const profile = mkdtempSync(join(tmpdir(), `shulin-bench-${name}-`));
    const browser = name === 'chromium'
        ? await puppeteer.launch({
            executablePath: EXECUTABLES.chromium,
            headless: true,
            userDataDir: profile,
            // Chromium's own work that has nothing to do with the page is left out: above all
            // the address bar's popup, a page of Chromium's own that each new context would load
            // in a renderer of its own, and which took as much of the processor as the page did.
            args: [...(process.getuid() === 0 ? ['--no-sandbox'] : []), '--disable-gpu', '--disable-background-networking',
                '--disable-component-update', '--disable-sync', '--no-first-run',
                '--disable-features=Translate,WebUIOmniboxPopup,WebUIOmniboxAimPopup,PreloadTopChromeWebUI'],
        })
        : await puppeteer.launch({
            browser: 'firefox',
            executablePath: EXECUTABLES.firefox,
            headless: true,
            userDataDir: profile,
        });
    const version = (await browser.version()).match(/(\d+)\./)[1];
    // Chromium's renderers (not those of its own window's pages); Firefox's web content
    // processes (not its extensions' process).
    const isContent = name === 'chromium'
        ? (info) => info.args.includes('--type=renderer') && !info.args.includes('--top-chrome-webui')
        : (info) => info.args.includes('-contentproc') && info.args.at(-1) === 'tab' && info.comm !== 'WebExtensions';
    const pid = browser.process().pid;
    return {
        name,
        label: name === 'chromium' ? `Chromium ${version} headless` : `Firefox ESR ${version} headless`,
        preloads: true,
        async open(url, { viewport, preload } = {}) {
            const context = await browser.createBrowserContext();
            try {
                const page = await context.newPage();
                await page.bringToFront();
                if (viewport)
                    await page.setViewport(viewport);
                if (preload)
                    await page.evaluateOnNewDocument(preload);
                await page.goto(url);
                return {
                    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
                    click: (x, y) => page.mouse.click(x, y),
                    cdp: () => page.createCDPSession(),
                    close: () => context.close(),
                };
            } catch (error) {
                await context.close().catch(() => {});
                throw error;
            }
        },
        contentMainThreads: () => contentMainThreads(pid, isContent),
        async close() {
            await browser.close();
            rmSync(profile, { recursive: true, force: true });
        },
    };
}

// --- WebKitGTK through W3C WebDriver -----------------------------------------------------------

const freePort = () => new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
        const { port } = server.address();
        server.close(() => resolve(port));
    });
});

// A private X server on a free display; resolves to { display, process }.
function startXvfb(width, height) {
    return new Promise((resolve, reject) => {
        const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${width}x${height}x24`, '-nolisten', 'tcp'],
            { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
        let number = '';
        xvfb.on('error', reject);
        xvfb.on('exit', (code) => reject(new Error(`Xvfb ended (${code}) before it named its display`)));
        xvfb.stdio[3].on('data', (chunk) => {
            number += chunk;
            if (number.includes('\n'))
                resolve({ display: ':' + number.trim(), process: xvfb });
        });
    });
}

async function startWebKit() {
    const home = mkdtempSync(join(tmpdir(), 'shulin-bench-webkit-'));
    const xvfb = await startXvfb(1600, 1000);
    const port = await freePort();
    // MiniBrowser in automation mode keeps its data in memory; its caches and settings files go
    // to a directory of the bench's own all the same.
    const env = { ...process.env, DISPLAY: xvfb.display, XDG_CACHE_HOME: join(home, 'cache'),
        XDG_DATA_HOME: join(home, 'data'), XDG_CONFIG_HOME: join(home, 'config') };
    const driver = spawn(EXECUTABLES.webkit, [`--port=${port}`], { env, stdio: 'ignore' });
    const base = `http://127.0.0.1:${port}`;
    const call = async (method, path, body) => {
        const response = await fetch(base + path, {
            method,
            headers: body ? { 'Content-Type': 'application/json' } : {},
            body: body ? JSON.stringify(body) : undefined,
        });
        const { value } = await response.json();
        if (!response.ok)
            throw new Error(`WebDriver ${method} ${path}: ${value.error}: ${value.message}`);
        return value;
    };
    for (let tries = 0; ; ++tries) {
        try {
            if ((await call('GET', '/status')).ready)
                break;
        } catch (error) {
            if (tries > 100)
                throw error;
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
    }

    const newSession = () => call('POST', '/session', { capabilities: { alwaysMatch: {
        browserName: 'MiniBrowser',
        'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation'] },
    } } });
    // The version from a first session, which also pays the disk's first-run costs.
    const first = await newSession();
    await call('DELETE', `/session/${first.sessionId}`);
    const version = first.capabilities.browserVersion.split('.').slice(0, 2).join('.');

    return {
        name: 'webkit',
        label: `WebKitGTK ${version} (MiniBrowser on Xvfb)`,
        // WebDriver classic runs no script before the page's own.
        preloads: false,
        // Each tab is a session of its own, so a MiniBrowser of its own: nothing is shared.
        async open(url, { viewport } = {}) {
            const { sessionId } = await newSession();
            const session = `/session/${sessionId}`;
            const evaluate = async (fn, ...args) => {
                const { ok, error } = await call('POST', `${session}/execute/async`, {
                    script: `const done = arguments[arguments.length - 1];
                        Promise.resolve().then(() => (${fn})(...arguments[0]))
                            .then((ok) => done({ ok }), (e) => done({ error: String((e && e.stack) || e) }));`,
                    args: [args],
                });
                if (error)
                    throw new Error('in the page: ' + error);
                return ok;
            };
            try {
                await call('POST', `${session}/timeouts`, { script: 120000 });
                if (viewport) {
                    // The window's size that gives the viewport wanted, past MiniBrowser's toolbar.
                    const rect = { width: viewport.width, height: viewport.height };
                    for (let i = 0; i < 3; ++i) {
                        await call('POST', `${session}/window/rect`, { x: 0, y: 0, ...rect });
                        const inner = await evaluate(() => ({ width: innerWidth, height: innerHeight }));
                        if (inner.width === viewport.width && inner.height === viewport.height)
                            break;
                        rect.width += viewport.width - inner.width;
                        rect.height += viewport.height - inner.height;
                    }
                }
                await call('POST', `${session}/url`, { url });
            } catch (error) {
                await call('DELETE', session).catch(() => {});
                throw error;
            }
            return {
                evaluate,
                click: (x, y) => call('POST', `${session}/actions`, { actions: [{
                    type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
                    actions: [
                        { type: 'pointerMove', duration: 0, origin: 'viewport', x: Math.round(x), y: Math.round(y) },
                        { type: 'pointerDown', button: 0 },
                        { type: 'pointerUp', button: 0 },
                    ],
                }] }),
                cdp: () => { throw new Error('WebKit has no CDP'); },
                close: () => call('DELETE', session),
            };
        },
        contentMainThreads: () => contentMainThreads(driver.pid, (info) => info.comm === 'WebKitWebProces'),
        async close() {
            driver.kill();
            await new Promise((resolve) => (driver.exitCode !== null ? resolve() : driver.once('exit', resolve)));
            xvfb.process.removeAllListeners('exit');
            xvfb.process.kill();
            rmSync(home, { recursive: true, force: true });
        },
    };
}
