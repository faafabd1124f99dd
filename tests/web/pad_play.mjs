// The game by gamepad: scripted pads in place of the browser's own (navigator.getGamepads), plugged
// in and out while the page runs, their buttons numbered as the Gamepad API's standard mapping has
// them. The run played by pad is kept, and replays on the page and in korval-sim.

import {
  check, crossArea, keepCanvas, leastMove, mapArea, openPage, startGameWith, status, step, tickMilliseconds, viewport,
  waitForCanvas, waitForScreen, waitForSettled, waitForStatus,
} from './harness.mjs';
import { replaysEverywhere, savedRecord } from './records.mjs';

const button = { a: 0, b: 1, x: 2, y: 3, back: 8, start: 9, up: 12, down: 13, left: 14, right: 15 };

// Put into the page before its own scripts: up to four pads, none plugged in, and the focus, which
// a test can take from the page as another window would. `looks` counts the page's looks at the
// pads, `listening` its listeners for a pad plugged in.
function scriptPads() {
  const pads = [null, null, null, null];
  // The standard mapping's buttons and axes.
  const buttons = 17;
  const axes = 4;
  let inFront = true;
  const announce = (type, pad) => {
    const event = new Event(type);
    Object.defineProperty(event, 'gamepad', { value: pad });
    window.dispatchEvent(event);
  };
  window.scriptedPads = {
    looks: 0,
    listening: 0,
    // `changes` replace what the pad reports, as a faulty browser or pad might.
    plug(index, mapping, changes = {}) {
      pads[index] = {
        id: `scripted pad ${index}`, index, mapping, connected: true, timestamp: performance.now(),
        buttons: Array.from({ length: buttons }, () => ({ pressed: false, touched: false, value: 0 })),
        axes: new Array(axes).fill(0),
        ...changes,
      };
      announce('gamepadconnected', pads[index]);
    },
    unplug(index) {
      const pad = pads[index];
      pads[index] = null;
      pad.connected = false;
      announce('gamepaddisconnected', pad);
    },
    button(index, number, pressed, timestamp = performance.now()) {
      Object.assign(pads[index].buttons[number], { pressed, touched: pressed, value: pressed ? 1 : 0 });
      pads[index].timestamp = timestamp;
    },
    // Presses a button, then keeps the page busy for `milliseconds`, as long work would: the page
    // sees the press only after that.
    pressWhileBusy(index, number, milliseconds) {
      const start = performance.now();
      this.button(index, number, true, start);
      while (performance.now() - start < milliseconds);
    },
    stick(index, x, y) {
      pads[index].axes[0] = x;
      pads[index].axes[1] = y;
      pads[index].timestamp = performance.now();
    },
    focus(focused) {
      inFront = focused;
      window.dispatchEvent(new Event(focused ? 'focus' : 'blur'));
    },
  };
  Object.defineProperty(Navigator.prototype, 'getGamepads', {
    configurable: true,
    value() {
      window.scriptedPads.looks++;
      return pads.slice();
    },
  });
  const listen = window.addEventListener;
  const unlisten = window.removeEventListener;
  window.addEventListener = function (type, ...rest) {
    if (type === 'gamepadconnected') window.scriptedPads.listening++;
    return listen.call(this, type, ...rest);
  };
  window.removeEventListener = function (type, ...rest) {
    if (type === 'gamepadconnected') window.scriptedPads.listening--;
    return unlisten.call(this, type, ...rest);
  };
  const hasFocus = Document.prototype.hasFocus;
  Document.prototype.hasFocus = function () {
    return inFront && hasFocus.call(this);
  };
}

const pads = (page, method, ...args) => page.evaluate(([name, values]) => window.scriptedPads[name](...values), [method, args]);
const looks = (page) => page.evaluate(() => window.scriptedPads.looks);
const listening = (page) => page.evaluate(() => window.scriptedPads.listening);
const padSwitch = (page) => page.getByRole('button', { name: 'Gamepad spelen' });
const switchedOn = async (page) => (await padSwitch(page).getAttribute('aria-pressed')) === 'true';
// A few animation frames: the page has looked at the pads since.
const frames = (page) => page.evaluate(() => new Promise((resolve) => {
  let left = 3;
  const next = () => (--left === 0 ? resolve() : requestAnimationFrame(next));
  requestAnimationFrame(next);
}));

async function tap(page, number, pad = 0) {
  await pads(page, 'button', pad, number, true);
  await frames(page);
  await pads(page, 'button', pad, number, false);
  await frames(page);
}

async function flick(page, x, y) {
  await pads(page, 'stick', 0, x, y);
  await frames(page);
  await pads(page, 'stick', 0, 0, 0);
  await frames(page);
}

const helpShows = (page) => page.evaluate(() => {
  const shown = (id) => document.getElementById(id).getClientRects().length > 0;
  return { keys: shown('key-help'), pad: shown('pad-help'), visible: getComputedStyle(document.getElementById('help')).visibility === 'visible',
    text: document.getElementById('help').textContent };
});

function startGame(page) {
  return startGameWith(page, (p) => tap(p, button.a));
}

// Holds right on the stick until the cross has gone a good way, which it goes only by repeats.
async function holdRight(page, name) {
  await keepCanvas(page, name);
  await pads(page, 'stick', 0, 1, 0);
  await waitForCanvas(page, 'the held stick to repeat', name, crossArea, (c) => c.lit && c.dark && c.lit.x - c.dark.x >= 10 * leastMove);
}

// Where the cross is now, against where it was when the canvas was kept under `name`.
const crossSince = (page, name) => waitForCanvas(page, 'a look at the cross', name, mapArea, () => true);

// Takes the held stick from the game by `action`: the cross comes to rest within a few repeats
// (a direction still held would carry it on to the edge of its range, hundreds of pixels further)
// and stays there for a while.
async function checkLetGo(page, name, what, action) {
  const before = await crossSince(page, name);
  await action();
  await waitForSettled(page, 'the cross to stop', name, mapArea);
  const after = await crossSince(page, name);
  check(after.lit && after.lit.x - before.lit.x < 20 * leastMove, `the cross went on ${what}: from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
  await keepCanvas(page, 'stopped');
  await page.waitForTimeout(15 * tickMilliseconds);
  const still = await crossSince(page, 'stopped');
  check(still.changed === 0, `the cross moved ${what}: ${JSON.stringify(still)}`);
}

export async function playByPad(browser, url, directory) {
  const errors = [];
  const { context, page, close } = await openPage(browser, errors, 'about:blank', { viewport, acceptDownloads: true });
  let kept = '';
  try {
    await context.addInitScript(scriptPads);
    await page.goto(url);

    await step('at first the pads are off: the page neither listens for a pad nor looks for one', async () => {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      check(!(await switchedOn(page)) && (await listening(page)) === 0 && (await looks(page)) === 0,
        `switched on ${await switchedOn(page)}, listening ${await listening(page)}, looked ${await looks(page)} times`);
    });

    await step('switched on with no pad, the page listens for one but does not look for it frame by frame', async () => {
      await padSwitch(page).click();
      check((await switchedOn(page)) && (await listening(page)) === 1, `switched on ${await switchedOn(page)}, listening ${await listening(page)}`);
      await frames(page);
      const before = await looks(page);
      await page.waitForTimeout(30 * tickMilliseconds);
      const after = await looks(page);
      check(before <= 1 && after === before, `the page looked at the pads ${before} times once switched on, ${after} times a while later`);
      const help = await helpShows(page);
      check(help.keys && !help.pad, JSON.stringify(help));
    });

    await step('a pad plugged in tells its buttons on the line of help, and A chooses in the menu and the level choice', async () => {
      await pads(page, 'plug', 0, 'standard');
      await page.waitForFunction(() => document.getElementById('pad-help').getClientRects().length > 0);
      const help = await helpShows(page);
      check(!help.keys && help.visible && /Gamepad: A X Start kiezen/.test(help.text.replace(/\s+/g, ' ')), JSON.stringify(help));
      await startGame(page);
      check((await status(page)).rows[3].includes('Niveau:  1'), 'not level 1');
    });

    await step('the d-pad steps the cross, and the line of help goes at the first step', async () => {
      await keepCanvas(page, 'start');
      for (let i = 0; i < 3; i++) await tap(page, button.right);
      const right = await waitForCanvas(page, 'the cross to step right', 'start', crossArea,
        (c) => c.lit && c.dark && c.lit.x - c.dark.x >= leastMove);
      check(Math.abs(right.lit.y - right.dark.y) < leastMove, `stepped ${JSON.stringify(right)}`);
      check(!(await helpShows(page)).visible, 'the line of help stays');
    });

    await step('the stick steps the cross past its dead zone, the way it is pushed further on a diagonal', async () => {
      await waitForSettled(page, 'the last step right', 'start', crossArea);
      await keepCanvas(page, 'within');
      await pads(page, 'stick', 0, 0.3, -0.4);
      await frames(page);
      await page.waitForTimeout(3 * tickMilliseconds);
      const within = await waitForCanvas(page, 'a look at the cross', 'within', crossArea, () => true);
      check(within.changed === 0, `the stick moved the cross within its dead zone: ${JSON.stringify(within)}`);
      await flick(page, 0.3, 0.9);
      const down = await waitForCanvas(page, 'the cross to step down', 'within', crossArea, (c) => c.lit && c.dark && c.lit.y > c.dark.y);
      check(Math.abs(down.lit.x - down.dark.x) < leastMove, `stepped ${JSON.stringify(down)}`);
    });

    await step('a direction held on the d-pad repeats as a held key does', async () => {
      await waitForSettled(page, 'the step down', 'within', crossArea);
      await keepCanvas(page, 'before holding');
      await pads(page, 'button', 0, button.right, true);
      const held = await waitForCanvas(page, 'the held d-pad to repeat', 'before holding', crossArea,
        (c) => c.lit && c.dark && c.lit.x - c.dark.x >= 10 * leastMove);
      await pads(page, 'button', 0, button.right, false);
      check(Math.abs(held.lit.y - held.dark.y) < leastMove, `held ${JSON.stringify(held)}`);
    });

    await step('Y lets the sought town blink, and B stops the game', async () => {
      await waitForStatus(page, 'the game to wait', (s) => s.waiting);
      await keepCanvas(page, 'before help');
      await tap(page, button.y);
      await waitForCanvas(page, 'the town dot', 'before help', mapArea, (c) => c.lit !== null);
      await tap(page, button.b);
      await waitForScreen(page, 'the main menu after the game', 20, 'MAAK UW KEUZE');
    });

    await step('Start ends the program, the run is kept on record, and a button starts the next', async () => {
      // The run on record: every press and release of the pad as the PC took it. (What follows
      // lets go of held directions late, as a pad pulled out or the page losing the keyboard
      // does; the PC may type repeats meanwhile that a replay, whose clock moves only while the
      // PC waits, places otherwise.)
      await tap(page, button.start);
      await waitForStatus(page, 'the end', (s) => s.ended);
      kept = await savedRecord(page);
      await tap(page, button.a);
      await waitForStatus(page, 'the second run', (s) => s.runs === 2 && !s.ended);
      await waitForScreen(page, 'the main menu of the second run', 20, 'MAAK UW KEUZE');
    });

    await step('while another window has the keyboard the pad presses nothing, and it plays again once the page has it back', async () => {
      await startGame(page);
      await holdRight(page, 'background');
      await checkLetGo(page, 'background', 'while the page was in the background', () => pads(page, 'focus', false));
      // Y would let the sought town blink.
      await keepCanvas(page, 'in the background');
      await tap(page, button.y);
      await page.waitForTimeout(15 * tickMilliseconds);
      const help = await crossSince(page, 'in the background');
      check(help.changed === 0, `a button pressed in the background reached the game: ${JSON.stringify(help)}`);
      await pads(page, 'focus', true);
      await waitForCanvas(page, 'the held stick to move the cross again', 'in the background', crossArea,
        (c) => c.lit && c.dark && c.lit.x > c.dark.x);
      await pads(page, 'stick', 0, 0, 0);
    });

    await step('a pad pulled out lets go of what it held, the line of help tells the keys again and the page stops looking', async () => {
      await holdRight(page, 'pulled out');
      await checkLetGo(page, 'pulled out', 'after the pad was pulled out', () => pads(page, 'unplug', 0));
      const help = await helpShows(page);
      check(help.keys && !help.pad && help.visible, JSON.stringify(help));
      const before = await looks(page);
      await page.waitForTimeout(10 * tickMilliseconds);
      check((await looks(page)) === before, 'the page still looks at the pads');
      await page.keyboard.press('Escape');
      await waitForScreen(page, 'the main menu after the game', 20, 'MAAK UW KEUZE');
    });

    await step('a pad of another mapping plays nothing', async () => {
      await pads(page, 'plug', 1, '');
      await tap(page, button.a, 1);
      await page.waitForTimeout(5 * tickMilliseconds);
      check((await status(page)).rows[19].includes('MAAK UW KEUZE'), 'the menu took a button of a pad of no known layout');
      check(!(await helpShows(page)).pad, 'the line of help tells a pad of no known layout');
      const before = await looks(page);
      await page.waitForTimeout(10 * tickMilliseconds);
      check((await looks(page)) === before, 'the page looks at a pad of no known layout');
    });

    await step('a pad that reports what no pad could plays nothing, and the others play on', async () => {
      await pads(page, 'plug', 0, 'standard');
      const faults = [
        { what: 'buttons that are no list', changes: { buttons: null } },
        { what: 'axes that are no list', changes: { axes: null } },
        { what: 'an index below 0', changes: { index: -1 } },
        { what: 'an index past the pads there is room for', changes: { index: 2 ** 28 } },
        { what: 'an index that is no number', changes: { index: '0' } },
      ];
      for (const { what, changes } of faults) {
        await pads(page, 'plug', 2, 'standard', changes);
        const seen = await looks(page);
        await frames(page);
        check((await looks(page)) > seen + 1, `the page stopped looking at the pads beside one with ${what}`);
        if (changes.buttons !== null) {
          await tap(page, button.a, 2);
          await page.waitForTimeout(5 * tickMilliseconds);
          check((await status(page)).rows[19].includes('MAAK UW KEUZE'), `the menu took a button of a pad with ${what}`);
        }
        await tap(page, button.a);
        await waitForScreen(page, `the level choice by a pad beside one with ${what}`, 16, '1. Niveau 1');
        await tap(page, button.b);
        await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
        await pads(page, 'unplug', 2);
      }
    });

    await step('a press the page sees late carries the pad\'s time: held half a second by then, it has repeated already, as a key held that long has', async () => {
      // A real key lets the page sound, and beeps, as does every key that is no choice of the menu.
      let before = (await status(page)).tones;
      await page.keyboard.press('x');
      await waitForStatus(page, 'the beep of a key', (s, tones) => s.waiting && s.tones === tones + 1, before);
      before = (await status(page)).tones;
      await pads(page, 'pressWhileBusy', 0, button.right, 560);
      await frames(page);
      await pads(page, 'button', 0, button.right, false);
      await waitForStatus(page, 'the beeps of the press and its repeat', (s, tones) => s.waiting && s.tones >= tones + 2, before);
      await page.waitForTimeout(10 * tickMilliseconds);
      const beeps = (await status(page)).tones - before;
      check(beeps === 2 || beeps === 3, `${beeps} beeps for a direction held 560 ms to at most a few frames more`);
      await pads(page, 'unplug', 0);
    });

    await step('Start ends the program, and a button starts it again', async () => {
      await pads(page, 'plug', 0, 'standard');
      await tap(page, button.start);
      await waitForStatus(page, 'the end', (s) => s.ended);
      await tap(page, button.a);
      await waitForStatus(page, 'the third run', (s) => s.runs === 3 && !s.ended);
      await waitForScreen(page, 'the main menu of the third run', 20, 'MAAK UW KEUZE');
    });

    await step('switched off, the pads play nothing and the page stops listening', async () => {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      await padSwitch(page).click();
      check(!(await switchedOn(page)) && (await listening(page)) === 0, `switched on ${await switchedOn(page)}, listening ${await listening(page)}`);
      check(!(await helpShows(page)).pad, 'the line of help tells the pad switched off');
      const before = await looks(page);
      await tap(page, button.a);
      await page.waitForTimeout(5 * tickMilliseconds);
      check((await status(page)).rows[19].includes('MAAK UW KEUZE'), 'the menu took a button of a pad switched off');
      check((await looks(page)) === before, 'the page looks at a pad switched off');
    });

    await step('switched on again, a pad plugged in meanwhile plays at once; the switch and the pad\'s line of help learnt are remembered', async () => {
      await padSwitch(page).click();
      await tap(page, button.a);
      await waitForScreen(page, 'the level choice', 16, '1. Niveau 1');
      await tap(page, button.b);
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      await page.reload();
      await waitForScreen(page, 'the main menu after the reload', 20, 'MAAK UW KEUZE');
      check((await switchedOn(page)) && (await listening(page)) === 1, `after the reload switched on ${await switchedOn(page)}, listening ${await listening(page)}`);
      await pads(page, 'plug', 0, 'standard');
      await page.waitForFunction(() => document.getElementById('pad-help').getClientRects().length > 0);
      check(!(await helpShows(page)).visible, 'the pad\'s line of help shows again on the next visit');
    });

    await step('the game by pad shows no error', async () => {
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
  await replaysEverywhere(browser, url, directory, 'the run played by pad', kept, 'chromium-pad.txt');
}
