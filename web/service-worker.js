// Keeps the console's site for use with no network: on install every file
// of the site goes into one cache named after the site's content, and
// requests are answered from it first. A new build changes this file's
// text (its version and list), so the browser installs it on the next visit
// while that visit is still served from the old cache; the new worker takes
// over at once and drops the old cache, and the load after shows the new
// build. The site's build fills in VERSION and FILES.
"use strict";

var VERSION = "@VERSION@";
var FILES = @FILES@;
var CACHE = "dozator-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE)
    .then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) {
        return name.indexOf("dozator-") === 0 && name !== CACHE;
      }).map(function (name) { return caches.delete(name); }));
    })
    .then(function () { return self.clients.claim(); }));
});

self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(CACHE)
    .then(function (cache) { return cache.match(event.request, { ignoreSearch: true }); })
    .then(function (kept) { return kept || fetch(event.request); }));
});
