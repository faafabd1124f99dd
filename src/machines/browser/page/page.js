// Starts the program on the page, shows how much of it has come while it loads, and says so when it
// cannot play: no WebAssembly, a file that did not load, a download that stands still, or the
// program stopping on an error; after an ending of the program's own, says how it starts again. It
// runs before korval.js, so that a missing or broken program still shows its message. Once the
// program has come whole it hands the page to the offline cache (sw.js), and starts the cache's new
// versions in a hidden frame (?trial=<version>), which tells the cache its first picture or its
// failure. Every text the page writes itself stands here, in Dutch and in English.
(function () {
  'use strict';

  var messages = {
    wasm: ['Deze browser kan Korval niet spelen: WebAssembly ontbreekt of staat uit.',
      'This browser cannot play Korval: it has no WebAssembly, or it is turned off.'],
    load: ['Korval kon niet geladen worden: een bestand ontbrak of de verbinding viel weg.',
      'Korval could not be loaded: a file was missing or the connection dropped.'],
    stalled: ['Korval laadt niet verder: er komt al een tijd niets meer binnen.',
      'Korval has stopped loading: nothing has come in for a while.'],
    error: ['Korval is door een fout gestopt.', 'Korval stopped on an error.'],
  };
  var buttons = {
    retry: ['Opnieuw proberen', 'Try again'],
    again: ['Opnieuw beginnen', 'Start again'],
  };
  var buttonOf = {load: 'retry', stalled: 'retry', error: 'again'};
  var loadingTexts = {
    started: ['Korval wordt geladen…', 'Loading Korval…'],
    part: function (received, size) {
      return ['Korval wordt geladen: ' + received + ' van ' + size + ' kB', 'Loading Korval: ' + received + ' of ' + size + ' kB'];
    },
    some: function (received) {
      return ['Korval wordt geladen: ' + received + ' kB', 'Loading Korval: ' + received + ' kB'];
    },
  };
  var bytesPerKilobyte = 1000;
  // This long with nothing new of the program, its download stands still.
  var stallMilliseconds = 15000;
  // The program's own files: an error that passed through none of them comes from another script
  // on the page (an extension's, one a host put in), and the program plays on.
  var folder = document.baseURI.replace(/[?#].*$/, '').replace(/[^/]*$/, '');
  var ownFiles = ['page.js', 'korval.js', 'korval.wasm', 'korval-replay.js', 'korval-replay.wasm'].map(function (file) { return folder + file; });

  var trialVersion = new URLSearchParams(window.location.search).get('trial');

  var message = document.getElementById('message');
  var loading = document.getElementById('loading');
  var running = false;  // the runtime is up: from now on a failure is the program's own
  var shown = null;
  var stallTimer = 0;

  function say(prefix, texts) {
    document.getElementById(prefix + '-nl').textContent = texts[0];
    document.getElementById(prefix + '-en').textContent = texts[1];
  }

  function fail(kind, detail) {
    if (shown && shown !== 'stalled') return;
    shown = kind;
    say('message', messages[kind]);
    var button = buttons[buttonOf[kind]];
    document.getElementById('again').hidden = !button;
    if (button) say('again', [button[0], '· ' + button[1]]);
    message.dataset.failure = kind;
    message.hidden = false;
    loading.hidden = true;
    if (detail) console.error('Korval: ' + detail);
    tellTrial(kind + (detail ? ': ' + detail : ''));
  }

  function failing(detail) {
    fail(running ? 'error' : 'load', detail);
  }

  function clearMessage() {
    shown = null;
    message.hidden = true;
  }

  function ours(error, filename) {
    var where = (filename || '') + '\n' + ((error && error.stack) || '');
    return ownFiles.some(function (file) { return where.indexOf(file) >= 0; });
  }

  // The download goes on (and the line says how far, given `texts`): a message that it stood still
  // goes, and the clock starts again.
  function progressed(texts) {
    clearTimeout(stallTimer);
    stallTimer = setTimeout(function () { fail('stalled'); }, stallMilliseconds);
    if (shown === 'stalled') clearMessage();
    showLoading(texts);
  }

  function showLoading(texts) {
    if (shown) return;
    if (texts) say('loading', texts);
    loading.hidden = false;
  }

  function loadingText(detail) {
    if (!detail.received) return loadingTexts.started;
    var received = Math.round(detail.received / bytesPerKilobyte);
    if (!detail.size) return loadingTexts.some(received);
    return loadingTexts.part(received, Math.round(detail.size / bytesPerKilobyte));
  }

  function registerOfflineCache() {
    if (!('serviceWorker' in navigator) || trialVersion) return;
    navigator.serviceWorker.register('sw.js', {updateViaCache: 'none'}).catch(function (error) {
      console.warn('Korval plays without the offline cache: ' + error);
    });
  }

  function tellTrial(outcome) {
    var worker = trialVersion && navigator.serviceWorker && navigator.serviceWorker.controller;
    if (worker) worker.postMessage({trial: trialVersion, outcome: outcome});
  }

  function hostTrials() {
    if (trialVersion || !('serviceWorker' in navigator)) return;
    var frame = null;
    var tried = null;
    navigator.serviceWorker.addEventListener('message', function (event) {
      if (event.data.trial === tried) return;
      if (frame) frame.remove();
      frame = null;
      tried = event.data.trial;
      if (!tried) return;
      frame = document.createElement('iframe');
      frame.hidden = true;
      frame.src = '?trial=' + tried;
      document.body.appendChild(frame);
    });
    // A version staged before this page listened.
    if (navigator.serviceWorker.controller) navigator.serviceWorker.controller.postMessage({host: true});
  }

  hostTrials();
  document.getElementById('again').addEventListener('click', function () {
    window.location.reload();
  });
  window.Module = {
    onAbort: failing,
    onRuntimeInitialized: function () { running = true; },
  };
  window.addEventListener('error', function (event) {
    if (ours(event.error, event.filename)) failing(event.message);
  });
  window.addEventListener('unhandledrejection', function (event) {
    if (ours(event.reason)) failing(String(event.reason));
  });
  // Only bytes that come are news: the module's size, learnt late, only changes the line.
  var received = -1;
  var loaded = false;
  window.addEventListener('korvalloading', function (event) {
    if (loaded) return;
    var texts = loadingText(event.detail);
    if (event.detail.received > received) progressed(texts);
    else showLoading(texts);
    received = event.detail.received;
  });
  window.addEventListener('korvalloaded', function () {
    loaded = true;
    clearTimeout(stallTimer);
    registerOfflineCache();
  });
  window.addEventListener('korvalshown', function () {
    tellTrial('started');
  });
  // After an ending of the program's own its last text screen stays, and a line says how to go on;
  // a failure says so.
  var ended = document.getElementById('ended');
  window.addEventListener('korvalended', function (event) {
    if (event.detail.kind === 'failure') fail('error', 'exit status ' + event.detail.status);
    else ended.hidden = false;
  });
  // A program stopped by its own error starts again on a key or a click, as after any end.
  window.addEventListener('korvalstarted', function () {
    loading.hidden = true;
    ended.hidden = true;
    if (shown !== 'error' || !running) return;
    clearMessage();
  });

  if (typeof WebAssembly !== 'object') {
    fail('wasm');
  } else {
    var program = document.createElement('script');
    program.src = 'korval.js';
    program.onload = function () { progressed(null); };
    program.onerror = function () { fail('load', 'korval.js did not load'); };
    document.body.appendChild(program);
    progressed(loadingTexts.started);
  }
})();
