// The page's holds of a game, as a PC's Pause key held it: the page hidden, the Pause key and the
// pause key on the screen. While held the game stands still and the page says so beside the
// picture; the next key goes on, reaching no game itself, and the game counts one second for the
// whole hold. Headless Chromium never hides a page of its own accord: the test has the document
// report itself hidden and tells it so, as a browser does when its tab goes out of sight.

import { check, openPage, startGameWith, status, step, waitForStatus } from './harness.mjs';

// The seconds left, as the game's time field shows them.
function secondsLeft(rows) {
  const shown = /Tijd\s*:\s*(-?\d+)/.exec(rows[1]);
  return shown ? Number(shown[1]) : NaN;
}

function setHidden(page, hidden) {
  return page.evaluate((hide) => {
    if (hide) {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    } else {
      delete document.hidden;
      delete document.visibilityState;
    }
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
}

const heldMilliseconds = 3000;

// Each way to hold a game, and how the player lets it go on.
const holds = [
  {
    name: 'a page hidden',
    hold: (page) => setHidden(page, true),
    // The player comes back to the page: the game still waits for a key.
    back: (page) => setHidden(page, false),
  },
  { name: 'the Pause key', hold: (page) => page.keyboard.press('Pause'), back: async () => {} },
];

async function holdAndGoOn(browser, url, way) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, url);
  try {
    await step(`${way.name} holds a game, and the page says so beside the picture`, async () => {
      await startGameWith(page, (p) => p.keyboard.press('1'));
      await waitForStatus(page, 'a second counted', (s) => /Tijd\s*:\s*14\d/.test(s.rows[1]));
      await way.hold(page);
      await waitForStatus(page, 'the hold', (s) => s.held);
      const before = secondsLeft((await status(page)).rows);
      await page.waitForTimeout(heldMilliseconds);
      await way.back(page);
      const now = await status(page);
      check(now.held && secondsLeft(now.rows) === before, `held ${now.held}, ${secondsLeft(now.rows)} seconds left of ${before}`);
      check(await page.locator('#held').isVisible(), 'the page does not say the game is held');
      // Esc ends the hold and reaches no game: the game goes on, one second counted for the hold.
      await page.keyboard.press('Escape');
      await waitForStatus(page, 'the end of the hold', (s) => !s.held);
      check(!(await page.locator('#held').isVisible()), 'the page still says the game is held');
      await waitForStatus(page, 'the second counted on the return', (s, left) => /Tijd\s*:/.test(s.rows[1])
        && Number(/Tijd\s*:\s*(-?\d+)/.exec(s.rows[1])[1]) === left - 1, before);
      await waitForStatus(page, 'the next second', (s, left) => /Tijd\s*:/.test(s.rows[1])
        && Number(/Tijd\s*:\s*(-?\d+)/.exec(s.rows[1])[1]) === left - 2, before);
      check((await status(page)).rows[19].includes('Wijs aan:'), 'the Esc that ended the hold stopped the game');
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
}

// The pause key among the keys on the screen holds as the Pause key does.
async function holdByTheScreensKey(browser, url) {
  const errors = [];
  const phone = { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 3 };
  const { page, close } = await openPage(browser, errors, url, phone);
  try {
    await step('the pause key on the screen holds a game, and a key on the screen goes on', async () => {
      await startGameWith(page, (p) => p.locator('#keys [data-key="1"]').tap());
      const pause = page.locator('#keys [data-key="Pause"]');
      const box = await pause.boundingBox();
      check(box && box.width >= 44 && box.height >= 44, `the pause key is ${JSON.stringify(box)}`);
      await pause.tap();
      await waitForStatus(page, 'the hold', (s) => s.held);
      await page.locator('#keys [data-key="Escape"]').tap();
      await waitForStatus(page, 'the end of the hold', (s) => !s.held);
      check((await status(page)).rows[19].includes('Wijs aan:'), 'the key that ended the hold stopped the game');
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
}

export async function holdGames(browser, url) {
  let failed = null;
  for (const suite of [...holds.map((way) => () => holdAndGoOn(browser, url, way)), () => holdByTheScreensKey(browser, url)]) {
    try {
      await suite();
    } catch (error) {
      failed = failed ?? error;
    }
  }
  if (failed) throw failed;
}
