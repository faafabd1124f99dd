// Visits of the page in a browser, measured: what the server sends over the wire for a first visit
// and a later one, and how the offline cache's worker stands. The browser test and the benchmark
// share it; it needs nothing but the browser playwright gave them.

import { createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { servePage } from '../../src/machines/browser/serve.mjs';

export const listFile = 'version.json';
// The budget of a visit, in kilobytes of 1000 bytes: everything the server sends (headers, page,
// scripts, module, manifest and icons).
export const budget = { firstVisitKB: 80, laterVisitKB: 3 };
export const bytesPerKB = 1000;
const waitMilliseconds = 60_000;
// The answers to what a start asks of the network behind the page come within this, or not at all.
const settleMilliseconds = 5000;

// The version as the worker names it: by the digest of its list.
export function versionOf(list) {
  return createHash('sha256').update(list).digest('hex').slice(0, 16);
}

// The worker that keeps the offline copy, once the page has one.
export async function offlineWorker(context) {
  return context.serviceWorkers()[0] ?? context.waitForEvent('serviceworker', { timeout: waitMilliseconds });
}

// Waits for the look for a new version that the last start began (or makes one); resolves to what
// came of it, in the worker's words.
export function lookedForNewVersion(worker) {
  return worker.evaluate(() => lookForNewVersion());
}

export function keptVersion(worker) {
  return worker.evaluate(() => keptVersion());
}

// Waits until the worker keeps `version`; returns whether it came to.
export async function waitForKept(worker, version) {
  const deadline = Date.now() + waitMilliseconds;
  while (await keptVersion(worker) !== version) {
    if (Date.now() > deadline) return false;
    await new Promise((resolve) => setTimeout(resolve, 10));
  }
  return true;
}

// Waits, looking in the page at every animation frame, for its main menu. (The page allows no code
// made from strings, of which an older playwright's waitForFunction makes its test at each look.)
export function waitForMenu(page) {
  return page.evaluate((most) => new Promise((resolve, reject) => {
    const deadline = performance.now() + most;
    const look = () => {
      const status = window.korvalStatus;
      if (status !== undefined && status.waiting && status.rows[19].includes('MAAK UW KEUZE')) resolve();
      else if (performance.now() > deadline) reject(new Error(`no main menu within ${most} ms`));
      else requestAnimationFrame(look);
    };
    look();
  }), waitMilliseconds);
}

// Serves `directory` with `encoding` alone (gzip or br) and visits it in a fresh browser context
// (`contextOptions`) until the main menu shows and the offline copy is kept, then again; resolves
// to what the server sent for each visit, in all and answer by answer ({path, status, bytes}).
export async function measureVisits(browser, directory, encoding, contextOptions = {}) {
  const { server, url } = await servePage(directory, 0, { encodings: [encoding] });
  const sockets = new Set();
  const answers = [];
  server.on('connection', (socket) => sockets.add(socket));
  server.on('request', (request, response) => {
    const { socket } = request;
    const before = socket.bytesWritten;
    response.on('finish', () => answers.push({ path: request.url, status: response.statusCode, bytes: socket.bytesWritten - before }));
  });
  const sent = () => [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  // Waits, a while at most, for the answers to what a start asks of the network behind the page:
  // the worker's look for a new version and the browser's for a new worker.
  const answered = async (paths) => {
    const deadline = Date.now() + settleMilliseconds;
    while (!paths.every((path) => answers.some((answer) => answer.path === `/${path}`)) && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  };
  const context = await browser.newContext(contextOptions);
  try {
    const page = await context.newPage();
    await page.goto(url);
    await waitForMenu(page);
    const worker = await offlineWorker(context);
    if (!await waitForKept(worker, versionOf(readFileSync(join(directory, listFile))))) {
      throw new Error(`the offline copy is not kept: ${await lookedForNewVersion(worker)}`);
    }
    const first = { bytes: sent(), answers: answers.splice(0) };
    await page.close();

    const before = sent();
    const later = await context.newPage();
    await later.goto(url);
    await waitForMenu(later);
    await answered([listFile, 'sw.js']);
    return { encoding, first, later: { bytes: sent() - before, answers: answers.splice(0) } };
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
  }
}

export const kilobytes = (bytes) => (bytes / bytesPerKB).toFixed(1);

// One line for a visit: its kilobytes, and the answers that made it.
export function visitLine(name, visit) {
  const parts = visit.answers.map(({ path, status, bytes }) => `${path.slice(1) || '/'}${status === 200 ? '' : ` ${status}`} ${kilobytes(bytes)}`);
  return `${name}: ${kilobytes(visit.bytes)} KB (${parts.join(', ')})`;
}
