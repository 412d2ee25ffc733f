'use strict';

// Fits the desktop to the screen it is shown on, from a phone held upright to a classroom's
// whiteboard, and makes a tap a click.
//
// The desktop's extent is the smallest rectangle that holds every window the program has made,
// at its place, with a margin around it.  It is drawn as large as the viewport allows, centred,
// through CSS zoom: the browser lays the windows out again at the final size, so text is drawn
// at that size and edges that meet at scale 1 meet at every scale.  Pictures are resampled
// smoothly, except where one picture pixel is a whole number of device pixels: there each pixel
// is repeated.  The page never scrolls; a change of the viewport fits the desktop again at once.
// Where a notch, a rounded corner or a home indicator covers part of the screen, the desktop fits
// into the safe area that the browser names.
const ShulinFit = (() => {
    const MARGIN = 8; // CSS pixels of desktop around the windows, at scale 1

    const root = document.documentElement;
    const desktop = document.getElementById('desktop');
    const safeArea = document.createElement('div');
    safeArea.id = 'safe-area';
    document.body.appendChild(safeArea);
    let extent = null; // { left, top, width, height } in desktop pixels, once a window exists
    let scale = 1;

    // The extent of the desktop's windows, hidden ones included, at scale 1: each frame's place
    // and its client area's size as the page set them, and its frame and title bar as the style
    // sheet draws them.  Read from styles alone, so that the page is not laid out an extra time.
    function measure(frames) {
        root.style.setProperty('--shulin-scale', '1');
        const px = (value) => parseFloat(value) || 0;
        let left = Infinity, top = Infinity, right = -Infinity, bottom = -Infinity;
        for (const frame of frames) {
            const outer = getComputedStyle(frame), client = frame.querySelector('.client');
            const across = px(outer.borderLeftWidth) + px(outer.paddingLeft) + px(outer.paddingRight) + px(outer.borderRightWidth);
            const down = px(outer.borderTopWidth) + px(outer.paddingTop) + px(outer.paddingBottom) + px(outer.borderBottomWidth)
                + px(getComputedStyle(frame.querySelector('.titlebar')).height);
            const x = px(frame.style.left), y = px(frame.style.top);
            left = Math.min(left, x);
            top = Math.min(top, y);
            right = Math.max(right, x + px(client.style.width) + across);
            bottom = Math.max(bottom, y + px(client.style.height) + down);
        }
        return { left: left - MARGIN, top: top - MARGIN, width: right - left + 2 * MARGIN, height: bottom - top + 2 * MARGIN };
    }

    // Scales and centres the desktop in the viewport's safe area as it is now.
    function fit() {
        if (!extent)
            return;
        const insets = getComputedStyle(safeArea);
        const [top, right, bottom, left] = ['paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft']
            .map((side) => parseFloat(insets[side]) || 0);
        const width = root.clientWidth - left - right, height = root.clientHeight - top - bottom;
        if (width <= 0 || height <= 0)
            return;
        scale = Math.min(width / extent.width, height / extent.height);
        // The desktop's own left and top are zoomed with it: they are given in desktop pixels.
        const x = (left + (width - extent.width * scale) / 2) / scale - extent.left;
        const y = (top + (height - extent.height * scale) / 2) / scale - extent.top;
        root.style.setProperty('--shulin-scale', String(scale));
        root.style.setProperty('--shulin-left', x + 'px');
        root.style.setProperty('--shulin-top', y + 'px');
        const devicePixels = scale * window.devicePixelRatio;
        root.classList.toggle('whole-pixels', Math.abs(devicePixels - Math.round(devicePixels)) < 1e-6);
    }

    // A window made changes the extent; one shown, hidden or destroyed does not (the page brings
    // a window to the top by adding it to the desktop again).  The extent is measured before the
    // next frame is drawn, or when it is asked for, whichever comes first: reading the styles
    // lays them out, which the frame does anyway, so the task that made the windows stays short.
    const known = new Set();
    let changed = false;
    function settle() {
        if (!changed)
            return;
        changed = false;
        const frames = [...desktop.querySelectorAll('.window')];
        if (frames.every((frame) => known.has(frame)))
            return;
        frames.forEach((frame) => known.add(frame));
        extent = measure(frames);
        fit();
    }
    new MutationObserver(() => {
        if (!changed)
            requestAnimationFrame(settle);
        changed = true;
    }).observe(desktop, { childList: true });

    window.addEventListener('resize', () => { settle(); fit(); });
    // Moved to a screen of another pixel ratio, the viewport may keep its size.
    (function watchRatio() {
        matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
            .addEventListener('change', () => { settle(); fit(); watchRatio(); }, { once: true });
    })();

    // Only the first finger on the screen clicks: a second finger's tap, made while the first
    // is down or in its own right, reaches nothing.  A mouse and a pen click as always.
    const extraFingers = new Set();
    window.addEventListener('pointerdown', (event) => {
        if (event.pointerType !== 'touch')
            return;
        if (event.isPrimary)
            extraFingers.clear();
        else
            extraFingers.add(event.pointerId);
    }, true);
    window.addEventListener('click', (event) => {
        if (event.pointerType === 'touch' && extraFingers.has(event.pointerId)) {
            event.stopImmediatePropagation();
            event.preventDefault();
        }
    }, true);
    // A long press opens no menu.
    window.addEventListener('contextmenu', (event) => event.preventDefault());

    return {
        // The scale of a desktop pixel in CSS pixels, and the desktop's extent at scale 1.
        get scale() { settle(); return scale; },
        get extent() { settle(); return extent && { ...extent }; },
    };
})();
