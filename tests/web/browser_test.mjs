// Plays Korval in headless Chromium: serves the built page (build/web) on loopback, drives Debian's
// Chromium through playwright-core and follows the program through the page's status object and
// its canvas: by keyboard here, under the page's Content-Security-Policy, by touch in
// touch_play.mjs, by gamepad in pad_play.mjs; page_layout.mjs lays the page out on the screens of
// phones, tablets and a desktop; page_delivery.mjs covers the server, the page's loading line and
// its messages when it cannot play; offline_copy.mjs the version the offline cache keeps, against a
// table of faults of hosts and networks; first_visit.mjs what a first and a later visit send,
// against the budget; program_ends.mjs the program's ends and the runs that follow them; time_up.mjs
// a game left to run out of time on a clock the test moves; page_holds.mjs a game held by a hidden
// page, the Pause key and the pause key on the screen; page_access.mjs axe-core's accessibility
// scan of the page's states; records.mjs the games on record: kept, linked, replayed and refused.
// The suites that play are played once more on the page of the checked
// program (CHECKED_DIR), built with emscripten's assertions: Asyncify's trap where a call left
// uninstrumented reaches a wait.
// Usage: node tests/web/browser_test.mjs [DIR [--checked CHECKED_DIR] [SUITE...]], SUITE a name of the
// lists below (all without)

import { servePage } from '../../src/machines/browser/serve.mjs';
import {
  boxOf, check, checkShape, crossArea, keepCanvas, launchChromium, leastMove, mapArea, nameStepsOn, openPage, report,
  startGameWith, status, step, tickMilliseconds, viewport, waitForCanvas, waitForScreen, waitForSettled, waitForStatus,
} from './harness.mjs';
import { playByTouch } from './touch_play.mjs';
import { playByPad } from './pad_play.mjs';
import { layOutPage } from './page_layout.mjs';
import { deliverPage } from './page_delivery.mjs';
import { keepOfflineCopy } from './offline_copy.mjs';
import { measureFirstVisit } from './first_visit.mjs';
import { endPrograms } from './program_ends.mjs';
import { holdGames } from './page_holds.mjs';
import { scanPageStates } from './page_access.mjs';
import { playToTimeUp } from './time_up.mjs';
import { playRecords } from './records.mjs';

const pageDirectory = process.argv[2] ?? 'build/web';
const rest = process.argv.slice(3);
const checkedAt = rest.indexOf('--checked');
const checkedDirectory = checkedAt >= 0 ? rest[checkedAt + 1] : undefined;
if (checkedAt >= 0) rest.splice(checkedAt, 2);
const chosenSuites = rest;

async function playThrough(browser, url) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, url);
  try {
    await playThroughOn(page, errors);
  } finally {
    await close();
  }
}

async function playThroughOn(page, errors) {
  await step('the page starts the program on its title screen', async () => {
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

  await step('the canvas has the 4:3 shape and fills the room above the line of help', async () => {
    await checkShape(page);
    const [canvas, help] = [await boxOf(page, '#screen'), await boxOf(page, '#help')];
    check(help.top >= canvas.bottom - 1 && help.height > 0, `help at ${JSON.stringify(help)} below the canvas at ${JSON.stringify(canvas)}`);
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

  await step('the sound rests while no tone is queued, and wakes for the next tone', async () => {
    await waitForStatus(page, 'the sound to rest', (s) => s.audio === 'suspended');
    const before = (await status(page)).tones;
    await page.keyboard.press('x');
    await waitForStatus(page, 'the next beep', (s, tones) => s.tones === tones + 1 && s.audio === 'running', before);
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

  await step('the arrow keys move the cross, and the line of help goes at the first', async () => {
    await keepCanvas(page, 'start');
    for (let i = 0; i < 3; i++) await page.keyboard.press('ArrowRight');
    const right = await waitForCanvas(page, 'the cross to move right', 'start', crossArea,
      (c) => c.lit && c.dark && c.lit.x - c.dark.x >= leastMove);
    check(Math.abs(right.lit.y - right.dark.y) < leastMove, `moved right ${JSON.stringify(right)}`);

    await waitForSettled(page, 'the last step right', 'start', crossArea);
    await keepCanvas(page, 'right');
    await page.keyboard.press('ArrowDown');
    const down = await waitForCanvas(page, 'the cross to move down', 'right', crossArea,
      (c) => c.lit && c.dark && c.lit.y > c.dark.y);
    check(Math.abs(down.lit.x - down.dark.x) < leastMove, `moved down ${JSON.stringify(down)}`);
    check(await page.evaluate(() => getComputedStyle(document.getElementById('help')).visibility === 'hidden'), 'the line of help stays');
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

  await step('"9" ends the program in text mode, and the page shows its text screen with a line on how to go on', async () => {
    await page.keyboard.press('9');
    await waitForStatus(page, 'the end', (s) => s.ended && s.mode === 0);
    const rows = (await status(page)).rows;
    check(rows.every((row) => row.trim() === ''), `text screen left:\n${rows.join('\n')}`);
    await keepCanvas(page, 'ended');
    const lit = await page.evaluate(() => window.kept.ended.brightness.some((value) => value > 0));
    check(!lit, 'the cleared text screen is dark');
    const line = page.locator('#ended');
    await line.waitFor({ state: 'visible' });
    check((await line.textContent()).includes('opnieuw'), await line.textContent());
    const [box, canvas] = [await boxOf(page, '#ended'), await boxOf(page, '#screen')];
    check(box.top >= canvas.top && box.bottom <= canvas.bottom && box.left >= canvas.left && box.right <= canvas.right,
      `the line at ${JSON.stringify(box)} is not on the picture at ${JSON.stringify(canvas)}`);
  });

  await step('the next key starts the program again, and the line goes', async () => {
    await page.keyboard.press('Enter');
    await waitForStatus(page, 'the second run', (s) => s.runs === 2 && !s.ended);
    await page.locator('#ended').waitFor({ state: 'hidden' });
    await waitForScreen(page, 'the main menu of the second run', 20, 'MAAK UW KEUZE');
  });

  await step('the page shows no error', async () => {
    check(errors.length === 0, errors.join('\n'));
  });

  await step('the page played under its Content-Security-Policy, which refuses inline code, eval, style attributes and other sites', async () => {
    check((await page.evaluate(() => window.policyViolations)).length === 0, 'a breach of the policy');
    // Made from a timer, so that nothing runs within playwright's own evaluation, which may.
    const tried = await page.evaluate(() => new Promise((resolve) => setTimeout(() => {
      const inline = document.createElement('script');
      inline.textContent = 'window.inlineRan = true;';
      document.body.append(inline);
      let evaluated = false;
      try {
        evaluated = eval('true');
      } catch {
        // refused
      }
      document.getElementById('help').setAttribute('style', 'color: red');
      const elsewhere = document.createElement('script');
      elsewhere.src = 'http://localhost:9/elsewhere.js';
      document.body.append(elsewhere);
      setTimeout(() => resolve({ inline: window.inlineRan === true, evaluated, styled: getComputedStyle(document.getElementById('help')).color === 'rgb(255, 0, 0)' }), 100);
    }, 0)));
    check(!tried.inline && !tried.evaluated && !tried.styled, `the policy let through ${JSON.stringify(tried)}`);
    await page.waitForFunction(() => window.policyViolations.length >= 4);
    const refused = (await page.evaluate(() => window.policyViolations)).map((violation) => violation.split(' ')[0]).sort();
    check(refused.join() === 'script-src,script-src-elem,script-src-elem,style-src-attr', `refused: ${refused}`);
  });
}

// The brightest pixel of the canvas, as [red, green, blue].
function brightestPixel(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let brightest = [0, 0, 0];
    for (let i = 0; i < data.length; i += 4) {
      if (data[i] + data[i + 1] + data[i + 2] > brightest[0] + brightest[1] + brightest[2]) brightest = [data[i], data[i + 1], data[i + 2]];
    }
    return brightest;
  });
}

const amber = ([red, green, blue]) => red > 200 && green > 100 && green < red && blue < 50;
const green = ([red, green, blue]) => green > 200 && red < 100 && blue < 150;

async function chooseScreenAndColour(browser, url) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, `${url}?phosphor=amber&screen=640x200`);
  try {
    await chooseScreenAndColourOn(page, errors);
  } finally {
    await close();
  }
}

async function chooseScreenAndColourOn(page, errors) {
  await step('the address chooses the 640x200 screen and the amber phosphor', async () => {
    await waitForStatus(page, 'the title screen', (s) => s.mode === 2 && s.rows[2].includes('KORVAL'));
    const now = await status(page);
    check(now.screen === '640x200' && now.phosphor === 'amber', JSON.stringify(now));
    const colour = await brightestPixel(page);
    check(amber(colour), `brightest pixel ${colour}`);
  });

  await step('the canvas keeps its shape in a window of another shape', async () => {
    const tall = { width: 640, height: 900 };
    await page.setViewportSize(tall);
    await page.waitForFunction((width) => document.getElementById('screen').getBoundingClientRect().width <= width, tall.width);
    await checkShape(page, [640, 200]);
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
      { key: 'Backspace', typed: true, prevented: true },
      { key: 'PageDown', typed: true, prevented: true },
      { key: 'Delete', typed: true, prevented: true },
      { key: 'a', typed: true, prevented: true },
      // The browser's function keys (reload, find, menus) and Tab (to the next control) stay the
      // browser's alone.
      { key: 'Tab', typed: false, prevented: false },
      { key: 'Tab', shiftKey: true, typed: false, prevented: false },
      { key: 'F2', typed: false, prevented: false },
      { key: 'F5', typed: false, prevented: false },
      { key: 'F10', typed: false, prevented: false },
      { key: 'F11', typed: false, prevented: false },
      { key: 'Shift', typed: false, prevented: false },
      { key: 'é', typed: false, prevented: false },
      { key: 'r', ctrlKey: true, typed: false, prevented: false },
    ];
    const prevented = await page.evaluate((events) => events.map(({ key, ctrlKey = false, shiftKey = false }) => {
      const down = new KeyboardEvent('keydown', { key, code: `Test${key}`, ctrlKey, shiftKey, cancelable: true });
      window.dispatchEvent(down);
      window.dispatchEvent(new KeyboardEvent('keyup', { key, code: `Test${key}`, ctrlKey, shiftKey }));
      return down.defaultPrevented;
    }), keys);
    keys.forEach((key, index) => check(prevented[index] === key.prevented, `${key.key}: default prevented ${prevented[index]}`));
    const typed = keys.filter((key) => key.typed).length;
    await waitForStatus(page, `${typed} more beeps`, (s, tones) => s.waiting && s.tones >= tones, before + 1 + typed);
    check((await status(page)).tones === before + 1 + typed, `beeps: ${(await status(page)).tones - before - 1} for ${typed} keys`);
  });

  await step('a click on the picture starts the ended program again', async () => {
    await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
    await page.keyboard.press('9');
    await waitForStatus(page, 'the end', (s) => s.ended);
    await page.mouse.click(viewport.width / 2, viewport.height / 2);
    await waitForStatus(page, 'the second run', (s) => s.runs === 2 && s.mode === 2);
  });

  await step('the page with a chosen screen shows no error', async () => {
    check(errors.length === 0, errors.join('\n'));
  });
}

// The page's own choices, in a browser that has not been here before.
async function chooseOnThePage(browser, url) {
  const errors = [];
  const { context, page, close } = await openPage(browser, errors, url);
  try {
    await step('the phosphor chosen on the page colours the picture at once and is remembered', async () => {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      await page.selectOption('#phosphor-choice', 'green');
      check((await status(page)).phosphor === 'green', 'the status still names the old phosphor');
      const colour = await brightestPixel(page);
      check(green(colour), `brightest pixel ${colour}`);
      await page.reload();
      await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
      const now = await status(page);
      check(now.phosphor === 'green' && now.screen === '720x348', JSON.stringify(now));
    });

    const asked = page.getByRole('dialog');
    await step('a screen chosen comes with the next start: the run plays on until it ends', async () => {
      await startGameWith(page, (p) => p.keyboard.press('1'));
      await page.evaluate(() => { window.sameVisit = true; });
      await page.selectOption('#screen-choice', '640x200');
      await asked.waitFor({ state: 'visible' });
      await page.getByRole('button', { name: 'Later' }).click();
      await asked.waitFor({ state: 'hidden' });
      const now = await status(page);
      check(now.screen === '720x348' && now.mode === 3 && now.rows[19].includes('Wijs aan:'), `the run went: ${JSON.stringify(now)}`);
      check(await page.evaluate(() => window.sameVisit === true), 'the page was loaded again');
      await page.keyboard.press('Escape');
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      // A question left open goes with the end of the run.
      await page.selectOption('#screen-choice', '720x348');
      await page.selectOption('#screen-choice', '640x200');
      await asked.waitFor({ state: 'visible' });
      await page.keyboard.press('9');
      await waitForStatus(page, 'the end', (s) => s.ended);
      await asked.waitFor({ state: 'hidden' });
      // Chosen after the end, a screen asks nothing: the next start is the player's next key.
      await page.selectOption('#screen-choice', '720x348');
      await page.selectOption('#screen-choice', '640x200');
      check(!(await asked.isVisible()), 'a screen chosen after the end asked');
      await page.keyboard.press('Enter');
      await waitForStatus(page, 'the next run on the other screen', (s) => s.runs === 2 && s.mode === 2 && s.screen === '640x200');
    });

    await step('the address comes before the choice remembered, and a screen chosen starts the program again when asked', async () => {
      await page.goto(`${url}?phosphor=amber&screen=720x348`);
      await waitForStatus(page, 'the title screen', (s) => s.mode === 3 && s.rows[2].includes('KORVAL'));
      check((await status(page)).phosphor === 'amber', 'the remembered phosphor beat the address');
      await page.selectOption('#screen-choice', '640x200');
      await Promise.all([page.waitForNavigation(), page.getByRole('button', { name: 'Nu opnieuw beginnen' }).click()]);
      await waitForStatus(page, 'the title screen on the other screen', (s) => s.mode === 2 && s.rows[2].includes('KORVAL'));
      const address = new URL(page.url());
      check(address.searchParams.get('screen') === '640x200' && address.searchParams.get('phosphor') === 'amber', page.url());
    });

    await step('the sound switch mutes the tones, which the program still plays, and stays chosen', async () => {
      const sound = page.getByRole('button', { name: 'Geluid uit' });
      const beep = async (wanted) => {
        const before = (await status(page)).tones;
        await page.keyboard.press('x');
        await waitForStatus(page, 'the beep', (s, tones) => s.tones === tones + 1, before);
        const audio = (await status(page)).audio;
        check(wanted.includes(audio), `the sound ${audio} after a beep, not ${wanted}`);
      };
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      await beep(['running']);
      await sound.click();
      check((await sound.getAttribute('aria-pressed')) === 'true', 'the switch shows no mute');
      await beep(['suspended']);
      await page.reload();
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      check((await sound.getAttribute('aria-pressed')) === 'true', 'the mute was not remembered');
      await beep(['none']);
      await sound.click();
      await beep(['running']);
    });

    await step('the full-screen button fills the screen and locks Esc for the game', async () => {
      await context.addInitScript(() => {
        window.lockedKeys = [];
        if (navigator.keyboard) {
          navigator.keyboard.lock = (keys) => {
            window.lockedKeys.push(...keys);
            return Promise.resolve();
          };
        }
      });
      await page.reload();
      await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
      const button = page.getByRole('button', { name: 'Volledig scherm' });
      await button.click();
      await page.waitForFunction(() => document.fullscreenElement === document.documentElement
        && document.getElementById('full-screen').getAttribute('aria-pressed') === 'true'
        && (!('keyboard' in navigator) || window.lockedKeys.length > 0));
      const locked = await page.evaluate(() => window.lockedKeys);
      check(!(await page.evaluate(() => 'keyboard' in navigator)) || locked.join() === 'Escape', `locked ${locked}`);
      await button.click();
      await page.waitForFunction(() => document.fullscreenElement === null);
    });

    await step('the page\'s choices show no error', async () => {
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
}

const browser = await launchChromium();
let failed = false;
async function playPage(directory, suites) {
  const { server, url } = await servePage(directory);
  for (const suite of suites) {
    if (chosenSuites.length > 0 && !chosenSuites.includes(suite.name)) continue;
    try {
      await suite(browser, url, directory);
    } catch {
      failed = true;
    }
  }
  server.close();
}
await playPage(pageDirectory, [playThrough, chooseScreenAndColour, chooseOnThePage, playByTouch, playByPad, layOutPage,
  deliverPage, keepOfflineCopy, measureFirstVisit, endPrograms, playToTimeUp, holdGames, scanPageStates, playRecords]);
if (checkedDirectory) {
  nameStepsOn('the checked program');
  await playPage(checkedDirectory, [playThrough, chooseScreenAndColour, chooseOnThePage, playByTouch, playByPad, endPrograms,
    playToTimeUp, holdGames, playRecords]);
}
await browser.close();
process.exit(report() && !failed ? 0 : 1);
