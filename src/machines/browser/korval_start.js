// Starts the program on the page, and starts it afresh after each end: every run is an instance of
// its own of the module, compiled once, so that a run begins as the first did and the last run's
// stack and memory are left behind whole. The page's own hooks (window.Module: onAbort and the
// like, set before this script loads) go to every run. While the module loads, the page hears how
// much of it has come ('korvalloading', with the bytes received and the module's size where the
// version's list names it) and when it has come whole ('korvalloaded').
// A run that starts while the page holds a game to replay is a run of the build that replays
// (korval-replay.js and its module), fetched and compiled the first time; the others are runs of
// this build, which a visit starts with.
(function() {
  'use strict';
  var hooks = window.Module || {};
  var folder = document.currentScript.src;
  var listAddress = new URL('version.json', folder).href;
  var builds = {
    recording: {script: null, factory: function() { return createKorval; }, moduleFile: 'korval.wasm', compiled: null},
    replaying: {script: 'korval-replay.js', factory: function() { return window.createKorvalReplay; },
                moduleFile: 'korval-replay.wasm', compiled: null, loaded: null},
  };

  function announce(name, detail) {
    window.dispatchEvent(new CustomEvent(name, {detail: detail}));
  }

  // The module's size as the version's list names it; null without a list.
  function listedSize(moduleFile) {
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
  function compile(moduleFile) {
    var listed = listedSize(moduleFile);
    return fetch(new URL(moduleFile, folder).href, {credentials: 'same-origin'}).then(function(response) {
      if (!response.ok) throw new Error(moduleFile + ': HTTP ' + response.status);
      var whole = follow(response.clone(), listed);
      // A failure of the download shows in the compilation too.
      whole.catch(function() {});
      return WebAssembly.compileStreaming(response).catch(function() {
        return whole.then(function(bytes) { return WebAssembly.compile(bytes); });
      });
    });
  }

  function failed(reason) {
    if (hooks.onAbort) hooks.onAbort(String(reason));
  }

  function instantiating(build) {
    return function(imports, received) {
      build.compiled = build.compiled || compile(build.moduleFile);
      build.compiled.then(function(module) {
        return WebAssembly.instantiate(module, imports);
      }).then(received, failed);
      return {};
    };
  }

  // Resolves once the build's script has defined its factory.
  function loadScript(build) {
    build.loaded = build.loaded || new Promise(function(resolve, reject) {
      var script = document.createElement('script');
      script.src = new URL(build.script, folder).href;
      script.onload = resolve;
      script.onerror = function() { reject(new Error(build.script + ' did not load')); };
      document.body.appendChild(script);
    });
    return build.loaded;
  }

  function start(keptPage) {
    var build = keptPage && keptPage.korvalRecord.held ? builds.replaying : builds.recording;
    var run = Object.assign({}, hooks, {instantiateWasm: instantiating(build), startAgain: start, keptPage: keptPage});
    if (!build.script) return build.factory()(run);
    loadScript(build).then(function() { build.factory()(run); }, failed);
  }

  start(null);
})();
