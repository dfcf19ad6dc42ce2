// --- Failures --------------------------------------------------------------------

function textFor(element, file) { return element.dataset.text.replace("{file}", file); }

function markFailed() { document.documentElement.classList.add("failed"); }

function fail(error) {
  var failure = byId("Failure");
  failure.querySelector(".failure-text").textContent =
    pageScript.dataset.loadFailure.replace("{file}", error.file || "console.js");
  failure.querySelector(".failure-detail").textContent = error.message || String(error);
  failure.hidden = false;
  markFailed();
}

// The page's own file named in an alert of the script's making, since the
// markup's is lost; the script has run, so the markup's text naming the
// script stays away.
function namePageCutShort() {
  document.documentElement.classList.add("scripted");
  markFailed();
  var failure = document.createElement("div");
  failure.className = "failure";
  failure.setAttribute("role", "alert");
  var text = document.createElement("p");
  text.className = "failure-text";
  var file = location.pathname.split("/").pop() || "index.html";
  text.textContent = pageScript.dataset.loadFailure.replace("{file}", file);
  failure.appendChild(text);
  document.body.appendChild(failure);
}

// A picture that cannot be loaded is named once; the console goes on.
function watchPictures() {
  var alert = byId("PictureFailure");
  function report(image) {
    var line = document.createElement("p");
    line.textContent = textFor(alert, image.getAttribute("src"));
    alert.appendChild(line);
    alert.hidden = false;
  }
  Array.prototype.forEach.call(canvas.querySelectorAll(".picture img"), function (image) {
    if (image.complete && image.naturalWidth === 0) report(image);
    else image.addEventListener("error", function () { report(image); }, { once: true });
  });
}

// The hidden pictures are left out of the first frame (the markup has them
// wait); once the first frame is out they are fetched, long before a gate
// first moves.
function loadHiddenPictures() {
  Array.prototype.forEach.call(canvas.querySelectorAll(".picture img[loading=lazy]"),
                               function (image) { image.loading = "eager"; });
}

// --- Offline ---------------------------------------------------------------------

// The site keeps itself for offline use once visited. Service workers need
// a secure context (https, or http on this machine); elsewhere, and from
// disk, the page simply goes without.
function keepOffline() {
  if (!window.isSecureContext || location.protocol === "file:" || !navigator.serviceWorker) return;
  navigator.serviceWorker.register("service-worker.js").catch(function () { /* online only */ });
}

// The commands' handlers and the watch on the pictures are set once the
// first frame is out, as the start-up is: until the core is bound the
// console is inert, and a picture that failed meanwhile is found then.
// Chromium (156) runs the deferred script while the first frame is being
// rastered; on a machine of few cores a longer run puts the frame off.
function bindPage() {
  watchPictures();
  commandButtons.forEach(function (button) {
    button.addEventListener("pointerdown", onPointerDown);
    button.addEventListener("mousedown", onMouseDown);
    button.addEventListener("pointerup", onPointerUp);
    button.addEventListener("pointercancel", onPointerCancel);
    button.addEventListener("lostpointercapture", onPointerCancel);
    button.addEventListener("click", onClick);
  });
  bindKeysAndFocus();
  // The next tick follows a change of the browser's language.
  window.addEventListener("languagechange", function () {
    if (helper) helper.postMessage({ language: language() });
    else if (core) readSettingsHere();
  });
}

// --- Start-up --------------------------------------------------------------------

function start(module, separator) {
  core = bindCore(module);
  core.settings(separator, "", "", "", "");
  core.create.apply(null, localTime());
  startTicks();
  refresh();
  canvas.inert = false;
  page.classList.add("ready");
  // The clock's settings, before the first tick: from the helper (kept, or
  // still on their way) or read here, off the way to the first frame.
  if (settingsKept !== undefined) applySettings(settingsKept);
  else if (!helper) setTimeout(readSettingsHere, 0);
}

// The first frame is the markup's alone: the core's script, the helper
// thread, the hidden pictures and the service worker wait until the page
// has loaded (the pictures shown), its caption font is in and the frame that
// shows them is on the screen. Each of them holds the processor for tens of
// milliseconds; started in the frame's own callbacks, they fall between its
// painting and its raster and draw, which on a busy machine put it off by
// more than they take (Chromium 156, traced). So the start waits for two
// frames and a task, by which time that frame has been presented in
// Chromium's traces. A hidden page draws no frames and goes on at once.
function afterFirstFrame() {
  return new Promise(function (resolve) {
    var next = inTaskOfItsOwn(resolve);
    var waiting = true;
    function go() {
      if (!waiting) return;
      waiting = false;
      document.removeEventListener("visibilitychange", onHidden);
      next();
    }
    function onHidden() {
      if (document.visibilityState === "hidden") go();
    }
    function loaded() {
      document.addEventListener("visibilitychange", onHidden);
      onHidden();
      fontsIn().then(function () {
        requestAnimationFrame(function () { requestAnimationFrame(go); });
      });
    }
    if (document.readyState === "complete") loaded();
    else window.addEventListener("load", loaded);
  });
}

// Settles once no font the page uses is still loading, whether it came or
// failed (loadFont() tells which).
function fontsIn() {
  return document.fonts && document.fonts.ready ? document.fonts.ready : Promise.resolve();
}

// A task of its own for each step of the start-up, so that none holds the
// page long: the browser's first use of Intl (its locale data) and the
// core's instantiation each take tens of milliseconds. A message, not a
// timeout: a timeout from a hidden tab may wait a second.
function inTaskOfItsOwn(step) {
  return function (value) {
    return new Promise(function (resolve, reject) {
      var channel = new MessageChannel();
      channel.port1.onmessage = function () {
        try {
          resolve(step(value));
        } catch (error) {
          reject(error);
        }
      };
      channel.port2.postMessage(null);
    });
  };
}

fitWithoutLengthDivision();
window.addEventListener("resize", fitWithoutLengthDivision);
if (coarsePointer && coarsePointer.addEventListener)
  coarsePointer.addEventListener("change", fitWithoutLengthDivision);

// The script has run: the markup's own failure text, which names this
// file, stays away.
document.documentElement.classList.add("scripted");

// The service worker's install fetches the whole site: after the start-up,
// however it ended.
afterFirstFrame()
  .then(function () {
    bindPage();
    loadHiddenPictures();
    return Promise.all([loadCore(), loadFont(), startHelperThread()]);
  })
  .then(inTaskOfItsOwn(function (loaded) { start(loaded[0], loaded[2]); }))
  .catch(fail)
  .then(keepOffline);
