// The game by touch: the on-screen keys on phones and tablets, where they stand, and a whole game
// played by taps alone.

import {
  boxOf, check, checkShape, crossArea, keepCanvas, leastMove, mapArea, openPage, step, viewport, waitForBlinks,
  waitForCanvas, waitForScreen, waitForStatus,
} from './harness.mjs';

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const phoneLandscape = { viewport: { width: 844, height: 390 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
const tablet = { viewport: { width: 1180, height: 820 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };
const tabletPortrait = { viewport: { width: 820, height: 1180 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 };

const padKeys = ['omhoog', 'omlaag', 'links', 'rechts'];
const otherKeys = ['1', '2', '9', 'F1', 'Esc'];
const thumb = 44;  // CSS pixels

function button(page, name) {
  return page.getByRole('button', { name, exact: true });
}

function tap(page, name) {
  return button(page, name).tap();
}

// The on-screen keys of the page: each one's box, by its accessible name.
async function keyBoxes(page) {
  const boxes = {};
  for (const name of [...padKeys, ...otherKeys]) boxes[name] = await button(page, name).boundingBox();
  return boxes;
}

function overlaps(a, b) {
  return a.x < b.right && a.x + a.width > b.left && a.y < b.bottom && a.y + a.height > b.top;
}

async function checkKeysAround(page, window, portrait) {
  await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
  await checkShape(page);
  const canvas = await boxOf(page, '#screen');
  const boxes = await keyBoxes(page);
  for (const [name, box] of Object.entries(boxes)) {
    check(box !== null, `no key "${name}" on the page`);
    check(box.width >= thumb && box.height >= thumb, `"${name}" is ${box.width}x${box.height}`);
    check(box.x >= 0 && box.y >= 0 && box.x + box.width <= window.width && box.y + box.height <= window.height,
      `"${name}" at ${JSON.stringify(box)} leaves the window`);
    check(!overlaps(box, canvas), `"${name}" at ${JSON.stringify(box)} covers the picture at ${JSON.stringify(canvas)}`);
    if (portrait) {
      check(box.y >= canvas.bottom, `"${name}" at ${JSON.stringify(box)} is not below the picture`);
    } else if (padKeys.includes(name)) {
      check(box.x + box.width <= canvas.left, `"${name}" at ${JSON.stringify(box)} is not left of the picture`);
    } else {
      check(box.x >= canvas.right, `"${name}" at ${JSON.stringify(box)} is not right of the picture`);
    }
  }
  if (portrait) check(canvas.top < 1, `the picture starts at ${canvas.top}`);
}

async function placeKeys(browser, url) {
  const layouts = [
    { name: 'a phone', options: phone, portrait: true },
    { name: 'a phone held sideways', options: phoneLandscape, portrait: false },
    { name: 'a tablet held sideways', options: tablet, portrait: false },
    { name: 'a tablet held upright', options: tabletPortrait, portrait: true },
  ];
  for (const layout of layouts) {
    const where = layout.portrait ? 'below the picture' : 'beside the picture';
    await step(`on ${layout.name} the keys stand ${where}, each large enough for a thumb`, async () => {
      const errors = [];
      const { page, close } = await openPage(browser, errors, url, layout.options);
      try {
        await checkKeysAround(page, layout.options.viewport, layout.portrait);
        check(errors.length === 0, errors.join('\n'));
      } finally {
        await close();
      }
    });
  }

  await step('without touch the keys show on a click of the keyboard button, beside the picture, and stay chosen', async () => {
    const errors = [];
    const { page, close } = await openPage(browser, errors, url);
    try {
      await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
      check(!(await button(page, 'rechts').isVisible()), 'the keys show on a page without touch');
      const choice = page.getByRole('button', { name: 'Toetsen op het scherm' });
      await choice.click();
      await checkKeysAround(page, viewport, false);
      await page.reload();
      await checkKeysAround(page, viewport, false);
      await choice.click();
      await button(page, 'rechts').waitFor({ state: 'hidden' });
      await checkShape(page);
      check(errors.length === 0, errors.join('\n'));
    } finally {
      await close();
    }
  });
}

async function startGame(page) {
  await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
  await tap(page, '1');
  await waitForScreen(page, 'the level choice', 16, '1. Niveau 1');
  await tap(page, '1');
  await waitForScreen(page, 'a town to find', 20, 'Wijs aan:');
}

async function playByTaps(browser, url) {
  const errors = [];
  const { context, page, close } = await openPage(browser, errors, url, phone);
  try {
    await step('on a phone taps alone play: menu, game, a step, F1, Esc', async () => {
      await startGame(page);
      await page.waitForFunction(() => document.getElementById('help').hidden);
      await checkShape(page);

      await keepCanvas(page, 'start');
      await tap(page, 'rechts');
      const right = await waitForCanvas(page, 'the cross to step right', 'start', crossArea,
        (c) => c.lit && c.dark && c.lit.x > c.dark.x);
      check(Math.abs(right.lit.y - right.dark.y) < leastMove, `stepped ${JSON.stringify(right)}`);

      await waitForStatus(page, 'the game to wait', (s) => s.waiting);
      await keepCanvas(page, 'before help');
      await tap(page, 'F1');
      await waitForCanvas(page, 'the town dot', 'before help', mapArea, (c) => c.lit !== null);

      await tap(page, 'Esc');
      await waitForScreen(page, 'the main menu after the game', 20, 'MAAK UW KEUZE');
    });

    await step('a held arrow repeats as a held key does, and a second finger meanwhile taps F1', async () => {
      await startGame(page);
      const centre = async (name) => {
        const box = await button(page, name).boundingBox();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      };
      const arrow = { ...(await centre('rechts')), id: 1 };
      const help = { ...(await centre('F1')), id: 2 };
      const touch = await context.newCDPSession(page);
      await keepCanvas(page, 'before holding');
      await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [arrow] });
      // One press moves one unit; the repeats, 5 units each, carry the cross much further.
      const held = await waitForCanvas(page, 'the held arrow to repeat', 'before holding', crossArea,
        (c) => c.lit && c.dark && c.lit.x - c.dark.x >= 10 * leastMove);
      check(Math.abs(held.lit.y - held.dark.y) < leastMove, `held ${JSON.stringify(held)}`);
      await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [arrow, help] });
      await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [arrow] });
      await waitForBlinks(page, 'the town dot to blink', mapArea, 6);
      await touch.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      await tap(page, 'Esc');
      await waitForScreen(page, 'the main menu after the game', 20, 'MAAK UW KEUZE');
    });

    await step('the phone\'s game shows no error', async () => {
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
}

export async function playByTouch(browser, url) {
  let failed = null;
  for (const suite of [placeKeys, playByTaps]) {
    try {
      await suite(browser, url);
    } catch (error) {
      failed = failed ?? error;
    }
  }
  if (failed) throw failed;
}
