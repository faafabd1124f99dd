// What every browser test shares: Debian's Chromium, the steps and their report, and the ways to
// follow the program through the page's status object and its canvas.

import { chromium } from 'playwright-core';
import { chromiumLaunchOptions, viewport } from './chromium.mjs';

export { viewport };
// Generous: CI machines may be slow and busy; every wait ends as soon as its condition holds.
export const waitMilliseconds = 60_000;
// The PC clock's tick.
export const tickMilliseconds = 1000 / 18.2065;

export function launchChromium() {
  return chromium.launch(chromiumLaunchOptions());
}

// --- The test's steps ------------------------------------------------------------------------------

const results = [];
let stepsOn = '';

// Names the page that the steps from now on play, before each step's name: none for the page
// itself.
export function nameStepsOn(page) {
  stepsOn = page ? `${page}: ` : '';
}

export async function step(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok - ${stepsOn}${name}`);
  } catch (error) {
    results.push(false);
    console.log(`not ok - ${stepsOn}${name}\n  ${String(error.stack ?? error).split('\n').join('\n  ')}`);
    throw error;
  }
}

// Prints the count of steps; true when all passed.
export function report() {
  const passed = results.filter(Boolean).length;
  console.log(`${passed} passed, ${results.length - passed} failed`);
  return passed === results.length;
}

export function check(condition, message) {
  if (!condition) throw new Error(message);
}

// Every breach of the page's Content-Security-Policy becomes an error on the console (which
// openPage collects) and an entry of window.policyViolations.
export function watchPolicy(context) {
  return context.addInitScript(() => {
    const violations = [];
    Object.defineProperty(window, 'policyViolations', { value: violations });
    document.addEventListener('securitypolicyviolation', (event) => {
      const violation = `${event.effectiveDirective} refused ${event.blockedURI || 'inline'} (${event.sourceFile}:${event.lineNumber})`;
      violations.push(violation);
      console.error(`Content-Security-Policy: ${violation}`);
    });
  });
}

// A page in a context of its own (`options` as for browser.newContext), with the page's errors and
// breaches of its policy collected in `errors`; `close` closes the context.
export async function openPage(browser, errors, address, options = { viewport }) {
  const context = await browser.newContext(options);
  await watchPolicy(context);
  const page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(`console: ${message.text()}`);
  });
  page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
  await page.goto(address);
  return { context, page, close: () => context.close() };
}

// --- In the page ---------------------------------------------------------------------------------

// Where the program is, as the page tells it.
export function status(page) {
  return page.evaluate(() => ({ ...window.korvalStatus, rows: window.korvalStatus.rows }));
}

// Waits until the page's status satisfies `condition` (a function of the status, run in the page).
// The page allows no code made from strings, so the whole test is one function, which playwright
// compiles once as the wait begins, never at a look.
export async function waitForStatus(page, description, condition, argument) {
  // Before the program has shown its first picture there is no status to test.
  const holds = new Function('value', `try { return (${condition.toString()})(window.korvalStatus, value); } catch { return false; }`);
  try {
    await page.waitForFunction(
      holds,
      argument,
      { timeout: waitMilliseconds, polling: 'raf' },
    );
  } catch (error) {
    const now = await status(page).catch(() => ({}));
    const rows = (now.rows ?? []).map((row, index) => `${index + 1}: ${row.trimEnd()}`).filter((row) => !/^\d+: $/.test(row));
    throw new Error(`waiting for ${description}: ${error.message.split('\n')[0]}\nmode ${now.mode}, waiting ${now.waiting}, ended ${now.ended}\n${rows.join('\n')}`);
  }
}

// The program waits for a key with `text` at `row` (1-based) on its screen.
export function waitForScreen(page, description, row, text) {
  return waitForStatus(page, description, (s, [r, t]) => s.waiting && s.rows[r - 1].includes(t), [row, text]);
}

// From the main menu to a game at level 1, the "1" of each screen typed by `pressOne(page)`.
export async function startGameWith(page, pressOne) {
  await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
  await pressOne(page);
  await waitForScreen(page, 'the level choice', 16, '1. Niveau 1');
  await pressOne(page);
  await waitForScreen(page, 'a town to find', 20, 'Wijs aan:');
}

// Keeps the canvas's brightness for later comparison, under `name`.
export function keepCanvas(page, name) {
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
// lit up and of those that went dark, in shares of the picture's own pixels (so that a canvas of
// any whole scale measures alike), and how many changed.
function canvasChange(page, name, region, picture) {
  return page.evaluate(([key, area, [pictureWidth, pictureHeight]]) => {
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
    const scaleX = pictureWidth / canvas.width;
    const scaleY = pictureHeight / canvas.height;
    const centre = (c) => (c.count ? { x: (c.x / c.count) * scaleX, y: (c.y / c.count) * scaleY, count: c.count } : null);
    return { lit: centre(lit), dark: centre(dark), changed: lit.count + dark.count };
  }, [name, region, picture]);
}

// Waits until the canvas, within `region`, changed from what was kept under `name` so that
// `condition` (a function of canvasChange's result, in pixels of a picture of `picture` = [width,
// height], by default the 720x348 screen's) holds; returns that change.
export async function waitForCanvas(page, description, name, region, condition, picture = [720, 348]) {
  const deadline = Date.now() + waitMilliseconds;
  for (;;) {
    const change = await canvasChange(page, name, region, picture);
    if (condition(change)) return change;
    if (Date.now() > deadline) throw new Error(`waiting for ${description}: last change ${JSON.stringify(change)}`);
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(resolve)));
  }
}

// Waits until the canvas within `region` has stopped changing (the same change from what was
// kept under `name` a few clock ticks apart): the keys typed are all answered.
export async function waitForSettled(page, description, name, region) {
  const deadline = Date.now() + waitMilliseconds;
  let last = JSON.stringify(await canvasChange(page, name, region, [720, 348]));
  for (;;) {
    await page.waitForTimeout(3 * tickMilliseconds);
    const now = JSON.stringify(await canvasChange(page, name, region, [720, 348]));
    if (now === last) return;
    if (Date.now() > deadline) throw new Error(`waiting for ${description}: the canvas keeps changing`);
    last = now;
  }
}

// The area of the map that the cross starts in, clear of the time and score fields at the top right
// and of the prompt frame at the bottom left.
export const crossArea = { left: 0, top: 0.1, right: 0.5, bottom: 0.6 };
// Where the town dot may blink: the map below the time and score fields, but for the prompt frame.
export const mapArea = { left: 0, top: 0.17, right: 1, bottom: 1, leaving: [{ left: 0, top: 0.7, right: 0.37, bottom: 1 }] };
// Pixels of the 720x348 picture: a step of one map unit is about 1.26 across and 1.2 down.
export const leastMove = 2;

// The box of an element on the page, in CSS pixels.
export function boxOf(page, selector) {
  return page.evaluate((chosen) => {
    const { left, top, right, bottom, width, height } = document.querySelector(chosen).getBoundingClientRect();
    return { left, top, right, bottom, width, height };
  }, selector);
}

// Animation frames in a row in which nothing of the layout moves before it counts as settled: the
// stage follows the window, the canvas its stage, each a frame or more later, and a font that
// arrives late moves them all again.
const settledFrames = 10;

// The layout once it has settled: the window, the stage, the canvas (its box and its pixels) and
// every control shown (button or select, by its name), boxes in CSS pixels, with the colours of
// each control's outline and background and of the page behind it.
export function settledLayout(page) {
  return page.evaluate(async ([frames, milliseconds]) => {
    await document.fonts.ready;
    const box = (element) => {
      const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
      return { left, top, right, bottom, width, height };
    };
    const measure = () => {
      const canvas = document.getElementById('screen');
      const stage = document.getElementById('stage');
      const controls = [...document.querySelectorAll('button, select')].filter((control) => control.getClientRects().length > 0)
        .map((control) => {
          const style = getComputedStyle(control);
          return { name: control.getAttribute('aria-label') ?? control.textContent.trim(), box: box(control),
            outline: style.borderTopColor, background: style.backgroundColor };
        });
      return { window: { width: window.innerWidth, height: window.innerHeight }, ratio: window.devicePixelRatio,
        stage: { width: stage.clientWidth, height: stage.clientHeight }, canvas: { ...box(canvas), pixelWidth: canvas.width, pixelHeight: canvas.height },
        page: getComputedStyle(document.body).backgroundColor, controls };
    };
    const deadline = performance.now() + milliseconds;
    let last = '';
    let still = 0;
    for (;;) {
      await new Promise((resolve) => requestAnimationFrame(resolve));
      const now = measure();
      const text = JSON.stringify(now);
      still = text === last ? still + 1 : 0;
      last = text;
      if (still >= frames) return now;
      if (performance.now() > deadline) throw new Error(`the layout keeps moving: ${text}`);
    }
  }, [settledFrames, waitMilliseconds]);
}

// Once the layout has settled, the canvas's box is 4:3 and as large as its stage allows; the
// canvas holds the picture (of `picture` = [width, height] pixels) scaled on each axis by the
// largest whole factor that fits. Returns the layout.
export async function checkShape(page, [pictureWidth, pictureHeight] = [720, 348]) {
  const layout = await settledLayout(page);
  const { canvas, stage, ratio } = layout;
  check(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01, `on the page ${canvas.width}x${canvas.height}`);
  const fits = Math.min(stage.width, (stage.height * 4) / 3);
  check(Math.abs(canvas.width - fits) <= 4, `width ${canvas.width} in a stage of ${stage.width}x${stage.height}`);
  const wholeFactor = (box, size) => Math.max(1, Math.floor((box * ratio + 0.5) / size));
  const expected = [pictureWidth * wholeFactor(canvas.width, pictureWidth), pictureHeight * wholeFactor(canvas.height, pictureHeight)];
  check(canvas.pixelWidth === expected[0] && canvas.pixelHeight === expected[1],
    `canvas ${canvas.pixelWidth}x${canvas.pixelHeight} for a box of ${canvas.width}x${canvas.height} at ratio ${ratio}, not ${expected.join('x')}`);
  return layout;
}

// Waits until some pixels within `region` (as for waitForCanvas) have turned on and off `flips`
// times each, as a blinking dot does and a moving cross does not.
export async function waitForBlinks(page, description, region, flips) {
  const found = await page.evaluate(([area, times, milliseconds]) => new Promise((resolve) => {
    const canvas = document.getElementById('screen');
    const threshold = 128;
    const deadline = performance.now() + milliseconds;
    let lit = null;
    let counts = null;
    const sample = () => {
      const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const now = new Uint8Array(canvas.width * canvas.height);
      for (let i = 0; i < now.length; i++) now[i] = Math.max(data[4 * i], data[4 * i + 1], data[4 * i + 2]) > threshold ? 1 : 0;
      if (!lit || lit.length !== now.length) {
        lit = now;
        counts = new Uint8Array(now.length);
      }
      let blinking = 0;
      for (let y = Math.floor(area.top * canvas.height); y < area.bottom * canvas.height; y++) {
        for (let x = Math.floor(area.left * canvas.width); x < area.right * canvas.width; x++) {
          const i = y * canvas.width + x;
          if (now[i] !== lit[i] && counts[i] < 255) counts[i]++;
          if (counts[i] >= times) blinking++;
        }
      }
      lit = now;
      if (blinking > 0) resolve(blinking);
      else if (performance.now() > deadline) resolve(0);
      else requestAnimationFrame(sample);
    };
    sample();
  }), [region, flips, waitMilliseconds]);
  check(found > 0, `waiting for ${description}: no pixel turned on and off ${flips} times`);
}
