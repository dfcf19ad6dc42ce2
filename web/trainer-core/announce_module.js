// The trainer's panel binds the same instance of the core that the
// console's script drives: once the runtime is up, the module is handed to
// the page in an event on the document (no global of ours). Under Node.js
// (the tests) there is no document and nothing is told.
if (typeof document == 'object' && typeof CustomEvent == 'function') {
  var trainerRuntimeReady = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    if (trainerRuntimeReady) trainerRuntimeReady();
    document.dispatchEvent(new CustomEvent('dozator-trainer-core', { detail: Module }));
  };
}
