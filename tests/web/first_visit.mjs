// What a visit sends over the wire: the page served as a static host serves it (serve.mjs, with
// gzip, and again with brotli), loaded by a browser that has not been here before to its main menu
// and its offline copy kept, and then a later visit. The budget stands here alone; the figures this
// prints are the ones the README quotes.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { servePage } from '../../src/machines/browser/serve.mjs';
import { check, step, viewport, waitForScreen, waitMilliseconds } from './harness.mjs';
import { keptVersion, lookedForNewVersion, offlineWorker, versionOf } from './offline_copy.mjs';

// Kilobytes of 1000 bytes, everything the server sends (headers, page, scripts, module, manifest
// and icons).
export const budget = { firstVisitKB: 80, laterVisitKB: 3 };
export const bytesPerKB = 1000;
const settleMilliseconds = 5000;

const kilobytes = (bytes) => (bytes / bytesPerKB).toFixed(1);

// Serves `directory` with `encoding` alone and visits it twice in a fresh browser context; resolves
// to what the server sent for each visit, in all and answer by answer.
export async function measureVisits(browser, directory, encoding) {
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
  // Waits, a while at most, for the answers to what a start asks of the network: the worker's look
  // for a new version and the browser's for a new worker.
  const answered = async (paths) => {
    const deadline = Date.now() + settleMilliseconds;
    while (!paths.every((path) => answers.some((answer) => answer.path === `/${path}`)) && Date.now() < deadline) {
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
  };
  const context = await browser.newContext({ viewport });
  try {
    const version = versionOf(readFileSync(join(directory, 'version.json')));
    const page = await context.newPage();
    await page.goto(url);
    await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
    const worker = await offlineWorker(context);
    const deadline = Date.now() + waitMilliseconds;
    while (await keptVersion(worker) !== version && Date.now() < deadline) await page.waitForTimeout(10);
    if (await keptVersion(worker) !== version) throw new Error(`the offline copy is not kept: ${await lookedForNewVersion(worker)}`);
    const first = { bytes: sent(), answers: answers.splice(0) };
    await page.close();

    const before = sent();
    const later = await context.newPage();
    await later.goto(url);
    await waitForScreen(later, 'the main menu of the later visit', 20, 'MAAK UW KEUZE');
    await answered(['version.json', 'sw.js']);
    return { encoding, first, later: { bytes: sent() - before, answers: answers.splice(0) } };
  } finally {
    await context.close();
    server.closeAllConnections();
    server.close();
  }
}

// One line for a visit: its kilobytes, the budget, and the answers that made it.
export function visitLine(name, visit, budgetKB) {
  const parts = visit.answers.map(({ path, status, bytes }) => `${path.slice(1) || '/'}${status === 200 ? '' : ` ${status}`} ${kilobytes(bytes)}`);
  return `${name}: ${kilobytes(visit.bytes)} KB of at most ${budgetKB} KB (${parts.join(', ')})`;
}

export async function measureFirstVisit(browser, url, pageDirectory) {
  for (const encoding of ['gzip', 'br']) {
    await step(`a first visit with ${encoding} stays within ${budget.firstVisitKB} KB, a later one within ${budget.laterVisitKB} KB`, async () => {
      const visits = await measureVisits(browser, pageDirectory, encoding);
      console.log(`  ${visitLine(`first visit with ${encoding}`, visits.first, budget.firstVisitKB)}`);
      console.log(`  ${visitLine(`later visit with ${encoding}`, visits.later, budget.laterVisitKB)}`);
      check(visits.first.bytes <= budget.firstVisitKB * bytesPerKB, `the first visit sent ${kilobytes(visits.first.bytes)} KB`);
      check(visits.later.bytes <= budget.laterVisitKB * bytesPerKB, `the later visit sent ${kilobytes(visits.later.bytes)} KB`);
    });
  }
}
