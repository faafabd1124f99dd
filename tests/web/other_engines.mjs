// Plays Korval in the engines of Firefox and Safari, as Debian packs them: Firefox ESR, driven
// through WebDriver BiDi by puppeteer-core, and WebKitGTK, driven by its WebKitWebDriver through
// classic WebDriver (plain HTTP). In each: a game by keys, with its counted seconds and its tones,
// the program's end and the run after it, the layout on two screens, and the offline copy with the
// server gone. The sound goes to a PulseAudio null sink of the test's own (Firefox keeps every
// AudioContext suspended without an audio server); WebKitGTK draws on a virtual X display (Xvfb).
// Usage: node tests/web/other_engines.mjs [DIR]

import { spawn } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { createConnection, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { delimiter, join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { servePage } from '../../src/machines/browser/serve.mjs';
import { check, report, step, waitMilliseconds } from './harness.mjs';
import { listFile, versionOf } from './visits.mjs';

const pageDirectory = process.argv[2] ?? 'build/web';
const installHint = 'scripts/install-deps test installs it';
// How often the test looks at the page while it waits.
const lookMilliseconds = 20;
// Looks in a row at which the layout is the same before it counts as settled.
const settledLooks = 10;
// A driver that does not come up is started again this many times: its start may fail on its own.
const driverStarts = 3;
const screens = [
  { name: 'a desktop', width: 1280, height: 720 },
  { name: 'an upright small tablet', width: 600, height: 960 },
];

const pause = (milliseconds) => new Promise((resolve) => setTimeout(resolve, milliseconds));

// --- Processes the test starts --------------------------------------------------------------------

function startProcess(command, args, options, what) {
  const child = spawn(command, args, options);
  return new Promise((resolve, reject) => {
    child.once('error', (error) => reject(new Error(`${what}: ${error.code === 'ENOENT' ? `no ${command} (${installHint})` : error.message}`)));
    child.once('spawn', () => resolve(child));
  });
}

function stopProcess(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// Waits until `ready()` holds, or fails with `what` once `child` ends or the time is up.
async function waitForProcess(child, what, ready) {
  const deadline = Date.now() + waitMilliseconds;
  while (!(await ready())) {
    if (child.exitCode !== null || child.signalCode !== null) throw new Error(`${what} ended (${child.exitCode ?? child.signalCode})`);
    if (Date.now() > deadline) throw new Error(`${what} did not come up`);
    await pause(50);
  }
}

// A PulseAudio server of the test's own, in a runtime folder of its own, with a null sink: the
// browsers' sound plays to it. Resolves to the server and the environment that reaches it.
async function startSound(folder) {
  const socket = join(folder, 'native');
  const server = await startProcess('pulseaudio', [
    '--daemonize=no', '--exit-idle-time=-1', '--disallow-exit', '-n', '--use-pid-file=no',
    '--load=module-null-sink sink_name=korval', `--load=module-native-protocol-unix auth-anonymous=1 socket=${socket}`,
  ], { env: { ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder }, stdio: 'ignore' }, 'the sound server');
  await waitForProcess(server, 'the sound server', () => reachable(socket));
  return { server, env: { PULSE_SERVER: `unix:${socket}`, XDG_RUNTIME_DIR: folder } };
}

function reachable(socket) {
  return new Promise((resolve) => {
    const connection = createConnection(socket);
    connection.once('connect', () => {
      connection.destroy();
      resolve(true);
    });
    connection.once('error', () => resolve(false));
  });
}

// A virtual X display on the first free number, which Xvfb itself picks and tells.
async function startDisplay() {
  const server = await startProcess('Xvfb', ['-displayfd', '3', '-screen', '0', '1600x1200x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] }, 'Xvfb');
  const number = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.once('exit', () => reject(new Error('Xvfb ended before it opened a display')));
  });
  return { server, name: `:${number}` };
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function withRetries(what, start) {
  let failure;
  for (let attempt = 1; attempt <= driverStarts; attempt++) {
    try {
      return await start();
    } catch (error) {
      failure = error;
      console.log(`# ${what} did not start (attempt ${attempt} of ${driverStarts}): ${error.message.split('\n')[0]}`);
    }
  }
  throw failure;
}

// --- The two drivers, behind one face ----------------------------------------------------------------
// open(url), reload(), evaluate(fn, ...args) (fn runs in the page; a promise it returns is waited
// for), press(key) with the key's name as a browser's KeyboardEvent.key gives it, resize(width,
// height) of the page's window, close().

function findOnPath(name) {
  const found = lookOnPath(name);
  if (found) return found;
  throw new Error(`no ${name} on PATH (${installHint})`);
}

function onDebian() {
  try {
    return /^ID=debian$/m.test(readFileSync('/etc/os-release', 'utf8'));
  } catch {
    return false;
  }
}

function lookOnPath(name) {
  for (const directory of (process.env.PATH ?? '').split(delimiter)) {
    const candidate = join(directory, name);
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this directory
    }
  }
  return null;
}

async function launchFirefox(sound) {
  const executablePath = findOnPath('firefox-esr');
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath,
    headless: true,
    protocol: 'webDriverBiDi',
    env: { ...process.env, ...sound.env, MOZ_HEADLESS: '1' },
    // Driven by WebDriver, Firefox's autoplay policy keeps the sound that a typed key starts
    // suspended (the page's own AudioContext, made on that key), where a player's key lets it play.
    extraPrefsFirefox: { 'media.autoplay.block-webaudio': false },
  });
  const page = await browser.newPage();
  return {
    open: (url) => page.goto(url),
    reload: () => page.reload(),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    press: (key) => page.keyboard.press(key),
    resize: (width, height) => page.setViewport({ width, height }),
    close: () => browser.close(),
  };
}

// The keys of WebDriver's actions that are no characters.
const webDriverKeys = { Enter: '\uE007', Escape: '\uE00C', ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', F1: '\uE031' };

async function launchWebKit(sound, display) {
  const port = await freePort();
  const driver = await startProcess('WebKitWebDriver', [`--port=${port}`],
    { env: { ...process.env, ...sound.env, DISPLAY: display.name }, stdio: 'ignore' }, 'WebKitWebDriver');
  const address = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(address + path, { method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body) });
    const answer = await response.json();
    if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(answer.value)}`);
    return answer.value;
  };
  try {
    await waitForProcess(driver, 'WebKitWebDriver', () => call('GET', '/status').then((status) => status.ready, () => false));
    const { sessionId } = await call('POST', '/session', { capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { args: ['--automation'] } } } });
    const session = `/session/${sessionId}`;
    return {
      open: (url) => call('POST', `${session}/url`, { url }),
      reload: () => call('POST', `${session}/refresh`, {}),
      evaluate: (fn, ...args) => call('POST', `${session}/execute/sync`, { script: `return (${fn}).apply(null, arguments);`, args }),
      press: (key) => {
        const value = webDriverKeys[key] ?? key;
        return call('POST', `${session}/actions`, { actions: [{ type: 'key', id: 'keys', actions: [{ type: 'keyDown', value }, { type: 'keyUp', value }] }] });
      },
      resize: async (width, height) => {
        // The window's size takes in its frame: grown by what the frame takes, the page has the size.
        await call('POST', `${session}/window/rect`, { width, height });
        const inner = await call('POST', `${session}/execute/sync`, { script: 'return [window.innerWidth, window.innerHeight];', args: [] });
        await call('POST', `${session}/window/rect`, { width: 2 * width - inner[0], height: 2 * height - inner[1] });
      },
      close: async () => {
        await call('DELETE', session).catch(() => {});
        await stopProcess(driver);
      },
    };
  } catch (error) {
    await stopProcess(driver);
    throw error;
  }
}

// --- In the page ---------------------------------------------------------------------------------

function status(driver) {
  return driver.evaluate(() => (window.korvalStatus ? { ...window.korvalStatus, rows: window.korvalStatus.rows } : null));
}

async function waitForStatus(driver, description, condition) {
  const deadline = Date.now() + waitMilliseconds;
  let now = null;
  for (;;) {
    now = await status(driver).catch(() => null);
    if (now && condition(now)) return now;
    if (Date.now() > deadline) {
      const rows = (now?.rows ?? []).map((row, index) => `${index + 1}: ${row.trimEnd()}`).filter((row) => !/^\d+: $/.test(row));
      throw new Error(`waiting for ${description}: mode ${now?.mode}, waiting ${now?.waiting}, ended ${now?.ended}, audio ${now?.audio}\n${rows.join('\n')}`);
    }
    await pause(lookMilliseconds);
  }
}

const waitForScreen = (driver, description, row, text) => waitForStatus(driver, description, (s) => s.waiting && s.rows[row - 1].includes(text));

// The seconds left, as the game's time field shows them.
function secondsLeft(rows) {
  const field = /Tijd {2}: *(\d+)/.exec(rows[1]);
  return field ? Number(field[1]) : null;
}

// Keeps the canvas's lit pixels, for crossMoved.
function keepPicture(driver) {
  return driver.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    window.keptPicture = Array.from({ length: canvas.width * canvas.height }, (_, i) => Math.max(data[4 * i], data[4 * i + 1], data[4 * i + 2]) > 128);
  });
}

// How far right the lit pixels of the cross's area moved since keepPicture, in shares of the canvas
// (the centre of those that lit up less the centre of those that went dark); null while none moved.
function crossMovedRight(driver) {
  return driver.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const sums = { lit: [0, 0], dark: [0, 0] };
    for (let y = Math.floor(0.1 * canvas.height); y < 0.6 * canvas.height; y++) {
      for (let x = 0; x < 0.5 * canvas.width; x++) {
        const i = y * canvas.width + x;
        const now = Math.max(data[4 * i], data[4 * i + 1], data[4 * i + 2]) > 128;
        if (now === window.keptPicture[i]) continue;
        const sum = now ? sums.lit : sums.dark;
        sum[0] += x;
        sum[1]++;
      }
    }
    if (!sums.lit[1] || !sums.dark[1]) return null;
    return (sums.lit[0] / sums.lit[1] - sums.dark[0] / sums.dark[1]) / canvas.width;
  });
}

// The canvas, its stage and the window, once several looks in a row find them the same.
async function settledLayout(driver) {
  const measure = () => driver.evaluate(() => {
    const canvas = document.getElementById('screen');
    const stage = document.getElementById('stage');
    const { width, height } = canvas.getBoundingClientRect();
    return { width, height, pixelWidth: canvas.width, pixelHeight: canvas.height, ratio: window.devicePixelRatio,
      stage: { width: stage.clientWidth, height: stage.clientHeight }, window: [window.innerWidth, window.innerHeight] };
  });
  const deadline = Date.now() + waitMilliseconds;
  let last = '';
  let still = 0;
  for (;;) {
    const now = await measure();
    const text = JSON.stringify(now);
    still = text === last ? still + 1 : 0;
    last = text;
    if (still >= settledLooks) return now;
    if (Date.now() > deadline) throw new Error(`the layout keeps moving: ${text}`);
    await pause(lookMilliseconds);
  }
}

// The version that the offline copy keeps, as the page sees the worker's record of it.
function keptVersion(driver) {
  return driver.evaluate(() => caches.match('kept', { cacheName: 'korval-kept' }).then((kept) => (kept ? kept.text() : null)));
}

// --- The steps -----------------------------------------------------------------------------------

async function playIn(engine, launch) {
  const { server, url } = await servePage(pageDirectory);
  let driver = null;
  let serving = true;
  try {
    await step(`${engine}: the browser starts, driven`, async () => {
      driver = await withRetries(engine, launch);
    });

    await step(`${engine}: the page starts the program on its title screen, then its menu`, async () => {
      await driver.resize(screens[0].width, screens[0].height);
      await driver.open(url);
      await waitForStatus(driver, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
      await waitForScreen(driver, 'the main menu', 20, 'MAAK UW KEUZE');
    });

    await step(`${engine}: a key that is no choice sounds a tone through Web Audio`, async () => {
      const before = (await status(driver)).tones;
      await driver.press('x');
      await waitForStatus(driver, 'the tone, sounding', (s) => s.tones === before + 1 && s.audio === 'running');
    });

    await step(`${engine}: "1" and "1" start a game whose seconds count down, and the arrow keys move the cross`, async () => {
      await driver.press('1');
      await waitForScreen(driver, 'the level choice', 16, '1. Niveau 1');
      await driver.press('1');
      const game = await waitForScreen(driver, 'a town to find', 20, 'Wijs aan:');
      const first = secondsLeft(game.rows);
      check(first !== null && game.rows[3].includes('Niveau:  1'), game.rows.join('\n'));
      await waitForStatus(driver, 'a second counted', (s) => secondsLeft(s.rows) === first - 1);
      await keepPicture(driver);
      for (let i = 0; i < 3; i++) await driver.press('ArrowRight');
      const deadline = Date.now() + waitMilliseconds;
      let moved = null;
      while ((moved = await crossMovedRight(driver)) === null || moved <= 0) {
        check(Date.now() < deadline, `the cross did not move right: ${moved}`);
        await pause(lookMilliseconds);
      }
    });

    await step(`${engine}: Esc ends the game, "9" the program, and the next key starts it again`, async () => {
      await driver.press('Escape');
      await waitForScreen(driver, 'the main menu after the game', 20, 'MAAK UW KEUZE');
      await driver.press('9');
      await waitForStatus(driver, 'the end', (s) => s.ended && s.mode === 0 && s.rows.every((row) => row.trim() === ''));
      check(await driver.evaluate(() => !document.getElementById('ended').hidden), 'no line on how to go on');
      await driver.press('Enter');
      await waitForStatus(driver, 'the second run', (s) => s.runs === 2 && !s.ended);
      await waitForScreen(driver, 'the main menu of the second run', 20, 'MAAK UW KEUZE');
    });

    for (const screen of screens) {
      await step(`${engine}: on ${screen.name} (${screen.width}x${screen.height}) the canvas is 4:3, as large as its stage allows, the picture scaled whole`, async () => {
        await driver.resize(screen.width, screen.height);
        const layout = await settledLayout(driver);
        const { width, height, stage, ratio } = layout;
        const described = JSON.stringify(layout);
        check(layout.window.join('x') === `${screen.width}x${screen.height}`, `the window: ${described}`);
        check(Math.abs(width / height - 4 / 3) < 0.01, `not 4:3: ${described}`);
        check(Math.abs(width - Math.min(stage.width, (stage.height * 4) / 3)) <= 4, `not as large as the stage: ${described}`);
        const whole = (box, size) => Math.max(1, Math.floor((box * ratio + 0.5) / size));
        check(layout.pixelWidth === 720 * whole(width, 720) && layout.pixelHeight === 348 * whole(height, 348), `not scaled whole: ${described}`);
      });
    }

    await step(`${engine}: once the offline copy is kept, the page plays with the server gone`, async () => {
      const version = versionOf(readFileSync(join(pageDirectory, listFile)));
      const deadline = Date.now() + waitMilliseconds;
      let kept;
      while ((kept = await keptVersion(driver)) !== version) {
        check(Date.now() < deadline, `the offline copy keeps ${kept}, not ${version}`);
        await pause(lookMilliseconds);
      }
      server.closeAllConnections();
      await new Promise((resolve) => server.close(resolve));
      serving = false;
      await driver.reload();
      await waitForStatus(driver, 'the title screen with the server gone', (s) => s.rows[2].includes('KORVAL'));
      await waitForScreen(driver, 'the main menu with the server gone', 20, 'MAAK UW KEUZE');
    });
  } finally {
    await driver?.close();
    if (serving) {
      server.closeAllConnections();
      server.close();
    }
  }
}

const folder = mkdtempSync(join(tmpdir(), 'korval-engines-'));
let sound = null;
let display = null;
let failed = false;
try {
  sound = await startSound(folder);
  display = await startDisplay();
  const engines = [
    ['Firefox', 'firefox-esr', () => launchFirefox(sound)],
    ['WebKit', 'WebKitWebDriver', () => launchWebKit(sound, display)],
  ];
  for (const [engine, program, launch] of engines) {
    // Firefox ESR is Debian's; a distribution without it (Ubuntu's Firefox is a snap) plays the
    // page in the other engines, and says so.
    if (program === 'firefox-esr' && !lookOnPath(program) && !onDebian()) {
      console.log(`# ${engine} not tested: no ${program} on this system, whose archive does not have it`);
      continue;
    }
    try {
      await playIn(engine, launch);
    } catch {
      failed = true;  // the step that failed has said why
    }
  }
} catch (error) {
  failed = true;
  console.log(`not ok - the engines' test could not set up: ${error.message}`);
} finally {
  await stopProcess(display?.server);
  await stopProcess(sound?.server);
  rmSync(folder, { recursive: true, force: true });
}
process.exit(report() && !failed ? 0 : 1);
