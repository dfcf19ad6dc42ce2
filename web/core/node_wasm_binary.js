// Under Node.js the module reads its .wasm from disk itself. Older emscripten
// runtimes hand the file's path to the global fetch() that Node 18 and later
// provide, which cannot read paths, and the module never loads. A page in a
// browser is not affected: this runs only under Node and only when the
// caller gave no binary of its own.
if (typeof process == 'object' && typeof process.versions == 'object' &&
    typeof process.versions.node == 'string' && typeof require == 'function' &&
    typeof __dirname == 'string' && !Module['wasmBinary']) {
  var dozatorWasmDirectory = __dirname + '/';
  var dozatorWasmPath = Module['locateFile']
      ? Module['locateFile']('@DOZATOR_WASM_NAME@', dozatorWasmDirectory)
      : dozatorWasmDirectory + '@DOZATOR_WASM_NAME@';
  Module['wasmBinary'] = require('fs').readFileSync(dozatorWasmPath);
}
