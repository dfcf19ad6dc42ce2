// Keeps the console's site for use with no network: on install every file
// of the site goes into one cache named after the site's content. Requests
// go to the network first, so a new build shows on the first load after it
// is served; only when the network fails is the kept copy used. The kept
// copy is always one whole build: a new build changes this file's text
// (its version and list), the browser installs it on that load, and the new
// worker takes over at once and drops the old copy. The site's build fills
// in VERSION and FILES.
//
// Neither way goes through the browser's HTTP cache unasked: a plain static
// server (nginx, Apache, IIS, Python's http.server) sends no Cache-Control,
// and the browser then reuses a file for a tenth of its age without asking.
// The network is asked to revalidate what passes through, and what goes
// into the kept copy is fetched anew, so that the copy named after a build
// holds that build.
"use strict";

var VERSION = "@VERSION@";
var FILES = [/* @FILES@ */];
var CACHE = "dozator-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE)
    .then(function (cache) {
      return cache.addAll(FILES.map(function (file) { return new Request(file, { cache: "reload" }); }));
    })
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

// The HTTP cache's default becomes a revalidation; a mode the request
// names itself (a reload's "reload" or "no-cache") stays.
function revalidated(request) {
  return request.cache === "default" ? "no-cache" : request.cache;
}

self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  var request = event.request;
  event.respondWith(fetch(request, { cache: revalidated(request) }).catch(function (error) {
    return caches.open(CACHE)
      .then(function (cache) { return cache.match(request, { ignoreSearch: true }); })
      .then(function (kept) { if (kept) return kept; throw error; });
  }));
});
