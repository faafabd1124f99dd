// The program's ends in the page: each ends the run where it stands, keeps its last screen, and a
// key or a click starts a fresh run, a new instance of the module, which begins as the first did.

import { check, openPage, status, step, viewport, waitForScreen, waitForStatus } from './harness.mjs';

// Breaks the first run's copy of the built-in data: its first border number is quoted, which the
// loading cannot read as a number. A run started afresh has a copy of its own and reads it whole.
function breakTheFirstRunsData() {
  const instantiate = WebAssembly.instantiate;
  let broken = false;
  WebAssembly.instantiate = function (...args) {
    return instantiate.apply(this, args).then((result) => {
      const instance = result.instance ?? result;
      if (broken) return result;
      broken = true;
      const memory = Object.values(instance.exports).find((value) => value instanceof WebAssembly.Memory);
      const bytes = new Uint8Array(memory.buffer);
      const first = new TextEncoder().encode('5123,321,5121,308');
      for (let at = 0; at + first.length <= bytes.length; at++) {
        if (first.every((byte, index) => bytes[at + index] === byte)) {
          bytes[at] = '"'.charCodeAt(0);
          break;
        }
      }
      return result;
    });
  };
}

const ends = [
  {
    name: 'the main menu\'s "9"',
    address: '',
    end: async (page) => {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      await page.keyboard.press('9');
    },
    status: 0,
    shows: (rows) => rows.every((row) => row.trim() === ''),
    mode: 0,
    said: [],
    kind: 'designed',
  },
  {
    name: 'a machine without graphics (?screen=none)',
    address: '?screen=none',
    end: async () => {},
    status: 1,
    shows: (rows) => rows[0].startsWith('Grafische kaart niet gevonden ') && rows.slice(1).every((row) => row.trim() === ''),
    mode: 0,
    said: [],
    kind: 'no-graphics',
    again: 'none',
  },
  {
    name: 'a failure that nothing traps',
    address: '',
    prepare: (context) => context.addInitScript(breakTheFirstRunsData),
    end: async () => {},
    status: 3,
    shows: (rows) => rows[21].includes('Inlezen grenzen......'),
    mode: 3,
    said: ['korval: stopped on error 2 in readDataNumber'],
    kind: 'failure',
  },
];

async function endAndStartAgain(browser, url, end) {
  const errors = [];
  const said = [];
  const context = await browser.newContext({ viewport, serviceWorkers: 'block' });
  try {
    await end.prepare?.(context);
    const page = await context.newPage();
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
      else said.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(`page: ${error.message}`));
    await page.goto(url + end.address);

    await step(`${end.name} ends the run where it stands, with its last screen and status`, async () => {
      await end.end(page);
      await waitForStatus(page, 'the end', (s, wanted) => s.ended && s.exitStatus === wanted, end.status);
      const now = await status(page);
      check(now.runs === 1 && now.mode === end.mode, JSON.stringify({ runs: now.runs, mode: now.mode }));
      check(end.shows(now.rows), `the last screen:\n${now.rows.join('\n')}`);
      for (const line of end.said) check(said.includes(line), `"${line}" was not said: ${JSON.stringify(said)}`);
      // A failure alone shows the page's message; an ending of the program's own shows the line
      // that says how to start again.
      check(now.endKind === end.kind, `the end's kind: ${now.endKind}`);
      const failure = end.kind === 'failure';
      const shown = { message: await page.getByRole('alert').isVisible(), line: await page.locator('#ended').isVisible() };
      check(shown.message === failure && shown.line === !failure, `shown at the end: ${JSON.stringify(shown)}`);
    });

    await step(`after ${end.name} a key starts a fresh run from the start`, async () => {
      // The ended run still shows its last screen, and waits: nothing of it goes on.
      const frames = (await status(page)).frames;
      await page.waitForTimeout(500);
      check((await status(page)).frames === frames, 'the ended run went on drawing');
      await page.keyboard.press('Enter');
      await waitForStatus(page, 'the second run', (s) => s.runs === 2);
      if (end.again === 'none') {
        await waitForStatus(page, 'the second run\'s end', (s, wanted) => s.ended && s.exitStatus === wanted, end.status);
      } else {
        await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
        await waitForScreen(page, 'the main menu of the second run', 20, 'MAAK UW KEUZE');
        check(!(await page.getByRole('alert').isVisible()), 'the page\'s message stayed over the new run');
      }
      const expected = end.kind === 'failure' ? [`Korval: exit status ${end.status}`] : [];
      const unexpected = errors.filter((error) => !expected.includes(error));
      check(unexpected.length === 0, unexpected.join('\n'));
    });
  } finally {
    await context.close();
  }
}

// A quit asked while the end sounds out its tones, by whoever drives the page (window.korvalQuit,
// as a system asks a desktop program to stop): the tones stop, the end goes on to its own status
// and the page's line on how to go on, and a key starts the next run.
async function quitWhileTheEndSoundsOut(browser, url) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, url);
  try {
    await step('a quit while the end sounds out its tones ends the run with the end\'s own status', async () => {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      // Each key that is no choice queues a beep of two ticks: some three seconds of them.
      for (let i = 0; i < 30; i++) await page.keyboard.press('x');
      await page.keyboard.press('9');
      await waitForStatus(page, 'the end sounding out its beeps', (s) => s.mode === 0 && !s.ended);
      await page.evaluate(() => window.korvalQuit());
      await waitForStatus(page, 'the end', (s) => s.ended);
      const now = await status(page);
      check(now.exitStatus === 0 && now.runs === 1, JSON.stringify({ exitStatus: now.exitStatus, runs: now.runs }));
      await page.locator('#ended').waitFor({ state: 'visible' });
      await page.keyboard.press('Enter');
      await waitForScreen(page, 'the main menu of the second run', 20, 'MAAK UW KEUZE');
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
}

// Many runs on one page: each a fresh instance, and the page's own state (its runs, its choices)
// carried across.
async function runAgainAndAgain(browser, url) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, `${url}?screen=640x200`);
  try {
    await step('five runs in a row on one page, each ended by "9" and started again by a key or a click', async () => {
      for (let run = 1; run <= 5; run++) {
        await waitForScreen(page, `the main menu of run ${run}`, 20, 'MAAK UW KEUZE');
        const now = await status(page);
        check(now.runs === run && now.mode === 2 && now.screen === '640x200', JSON.stringify(now));
        await page.keyboard.press('9');
        await waitForStatus(page, `the end of run ${run}`, (s) => s.ended);
        if (run % 2) await page.keyboard.press('Enter');
        else await page.mouse.click(viewport.width / 2, viewport.height / 2);
      }
      await waitForStatus(page, 'the sixth run', (s) => s.runs === 6 && !s.ended);
      check(errors.length === 0, errors.join('\n'));
    });
  } finally {
    await close();
  }
}

export async function endPrograms(browser, url) {
  let failed = null;
  for (const suite of [...ends.map((end) => () => endAndStartAgain(browser, url, end)), () => quitWhileTheEndSoundsOut(browser, url),
    () => runAgainAndAgain(browser, url)]) {
    try {
      await suite();
    } catch (error) {
      failed = failed ?? error;
    }
  }
  if (failed) throw failed;
}
