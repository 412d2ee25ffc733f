'use strict';

// Keeps the whole site for visits without a network.  The build fills in SITE: every file of the
// site, and as its version the program's version with a hash of the files' contents, so that
// each new build is a new worker.  A new worker keeps the new site whole in a cache of its own
// before it takes over, then drops the caches of the builds before it.  With a network, every
// request goes to the server (the browser revalidates what it holds), so a published build shows
// on the next visit; without one, the kept site answers.
const SITE = { version: 'unbuilt', files: [] };
const CACHE = 'shulin-' + SITE.version;

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE)
        .then((cache) => cache.addAll(SITE.files.map((file) => new Request(file, { cache: 'reload' }))))
        .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((names) => Promise.all(names.filter((name) => name.startsWith('shulin-') && name !== CACHE)
            .map((name) => caches.delete(name))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== location.origin)
        return;
    event.respondWith(fetch(request.url, { cache: 'no-cache', credentials: 'same-origin' })
        .catch(() => caches.open(CACHE)
            .then((cache) => cache.match(request, { ignoreSearch: true }))
            .then((kept) => kept || Response.error())));
});
