// The offline cache: one version of the page kept whole, from which the page starts at once. The
// build lists a version's files with their sizes and SHA-256 (version.json), whose digest names the
// version; those it marks "later" (the build that replays) are kept when first asked for. Behind each start the worker fetches the list; for a new version it fetches its files,
// stages them when each matches the list, and has the open pages start it in a hidden frame from
// them alone. It keeps it only once it shows its first picture, in one step, then deletes the old
// ones. A new version plays from the next start; a page keeps to the version it started with.
'use strict';

var listFile = 'version.json';
var pageFile = 'index.html';
var cachePrefix = 'korval-';
var versionPrefix = cachePrefix + 'version-';
// The record of the kept version: one entry in a cache of its own, replaced in one step.
var pointerCache = cachePrefix + 'kept';
var pointerKey = 'kept';
// The longest one request for a new version may take, its answer and its body.
var answerMilliseconds = 30000;
// The longest a staged version may take to show its first picture.
var startMilliseconds = 30000;

var scope = new URL('./', self.location).href;
var scopePath = new URL(scope).pathname;
var startedWith = new Map();  // a page's client id: the version it started with
var trial = null;  // the staged version being started: {version, clientId, pages, settle(failure)}

self.addEventListener('install', function (event) {
  event.waitUntil(self.skipWaiting());
});

// The first visit has no version yet: the worker looks for one as soon as it runs.
self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
  lookForNewVersion();
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var address = new URL(request.url);
  if (request.method !== 'GET' || address.origin !== self.location.origin || !address.pathname.startsWith(scopePath)) return;
  var path = address.pathname.slice(scopePath.length);
  if (request.mode === 'navigate') {
    if (path !== '' && path !== pageFile) return;
    if (trial && address.searchParams.get('trial') === trial.version) {
      trial.clientId = event.resultingClientId;
      event.respondWith(answerTrial(pageFile));
      return;
    }
    event.respondWith(startPage(event.resultingClientId, request));
    event.waitUntil(lookForNewVersion());
  } else if (trial && event.clientId === trial.clientId) {
    event.respondWith(answerTrial(path));
  } else {
    event.respondWith(answerPage(event.clientId, path, request));
  }
});

// The staged version's frame says how its start went: 'started', or its page's failure. A page
// that begins while it waits for a frame is asked to start one too.
self.addEventListener('message', function (event) {
  var said = event.data;
  if (!trial || !event.source) return;
  if (said.host && !trial.clientId) {
    trial.pages.push(event.source);
    event.source.postMessage({trial: trial.version});
  } else if (event.source.id === trial.clientId && said.trial === trial.version) {
    trial.settle(said.outcome === 'started' ? null : 'its page failed (' + said.outcome + ')');
  }
});

async function startPage(clientId, request) {
  var version = await keptVersion();
  if (version && clientId) startedWith.set(clientId, version);
  return fromVersion(version, pageFile, request);
}

async function answerPage(clientId, path, request) {
  var version = startedWith.get(clientId) || await keptVersion();
  return fromVersion(version, path, request);
}

// The staged version's frame gets its files alone: one it lacks fails its start at once.
async function answerTrial(path) {
  var current = trial;
  var kept = await caches.match(new URL(path, scope).href, {cacheName: versionPrefix + current.version});
  if (!kept) current.settle('its page asked for ' + path + ', which it lacks');
  return kept || new Response('', {status: 404});
}

// The file at `path` of `version`, or the network's answer to `request` where the version has none.
// A file the version's list marks "later" is kept the first time it is asked for, once it matches
// the list; one that does not is no file of the version.
async function fromVersion(version, path, request) {
  var kept = version && await caches.match(new URL(path, scope).href, {cacheName: versionPrefix + version});
  if (kept || !version) return kept || fetch(request);
  var later = await laterFile(version, path);
  if (!later) return fetch(request);
  try {
    var arrived = await fetchListed(later);
    await keep(version, arrived);
    return new Response(arrived.bytes, {headers: arrived.type ? {'Content-Type': arrived.type} : {}});
  } catch (error) {
    return new Response('', {status: 404, statusText: error.message});
  }
}

async function laterFile(version, path) {
  var list = await caches.match(new URL(listFile, scope).href, {cacheName: versionPrefix + version});
  var files = list ? readList(await list.arrayBuffer()) : [];
  return files.find(function (file) { return file.later && file.path === path; });
}

async function keptVersion() {
  var pointer = await caches.match(pointerKey, {cacheName: pointerCache});
  if (!pointer) return null;
  var version = await pointer.text();
  return await caches.has(versionPrefix + version) ? version : null;
}

// One look at a time: a start meanwhile waits for the same one. Resolves to its outcome, in words.
var looking = null;

function lookForNewVersion() {
  if (!looking) {
    looking = takeNewVersion().catch(function (error) {
      return 'kept the version as it was: ' + error.message;
    }).finally(function () {
      looking = null;
    });
  }
  return looking;
}

async function takeNewVersion() {
  var list = await fetchWhole(listFile);
  var files = readList(list.bytes);
  var version = await digestOf(list.bytes);
  var kept = await keptVersion();
  var outcome = 'the kept version ' + kept + ' is the newest';
  if (version !== kept) {
    var arrived = await Promise.all(files.filter(function (file) { return !file.later; }).map(fetchListed));
    await stage(version, arrived.concat([{path: listFile, bytes: list.bytes, type: list.type}]));
    try {
      await startStaged(version);
    } catch (error) {
      await caches.delete(versionPrefix + version);
      throw error;
    }
    await point(version);
    outcome = 'took the new version ' + version;
  }
  await deleteOldVersions();
  return outcome;
}

// The list as the build writes it: {"files": [{"path", "size", "sha256"}, ...]}, paths within the
// page's folder, the page among them.
function readList(bytes) {
  var list;
  try {
    list = JSON.parse(new TextDecoder().decode(bytes));
  } catch (error) {
    throw new Error(listFile + ' is no list: ' + error.message);
  }
  var files = list && Array.isArray(list.files) ? list.files : [];
  var paths = new Set();
  files.forEach(function (file) {
    var fair = file && typeof file.path === 'string' && /^[\w.-]+(\/[\w.-]+)*$/.test(file.path) &&
      file.path.split('/').indexOf('..') < 0 && !paths.has(file.path) &&
      Number.isSafeInteger(file.size) && file.size >= 0 &&
      typeof file.sha256 === 'string' && /^[0-9a-f]{64}$/.test(file.sha256) &&
      (file.later === undefined || typeof file.later === 'boolean');
    if (!fair) throw new Error(listFile + ' lists a file it cannot: ' + JSON.stringify(file));
    paths.add(file.path);
  });
  if (!paths.has(pageFile)) throw new Error(listFile + ' does not list ' + pageFile);
  return files;
}

// The body of `path`, within the time limit, from the browser's own cache as `cache` allows.
async function fetchWhole(path, cache) {
  var abort = new AbortController();
  var timer = setTimeout(function () { abort.abort(); }, answerMilliseconds);
  try {
    var response = await fetch(new URL(path === pageFile ? '' : path, scope).href, {cache: cache || 'no-cache', signal: abort.signal});
    if (response.status !== 200) throw new Error('HTTP ' + response.status);
    return {bytes: await response.arrayBuffer(), type: response.headers.get('Content-Type')};
  } catch (error) {
    var why = abort.signal.aborted ? 'no whole answer within ' + answerMilliseconds / 1000 + ' s' : error.message;
    throw new Error(path + ': ' + why);
  } finally {
    clearTimeout(timer);
  }
}

// A file as listed: the browser's own copy, when it matches, saves fetching it.
async function fetchListed(file) {
  var arrived = await fetchWhole(file.path, 'force-cache').catch(function () { return null; });
  if (!arrived || !await matches(arrived.bytes, file)) {
    arrived = await fetchWhole(file.path);
    var size = arrived.bytes.byteLength;
    if (size !== file.size) throw new Error(file.path + ': ' + size + ' bytes, not the ' + file.size + ' listed');
    if (!await matches(arrived.bytes, file)) throw new Error(file.path + ': not the file listed (its SHA-256 differs)');
  }
  if (/\.wasm$/.test(file.path) && !WebAssembly.validate(arrived.bytes)) throw new Error(file.path + ': no WebAssembly module');
  return {path: file.path, bytes: arrived.bytes, type: arrived.type};
}

async function matches(bytes, file) {
  return bytes.byteLength === file.size && await sha256(bytes) === file.sha256;
}

function keep(version, file) {
  return caches.open(versionPrefix + version).then(function (cache) {
    var headers = file.type ? {'Content-Type': file.type} : {};
    return cache.put(new URL(file.path, scope).href, new Response(file.bytes, {headers: headers}));
  });
}

// Puts every file of the version into a cache of its own; a version half staged is deleted.
async function stage(version, files) {
  var name = versionPrefix + version;
  await caches.delete(name);
  try {
    var cache = await caches.open(name);
    await Promise.all(files.map(function (file) { return keep(version, file); }));
    if ((await cache.keys()).length !== files.length) throw new Error('the new version could not be kept whole');
  } catch (error) {
    await caches.delete(name);
    throw error;
  }
}

// Has the open pages start the staged version in a hidden frame, until it shows its first picture.
async function startStaged(version) {
  var pages = (await self.clients.matchAll({type: 'window', includeUncontrolled: true})).filter(function (page) {
    return page.frameType === 'top-level';
  });
  var tell = function (message) {
    pages.forEach(function (page) { page.postMessage(message); });
  };
  await new Promise(function (resolve, reject) {
    var timer = setTimeout(function () {
      current.settle('it showed no picture within ' + startMilliseconds / 1000 + ' s');
    }, startMilliseconds);
    var current = trial = {version: version, clientId: null, pages: pages, settle: function (failure) {
      if (trial !== current) return;
      trial = null;
      clearTimeout(timer);
      if (failure) reject(new Error('the new version ' + version + ' did not start: ' + failure));
      else resolve();
    }};
    tell({trial: version});
  }).finally(function () {
    tell({tried: version});
  });
}

async function point(version) {
  var pointer = await caches.open(pointerCache);
  await pointer.put(pointerKey, new Response(version));
}

// Every version but the kept one and those that open pages started with (a page keeps to its own).
async function deleteOldVersions() {
  var open = new Set((await self.clients.matchAll()).map(function (client) { return client.id; }));
  var used = new Set([pointerCache, versionPrefix + await keptVersion()]);
  startedWith.forEach(function (version, client) {
    if (open.has(client)) used.add(versionPrefix + version);
    else startedWith.delete(client);
  });
  var names = await caches.keys();
  await Promise.all(names.filter(function (name) {
    return name.startsWith(cachePrefix) && !used.has(name);
  }).map(function (name) { return caches.delete(name); }));
}

async function digestOf(bytes) {
  return (await sha256(bytes)).slice(0, 16);
}

async function sha256(bytes) {
  var digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, function (byte) { return (byte + 256).toString(16).slice(1); }).join('');
}
