// The page as assistive technology meets it: axe-core's scan of each state the page shows finds no
// violation of the accessibility rules it checks, and the switches drawn as icons name themselves.

import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { check, openPage, startGameWith, step, viewport, waitForScreen, waitForStatus } from './harness.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };

// Each state: where it opens (`address`, `options` for the context, `prepare` for the context),
// and how the page comes to it.
const states = [
  { name: 'the main menu', reach: (page) => waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE') },
  { name: 'the main menu on a phone, with the keys on the screen', options: phone,
    reach: (page) => waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE') },
  { name: 'a new screen\'s question', reach: async (page) => {
    await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
    await page.selectOption('#screen-choice', '640x200');
    await page.getByRole('dialog').waitFor({ state: 'visible' });
  } },
  { name: 'a game held by the Pause key', reach: async (page) => {
    await startGameWith(page, (p) => p.keyboard.press('1'));
    await page.keyboard.press('Pause');
    await waitForStatus(page, 'the hold', (s) => s.held);
  } },
  { name: 'the end and its line', reach: async (page) => {
    await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
    await page.keyboard.press('9');
    await waitForStatus(page, 'the end', (s) => s.ended);
  } },
  { name: 'a machine without graphics', address: '?screen=none', reach: (page) => waitForStatus(page, 'the end', (s) => s.ended) },
  { name: 'a program that did not load', prepare: (context) => context.route('**/korval.wasm', (route) => route.fulfill({ status: 404 })),
    reach: (page) => page.locator('#again').waitFor({ state: 'visible' }) },
];

async function scan(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () => {
    const found = await window.axe.run(document);
    return found.violations.map((violation) => `${violation.id}: ${violation.help} (${violation.nodes.map((node) => node.target.join(' ')).join(', ')})`);
  });
}

// A switch that shows an icon alone tells its name when pointed at, as it does to a screen reader.
async function nameTheSwitches(browser, url) {
  await step('every switch that shows an icon alone has a tooltip with its name', async () => {
    const { page, close } = await openPage(browser, [], url, { viewport, serviceWorkers: 'block' });
    try {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      const switches = await page.evaluate(() => [...document.querySelectorAll('button')]
        .filter((button) => button.textContent.trim() === '' && button.querySelector('svg'))
        .map((button) => ({ id: button.id, title: button.title, name: button.getAttribute('aria-label') })));
      check(switches.length > 0, 'no switch shows an icon alone');
      for (const { id, title, name } of switches) check(title !== '' && title === name, `"${id}": tooltip "${title}", name "${name}"`);
    } finally {
      await close();
    }
  });
}

export async function scanPageStates(browser, url) {
  let failed = null;
  try {
    await nameTheSwitches(browser, url);
  } catch (error) {
    failed = error;
  }
  for (const state of states) {
    try {
      await step(`${state.name}: the accessibility scan finds no violation`, async () => {
        const errors = [];
        const { context, page, close } = await openPage(browser, errors, 'about:blank', { viewport, serviceWorkers: 'block', ...state.options });
        try {
          await state.prepare?.(context);
          await page.goto(url + (state.address ?? ''));
          await state.reach(page);
          const violations = await scan(page);
          check(violations.length === 0, violations.join('\n'));
        } finally {
          await close();
        }
      });
    } catch (error) {
      failed = failed ?? error;
    }
  }
  if (failed) throw failed;
}
