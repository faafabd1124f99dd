// Starts the program on the page and says so when it cannot: no WebAssembly, a file that did not
// load, or the program stopping on an error; once the player has ended it, says how it starts
// again. It runs before korval.js, so that a missing or broken program still shows its message.
// It also hands the page to the offline cache (sw.js).
(function () {
  'use strict';

  var messages = {
    wasm: ['Deze browser kan Korval niet spelen: WebAssembly ontbreekt of staat uit.',
      'This browser cannot play Korval: it has no WebAssembly, or it is turned off.'],
    load: ['Korval kon niet geladen worden: een bestand ontbrak of de verbinding viel weg.',
      'Korval could not be loaded: a file was missing or the connection dropped.'],
    error: ['Korval is door een fout gestopt.', 'Korval stopped on an error.'],
  };
  var message = document.getElementById('message');
  var running = false;  // the runtime is up: from now on a failure is the program's own
  var shown = null;

  function fail(kind, detail) {
    if (shown) return;
    shown = kind;
    document.getElementById('message-nl').textContent = messages[kind][0];
    document.getElementById('message-en').textContent = messages[kind][1];
    document.getElementById('again').hidden = kind === 'wasm';
    message.dataset.failure = kind;
    message.hidden = false;
    if (detail) console.error('Korval: ' + detail);
  }

  function failing(detail) {
    fail(running ? 'error' : 'load', detail);
  }

  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });
  window.Module = {
    onAbort: failing,
    onRuntimeInitialized: function () { running = true; },
  };
  window.addEventListener('error', function (event) { failing(event.message); });
  window.addEventListener('unhandledrejection', function (event) { failing(String(event.reason)); });
  // After the player's end the picture is a blank text screen: a line says how to go on.
  var ended = document.getElementById('ended');
  window.addEventListener('korvalended', function (event) {
    if (event.detail.status !== 0) fail('error', 'exit status ' + event.detail.status);
    else ended.hidden = false;
  });
  // A program stopped by its own error starts again on a key or a click, as after any end.
  window.addEventListener('korvalstarted', function () {
    ended.hidden = true;
    if (shown !== 'error' || !running) return;
    shown = null;
    message.hidden = true;
  });

  if (typeof WebAssembly !== 'object') {
    fail('wasm');
  } else {
    var program = document.createElement('script');
    program.src = 'korval.js';
    program.onerror = function () { fail('load', 'korval.js did not load'); };
    document.body.appendChild(program);
  }

  if ('serviceWorker' in navigator) {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(function (error) {
        console.warn('Korval plays without the offline cache: ' + error);
      });
    });
  }
})();
