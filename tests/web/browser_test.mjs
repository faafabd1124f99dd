// Plays Korval in headless Chromium: serves the built page (build/web) on loopback, drives Debian's
// Chromium through playwright-core and follows the program through the page's status object and
// its canvas. Usage: node tests/web/browser_test.mjs [DIR]

import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';
import { servePage } from '../../web/serve.mjs';

const pageDirectory = process.argv[2] ?? 'build/web';
// Generous: CI machines may be slow and busy; every wait ends as soon as its condition holds.
const waitMilliseconds = 60_000;
// The PC clock's tick.
const tickMilliseconds = 1000 / 18.2065;
const browserArguments = [
  '--headless',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];
const viewport = { width: 1280, height: 720 };

function findChromium() {
  for (const directory of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(directory, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not in this directory
      }
    }
  }
  throw new Error('no chromium on PATH (scripts/install-deps installs it)');
}

// --- In the page ---------------------------------------------------------------------------------

// Where the program is, as the page tells it.
function status(page) {
  return page.evaluate(() => ({ ...window.korvalStatus, rows: window.korvalStatus.rows }));
}

// Waits until the page's status satisfies `condition` (a function of the status, run in the page).
async function waitForStatus(page, description, condition, argument) {
  try {
    await page.waitForFunction(
      ([source, value]) => {
        try {
          return new Function('status', 'value', `return (${source})(status, value);`)(window.korvalStatus, value);
        } catch {
          return false;  // before the program has shown its first picture
        }
      },
      [condition.toString(), argument],
      { timeout: waitMilliseconds, polling: 'raf' },
    );
  } catch (error) {
    const now = await status(page).catch(() => ({}));
    const rows = (now.rows ?? []).map((row, index) => `${index + 1}: ${row.trimEnd()}`).filter((row) => !/^\d+: $/.test(row));
    throw new Error(`waiting for ${description}: ${error.message.split('\n')[0]}\nmode ${now.mode}, waiting ${now.waiting}, ended ${now.ended}\n${rows.join('\n')}`);
  }
}

// The program waits for a key with `text` at `row` (1-based) on its screen.
function waitForScreen(page, description, row, text) {
  return waitForStatus(page, description, (s, [r, t]) => s.waiting && s.rows[r - 1].includes(t), [row, text]);
}

// Keeps the canvas's brightness for later comparison, under `name`.
function keepCanvas(page, name) {
  return page.evaluate((key) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const brightness = new Uint8Array(canvas.width * canvas.height);
    for (let i = 0; i < brightness.length; i++) brightness[i] = Math.max(data[4 * i], data[4 * i + 1], data[4 * i + 2]);
    window.kept = window.kept ?? {};
    window.kept[key] = { width: canvas.width, height: canvas.height, brightness };
  }, name);
}

// How the canvas changed since it was kept under `name`, within a region given in shares of the
// canvas ({left, top, right, bottom, leaving: [regions left out]}): the centres of the pixels that
// lit up and of those that went dark, in canvas pixels, and how many changed.
function canvasChange(page, name, region) {
  return page.evaluate(([key, area]) => {
    const within = (x, y, r) => x >= r.left * canvas.width && x < r.right * canvas.width && y >= r.top * canvas.height && y < r.bottom * canvas.height;
    const canvas = document.getElementById('screen');
    const before = window.kept[key];
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const threshold = 128;
    const lit = { x: 0, y: 0, count: 0 };
    const dark = { x: 0, y: 0, count: 0 };
    for (let y = Math.floor(area.top * canvas.height); y < area.bottom * canvas.height; y++) {
      for (let x = Math.floor(area.left * canvas.width); x < area.right * canvas.width; x++) {
        if ((area.leaving ?? []).some((r) => within(x, y, r))) continue;
        const i = y * canvas.width + x;
        const now = Math.max(data[4 * i], data[4 * i + 1], data[4 * i + 2]);
        const then = before.brightness[i];
        const into = now - then > threshold ? lit : then - now > threshold ? dark : null;
        if (!into) continue;
        into.x += x;
        into.y += y;
        into.count++;
      }
    }
    const centre = (c) => (c.count ? { x: c.x / c.count, y: c.y / c.count, count: c.count } : null);
    return { lit: centre(lit), dark: centre(dark), changed: lit.count + dark.count };
  }, [name, region]);
}

// Waits until the canvas, within `region`, changed from what was kept under `name` so that
// `condition` (a function of canvasChange's result) holds; returns that change.
async function waitForCanvas(page, description, name, region, condition) {
  const deadline = Date.now() + waitMilliseconds;
  for (;;) {
    const change = await canvasChange(page, name, region);
    if (condition(change)) return change;
    if (Date.now() > deadline) throw new Error(`waiting for ${description}: last change ${JSON.stringify(change)}`);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
}

// --- The test's steps ------------------------------------------------------------------------------

const results = [];

async function step(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok - ${name}`);
  } catch (error) {
    results.push(false);
    console.log(`not ok - ${name}\n  ${String(error.stack ?? error).split('\n').join('\n  ')}`);
    throw error;
  }
}

function check(condition, message) {
  if (!condition) throw new Error(message);
}

// The area of the map that the cross starts in, clear of the time and score fields at the top right
// and of the prompt frame at the bottom left.
const crossArea = { left: 0, top: 0.1, right: 0.5, bottom: 0.6 };
// Where the town dot may blink: the map below the time and score fields, but for the prompt frame.
const mapArea = { left: 0, top: 0.17, right: 1, bottom: 1, leaving: [{ left: 0, top: 0.7, right: 0.37, bottom: 1 }] };
const leastMove = 3;  // canvas pixels: a step of one map unit is about two

// The canvas is 4:3, as large as the window allows.
async function checkShape(page, window) {
  const shape = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, boxWidth: box.width, boxHeight: box.height };
  });
  check(shape.width * 3 === shape.height * 4, `canvas ${shape.width}x${shape.height}`);
  check(Math.abs(shape.boxWidth / shape.boxHeight - 4 / 3) < 0.01, `on the page ${shape.boxWidth}x${shape.boxHeight}`);
  const fits = Math.min(window.width, (window.height * 4) / 3);
  check(Math.abs(shape.boxWidth - fits) <= 4, `width ${shape.boxWidth} in a window of ${window.width}x${window.height}`);
}

function openPage(browser, errors, address) {
  return browser.newPage({ viewport }).then((page) => {
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(`console: ${message.text()}`);
    });
    page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
    return page.goto(address).then(() => page);
  });
}

async function playThrough(browser, url) {
  const errors = [];
  let page;

  await step('the page starts the program on its title screen', async () => {
    page = await openPage(browser, errors, url);
    await waitForStatus(page, 'the title screen', (s) => s.rows[2].substring(12, 18) === 'KORVAL' && s.rows[21].includes('Inlezen'));
    const now = await status(page);
    check(now.mode === 3 && now.screen === '720x348' && now.phosphor === 'white', `defaults: ${JSON.stringify(now)}`);
  });

  await step('keys typed during the loading are thrown away by the menu without a wait for the clock', async () => {
    // The loading takes its time without reading keys, so these wait in the buffer until the menu
    // throws them away. Waiting for the next tick whenever nothing new came would let the menu read
    // two keys a tick: six ticks for the twelve.
    const keys = 12;
    for (let i = 0; i < keys; i++) await page.keyboard.press('x');
    check((await status(page)).rows[21].includes('Inlezen'), 'the loading ended before the keys were typed');
    const milliseconds = await page.evaluate(() => new Promise((resolve) => {
      let menuShown = null;
      const watch = () => {
        const status = window.korvalStatus;
        if (menuShown === null && status.rows[19].includes('MAAK UW KEUZE')) menuShown = performance.now();
        if (menuShown !== null && status.waiting) resolve(performance.now() - menuShown);
        else setTimeout(watch, 1);
      };
      watch();
    }));
    check(milliseconds < 2 * tickMilliseconds, `the menu waited for its choice ${milliseconds.toFixed(0)} ms after it was shown`);
    check((await status(page)).tones === 0, 'a key typed ahead beeped');
    // The read that finds the buffer empty may still wait for the next tick: a key typed then
    // would be thrown away with the rest.
    await page.waitForTimeout(3 * tickMilliseconds);
  });

  await step('the canvas has the 4:3 shape and fills the window', async () => {
    await checkShape(page, viewport);
  });

  await step('the main menu waits for a choice', async () => {
    await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
    const rows = (await status(page)).rows;
    check(rows[14].includes('1. Plaatsenspel spelen') && rows[16].includes('9. Einde programma'), rows.join('\n'));
  });

  await step('a key that is no choice beeps through Web Audio', async () => {
    const before = (await status(page)).tones;
    await page.keyboard.press('x');
    await waitForStatus(page, 'the beep', (s, tones) => s.tones > tones, before);
  });

  await step('"2" shows the instructions and ESC goes back to the menu', async () => {
    await page.keyboard.press('2');
    await waitForScreen(page, 'the instructions', 4, 'INSTRUKTIES');
    await page.keyboard.press('Escape');
    await waitForScreen(page, 'the main menu again', 15, '1. Plaatsenspel spelen');
  });

  await step('"1" and "1" start a game at level 1', async () => {
    await page.keyboard.press('1');
    await waitForScreen(page, 'the level choice', 16, '1. Niveau 1');
    await page.keyboard.press('1');
    await waitForScreen(page, 'a town to find', 20, 'Wijs aan:');
    const rows = (await status(page)).rows;
    check(rows[3].includes('Niveau:  1') && rows[1].includes('Tijd  :'), rows.join('\n'));
  });

  await step('the arrow keys move the cross', async () => {
    await keepCanvas(page, 'start');
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    const right = await waitForCanvas(page, 'the cross to move right', 'start', crossArea,
      (c) => c.lit && c.dark && c.lit.x - c.dark.x >= leastMove);
    check(Math.abs(right.lit.y - right.dark.y) < leastMove, `moved right ${JSON.stringify(right)}`);

    await keepCanvas(page, 'right');
    await page.keyboard.press('ArrowDown');
    const down = await waitForCanvas(page, 'the cross to move down', 'right', crossArea,
      (c) => c.lit && c.dark && c.lit.y - c.dark.y >= 1);
    check(Math.abs(down.lit.x - down.dark.x) < leastMove, `moved down ${JSON.stringify(down)}`);
  });

  await step('a held arrow key repeats', async () => {
    await keepCanvas(page, 'before holding');
    await page.keyboard.down('ArrowRight');
    // One press moves one unit; the repeats, 5 units each, carry the cross much further.
    const held = await waitForCanvas(page, 'the held key to repeat', 'before holding', crossArea,
      (c) => c.lit && c.dark && c.lit.x - c.dark.x >= 10 * leastMove);
    await page.keyboard.up('ArrowRight');
    check(Math.abs(held.lit.y - held.dark.y) < leastMove, `held ${JSON.stringify(held)}`);
  });

  await step('F1 lets the sought town blink', async () => {
    await waitForStatus(page, 'the game to wait', (s) => s.waiting);
    await keepCanvas(page, 'before help');
    await page.keyboard.press('F1');
    await waitForCanvas(page, 'the town dot', 'before help', mapArea, (c) => c.lit !== null);
  });

  await step('ESC stops the game', async () => {
    await page.keyboard.press('Escape');
    await waitForScreen(page, 'the main menu after the game', 20, 'MAAK UW KEUZE');
  });

  await step('"9" ends the program in text mode, and the page shows its text screen', async () => {
    await page.keyboard.press('9');
    await waitForStatus(page, 'the end', (s) => s.ended && s.mode === 0);
    const rows = (await status(page)).rows;
    check(rows.every((row) => row.trim() === ''), `text screen left:\n${rows.join('\n')}`);
    await keepCanvas(page, 'ended');
    const lit = await page.evaluate(() => window.kept.ended.brightness.some((value) => value > 0));
    check(!lit, 'the cleared text screen is dark');
  });

  await step('the next key starts the program again', async () => {
    await page.keyboard.press('Enter');
    await waitForStatus(page, 'the second run', (s) => s.runs === 2 && !s.ended);
    await waitForScreen(page, 'the main menu of the second run', 20, 'MAAK UW KEUZE');
  });

  await step('the page shows no error', async () => {
    check(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

async function chooseScreenAndColour(browser, url) {
  const errors = [];
  let page;

  await step('the address chooses the 640x200 screen and the amber phosphor', async () => {
    page = await openPage(browser, errors, `${url}?phosphor=amber&screen=640x200`);
    await waitForStatus(page, 'the title screen', (s) => s.mode === 2 && s.rows[2].includes('KORVAL'));
    const now = await status(page);
    check(now.screen === '640x200' && now.phosphor === 'amber', JSON.stringify(now));
    const colour = await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      let brightest = [0, 0, 0];
      for (let i = 0; i < data.length; i += 4) {
        if (data[i] > brightest[0]) brightest = [data[i], data[i + 1], data[i + 2]];
      }
      return brightest;
    });
    check(colour[0] > 200 && colour[1] > 100 && colour[1] < colour[0] && colour[2] < 50, `brightest pixel ${colour}`);
  });

  await step('the canvas keeps its shape in a window of another shape', async () => {
    const tall = { width: 640, height: 900 };
    await page.setViewportSize(tall);
    await page.waitForFunction((width) => document.getElementById('screen').getBoundingClientRect().width <= width, tall.width);
    await checkShape(page, tall);
    await page.setViewportSize(viewport);
  });

  await step('the page gives the program the keys of the PC and the browser the rest', async () => {
    await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
    // A first real key lets the page sound; then every key the program gets, being no choice of
    // the menu, beeps once.
    const before = (await status(page)).tones;
    await page.keyboard.press('x');
    await waitForStatus(page, 'the first beep', (s, tones) => s.waiting && s.tones === tones + 1, before);
    const keys = [
      { key: 'ArrowUp', typed: true, prevented: true },
      { key: 'F1', typed: true, prevented: true },
      { key: 'Escape', typed: true, prevented: true },
      { key: 'Tab', typed: true, prevented: true },
      { key: 'Backspace', typed: true, prevented: true },
      { key: 'PageDown', typed: true, prevented: true },
      { key: 'Delete', typed: true, prevented: true },
      { key: 'a', typed: true, prevented: true },
      { key: 'F5', typed: true, prevented: false },
      { key: 'Shift', typed: false, prevented: false },
      { key: 'é', typed: false, prevented: false },
      { key: 'r', ctrlKey: true, typed: false, prevented: false },
    ];
    const prevented = await page.evaluate((events) => events.map(({ key, ctrlKey = false }) => {
      const down = new KeyboardEvent('keydown', { key, code: `Test${key}`, ctrlKey, cancelable: true });
      window.dispatchEvent(down);
      window.dispatchEvent(new KeyboardEvent('keyup', { key, code: `Test${key}`, ctrlKey }));
      return down.defaultPrevented;
    }), keys);
    keys.forEach((key, index) => check(prevented[index] === key.prevented, `${key.key}: default prevented ${prevented[index]}`));
    const typed = keys.filter((key) => key.typed).length;
    await waitForStatus(page, `${typed} more beeps`, (s, tones) => s.waiting && s.tones >= tones, before + 1 + typed);
    check((await status(page)).tones === before + 1 + typed, `beeps: ${(await status(page)).tones - before - 1} for ${typed} keys`);
  });

  await step('a click starts the ended program again', async () => {
    await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
    await page.keyboard.press('9');
    await waitForStatus(page, 'the end', (s) => s.ended);
    await page.mouse.click(viewport.width / 2, viewport.height / 2);
    await waitForStatus(page, 'the second run', (s) => s.runs === 2 && s.mode === 2);
  });

  await step('the page with a chosen screen shows no error', async () => {
    check(errors.length === 0, errors.join('\n'));
  });
  await page.close();
}

const { server, url } = await servePage(pageDirectory);
const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  args: browserArguments,
  // As root Chromium runs only without its sandbox; playwright then passes --no-sandbox itself.
  chromiumSandbox: process.getuid?.() !== 0,
});
let failed = false;
try {
  await playThrough(browser, url);
  await chooseScreenAndColour(browser, url);
} catch {
  failed = true;
} finally {
  await browser.close();
  server.close();
}
const passed = results.filter(Boolean).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(failed ? 1 : 0);
