// The offline copy: after one visit the page plays from the version the worker keeps, at once and
// with no network; a new version is taken only whole and as listed, and once it has started to
// its first picture, and is used from the next start; whatever else a host or a network returns
// leaves the kept version as it was. The build that replays is kept when a replay first asks for it.

import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveWithFaults } from './fault_server.mjs';
import { check, step, viewport, waitForScreen, waitForStatus, waitMilliseconds } from './harness.mjs';
import { corpus, fromFile, replayOn } from './records.mjs';
import { keptVersion, listFile, lookedForNewVersion, offlineWorker, versionOf } from './visits.mjs';

const listScript = fileURLToPath(new URL('../../cmake/web-version.cmake', import.meta.url));

// A copy of the built page, into which the test puts versions of its own.
function copyPage(pageDirectory) {
  const directory = mkdtempSync(join(tmpdir(), 'korval-page-'));
  cpSync(pageDirectory, directory, { recursive: true });
  return directory;
}

// A custom section of a WebAssembly module, which changes the file and not what it does.
function customSection(text) {
  const name = Buffer.from('korval-test');
  const content = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(text)]);
  return Buffer.concat([Buffer.from([0, content.length]), content]);
}

// Puts a version of the page titled `title` into `directory`, every file changed as a new build
// changes it but the icons and the manifest, listed by the build's own script; returns its name.
function deploy(directory, title) {
  const changes = [
    ['index.html', (text) => text.toString().replace(/<title>[^<]*<\/title>/, `<title>${title}</title>`)],
    ['page.js', (text) => `${text}// ${title}\n`],
    ['page.css', (text) => `${text}/* ${title} */\n`],
    ['korval.js', (text) => `${text}// ${title}\n`],
    ['korval.wasm', (bytes) => Buffer.concat([bytes, customSection(title)])],
    ['korval-replay.js', (text) => `${text}// ${title}\n`],
    ['korval-replay.wasm', (bytes) => Buffer.concat([bytes, customSection(title)])],
  ];
  for (const [path, change] of changes) writeFileSync(join(directory, path), change(readFileSync(join(directory, path))));
  const files = JSON.parse(readFileSync(join(directory, listFile), 'utf8')).files;
  const paths = (later) => files.filter((file) => !!file.later === later).map((file) => file.path).join(',');
  execFileSync('cmake', [`-DDIR=${directory}`, `-DFILES=${paths(false)}`, `-DLATER=${paths(true)}`, '-P', listScript]);
  return versionOf(readFileSync(join(directory, listFile)));
}

// The list of `directory` with the entry of `path` made to fit `bytes`.
function listFitting(directory, path, bytes) {
  const list = JSON.parse(readFileSync(join(directory, listFile), 'utf8'));
  const entry = list.files.find((file) => file.path === path);
  entry.size = bytes.length;
  entry.sha256 = createHash('sha256').update(bytes).digest('hex');
  return JSON.stringify(list);
}

// The list of `directory` with the entry of `path` alone.
function listOnly(directory, path) {
  const list = JSON.parse(readFileSync(join(directory, listFile), 'utf8'));
  return JSON.stringify({ files: list.files.filter((file) => file.path === path) });
}

// A module with no sections: whole and valid, and no program.
const emptyModule = Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]);

// A fault that serves `path` changed by `change` (of the new version's file), listed as it is.
function fitted(path, type, change) {
  return (asked, { served, directory }) => {
    const body = change(served(path));
    if (asked === path) return { type, body };
    if (asked === listFile) return { type: 'application/json', body: listFitting(directory, path, body) };
    return null;
  };
}

// The program of the version titled `title` runs: its title screen shows.
async function playsVersion(page, title, description) {
  await waitForStatus(page, `the title screen ${description}`, (s) => s.rows[2].includes('KORVAL'));
  check(await page.title() === title, `${description} the page shown is "${await page.title()}", not "${title}"`);
}

// The hidden frame in which a new version started goes once the worker has decided on it.
function trialFrameGone(page) {
  return page.waitForFunction(() => document.querySelectorAll('iframe').length === 0, undefined, { timeout: waitMilliseconds });
}

async function playsOffline(context, page, title) {
  await context.setOffline(true);
  try {
    await page.reload();
    await playsVersion(page, title, 'with no network');
    await waitForScreen(page, 'the main menu with no network', 20, 'MAAK UW KEUZE');
  } finally {
    await context.setOffline(false);
  }
}

const wasmType = 'application/wasm';
const htmlType = 'text/html; charset=utf-8';

// Each the answers of a host or a network that a new version meets; none may replace the kept one.
// `served(path)` is the file of the new version, `before(path)` that of the version kept.
const faults = [
  {
    name: 'korval.wasm answered by the host\'s own page (200 text/html), as hosts do for a missing file',
    fault: (path, { served }) => path === 'korval.wasm' && { type: htmlType, body: served('index.html') },
    refusal: /korval\.wasm: \d+ bytes, not the \d+ listed/,
  },
  {
    name: 'korval.wasm cut short',
    fault: (path, { served }) => path === 'korval.wasm' && { type: wasmType, body: served(path).subarray(0, 1000) },
    refusal: /korval\.wasm: 1000 bytes, not the \d+ listed/,
  },
  {
    name: 'korval.wasm with one byte changed',
    fault: (path, { served }) => {
      if (path !== 'korval.wasm') return null;
      const body = Buffer.from(served(path));
      body[body.length >> 1] ^= 1;
      return { type: wasmType, body };
    },
    refusal: /korval\.wasm: not the file listed/,
  },
  {
    name: 'korval.wasm whose connection drops half way',
    fault: (path, { served }) => path === 'korval.wasm' && { type: wasmType, body: served(path), cut: served(path).length >> 1, then: 'drop' },
    refusal: /korval\.wasm: /,
  },
  {
    name: 'korval.js missing (404)',
    fault: (path) => path === 'korval.js' && { status: 404 },
    refusal: /korval\.js: HTTP 404/,
  },
  {
    name: 'the page of the version before, on a host not yet wholly updated',
    fault: (path, { before }) => path === 'index.html' && { type: htmlType, body: before(path) },
    refusal: /index\.html: /,
  },
  {
    name: 'the list answered by the host\'s own page (200 text/html)',
    fault: (path, { served }) => path === listFile && { type: htmlType, body: served('index.html') },
    refusal: /version\.json is no list/,
  },
  {
    name: 'the list cut short',
    fault: (path, { served }) => path === listFile && { type: 'application/json', body: served(path).subarray(0, 40) },
    refusal: /version\.json is no list/,
  },
  {
    name: 'a list that names a file outside the page\'s folder',
    fault: (path, { served }) => path === listFile && {
      type: 'application/json',
      body: served(path).toString().replace('"korval.wasm"', '"../korval.wasm"'),
    },
    refusal: /version\.json lists a file it cannot/,
  },
  {
    name: 'a korval.wasm that is no WebAssembly module, listed as it is',
    fault: fitted('korval.wasm', wasmType, (whole) => Buffer.from(whole).fill(0, 0, 8)),
    refusal: /korval\.wasm: no WebAssembly module/,
  },
  {
    name: 'a list of index.html alone, the page changed and the rest left out',
    fault: (path, { directory }) => path === listFile && { type: 'application/json', body: listOnly(directory, 'index.html') },
    refusal: /did not start: its page asked for [\w.]+, which it lacks/,
  },
  {
    name: 'an empty WebAssembly module for korval.wasm, valid and listed as it is',
    fault: fitted('korval.wasm', wasmType, () => emptyModule),
    refusal: /did not start: its page failed \(load/,
  },
  {
    name: 'korval.js cut in half, listed as it is',
    fault: fitted('korval.js', 'text/javascript; charset=utf-8', (whole) => whole.subarray(0, whole.length >> 1)),
    refusal: /did not start: its page failed \(load/,
  },
];

// The names of the files the worker keeps of `version`.
function filesKept(worker, version) {
  return worker.evaluate(async (name) => (await (await caches.open(name)).keys())
    .map((request) => new URL(request.url).pathname.split('/').pop()), `korval-version-${version}`);
}

async function keepVersions(browser, pageDirectory) {
  const directory = copyPage(pageDirectory);
  const server = await serveWithFaults(directory);
  const context = await browser.newContext({ viewport });
  try {
    const page = await context.newPage();
    const first = deploy(directory, 'Korval');
    let worker;

    await step('after one visit the page plays with no network', async () => {
      await page.goto(server.url);
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      worker = await offlineWorker(context);
      const outcome = await lookedForNewVersion(worker);
      check(await keptVersion(worker) === first, `kept ${await keptVersion(worker)}, not ${first}: ${outcome}`);
      await playsOffline(context, page, 'Korval');
    });

    await step('the build that replays is kept the first time a game is replayed, and replays with no network', async () => {
      const keptFiles = () => filesKept(worker, first);
      check(!(await keptFiles()).includes('korval-replay.wasm'), 'the build that replays was kept before any replay');
      await page.goto(`${server.url}?pace=fast`);
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      const { name, text } = corpus()[0];
      const replayed = await replayOn(page, `the replay of ${name}`, fromFile(name, text));
      check(replayed.state === 'matched', `${name}: ${JSON.stringify(replayed)}`);
      const keptNow = await keptFiles();
      check(keptNow.includes('korval-replay.js') && keptNow.includes('korval-replay.wasm'), `kept: ${keptNow}`);
      await context.setOffline(true);
      try {
        await page.reload();
        await waitForScreen(page, 'the main menu with no network', 20, 'MAAK UW KEUZE');
        const offline = await replayOn(page, `the replay of ${name} with no network`, fromFile(name, text));
        check(offline.state === 'matched', `${name} with no network: ${JSON.stringify(offline)}`);
      } finally {
        await context.setOffline(false);
      }
    });

    const kept = Object.fromEntries(['index.html'].map((path) => [path, readFileSync(join(directory, path))]));
    const files = {
      directory,
      served: (path) => readFileSync(join(directory, path)),
      before: (path) => kept[path],
    };
    for (const [index, { name, fault, refusal }] of faults.entries()) {
      await step(`a new version that meets ${name} leaves the kept version playing`, async () => {
        // A version of its own, none of whose new files the browser has yet.
        deploy(directory, `Korval 2.${index}`);
        server.setFault((path) => fault(path, files));
        try {
          await page.reload();
          await playsVersion(page, 'Korval', 'from the kept version');
          const outcome = await lookedForNewVersion(worker);
          check(refusal.test(outcome), `the look for a new version: ${outcome}`);
          check(await keptVersion(worker) === first, `kept ${await keptVersion(worker)}, not ${first}`);
          await trialFrameGone(page);
        } finally {
          server.setFault(null);
        }
      });
    }

    await step('after all those the kept version still plays with no network', async () => {
      await playsOffline(context, page, 'Korval');
    });

    const second = deploy(directory, 'Korval 2');
    await step('a new version that checks out is taken whole and used from the next start, and the old one goes', async () => {
      await page.reload();
      await playsVersion(page, 'Korval', 'as the new version is taken');
      // The look that this start began may have taken it already.
      const outcome = await lookedForNewVersion(worker);
      check(await keptVersion(worker) === second, `kept ${await keptVersion(worker)}, not ${second}: ${outcome}`);
      await trialFrameGone(page);
      await page.reload();
      await playsVersion(page, 'Korval 2', 'at the next start');
      // The version before goes once no page plays it.
      const deadline = Date.now() + waitMilliseconds;
      let names;
      do {
        await lookedForNewVersion(worker);
        names = await worker.evaluate(() => caches.keys());
      } while (names.length !== 2 && Date.now() < deadline);
      check(names.length === 2 && names.some((name) => name.endsWith(second)), `the caches kept: ${names}`);
      await playsOffline(context, page, 'Korval 2');
    });

    await step('a build that replays that is not as listed is not kept: the replay says it failed, and one as listed then plays', async () => {
      const { name, text } = corpus()[0];
      server.setFault((path) => path === 'korval-replay.wasm' && { type: wasmType, body: files.served(path).subarray(0, 1000) });
      try {
        await page.goto(`${server.url}?pace=fast`);
        await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
        await fromFile(name, text)(page);
        await page.waitForSelector('#message[data-failure]', { timeout: waitMilliseconds });
      } finally {
        server.setFault(null);
      }
      const kept = await filesKept(worker, second);
      check(!kept.includes('korval-replay.wasm'), `kept what was not as listed: ${kept}`);
      await page.reload();
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      const replayed = await replayOn(page, `the replay of ${name}`, fromFile(name, text));
      check(replayed.state === 'matched', `${name}: ${JSON.stringify(replayed)}`);
    });

    const third = deploy(directory, 'Korval 3');
    // Plays the page on a network that holds every answer back; returns what was asked of it.
    const startHeld = async (description) => {
      server.setFault(() => ({ hold: true }));
      const before = server.requests.length;
      await page.reload();
      await playsVersion(page, 'Korval 2', description);
      const asked = server.requests.slice(before);
      check(asked.some((request) => request.path === listFile) && asked.every((request) => !request.answered),
        `asked of the network: ${JSON.stringify(asked)}`);
    };

    await step('the kept version plays while the network answers nothing, and the look for a new one gives up in time', async () => {
      try {
        await startHeld('while the network answers nothing');
        const outcome = await lookedForNewVersion(worker);
        check(/version\.json: no whole answer within \d+ s/.test(outcome), `the look for a new version: ${outcome}`);
        check(await keptVersion(worker) === second, `kept ${await keptVersion(worker)}, not ${second}`);
      } finally {
        server.setFault(null);
        server.release();
      }
    });

    await step('on a network that answers late the kept version plays, and the new version comes behind it', async () => {
      try {
        await startHeld('while the network has not answered yet');
      } finally {
        server.setFault(null);
        server.release();
      }
      const outcome = await lookedForNewVersion(worker);
      check(outcome.includes(`took the new version ${third}`), `the look for a new version: ${outcome}`);
      await page.reload();
      await playsVersion(page, 'Korval 3', 'at the next start');
    });
  } finally {
    await context.close();
    await server.close();
    rmSync(directory, { recursive: true, force: true });
  }
}

export async function keepOfflineCopy(browser, url, pageDirectory) {
  await keepVersions(browser, pageDirectory);
}
