'use strict';

// Once the page has loaded, a served site hands itself to its service worker (sw.js), which
// keeps it for visits without a network.  Opened from a file, the page has none.
window.addEventListener('load', () => {
    if ('serviceWorker' in navigator && location.protocol !== 'file:')
        navigator.serviceWorker.register('sw.js').catch((error) => console.warn('数林小径: no offline copy: ' + error));
});
