// A game in the page left alone until its time runs out, on a clock the test moves (playwright's
// clock stands in for the page's Date, performance.now and timers): the 150 counted seconds, the
// time's-up screen and its key back to the main menu.

import { check, openPage, startGameWith, status, step, waitForScreen } from './harness.mjs';

// The 150 counted seconds (each 19 ticks of the clock, a little longer than a second) and the
// time's-up screen's own waits, with room to spare; the clock moves a second at a time.
const longestGameMilliseconds = 200_000;
const clockStepMilliseconds = 1_000;

export async function playToTimeUp(browser, url) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, 'about:blank');
  try {
    await page.clock.install();
    await page.goto(url);
    await step('a game left alone counts its 150 seconds down, and the time\'s-up screen asks for a key', async () => {
      await startGameWith(page, (on) => on.keyboard.press('1'));
      const asksForAKey = (now) => now.waiting && now.rows[23].substring(61, 78) === 'Druk op een toets';
      let now = await status(page);
      for (let moved = 0; moved < longestGameMilliseconds && !asksForAKey(now); moved += clockStepMilliseconds) {
        await page.clock.runFor(clockStepMilliseconds);
        now = await status(page);
      }
      check(asksForAKey(now) && now.rows[12].substring(35, 52) === ' Tijd is om !!!! ' && now.rows[1].includes('Tijd  :   0'),
        now.rows.join('\n'));
    });

    await step('a key on the time\'s-up screen goes back to the main menu, which never sees it', async () => {
      const tones = (await status(page)).tones;
      await page.keyboard.press('x');
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      // A key that is no choice would make the menu beep.
      await page.clock.runFor(clockStepMilliseconds);
      check((await status(page)).tones === tones, 'the menu beeped at the key that ended the time\'s-up screen');
    });

    await step('the game played to its time shows no error', async () => {
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
}
