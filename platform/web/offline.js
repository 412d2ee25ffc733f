'use strict';

// A served site hands itself to its service worker (sw.js), which keeps it for visits without a
// network.  It does so once the page has drawn its first window and the browser is idle, so
// that keeping the site never competes with the program's start; at the latest a few seconds
// after the page has loaded.  Opened from a file, the page has no service worker.
window.addEventListener('load', () => {
    if (!('serviceWorker' in navigator) || location.protocol === 'file:')
        return;
    let registered = false;
    const register = () => {
        if (registered)
            return;
        registered = true;
        navigator.serviceWorker.register('sw.js').catch((error) => console.warn('数林小径: no offline copy: ' + error));
    };
    // Where the browser has no requestIdleCallback, once the frame after the first paint is drawn.
    const whenIdle = () => ('requestIdleCallback' in window ? requestIdleCallback(register, { timeout: 1000 })
        : requestAnimationFrame(() => setTimeout(register, 0)));
    if (typeof PerformanceObserver === 'function' && (PerformanceObserver.supportedEntryTypes || []).includes('paint')) {
        const painted = new PerformanceObserver((list) => {
            if (list.getEntriesByName('first-contentful-paint').length > 0) {
                painted.disconnect();
                whenIdle();
            }
        });
        painted.observe({ type: 'paint', buffered: true });
    } else {
        whenIdle();
    }
    setTimeout(register, 5000);
});
