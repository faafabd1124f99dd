// How the page reaches the player: the server's answers, the page's messages when it cannot play,
// and the offline cache that plays it with no network after one visit.

import { execFile } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { request } from 'node:http';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { servePage } from '../../src/machines/browser/serve.mjs';
import { serveWithFaults } from './fault_server.mjs';
import { check, openPage, status, step, viewport, waitForScreen } from './harness.mjs';

function fetchRaw(url, path, { method = 'GET', headers = {} } = {}) {
  return new Promise((resolve, reject) => {
    const { hostname, port } = new URL(url);
    const sent = request({ hostname, port, path, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    sent.on('error', reject);
    sent.end();
  });
}

const serverScript = fileURLToPath(new URL('../../src/machines/browser/serve.mjs', import.meta.url));

// The server's answers where a server easily goes wrong: methods it does not serve, and the
// browser's "if none of these matches" in its other forms.
async function answerFaults(url, directory) {
  await step('the server refuses other methods than GET and HEAD, and knows "*" and weak tags', async () => {
    const { headers: { etag } } = await fetchRaw(url, '/korval.js', { headers: { 'Accept-Encoding': 'gzip' } });
    const plain = (await fetchRaw(url, '/korval.js')).headers.etag;
    const faults = [
      { name: 'a POST', method: 'POST', status: 405 },
      { name: 'a PUT of a file that is not there', method: 'PUT', path: '/missing.js', status: 405 },
      { name: 'a DELETE', method: 'DELETE', status: 405 },
      { name: 'an OPTIONS', method: 'OPTIONS', status: 405 },
      { name: 'any tag', match: '*', status: 304 },
      { name: 'the tag made weak', match: `W/${etag}`, status: 304 },
      { name: 'the tag among others', match: `"other", W/${etag}`, status: 304 },
      { name: 'only other tags', match: '"other", W/"more"', status: 200 },
      { name: 'the tag of the file unencoded', match: plain, status: 200 },
    ];
    for (const { name, method = 'GET', path = '/korval.js', match, status } of faults) {
      const headers = { 'Accept-Encoding': 'gzip', ...(match ? { 'If-None-Match': match } : {}) };
      const response = await fetchRaw(url, path, { method, headers });
      check(response.status === status, `${name}: ${response.status}`);
      if (status === 405) check(response.headers.allow === 'GET, HEAD', `${name}: Allow ${response.headers.allow}`);
      if (status === 304) check(response.body.length === 0 && response.headers.etag === etag, `${name}: ${JSON.stringify(response.headers)}`);
    }
  });

  await step('requests that come at once for a file not yet compressed share one compression', async () => {
    const { server, url: fresh, compressions } = await servePage(directory);
    try {
      const file = readFileSync(join(directory, 'korval.wasm'));
      const encodings = [
        { name: 'br', decode: brotliDecompressSync },
        { name: 'gzip', decode: gunzipSync },
      ];
      const atOnce = 40;
      const responses = await Promise.all(encodings.flatMap(({ name }) => Array.from({ length: atOnce },
        () => fetchRaw(fresh, '/korval.wasm', { headers: { 'Accept-Encoding': name } }))));
      responses.forEach((response, index) => {
        const { name, decode } = encodings[Math.floor(index / atOnce)];
        check(response.status === 200 && response.headers['content-encoding'] === name, `${name}: ${response.status}`);
        check(decode(response.body).equals(file), `${name}: the body is not the file`);
      });
      check(compressions() === encodings.length, `${compressions()} compressions for ${encodings.length} encodings`);
    } finally {
      server.close();
    }
  });

  await step('a server that cannot start says why in one line and ends with status 2', async () => {
    const { server: holder, url: held } = await servePage(directory);
    try {
      const port = new URL(held).port;
      const faults = [
        { name: 'a port in use', args: [directory, port], says: `port ${port} is in use` },
        { name: 'a missing folder', args: [join(directory, 'missing'), '0'], says: 'no folder' },
        { name: 'a file for a folder', args: [join(directory, 'index.html'), '0'], says: 'no folder' },
        { name: 'no port number', args: [directory, 'eighty'], says: 'eighty is no port number' },
      ];
      for (const { name, args, says } of faults) {
        const ended = await new Promise((resolve) => {
          execFile(process.execPath, [serverScript, ...args], { timeout: 10_000 }, (error, stdout, stderr) => resolve({ code: error?.code, stdout, stderr }));
        });
        const lines = ended.stderr.split('\n').filter(Boolean);
        check(ended.code === 2 && ended.stdout === '', `${name}: status ${ended.code}, said ${JSON.stringify(ended.stdout)}`);
        check(lines.length === 1 && lines[0].includes(says), `${name}: ${JSON.stringify(ended.stderr)}`);
      }
    } finally {
      holder.close();
    }
  });
}

async function serveFiles(url, directory) {
  await step('the server sends each file compressed where that helps, with its type, to be asked again before use', async () => {
    const files = [
      { path: '/', file: 'index.html', type: 'text/html; charset=utf-8', compressed: true },
      { path: '/page.js', file: 'page.js', type: 'text/javascript; charset=utf-8', compressed: true },
      { path: '/korval.wasm', file: 'korval.wasm', type: 'application/wasm', compressed: true },
      { path: '/sw.js', file: 'sw.js', type: 'text/javascript; charset=utf-8', compressed: true },
      { path: '/manifest.webmanifest', file: 'manifest.webmanifest', type: 'application/manifest+json; charset=utf-8', compressed: true },
      { path: '/icons/korval-192.png', file: 'icons/korval-192.png', type: 'image/png', compressed: false },
    ];
    for (const { path, file, type, compressed } of files) {
      const response = await fetchRaw(url, path, { headers: { 'Accept-Encoding': 'gzip, deflate' } });
      check(response.status === 200, `${path}: ${response.status}`);
      check(response.headers['content-type'] === type, `${path}: ${response.headers['content-type']}`);
      check(response.headers['cache-control'] === 'no-cache' && response.headers.etag, `${path}: ${JSON.stringify(response.headers)}`);
      check((response.headers['content-encoding'] === 'gzip') === compressed, `${path}: encoding ${response.headers['content-encoding']}`);
      const body = compressed ? gunzipSync(response.body) : response.body;
      check(body.equals(readFileSync(join(directory, file))), `${path}: the body is not the file`);
      const again = await fetchRaw(url, path, { headers: { 'Accept-Encoding': 'gzip', 'If-None-Match': response.headers.etag } });
      check(again.status === 304 && again.body.length === 0, `${path} asked again: ${again.status}`);
    }
  });

  await step('the server sends the encoding the browser takes, brotli first, and none that it refuses with a weight of 0', async () => {
    const accepts = [
      { accept: 'gzip, br', encoding: 'br' },
      { accept: 'br;q=0, gzip', encoding: 'gzip' },
      { accept: 'br;q=0, gzip;q=0', encoding: undefined },
      { accept: 'BR ; Q=0.000, gzip;q=0.001', encoding: 'gzip' },
      { accept: 'gzip;q=0.5, br;q=1', encoding: 'br' },
      { accept: 'identity', encoding: undefined },
    ];
    const file = readFileSync(join(directory, 'korval.js'));
    const decoders = { br: brotliDecompressSync, gzip: gunzipSync };
    for (const { accept, encoding } of accepts) {
      const response = await fetchRaw(url, '/korval.js', { headers: { 'Accept-Encoding': accept } });
      check(response.headers['content-encoding'] === encoding, `${accept}: encoding ${response.headers['content-encoding']}`);
      check((decoders[encoding] ?? ((body) => body))(response.body).equals(file), `${accept}: the body is not the file`);
    }
  });

  await step('the server answers nothing outside the page\'s folder and nothing but its files', async () => {
    const refused = [
      { path: '/../Makefile' },
      { path: '/%2e%2e/Makefile' },
      { path: '/icons/..%2f..%2f..%2fMakefile' },
      { path: '/%E0%A4%A' },  // not a valid escape
      { path: '/index.html%00.png' },
      { path: '/missing.js' },
      { path: '/icons' },
    ];
    for (const { path, method } of refused) {
      const response = await fetchRaw(url, path, { method });
      check(response.status === 404, `${method ?? 'GET'} ${path}: ${response.status}`);
    }
  });

  await step('the server follows a symbolic link only to a file within its folder', async () => {
    const place = mkdtempSync(join(tmpdir(), 'korval-links-'));
    const folder = join(place, 'web');
    const outside = join(place, 'outside');
    mkdirSync(folder);
    mkdirSync(outside);
    writeFileSync(join(folder, 'page.js'), 'the page\n');
    writeFileSync(join(outside, 'secret.js'), 'not the page\n');
    const links = [
      { path: '/passwd.js', to: '/etc/passwd', status: 404 },
      { path: '/secret.js', to: join(outside, 'secret.js'), status: 404 },
      { path: '/up.js', to: '../outside/secret.js', status: 404 },
      { path: '/linked/secret.js', link: '/linked', to: outside, status: 404 },
      { path: '/same.js', to: 'page.js', status: 200 },
      { path: '/web/page.js', link: '/web', to: '.', status: 200 },
    ];
    for (const { path, link = path, to } of links) symlinkSync(to, join(folder, link));
    const { server, url: linked } = await servePage(folder);
    try {
      for (const { path, status } of links) {
        const response = await fetchRaw(linked, path);
        check(response.status === status, `${path}: ${response.status}`);
        if (status === 200) check(response.body.toString() === 'the page\n', `${path}: ${response.body}`);
      }
    } finally {
      server.close();
      rmSync(place, { recursive: true, force: true });
    }
  });
}

// The page's message, once it shows.
async function failureShown(page) {
  const alert = page.getByRole('alert');
  await alert.waitFor({ state: 'visible' });
  const button = page.locator('#again');
  return {
    kind: await alert.getAttribute('data-failure'),
    text: await alert.innerText(),
    button: (await button.isVisible()) ? await button.innerText() : null,
    choices: await page.locator('#tools').isVisible(),
  };
}

// The message `failure` names ({kind, words, button}) shows, with its words in Dutch and English.
function checkMessage(shown, failure) {
  check(shown.kind === failure.kind, `the message for ${shown.kind}: ${shown.text}`);
  for (const words of failure.words) check(shown.text.includes(words), `"${words}" is not in: ${shown.text}`);
  const button = failure.button && `${failure.button[0]} · ${failure.button[1]}`;
  check(shown.button === button, `the message's button: ${shown.button}`);
}

const tryAgain = ['Opnieuw proberen', 'Try again'];
const startAgain = ['Opnieuw beginnen', 'Start again'];

async function showFailures(browser, url, pageDirectory) {
  const failures = [
    {
      name: 'without WebAssembly',
      prepare: (context) => context.addInitScript(() => { delete window.WebAssembly; }),
      kind: 'wasm',
      words: ['WebAssembly ontbreekt', 'has no WebAssembly'],
      button: null,
      choices: false,
    },
    {
      name: 'when korval.wasm does not load',
      missing: 'korval.wasm',
      answer: { status: 404, body: '' },
      kind: 'load',
      words: ['kon niet geladen worden', 'could not be loaded'],
      button: tryAgain,
      choices: false,
    },
    {
      name: 'when korval.wasm comes back as the host\'s own page (200 text/html)',
      missing: 'korval.wasm',
      answer: { status: 200, contentType: 'text/html; charset=utf-8', body: readFileSync(join(pageDirectory, 'index.html')) },
      kind: 'load',
      words: ['kon niet geladen worden', 'could not be loaded'],
      button: tryAgain,
      choices: false,
    },
    {
      name: 'when korval.js does not load',
      missing: 'korval.js',
      answer: { status: 404, body: '' },
      kind: 'load',
      words: ['kon niet geladen worden', 'could not be loaded'],
      button: tryAgain,
      choices: false,
    },
    {
      name: 'when the program stops on an error',
      // The canvas breaks under the running program, which draws the next screen on it.
      play: async (page) => {
        await page.evaluate(() => {
          CanvasRenderingContext2D.prototype.putImageData = () => { throw new Error('the canvas broke'); };
        });
        await page.keyboard.press('1');
      },
      kind: 'error',
      words: ['door een fout gestopt', 'stopped on an error'],
      button: startAgain,
      choices: true,
    },
  ];
  for (const failure of failures) {
    await step(`${failure.name} the page says so in Dutch and English`, async () => {
      const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
      try {
        await failure.prepare?.(context);
        const missing = failure.missing && `**/${failure.missing}`;
        if (missing) await context.route(missing, (route) => route.fulfill(failure.answer));
        const page = await context.newPage();
        await page.goto(url);
        if (failure.play) {
          await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
          await failure.play(page);
        }
        const shown = await failureShown(page);
        checkMessage(shown, failure);
        // The choices of screen and phosphor are the program's: none without it.
        check(shown.choices === failure.choices, `the choices shown: ${shown.choices}`);
        check(!(await page.locator('#loading').isVisible()), 'the loading line stays with the message');
        if (failure.button) {
          if (missing) await context.unroute(missing);
          await Promise.all([page.waitForNavigation(), page.getByRole('button', { name: failure.button[0] }).click()]);
          await waitForScreen(page, 'the main menu after starting again', 20, 'MAAK UW KEUZE');
        }
      } finally {
        await context.close();
      }
    });
  }
}

// How long the page waits, with nothing new of the program, before it says that the download
// stands still.
const stallMilliseconds = 15_000;

// While korval.wasm comes, the page says how much has; a download that stands still for the
// page's time gets a message, which goes when the download goes on, and whose button tries again.
async function followTheDownload(browser, server, pageDirectory) {
  const moduleFile = 'korval.wasm';
  const module = readFileSync(join(pageDirectory, moduleFile));
  const part = 30_000;
  const kilobytes = (bytes) => Math.round(bytes / 1000);
  const stalls = [
    {
      name: 'the download goes on',
      goOn: async () => server.release(),
    },
    {
      name: 'the player tries again',
      goOn: async (page) => {
        server.setFault(null);
        await Promise.all([page.waitForNavigation(), page.getByRole('button', { name: tryAgain[0] }).click()]);
        server.release();
      },
    },
  ];
  for (const { name, goOn } of stalls) {
    await step(`while korval.wasm comes the page shows how much has; a download that stands still ${stallMilliseconds / 1000} s gets a message, which goes when ${name}`, async () => {
      const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
      server.setFault((path) => path === moduleFile && { type: 'application/wasm', body: module, cut: part, then: 'stall' });
      try {
        await context.clock.install();
        const page = await context.newPage();
        await page.goto(server.url);
        const line = page.locator('#loading');
        const words = [`${kilobytes(part)} van ${kilobytes(module.length)} kB`, `${kilobytes(part)} of ${kilobytes(module.length)} kB`];
        await page.waitForFunction((expected) => expected.every((text) => document.getElementById('loading').innerText.includes(text)), words);
        check(await line.isVisible() && !(await page.getByRole('alert').isVisible()), 'the loading line is not alone');
        await context.clock.fastForward(stallMilliseconds - 1000);
        check(!(await page.getByRole('alert').isVisible()), 'the message came before its time');
        await context.clock.fastForward(1000);
        const shown = await failureShown(page);
        checkMessage(shown, { kind: 'stalled', words: ['laadt niet verder', 'stopped loading'], button: tryAgain });
        await goOn(page);
        await waitForScreen(page, 'the main menu once the download went on', 20, 'MAAK UW KEUZE');
        check(!(await page.getByRole('alert').isVisible()) && !(await line.isVisible()), 'the message or the loading line stays');
      } finally {
        server.setFault(null);
        server.release();
        await context.close();
      }
    });
  }
}

// Errors of other scripts on the page (what a browser's extension or a host puts in) leave the
// program playing, with no message: only the program's own failures have one.
async function playOnThroughForeignErrors(browser, server) {
  const foreign = [
    {
      name: 'a script put into the page that throws in a timer',
      script: () => setInterval(() => { throw new Error('a timer of another script'); }, 100),
    },
    {
      name: 'a script put into the page that throws at every key',
      script: () => window.addEventListener('keydown', () => { throw new Error('a key handler of another script'); }),
    },
    {
      name: 'a script put into the page whose promises fail unhandled',
      script: () => setInterval(() => { Promise.reject(new Error('a promise of another script')); }, 100),
    },
    {
      name: 'a script of the page\'s own site that is not the program\'s',
      file: 'elsewhere.js',
      script: () => document.addEventListener('DOMContentLoaded', () => {
        const script = document.createElement('script');
        script.src = 'elsewhere.js';
        document.head.append(script);
      }),
      body: 'setInterval(function () { throw new Error("the site\'s other script"); }, 100);',
    },
  ];
  for (const { name, script, file, body } of foreign) {
    await step(`${name} leaves the program playing, with no message`, async () => {
      const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
      server.setFault((path) => path === file && { type: 'text/javascript; charset=utf-8', body });
      try {
        await context.addInitScript(script);
        const page = await context.newPage();
        const thrown = [];
        page.on('pageerror', (error) => thrown.push(error.message));
        await page.goto(server.url);
        await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
        await page.keyboard.press('2');
        await waitForScreen(page, 'the instructions', 4, 'INSTRUKTIES');
        await page.keyboard.press('Escape');
        await waitForScreen(page, 'the main menu again', 15, '1. Plaatsenspel spelen');
        check(thrown.length > 0, 'the other script threw nothing');
        check(!(await page.getByRole('alert').isVisible()), `a message for: ${thrown[0]}`);
        check(!(await status(page)).ended, 'the program ended');
      } finally {
        server.setFault(null);
        await context.close();
      }
    });
  }
}

// The icons the manifest names, as a browser that installs the page reads them: each of the size
// it says; a maskable one opaque to its edges, as the system that cuts it to a shape needs, with
// the country inside the circle every such shape keeps (four tenths of the size about the centre).
async function offerIcons(browser, url) {
  await step('the manifest\'s icons are of their sizes, and the maskable one keeps the country in its safe circle', async () => {
    const { page, close } = await openPage(browser, [], `${url}manifest.webmanifest`);
    try {
      const icons = await page.evaluate(async () => {
        const manifest = await (await fetch('manifest.webmanifest')).json();
        return Promise.all(manifest.icons.map(async (icon) => {
          const picture = await createImageBitmap(await (await fetch(icon.src)).blob());
          const canvas = new OffscreenCanvas(picture.width, picture.height);
          const context = canvas.getContext('2d');
          context.drawImage(picture, 0, 0);
          const { data } = context.getImageData(0, 0, picture.width, picture.height);
          let seeThrough = 0;
          let litOutside = 0;
          const centre = picture.width / 2;
          for (let y = 0; y < picture.height; y++) {
            for (let x = 0; x < picture.width; x++) {
              const i = 4 * (y * picture.width + x);
              if (data[i + 3] < 255) seeThrough++;
              const lit = data[i] > 128;
              if (lit && Math.hypot(x + 0.5 - centre, y + 0.5 - centre) > 0.4 * picture.width) litOutside++;
            }
          }
          return { ...icon, width: picture.width, height: picture.height, seeThrough, litOutside };
        }));
      });
      check(icons.some((icon) => (icon.purpose ?? 'any').split(' ').includes('any')), `no icon for any use: ${JSON.stringify(icons)}`);
      check(icons.some((icon) => icon.purpose?.split(' ').includes('maskable')), `no maskable icon: ${JSON.stringify(icons)}`);
      for (const icon of icons) {
        check(icon.sizes === `${icon.width}x${icon.height}`, `${icon.src} is ${icon.width}x${icon.height}, not ${icon.sizes}`);
        if (!icon.purpose?.split(' ').includes('maskable')) continue;
        check(icon.seeThrough === 0 && icon.litOutside === 0, `${icon.src}: ${icon.seeThrough} pixels see-through, ${icon.litOutside} lit outside the circle`);
      }
    } finally {
      await close();
    }
  });
}

export async function deliverPage(browser, url, pageDirectory) {
  const server = await serveWithFaults(pageDirectory);
  let failed = null;
  try {
    for (const suite of [() => serveFiles(url, pageDirectory), () => answerFaults(url, pageDirectory), () => showFailures(browser, url, pageDirectory),
      () => followTheDownload(browser, server, pageDirectory), () => playOnThroughForeignErrors(browser, server), () => offerIcons(browser, url)]) {
      try {
        await suite();
      } catch (error) {
        failed = failed ?? error;
      }
    }
  } finally {
    await server.close();
  }
  if (failed) throw failed;
}
