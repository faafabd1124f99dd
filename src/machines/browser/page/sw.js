// The offline cache: one version of the page kept whole, from which the page starts at once, with a
// network or without. The build lists a version's files with their sizes and SHA-256
// (version.json), and the list's own digest names the version. Behind each start the worker fetches
// the list anew; when it names another version, the worker fetches every file of it and keeps them
// only when each arrived whole and matches the list, korval.wasm a WebAssembly module. It then
// points to the new version in one step, and deletes the old ones only after that: whatever the
// network returns, the kept version stays as it was unless a new one checked out. A new version is
// used from the next start, and a page keeps to the version it started with.
'use strict';

var listFile = 'version.json';
var pageFile = 'index.html';
var cachePrefix = 'korval-';
var versionPrefix = cachePrefix + 'version-';
// The record of the kept version: one entry in a cache of its own, replaced in one step.
var pointerCache = cachePrefix + 'kept';
var pointerKey = 'kept';
// The longest one request for a new version may take, its answer and its body: a network that
// answers late still brings the new version, one that never answers is given up.
var answerMilliseconds = 30000;

var scope = new URL('./', self.location).href;
var scopePath = new URL(scope).pathname;
var startedWith = new Map();  // a page's client id: the version it started with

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
    event.respondWith(startPage(event.resultingClientId, request));
    event.waitUntil(lookForNewVersion());
  } else {
    event.respondWith(answerPage(event.clientId, path, request));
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

// The file at `path` of `version`, or the network's answer to `request` where the version has none.
async function fromVersion(version, path, request) {
  var kept = version && await caches.match(new URL(path, scope).href, {cacheName: versionPrefix + version});
  return kept || fetch(request);
}

async function keptVersion() {
  var pointer = await caches.match(pointerKey, {cacheName: pointerCache});
  if (!pointer) return null;
  var version = await pointer.text();
  return await caches.has(versionPrefix + version) ? version : null;
}

// One look at a time: a start meanwhile waits for the same one. Resolves to what came of it, in
// words.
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
    var arrived = await Promise.all(files.map(fetchListed));
    await keep(version, arrived.concat([{path: listFile, bytes: list.bytes, type: list.type}]));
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
      typeof file.sha256 === 'string' && /^[0-9a-f]{64}$/.test(file.sha256);
    if (!fair) throw new Error(listFile + ' lists a file it cannot: ' + JSON.stringify(file));
    paths.add(file.path);
  });
  if (!paths.has(pageFile)) throw new Error(listFile + ' does not list ' + pageFile);
  return files;
}

// The body of `path`, within the time limit, as `cache` lets the browser answer from its own cache
// (by default only once the server says that the file has not changed).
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

// A file of the list, as listed. The list's digest makes the browser's own copy of a file as good
// as the server's when it matches, so that only the files that changed are fetched.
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

// Puts every file of the version into a cache of its own, and only once they are all there points
// to it; a version half kept is deleted and never pointed to.
async function keep(version, files) {
  var name = versionPrefix + version;
  await caches.delete(name);
  try {
    var cache = await caches.open(name);
    await Promise.all(files.map(function (file) {
      var headers = file.type ? {'Content-Type': file.type} : {};
      return cache.put(new URL(file.path, scope).href, new Response(file.bytes, {headers: headers}));
    }));
    if ((await cache.keys()).length !== files.length) throw new Error('the new version could not be kept whole');
  } catch (error) {
    await caches.delete(name);
    throw error;
  }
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
