// Keeps the console's site for use with no network: on install every file
// of the site goes into one cache named after the site's content. Requests
// go to the network first, so a new build shows on the first load after it
// is served; only when the network fails is the kept copy used. The kept
// copy is always one whole build: a new build changes this file's text
// (its version and list), the browser installs it on that load, and the new
// worker takes over at once and drops the old copy. The site's build fills
// in VERSION and FILES (web/stamp-site.py).
//
// Neither way goes through the browser's HTTP cache unasked: a plain static
// server (nginx, Apache, IIS, Python's http.server) sends no Cache-Control,
// and the browser then reuses a file for a tenth of its age without asking.
// The network is asked to revalidate what passes through, and what goes
// into the kept copy is fetched anew, so that the copy named after a build
// holds that build.
//
// Revalidation alone misses a build rolled back: copied over with its
// older file times kept (`cp -a`), each of its files is older than the one
// the browser holds, and a server that compares times only answers 304.
// So each load first asks for the served build's version.json, past every
// cache: a file whose digest there differs from this worker's is fetched
// anew, and a served build other than this worker's fetches the worker's
// own script anew before the browser's update check, which revalidates it.
//
// The trainer's page and files are not in that install: a visit to the
// console fetches none of them. trainer.html, once its trainer is bound,
// asks the worker to keep them, in a cache of their own named after the
// same build, which goes with the build as the console's does.
"use strict";

var VERSION = "@VERSION@";
// Every file kept, by the digest of its content ("./" is the page).
var FILES = {/* @FILES@ */};
var CACHE = "dozator-" + VERSION;
// The trainer's page and files, kept on trainer.html's asking.
var TRAINER_FILES = {/* @TRAINER_FILES@ */};
var TRAINER_CACHE = "dozator-trainer-" + VERSION;
var KEEP_TRAINER = "keep-trainer";

function freshRequest(file) { return new Request(file, { cache: "reload" }); }

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE)
    .then(function (cache) {
      return cache.addAll(Object.keys(FILES).map(freshRequest));
    })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys()
    .then(function (names) {
      return Promise.all(names.filter(function (name) {
        return name.indexOf("dozator-") === 0 && name !== CACHE && name !== TRAINER_CACHE;
      }).map(function (name) { return caches.delete(name); }));
    })
    .then(function () { return self.clients.claim(); }));
});

// The trainer's files this build's cache lacks, fetched anew into it; the
// page asks on each visit, and only the first of a build fetches. The
// asks are taken one after another: a first visit asks twice (once the
// worker is ready, and again when it takes the page over), and the second
// finds the files the first has kept.
var keepingTrainer = Promise.resolve();

function keepTrainer() {
  keepingTrainer = keepingTrainer.then(fillTrainerCache).catch(function () {
    /* offline or a file missing: the next visit tries again */
  });
  return keepingTrainer;
}

function fillTrainerCache() {
  return caches.open(TRAINER_CACHE).then(function (cache) {
    return Promise.all(Object.keys(TRAINER_FILES).map(function (file) {
      return cache.match(file).then(function (kept) { return kept ? null : file; });
    })).then(function (missing) {
      return cache.addAll(missing.filter(Boolean).map(freshRequest));
    });
  });
}

self.addEventListener("message", function (event) {
  if (event.data === KEEP_TRAINER) event.waitUntil(keepTrainer());
});

// The kept copy of a request: the console's, or the trainer's where that
// page was visited.
function kept(request) {
  return caches.open(CACHE)
    .then(function (cache) { return cache.match(request, { ignoreSearch: true }); })
    .then(function (found) {
      return found || caches.open(TRAINER_CACHE).then(function (cache) {
        return cache.match(request, { ignoreSearch: true });
      });
    });
}

// The served build's version and digests, or null where it cannot be had
// (offline, or a server without the file): asked for anew with each page
// and kept for the page's own requests.
var served = null;

function servedBuild(anew) {
  if (anew || !served) {
    served = fetch("version.json", { cache: "no-store" })
      .then(function (response) { return response.ok ? response.json() : null; })
      .catch(function () { return null; });
  }
  return served;
}

// The site's file a request names, as FILES names it; null outside the site.
function fileOf(request) {
  var scope = new URL(self.registration.scope);
  var url = new URL(request.url);
  if (url.origin !== scope.origin || url.pathname.indexOf(scope.pathname) !== 0) return null;
  return url.pathname.slice(scope.pathname.length) || "./";
}

// The HTTP cache's default, and a revalidation, become a fetch anew for a
// file the served build holds in another version than this worker's;
// otherwise the default becomes a revalidation, and a mode the request
// names itself (a reload's "reload" or "no-cache") stays.
function cacheMode(request, build) {
  var asked = request.cache;
  var file = fileOf(request);
  var own = file === null ? undefined : FILES[file] || TRAINER_FILES[file];
  var differs = build && build.files && file !== null && build.files[file] !== own;
  if (differs && (asked === "default" || asked === "no-cache")) return "reload";
  return asked === "default" ? "no-cache" : asked;
}

// The browser checks for a new worker by revalidating this script, which a
// build rolled back answers with 304: fetched anew first, the check finds
// the served build's worker in the HTTP cache.
function renewWorker() {
  return fetch("service-worker.js", { cache: "reload" })
    .then(function () { return self.registration.update(); })
    .catch(function () { /* offline: the next load tries again */ });
}

self.addEventListener("fetch", function (event) {
  if (event.request.method !== "GET") return;
  var request = event.request;
  var build = servedBuild(request.mode === "navigate");
  // Not an extension of this event: Chromium (156) activates the new
  // worker only once this one has no event left, so an update awaited here
  // left it waiting.
  if (request.mode === "navigate") {
    build.then(function (found) {
      if (found && found.version !== VERSION) renewWorker();
    });
  }
  event.respondWith(build
    .then(function (found) { return fetch(request, { cache: cacheMode(request, found) }); })
    .catch(function (error) {
      return kept(request).then(function (found) { if (found) return found; throw error; });
    }));
});
