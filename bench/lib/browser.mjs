// The browser page in headless Chromium, driven by playwright-core: the time from a keydown to the
// first frame whose canvas pixels changed, beside the floor page (bench/pages/floor.html, drawn in
// its keydown handler), and the processor time of all Chromium processes beside a blank page.

import { readFileSync } from 'node:fs';
import { chromium } from 'playwright-core';
import { chromiumLaunchOptions, viewport } from '../../tests/web/chromium.mjs';
import { cpuPercent, descendants, gameSeconds, sleep, tickPhase } from './measure.mjs';

export { viewport };
const screenWaitMs = 60_000;
const holdMs = 80;
const settledMs = 250;
const starsMostMs = 30_000;
const answerMostMs = 3000;
const afterScreenMs = 1000;
// A game left alone is looked at this seldom, so that the looking keeps the page no busier.
const lookEveryMs = 5000;
const watchScript = readFileSync(new URL('../pages/watch.js', import.meta.url), 'utf8');

// Where the cross starts, below the time and score fields and clear of the prompt frame.
const crossArea = { left: 0, top: 0.17, right: 0.5, bottom: 0.5 };
const wholeCanvas = { left: 0, top: 0, right: 1, bottom: 1 };

export async function launch() {
  const browser = await chromium.launch(chromiumLaunchOptions('scripts/install-deps bench installs it'));
  return { browser, version: browser.version(), processes: () => descendants(process.pid, 'chrom') };
}

export async function open(browser, url) {
  const page = await browser.newPage({ viewport });
  await page.addInitScript({ content: watchScript });
  await page.goto(url);
  return page;
}

// Waits until the program waits for a key with `text` at `row` (1-based) on its screen, looking in
// the page every 100 ms. (The page allows no code made from strings, of which playwright's
// waitForFunction makes its test at each look.)
export function waitForScreen(page, row, text) {
  return page.evaluate(([r, t, most]) => new Promise((resolve, reject) => {
    const deadline = performance.now() + most;
    const look = () => {
      const status = window.korvalStatus;
      if (status !== undefined && status.waiting && (status.rows[r - 1] || '').includes(t)) resolve();
      else if (performance.now() > deadline) reject(new Error(`no screen with "${t}" on row ${r} within ${most} ms`));
      else setTimeout(look, 100);
    };
    look();
  }), [row, text, screenWaitMs]);
}

export const screens = {
  menu: [20, 'MAAK UW KEUZE'],
  instructions: [4, 'INSTRUKTIES'],
  levels: [16, '1. Niveau 1'],
  game: [20, 'Wijs aan:'],
};

export async function waitForMenu(page) {
  await waitForScreen(page, ...screens.menu);
  await page.evaluate(([region, quiet, most]) => window.__korvalBench.settle(region, quiet, most), [wholeCanvas, settledMs, starsMostMs]);
}

export async function press(page, key) {
  await page.keyboard.down(key);
  await sleep(holdMs);
  await page.keyboard.up(key);
}

// The kinds of answer to a key: a step of the cross (or the floor's square) in the area it starts
// in; a new screen anywhere on the canvas, once the page's status shows it.
const answerKinds = {
  step: () => ({ region: crossArea, expect: null }),
  screen: (key) => ({ region: wholeCanvas, expect: key === 'Escape' ? screens.menu : screens.instructions }),
};

// Presses `key` at a random phase of the clock once the canvas is quiet; returns the ms from the
// keydown to the first frame with changed pixels.
async function answer(page, key, kind) {
  const { region, expect } = answerKinds[kind](key);
  await page.evaluate(([r, quiet, most]) => window.__korvalBench.settle(r, quiet, most), [region, settledMs, starsMostMs]);
  await sleep(tickPhase());
  const watch = { region, expect: expect && { row: expect[0], text: expect[1] }, quietMs: settledMs, mostMs: answerMostMs };
  await page.evaluate((w) => window.__korvalBench.arm(w), watch);
  await press(page, key);
  const seen = await page.evaluate(() => window.__korvalBench.watching);
  return { first: seen.first === null ? null : seen.first - seen.pressed, settled: seen.last === null ? null : seen.last - seen.pressed };
}

// `rounds` rounds of `keys`, each key to one page, then the other, the order changing every round.
export async function measureKeys(pages, keys, kind, rounds) {
  const results = pages.map(() => keys.map(() => []));
  for (let round = 0; round < rounds; round++) {
    for (let k = 0; k < keys.length; k++) {
      const order = round % 2 ? [...pages.keys()].reverse() : [...pages.keys()];
      for (const p of order) results[p][k].push(await answer(pages[p], keys[k], kind));
    }
  }
  return results;
}

// "1" and "1" from the menu: a game at level 1. Returns the keydown time of the level key.
export async function startGame(page) {
  await press(page, '1');
  await waitForScreen(page, ...screens.levels);
  await sleep(afterScreenMs);
  await press(page, '1');
  await waitForScreen(page, ...screens.game);
  return page.evaluate(() => window.__korvalBench.keydowns[window.__korvalBench.keydowns.length - 1].t);
}

export async function toScreen(page, key, screen) {
  await press(page, key);
  await waitForScreen(page, ...screens[screen]);
  await sleep(afterScreenMs);
}

export function cpu(launched, ms) {
  return cpuPercent(launched.processes, ms);
}

// Follows a game left alone from its level key until " Tijd is om !!!! " shows (at most `mostMs`),
// or for `forMs`, through the pictures the page drew: each counted second rewrites the time field;
// the last count, which leaves the field at 0, marks the sought town; the message follows.
export async function followGame(page, levelKey, { forMs, mostMs }) {
  const start = Date.now();
  const limit = forMs ?? mostMs;
  while (Date.now() - start < limit) {
    if (!forMs && (await page.evaluate(() => window.__korvalBench.draws.some((d) => d.message)))) break;
    await sleep(Math.min(lookEveryMs, limit - (Date.now() - start)));
  }
  const draws = (await page.evaluate(() => window.__korvalBench.draws)).filter((d) => d.t > levelKey);
  const counts = [];
  let shownTime = null;
  let zeroAt = null;
  let marked = null;
  let message = null;
  for (const draw of draws) {
    const value = /(-?\d+)\s*$/.exec(draw.time);
    const left = value ? Number(value[1]) : null;
    if (draw.message) {
      message = draw.t;
      break;
    }
    if (zeroAt !== null && marked === null) marked = draw.t;
    if (left !== null && left !== shownTime) {
      shownTime = left;
      // The first count leaves 149 seconds; it comes with the game's first picture.
      const count = gameSeconds - left;
      if (count >= 2) counts.push({ count, t: draw.t });
      if (left === 0) zeroAt = draw.t;
    }
  }
  if (marked !== null) counts.push({ count: gameSeconds + 1, t: marked });
  return { counts, ended: message !== null, durationMs: message !== null ? message - levelKey : null };
}
