'use strict';

// The page that stands in for the desktop of 数林小径: it makes the windows and controls that
// the program asks for, hands the program the page's events one at a time, and shows what a
// desktop shows when the program cannot start or has ended.  The program reaches it through
// the EM_JS functions of Page.cpp.
const ShulinPage = (() => {
    // What goes to the program's shulin_event (Page.h, page::Event).
    const CLICK = 0, TICK = 1, CLOSE = 2, SESSION_END = 3;

    const desktop = document.getElementById('desktop');
    const windows = new Map(); // number -> { frame, client, controls: [], timers: [] }
    const pictures = new Map(); // name -> a loaded <img>
    let program = null; // the program's module, once it runs
    let delivering = false; // the program's loop runs
    let leaving = false; // the page is going away
    let font = null; // the font of the next control made

    const quoted = (family) => '"' + family.replace(/["\\]/g, '\\$&') + '"';
    const cssFont = (f, pixels, family) =>
        (f.italic ? 'italic ' : '') + (f.bold ? 'bold ' : '') + pixels + 'px ' + family;

    // Whether the system's face of that name holds every character of text: drawn in the face
    // with a bundled face behind it, text is as wide as with the bundled face drawn half as
    // large again behind it only when no character falls through to the face behind.  What is
    // known of a face's characters is kept, so that each is measured about once a page.
    let measure = null;
    const known = new Map(); // face as drawn -> Map character -> held
    function widthsAgree(f, text) {
        measure = measure || document.createElement('canvas').getContext('2d');
        measure.font = cssFont(f, 40, quoted(f.face) + ', ' + quoted(f.standIn));
        const width = measure.measureText(text).width;
        measure.font = cssFont(f, 40, quoted(f.face) + ', ' + quoted(f.standIn + ' Probe'));
        return measure.measureText(text).width === width;
    }
    function faceHolds(f, text) {
        const key = cssFont(f, 40, quoted(f.face) + ', ' + quoted(f.standIn));
        if (!known.has(key))
            known.set(key, new Map());
        const held = known.get(key);
        const unknown = [...new Set(text)].filter((c) => !held.has(c));
        if ([...text].some((c) => held.get(c) === false))
            return false;
        if (unknown.length === 0)
            return true;
        if (widthsAgree(f, unknown.join(''))) {
            unknown.forEach((c) => held.set(c, true));
            return true;
        }
        // One character at least falls through: find it, so that the next text with it is known.
        for (const c of unknown) {
            held.set(c, widthsAgree(f, c));
            if (!held.get(c))
                return false;
        }
        return true;
    }

    // Sets element's face for its text as a desktop chooses it: the layout's face where the
    // system has it and it holds the text's characters, else the bundled face of the same kind,
    // which then stays.
    function chooseFace(element, text) {
        const f = element.shulinFont;
        if (f.family !== f.standIn && !faceHolds(f, text))
            f.family = f.standIn;
        element.style.fontFamily = quoted(f.family);
    }

    // Runs then once the browser has drawn its next frame: where a browser has no
    // requestIdleCallback, the nearest time at which work no longer delays what is on screen.
    const afterNextFrame = (then) => requestAnimationFrame(() => setTimeout(then, 0));
    // Runs then in a task of its own, as soon as the browser can.
    function inNextTask(then) {
        const channel = new MessageChannel();
        channel.port1.onmessage = () => then();
        channel.port2.postMessage(null);
    }
    const whenIdle = (then) => ('requestIdleCallback' in window ? requestIdleCallback(then) : afterNextFrame(then));

    // The page's work for each window (its controls, its texts' faces), done in the order that
    // the program asked for it, so that a slow processor never spends long on it in one task:
    // the main window's in slices of about SLICE_MS before the first frame, a hidden window's
    // in the browser's idle time after it.  A window's frame is made at once, so that the
    // desktop's extent is known from the start.  A call for a window whose controls are all made
    // is done at once, and a face choice of a hidden window waits; a window shown after the
    // first has its waiting work done at once as it shows, so that it replaces the window before
    // it in one frame.
    const SLICE_MS = 4;
    const waiting = new Map(); // window -> [{ step, makes }], while it has work left
    let firstShown = false; // a window has been shown
    let firstShow = null; // the window shown first, while its work is left
    let sliceAsked = false, idleAsked = false;
    let idleHeld = false; // from the first show until its window's first frame is drawn
    function askSlice() {
        if (sliceAsked)
            return;
        sliceAsked = true;
        inNextTask(() => {
            sliceAsked = false;
            work(firstShow, performance.now() + SLICE_MS);
        });
    }

    // Does step for window after the work that waits for the window, once its turn comes.  makes
    // says that what comes after it needs it done: a control made, a window shown.
    function later(window, step, makes = true) {
        if (!waiting.has(window)) {
            waiting.set(window, []);
            askIdle();
        }
        waiting.get(window).push({ step, makes });
    }
    // Does step for window now, or after what it may need.
    function run(window, step) {
        if ((waiting.get(window) || []).some((work) => work.makes))
            later(window, step);
        else
            step();
    }
    // Chooses element's face for its text: at once where its window is on screen, else before the
    // window shows, once for the text it then has.
    function chooseFaceIn(window, frame, element) {
        if (!frame.hidden) {
            chooseFace(element, element.textContent);
            return;
        }
        if (element.shulinFaceWaits)
            return;
        element.shulinFaceWaits = true;
        const choose = () => {
            element.shulinFaceWaits = false;
            chooseFace(element, element.textContent);
        };
        if (waiting.has(window))
            waiting.get(window).unshift({ step: choose, makes: false }); // before the window shows
        else
            later(window, choose, false);
    }
    function askIdle() {
        if (!idleAsked) {
            idleAsked = true;
            whenIdle((deadline) => {
                idleAsked = false;
                if (idleHeld)
                    return; // asked again once the first window is drawn
                const left = deadline && deadline.timeRemaining ? Math.min(deadline.timeRemaining(), SLICE_MS) : SLICE_MS;
                work(firstShow ?? waiting.keys().next().value, performance.now() + left);
            });
        }
    }
    // Does the work of window, then of the other windows, until it is done or the time end has
    // come, then asks for the next slice of what is left.  The work of the window shown first
    // ends the slice: the first frame comes before the hidden windows' work.
    function work(window, end) {
        while (window !== undefined && waiting.has(window)) {
            const steps = waiting.get(window);
            steps.shift().step();
            if (steps.length === 0) {
                waiting.delete(window);
                if (window === firstShow) {
                    firstShow = null;
                    afterNextFrame(() => {
                        idleHeld = false;
                        askIdle();
                    });
                    return;
                }
                window = waiting.keys().next().value;
            }
            if (performance.now() >= end)
                break;
        }
        if (firstShow !== null)
            askSlice();
        else if (waiting.size > 0)
            askIdle();
    }
    // Does every step that waits for window, at once.
    function finish(window) {
        const steps = waiting.get(window);
        while (steps && steps.length > 0)
            steps.shift().step();
        waiting.delete(window);
    }

    function applyFont(element, font) {
        element.shulinFont = { ...font, family: font.face };
        element.style.fontSize = font.pixels + 'px';
        element.style.lineHeight = font.pixels + 'px';
        element.style.fontWeight = font.bold ? '700' : '400';
        element.style.fontStyle = font.italic ? 'italic' : 'normal';
        element.style.color = font.colour;
    }

    function deliver(event, window, index) {
        if (delivering)
            program._shulin_event(event, window, index);
    }

    function place(element, left, top, width, height) {
        element.style.left = left + 'px';
        element.style.top = top + 'px';
        if (width !== undefined) {
            element.style.width = width + 'px';
            element.style.height = height + 'px';
        }
    }

    // The parts of a control that every kind shares.
    function addControl(window, row, control, element, hand, visible, clickable) {
        const w = windows.get(window);
        element.dataset.control = control;
        element.hidden = !visible;
        if (hand)
            element.classList.add('hand');
        if (clickable)
            element.addEventListener('click', () => deliver(CLICK, window, row));
        if (element.tagName !== 'BUTTON') {
            // As on a desktop, a click on a label or a picture leaves the keyboard focus where it is.
            element.addEventListener('mousedown', (event) => event.preventDefault());
        }
        w.client.appendChild(element);
        w.controls[row] = element;
        if (element.shulinFont)
            chooseFaceIn(window, w.frame, element);
    }

    // Loads and decodes a picture once, keeping it under its name; settles either way.
    const decoding = new Map(); // name -> promise
    function decodePicture(name) {
        if (!decoding.has(name)) {
            const picture = new Image();
            // WebP: the drill pictures' pixels exactly, the photograph within a measured bound of
            // its bitmap (pack.js).  The one-file page holds them inside.
            const file = 'pictures/' + name + '.webp';
            picture.src = (typeof SHULIN_INLINED === 'object' && SHULIN_INLINED[file]) || file;
            decoding.set(name, picture.decode().then(() => pictures.set(name, picture), () => {}));
        }
        return decoding.get(name);
    }

    // The program compiles, and the bundled faces and the pictures that the page asks for at
    // once are decoded, while the rest of the page loads, rather than once the program asks.
    const compiling = typeof WebAssembly === 'object'
        ? compile(typeof SHULIN_PROGRAM === 'object' ? SHULIN_PROGRAM : fetch("shulin.wasm", { credentials: 'same-origin' })) : null;
    compiling?.catch(() => {}); // a failure is reported once the program would start
    document.fonts.forEach((face) => face.load().catch(() => {}));
    const inlined = typeof SHULIN_INLINED === 'object' ? Object.keys(SHULIN_INLINED) : [];
    const preloaded = [...document.querySelectorAll('link[rel="preload"][as="image"]')].map((link) => link.getAttribute('href'));
    for (const file of [...preloaded, ...inlined]) {
        const name = /^pictures\/(.+)\.webp$/.exec(file);
        if (name)
            decodePicture(name[1]);
    }

    // The program's module from the response that asked promises, compiled as its bytes arrive;
    // where the server does not say that they are WebAssembly, or the browser cannot compile a
    // stream, once they have all arrived.
    function compile(asked) {
        return asked.then((response) => {
            if (!response.ok)
                throw new Error('shulin.wasm: ' + response.status + ' ' + response.statusText);
            const copy = response.clone();
            const streaming = typeof WebAssembly.compileStreaming === 'function'
                ? WebAssembly.compileStreaming(response) : Promise.reject(new Error('no compileStreaming'));
            return streaming.catch(() => copy.arrayBuffer().then((bytes) => WebAssembly.compile(bytes)));
        });
    }

    // What the calls below do: a frame at once, the rest once its window's turn comes.
    function buildFrame(window, form, caption, left, top, width, height, background, hand, captionFace, captionStandIn) {
        const frame = document.createElement('section');
        frame.className = 'window';
        frame.dataset.form = form;
        frame.setAttribute('role', 'dialog');
        frame.setAttribute('aria-labelledby', 'caption-' + window);
        frame.tabIndex = -1;
        frame.hidden = true;
        place(frame, left, top);

        const bar = document.createElement('div');
        bar.className = 'titlebar';
        const title = document.createElement('span');
        title.className = 'caption';
        title.id = 'caption-' + window;
        title.textContent = caption;
        title.shulinFont = { face: captionFace, standIn: captionStandIn, family: captionFace, bold: false, italic: false };
        const close = document.createElement('button');
        close.type = 'button';
        close.className = 'close';
        close.setAttribute('aria-label', '关闭');
        close.tabIndex = -1;
        close.addEventListener('mousedown', (event) => event.preventDefault());
        close.addEventListener('click', () => deliver(CLOSE, window, 0));
        bar.append(title, close);

        const client = document.createElement('div');
        client.className = 'client';
        place(client, 0, 0, width, height);
        client.style.background = background;
        if (hand)
            client.classList.add('hand');
        frame.append(bar, client);
        desktop.appendChild(frame);
        windows.set(window, { frame, client, controls: [], timers: [] });
        chooseFaceIn(window, frame, title);
    }

    function addLabel(window, row, control, left, top, width, height, autoSize, text, background, hand, visible, name, clickable, font) {
        const label = document.createElement('div');
        label.className = autoSize ? 'label' : 'label fixed';
        if (autoSize)
            place(label, left, top);
        else
            place(label, left, top, width, height);
        label.style.background = background;
        applyFont(label, font);
        label.textContent = text;
        if (clickable || name) {
            label.setAttribute('role', clickable ? 'button' : 'img');
            label.setAttribute('aria-label', name || text);
            label.shulinNamed = name !== '';
        }
        addControl(window, row, control, label, hand, visible, clickable);
    }

    function addPicture(window, row, control, left, top, loaded, hand, visible, accessibleName, clickable) {
        const picture = loaded.cloneNode();
        picture.className = 'picture';
        picture.alt = accessibleName;
        picture.draggable = false;
        place(picture, left, top);
        addControl(window, row, control, picture, hand, visible, clickable);
    }

    function addButton(window, row, control, left, top, width, height, text, hand, visible, name, font) {
        const button = document.createElement('button');
        button.type = 'button';
        button.className = 'button';
        place(button, left, top, width, height);
        applyFont(button, font);
        button.textContent = text;
        if (name)
            button.setAttribute('aria-label', name);
        addControl(window, row, control, button, hand, visible, true);
    }

    function showWindow(window) {
        const w = windows.get(window);
        w.frame.hidden = false;
        desktop.appendChild(w.frame); // the window comes to the top
        const first = w.controls.find((c) => c && c.tagName === 'BUTTON' && !c.hidden);
        (first || w.frame).focus({ preventScroll: true });
    }

    function setText(window, row, text) {
        const w = windows.get(window);
        const element = w.controls[row];
        element.textContent = text;
        chooseFaceIn(window, w.frame, element);
        if (element.getAttribute('role') === 'button' && !element.shulinNamed)
            element.setAttribute('aria-label', text);
    }

    return {
        buildWindow(window, form, caption, left, top, width, height, background, hand, captionFace, captionStandIn) {
            buildFrame(window, form, caption, left, top, width, height, background, hand, captionFace, captionStandIn);
        },

        setFont(face, standIn, pixels, bold, italic, colour) {
            font = { face, standIn, pixels, bold, italic, colour };
        },

        addLabel(window, row, control, left, top, width, height, autoSize, text, background, hand, visible, name, clickable) {
            const f = font;
            later(window, () => addLabel(window, row, control, left, top, width, height, autoSize, text, background, hand, visible, name, clickable, f));
        },

        addPicture(window, row, control, left, top, name, hand, visible, accessibleName, clickable) {
            const loaded = pictures.get(name);
            if (!loaded)
                return false;
            later(window, () => addPicture(window, row, control, left, top, loaded, hand, visible, accessibleName, clickable));
            return true;
        },

        addButton(window, row, control, left, top, width, height, text, hand, visible, name) {
            const f = font;
            later(window, () => addButton(window, row, control, left, top, width, height, text, hand, visible, name, f));
        },

        addTimer(window, timer, interval) {
            later(window, () => windows.get(window).timers.push(setInterval(() => deliver(TICK, window, timer), interval)));
        },

        showWindow(window) {
            const first = !firstShown;
            firstShown = true;
            if (!waiting.has(window)) {
                showWindow(window);
            } else if (!first) {
                later(window, () => showWindow(window));
                finish(window);
            } else {
                later(window, () => showWindow(window));
                firstShow = window;
                idleHeld = true;
                askSlice();
            }
        },

        hideWindow(window) {
            run(window, () => { windows.get(window).frame.hidden = true; });
        },

        destroyWindow(window) {
            waiting.delete(window);
            if (firstShow === window) {
                firstShow = null;
                idleHeld = false;
            }
            const w = windows.get(window);
            if (!w)
                return;
            w.timers.forEach(clearInterval);
            w.frame.remove();
            windows.delete(window);
        },

        setText(window, row, text) {
            run(window, () => setText(window, row, text));
        },

        setVisible(window, row, visible) {
            run(window, () => { windows.get(window).controls[row].hidden = !visible; });
        },
        startLoop() {
            delivering = true;
        },

        stopLoop() {
            delivering = false;
        },

        openUrl(url) {
            window.open(url, '_blank', 'noopener');
        },

        reportError(what) {
            console.error('数林小径: an error escaped an event handler: ' + what);
        },

        reportFailure(reason) {
            const line = document.getElementById('failure');
            line.textContent = '数林小径无法启动：' + reason;
            line.hidden = false;
        },

        showEnded() {
            document.getElementById('ended').hidden = false;
            if (!leaving)
                window.close();
        },

        // Calls the program's shulin_later in a task of its own.
        callLater() {
            inNextTask(() => program._shulin_later());
        },

        // Loads the bundled faces (with their probes) and the pictures, then starts the program:
        // no frame shows a window before its text and pictures can be drawn.
        loadThenStart(module, families, names) {
            program = module;
            const faces = families.flatMap((family) => [family, family + ' Probe'])
                .map((family) => document.fonts.load('16px ' + quoted(family)).catch(() => []));
            const images = names.map(decodePicture);
            Promise.all([...faces, ...images]).then(() => inNextTask(() => program._shulin_start()));
        },

        // Starts the program, or says why it cannot start.
        start() {
            document.getElementById('launcher').addEventListener('click', () => location.reload());
            window.addEventListener('pagehide', (event) => {
                if (event.persisted)
                    return;
                leaving = true;
                deliver(SESSION_END, -1, 0);
            });
            if (!compiling) {
                this.reportFailure('这个浏览器不支持 WebAssembly');
                return;
            }
            if (typeof createShulin !== 'function') {
                this.reportFailure('shulin.js cannot be loaded');
                return;
            }
            const fail = (error) => this.reportFailure(String(error));
            // The module that compiled while the page loaded, made an instance with the
            // program's imports; the program runs in a task of its own.
            const instantiateWasm = (imports, receive) => {
                compiling.then((module) => WebAssembly.instantiate(module, imports))
                    .then((instance) => new Promise((resolve) => inNextTask(() => resolve(instance))))
                    .then((instance) => receive(instance)).catch(fail);
                return {};
            };
            createShulin({ instantiateWasm }).catch(fail);
        },
    };
})();

window.addEventListener('DOMContentLoaded', () => ShulinPage.start());
