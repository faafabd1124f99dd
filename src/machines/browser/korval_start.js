// Starts the program on the page, and starts it afresh after each end: every run is an instance of
// its own of the module, compiled once, so that a run begins as the first did and the last run's
// stack and memory are left behind whole. The page's own hooks (window.Module: onAbort and the
// like, set before this script loads) go to every run.
(function() {
  'use strict';
  var hooks = window.Module || {};
  var moduleAddress = new URL('korval.wasm', document.currentScript.src).href;
  var compiled = null;

  // A server that sends the module under another type than application/wasm cannot have it
  // compiled as it arrives, but it still compiles once whole.
  function compile() {
    return WebAssembly.compileStreaming(fetch(moduleAddress, {credentials: 'same-origin'})).catch(function() {
      return fetch(moduleAddress, {credentials: 'same-origin'}).then(function(response) {
        if (!response.ok) throw new Error('korval.wasm: HTTP ' + response.status);
        return response.arrayBuffer();
      }).then(function(bytes) { return WebAssembly.compile(bytes); });
    });
  }

  function instantiate(imports, received) {
    compiled = compiled || compile();
    compiled.then(function(module) {
      return WebAssembly.instantiate(module, imports);
    }).then(received, function(reason) {
      if (hooks.onAbort) hooks.onAbort(String(reason));
    });
    return {};
  }

  function start(keptPage) {
    var run = Object.assign({}, hooks, {instantiateWasm: instantiate, startAgain: start, keptPage: keptPage});
    createKorval(run);
  }

  start(null);
})();
