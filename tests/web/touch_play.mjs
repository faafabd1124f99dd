// The game by touch: a game played by taps alone on a phone, keys held and slid over by fingers;
// page_layout.mjs says where the keys stand on each screen.

import {
  check, checkShape, crossArea, keepCanvas, leastMove, mapArea, openPage, startGameWith, step, tickMilliseconds, waitForBlinks,
  waitForCanvas, waitForScreen, waitForSettled, waitForStatus, waitMilliseconds,
} from './harness.mjs';

const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };

function button(page, name) {
  return page.getByRole('button', { name, exact: true });
}

function tap(page, name) {
  return button(page, name).tap();
}

async function centre(page, name) {
  const box = await button(page, name).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

function startGame(page) {
  return startGameWith(page, (p) => tap(p, '1'));
}

async function playByTaps(browser, url) {
  const errors = [];
  const { context, page, close } = await openPage(browser, errors, url, phone);
  try {
    await step('on a phone taps alone play: menu, game, a step, F1, Esc', async () => {
      await startGame(page);
      await checkShape(page);

      await keepCanvas(page, 'start');
      await tap(page, 'rechts');
      const right = await waitForCanvas(page, 'the cross to step right', 'start', crossArea,
        (c) => c.lit && c.dark && c.lit.x > c.dark.x);
      check(Math.abs(right.lit.y - right.dark.y) < leastMove, `stepped ${JSON.stringify(right)}`);
      await page.waitForFunction(() => getComputedStyle(document.getElementById('help')).visibility === 'hidden');

      await waitForStatus(page, 'the game to wait', (s) => s.waiting);
      await keepCanvas(page, 'before help');
      await tap(page, 'F1');
      await waitForCanvas(page, 'the town dot', 'before help', mapArea, (c) => c.lit !== null);

      await tap(page, 'Esc');
      await waitForScreen(page, 'the main menu after the game', 20, 'MAAK UW KEUZE');
    });

    await step('a held arrow repeats as a held key does, and a second finger meanwhile taps F1', async () => {
      await startGame(page);
      const arrow = { ...(await centre(page, 'rechts')), id: 1 };
      const help = { ...(await centre(page, 'F1')), id: 2 };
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

    await step('a thumb slid from one arrow to the next holds the next, and slid off the pad lets go', async () => {
      await startGame(page);
      // The keys held, once the page has answered the touch.
      const held = async (keys) => {
        await page.waitForFunction((names) => [...document.querySelectorAll('#pad .held')].map((key) => key.getAttribute('aria-label')).join() === names,
          keys.join(), { timeout: waitMilliseconds }).catch(() => {});
        return page.evaluate(() => [...document.querySelectorAll('#pad .held')].map((key) => key.getAttribute('aria-label')));
      };
      const thumb = { ...(await centre(page, 'rechts')), id: 1 };
      const touch = await context.newCDPSession(page);
      await keepCanvas(page, 'before holding');
      await touch.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [thumb] });
      await waitForCanvas(page, 'the held arrow to repeat', 'before holding', crossArea,
        (c) => c.lit && c.dark && c.lit.x - c.dark.x >= 5 * leastMove);
      await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...thumb, ...(await centre(page, 'omlaag')) }] });
      const afterSlide = await held(['omlaag']);
      check(afterSlide.join() === 'omlaag', `held after the slide: ${afterSlide}`);
      await keepCanvas(page, 'slid down');
      // Held, down repeats; were right still held, the cross would go on to the right.
      const down = await waitForCanvas(page, 'the cross to go down', 'slid down', crossArea,
        (c) => c.lit && c.dark && c.lit.y - c.dark.y >= 5 * leastMove);
      check(Math.abs(down.lit.x - down.dark.x) < leastMove, `went ${JSON.stringify(down)}`);
      const picture = await page.locator('#screen').boundingBox();
      await touch.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ ...thumb, x: picture.x + picture.width / 2, y: picture.y + picture.height / 2 }] });
      const offThePad = await held([]);
      check(offThePad.length === 0, `held off the pad: ${offThePad}`);
      await waitForSettled(page, 'the cross to stop', 'slid down', crossArea);
      await keepCanvas(page, 'let go');
      await page.waitForTimeout(10 * tickMilliseconds);
      const still = await waitForCanvas(page, 'a look at the cross', 'let go', crossArea, () => true);
      check(still.changed === 0, `the cross moved after the thumb left the pad: ${JSON.stringify(still)}`);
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
  for (const suite of [playByTaps]) {
    try {
      await suite(browser, url);
    } catch (error) {
      failed = failed ?? error;
    }
  }
  if (failed) throw failed;
}
