// Starts the program on the page, and starts it afresh after each end: every run is an instance of
// its own of the module, compiled once, so that a run begins as the first did and the last run's
// stack and memory are left behind whole. The page's own hooks (window.Module: onAbort and the
// like, set before this script loads) go to every run. While the module loads, the page hears how
// much of it has come ('korvalloading', with the bytes received and the module's size where the
// version's list names it) and when it has come whole ('korvalloaded').
(function() {
  'use strict';
  var hooks = window.Module || {};
  var moduleFile = 'korval.wasm';
  var moduleAddress = new URL(moduleFile, document.currentScript.src).href;
  var listAddress = new URL('version.json', document.currentScript.src).href;
  var compiled = null;

  function announce(name, detail) {
    window.dispatchEvent(new CustomEvent(name, {detail: detail}));
  }

  // The module's size as the version's list names it; null without a list.
  function listedSize() {
    return fetch(listAddress, {credentials: 'same-origin'}).then(function(response) {
      return response.ok ? response.json() : null;
    }).then(function(list) {
      var files = list && Array.isArray(list.files) ? list.files : [];
      var entry = files.find(function(file) { return file && file.path === moduleFile; });
      return entry && entry.size > 0 ? entry.size : null;
    }).catch(function() {
      return null;
    });
  }

  // Reads a copy of the module's response as it comes, telling the page; resolves to its bytes.
  function follow(response, listed) {
    var size = null;
    var reader = response.body.getReader();
    var parts = [];
    var received = 0;
    var whole = false;
    listed.then(function(bytes) {
      size = bytes;
      if (size && !whole) announce('korvalloading', {received: received, size: size});
    });
    function next() {
      return reader.read().then(function(part) {
        if (part.done) {
          whole = true;
          announce('korvalloaded', {received: received});
          var bytes = new Uint8Array(received);
          parts.reduce(function(at, each) { bytes.set(each, at); return at + each.length; }, 0);
          return bytes;
        }
        parts.push(part.value);
        received += part.value.length;
        announce('korvalloading', {received: received, size: size});
        return next();
      });
    }
    announce('korvalloading', {received: 0, size: null});
    return next();
  }

  // A server that sends the module under another type than application/wasm cannot have it
  // compiled as it arrives, but it still compiles once whole.
  function compile() {
    var listed = listedSize();
    return fetch(moduleAddress, {credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) throw new Error(moduleFile + ': HTTP ' + response.status);
      var whole = follow(response.clone(), listed);
      // A failure of the download shows in the compilation too.
      whole.catch(function() {});
      return WebAssembly.compileStreaming(response).catch(function() {
        return whole.then(function(bytes) { return WebAssembly.compile(bytes); });
      });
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
