// How the page reaches the player, measured as the browser test measures it (tests/web/visits.mjs):
// what a first and a later visit send with gzip and with brotli, beside the files' own compressed
// bodies; korval.wasm's size; how soon the page kept by the offline cache shows its first picture
// on a network that answers late or never, beside one that answers at once; and how soon a first
// visit on a slow network starts the program, beside the limit that network sets.

import { request } from 'node:http';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { servePage } from '../../src/machines/browser/serve.mjs';
import { serveWithFaults } from '../../tests/web/fault_server.mjs';
import { bytesPerKB, listFile, measureVisits, offlineWorker, versionOf, waitForKept, waitForMenu } from '../../tests/web/visits.mjs';
import { viewport } from './browser.mjs';

export const encodings = ['gzip', 'br'];
const pictureWaitMs = 60_000;
const watchScript = readFileSync(new URL('../pages/watch.js', import.meta.url), 'utf8');

// The files of the version a first visit keeps: those the list marks "later" come only for a replay.
function listed(webDirectory) {
  return JSON.parse(readFileSync(join(webDirectory, listFile), 'utf8')).files.filter((file) => !file.later)
    .map((file) => file.path);
}

function bodyLength(url, path, encoding) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    const asked = request({ hostname, port, path: `/${path}`, headers: { 'Accept-Encoding': encoding } }, (response) => {
      let length = 0;
      response.on('data', (chunk) => { length += chunk.length; });
      response.on('end', () => resolve(length));
    });
    asked.on('error', reject);
    asked.end();
  });
}

// The bodies of every file a first visit needs (the version's and the worker), as the server sends
// them with `encoding`: what no visit can go below.
async function bodies(webDirectory, encoding) {
  const { server, url } = await servePage(webDirectory, 0, { encodings: [encoding] });
  try {
    const lengths = await Promise.all([...listed(webDirectory), listFile, 'sw.js'].map((path) => bodyLength(url, path, encoding)));
    return lengths.reduce((sum, length) => sum + length, 0);
  } finally {
    server.close();
  }
}

// A first and a later visit with each encoding, beside the bodies alone; korval.wasm as built and
// as each encoding sends it.
export async function visits(browser, webDirectory) {
  const results = {};
  for (const encoding of encodings) {
    results[encoding] = { visits: await measureVisits(browser, webDirectory, encoding, { viewport }), bodies: await bodies(webDirectory, encoding) };
  }
  const { server, url } = await servePage(webDirectory);
  try {
    const module = { built: readFileSync(join(webDirectory, 'korval.wasm')).length };
    for (const encoding of encodings) module[encoding] = await bodyLength(url, 'korval.wasm', encoding);
    results.module = module;
  } finally {
    server.close();
  }
  return results;
}

// The networks a start from the kept copy meets: `fault` as for tests/web/fault_server.mjs.
export function networks(lateMs) {
  return [
    { name: 'at once', fault: null },
    { name: `${lateMs / 1000} s late`, fault: () => ({ delayMs: lateMs }) },
    { name: 'never', fault: () => ({ hold: true }) },
  ];
}

// After one visit that keeps the offline copy, `runs` starts of the page on each network, the
// networks in a changing order; resolves to the milliseconds from each start to the first picture,
// network by network.
export async function keptCopyStarts(browser, webDirectory, { lateMs, runs }) {
  const server = await serveWithFaults(webDirectory);
  const context = await browser.newContext({ viewport });
  const kinds = networks(lateMs);
  const results = kinds.map(() => []);
  try {
    await context.addInitScript({ content: watchScript });
    const first = await context.newPage();
    await first.goto(server.url);
    await waitForMenu(first);
    const version = versionOf(readFileSync(join(webDirectory, listFile)));
    if (!await waitForKept(await offlineWorker(context), version)) throw new Error('the offline copy was not kept');
    await first.close();
    for (let run = 0; run < runs; run++) {
      const order = run % 2 ? [...kinds.keys()].reverse() : [...kinds.keys()];
      for (const k of order) {
        server.setFault(kinds[k].fault);
        const page = await context.newPage();
        await page.goto(server.url, { waitUntil: 'commit' });
        results[k].push(await page.evaluate((most) => new Promise((resolve, reject) => {
          const look = () => {
            const { draws } = window.__korvalBench;
            if (draws.length > 0) resolve(draws[0].t);
            else if (performance.now() > most) reject(new Error(`no picture within ${most} ms`));
            else setTimeout(look, 10);
          };
          look();
        }), pictureWaitMs));
        await page.close();
        server.setFault(null);
        server.release();
      }
    }
    return kinds.map((kind, k) => ({ name: kind.name, ms: results[k] }));
  } finally {
    await context.close();
    await server.close();
  }
}

// The files a first visit needs before the program starts, in the order the page names them.
const startFiles = ['', 'page.css', 'page.js', 'korval.js', 'korval.wasm'];

// A first visit on a slow network (Chromium's emulation: `latencyMs` a round trip, `kBps` KB a
// second each way), served with gzip: the milliseconds from the page's start to the program's
// start and to its main menu, beside the limit the network sets: the page's round trip, then one
// more for the files it names, all asked for at once, and every byte of them at that rate.
export async function slowFirstVisit(browser, webDirectory, { latencyMs, kBps }) {
  const encoding = 'gzip';
  const { server, url } = await servePage(webDirectory, 0, { encodings: [encoding] });
  const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
  try {
    const bytes = (await Promise.all(startFiles.map((path) => bodyLength(url, path, encoding)))).reduce((sum, length) => sum + length, 0);
    await context.addInitScript(() => {
      window.addEventListener('korvalstarted', () => { window.korvalStartedAt = window.korvalStartedAt ?? performance.now(); });
    });
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    const bytesPerSecond = kBps * bytesPerKB;
    await cdp.send('Network.emulateNetworkConditions',
      { offline: false, latency: latencyMs, downloadThroughput: bytesPerSecond, uploadThroughput: bytesPerSecond });
    await page.goto(url, { waitUntil: 'commit' });
    await waitForMenu(page);
    const menuMs = await page.evaluate(() => performance.now());
    const startMs = await page.evaluate(() => window.korvalStartedAt);
    return { startMs, menuMs, limitMs: 2 * latencyMs + (bytes / bytesPerSecond) * 1000, bytes };
  } finally {
    await context.close();
    server.close();
  }
}
