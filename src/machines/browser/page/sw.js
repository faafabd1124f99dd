// The offline cache: the page, its script and its module, kept together as one version. Each visit
// with a network fetches them all anew (revalidated, so that unchanged files cost a "not
// modified"); when they differ from the version kept, the new set replaces the old as a whole, so
// that a page never mixes the script of one build with the module of another. Without a network the
// kept version plays.
'use strict';

var files = ['./', 'page.css', 'page.js', 'korval.js', 'korval.wasm', 'manifest.webmanifest',
  'icons/korval-32.png', 'icons/korval-192.png', 'icons/korval-512.png'];
var cachePrefix = 'korval-';

self.addEventListener('install', function (event) {
  event.waitUntil(refresh().then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

// The page itself, under either of its addresses.
var pagePaths = [new URL('./', self.location).pathname, new URL('index.html', self.location).pathname];

self.addEventListener('fetch', function (event) {
  var request = event.request;
  var address = new URL(request.url);
  if (request.method !== 'GET' || address.origin !== self.location.origin) return;
  if (request.mode === 'navigate') {
    if (pagePaths.indexOf(address.pathname) < 0) return;
    event.respondWith(refresh().catch(function () {}).then(function () {
      return fromCache(files[0], {ignoreSearch: true}, request);
    }));
  } else {
    event.respondWith(fromCache(request, {}, request));
  }
});

function fromCache(key, options, request) {
  return keptVersion().then(function (name) {
    return name ? caches.open(name) : null;
  }).then(function (cache) {
    return cache ? cache.match(key, Object.assign({ignoreVary: true}, options)) : null;
  }).then(function (response) {
    return response || fetch(request);
  });
}

// The newest complete version (the cache names are the versions, in the order they were made).
function keptVersion() {
  return caches.keys().then(function (names) {
    var kept = names.filter(function (name) { return name.indexOf(cachePrefix) === 0; });
    return Promise.all(kept.map(function (name) {
      return caches.open(name).then(function (cache) { return cache.keys(); }).then(function (keys) {
        return keys.length === files.length ? name : null;
      });
    }));
  }).then(function (complete) {
    return complete.filter(Boolean).pop() || null;
  });
}

// One refresh at a time: a second visit meanwhile waits for the same one.
var refreshing = null;

function refresh() {
  if (!refreshing) {
    refreshing = fetchVersion().finally(function () { refreshing = null; });
  }
  return refreshing;
}

function fetchVersion() {
  return Promise.all(files.map(function (file) {
    return fetch(new Request(file, {cache: 'no-cache'})).then(function (response) {
      if (!response.ok) throw new Error(file + ': HTTP ' + response.status);
      return response;
    });
  })).then(function (responses) {
    return versionOf(responses).then(function (name) {
      return keptVersion().then(function (kept) {
        if (kept === name) return name;
        return caches.delete(name).then(function () { return caches.open(name); }).then(function (cache) {
          return Promise.all(responses.map(function (response, index) { return cache.put(files[index], response); }));
        }).then(function () { return name; });
      });
    });
  }).then(function (name) {
    return caches.keys().then(function (names) {
      return Promise.all(names.filter(function (other) {
        return other.indexOf(cachePrefix) === 0 && other !== name;
      }).map(function (other) { return caches.delete(other); }));
    });
  });
}

// A version is named by a digest of all its files.
function versionOf(responses) {
  return Promise.all(responses.map(function (response) { return response.clone().arrayBuffer(); })).then(function (bodies) {
    return new Blob(bodies).arrayBuffer();
  }).then(function (joined) {
    return crypto.subtle.digest('SHA-256', joined);
  }).then(function (digest) {
    var hex = Array.from(new Uint8Array(digest).slice(0, 8), function (byte) { return (byte + 256).toString(16).slice(1); });
    return cachePrefix + hex.join('');
  });
}
