'use strict';

// Keeps the whole site, and answers from what it keeps, so that a repeat visit starts at once
// on a slow network, on one that never answers, or on none.  The build fills in SITE: every file
// of the site, the page as ./ (kept as index.html too), and as its version the program's version
// with a hash of the files' contents, so that each new build is a new worker.  The browser looks
// for a new worker at each visit while the kept site runs; a new one keeps the new site whole in a
// cache of its own before it takes over, then drops the caches of the builds before it.  So a
// published build shows at the latest on the second visit after it is published.
const SITE = { version: 'unbuilt', files: [] };
const CACHE = 'shulin-' + SITE.version;

// Each file is checked with the server rather than fetched again: what the page has just loaded
// comes from the browser's cache where the server says that it is unchanged, so a first visit
// over mobile data sends the site once, not twice.
self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(SITE.files.map((file) => new Request(file, { cache: 'no-cache' })))
            .then(() => cache.match('./'))
            .then((page) => cache.put('index.html', page)))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('shulin-') && name !== CACHE)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

// The kept file where there is one (whatever the query), else the network: a file that the
// browser dropped from the cache still comes from the server.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== location.origin)
        return;
    event.respondWith(caches.open(CACHE)
        .then((cache) => cache.match(request, { ignoreSearch: true }))
        .then((kept) => kept || fetch(request)));
});
