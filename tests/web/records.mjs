// Games on record in the page: every game of tests/records replayed in Chromium with every check
// matching, opened from a file, dropped on the page and followed as a link; a game played here
// kept with "Bewaar dit spel" and read back; the link of a game within an address's room; and a
// table of bad records, from a file and from the address, that play nothing and are said in Dutch
// and English. A replay tells the page what came of it (window.korvalStatus.replay). The game
// kept here replays with every check matching on the page and in the korval-sim built beside it.
// With KORVAL_BROWSER_RECORDS=FOLDER the games played here by keys (in this file) and by pad
// (pad_play.mjs) are kept there as well, as chromium-game.txt and chromium-pad.txt (tests/records
// has both).

import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { check, openPage, startGameWith, status, step, viewport, waitForScreen, waitForStatus } from './harness.mjs';

const recordsFolder = new URL('../records/', import.meta.url).pathname;
// A whole game of 150 seconds goes in an address of at most this many characters.
const longestGameLink = 2000;

export function corpus() {
  return readdirSync(recordsFolder).filter((name) => name.endsWith('.txt')).sort()
    .map((name) => ({ name, text: readFileSync(join(recordsFolder, name), 'latin1') }));
}

// The checks a replay of the whole record matches: each check line, and the end's once it exited.
function checksOf(text, endOnly = false) {
  const exited = / exit \d+ /.test(text.trimEnd().split('\n').pop());
  return (endOnly ? 0 : (text.match(/^check /gm) ?? []).length) + (exited ? 1 : 0);
}

// Hands the page a record with `hand(page)` and waits for what the run that follows made of it.
export async function replayOn(page, description, hand) {
  const runs = (await status(page)).runs;
  await hand(page);
  await waitForStatus(page, description, (s, before) => s.runs > before && s.replay && s.replay.state !== 'playing', runs);
  return (await status(page)).replay;
}

export const fromFile = (name, text) => (page) => page.setInputFiles('#record-file', { name, mimeType: 'text/plain', buffer: Buffer.from(text, 'latin1') });

function recordLine(page) {
  return page.evaluate(() => {
    const line = document.getElementById('record-line');
    return { shown: !line.hidden, nl: document.getElementById('record-line-nl').textContent, en: document.getElementById('record-line-en').textContent };
  });
}

async function replayCorpus(browser, url) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, `${url}?pace=fast`, { viewport, permissions: ['clipboard-read', 'clipboard-write'] });
  try {
    await step('every game on record replays in Chromium from a file with every check matching', async () => {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      for (const { name, text } of corpus()) {
        const replay = await replayOn(page, `the replay of ${name}`, fromFile(name, text));
        check(replay.state === 'matched' && replay.checks === checksOf(text), `${name}: ${JSON.stringify(replay)}, ${checksOf(text)} checks on record`);
        const line = await recordLine(page);
        check(line.shown && line.nl.includes(String(replay.checks)) && line.en.includes(`all ${replay.checks} checks match`), JSON.stringify(line));
      }
    });

    await step('a record dropped on the page replays as one opened', async () => {
      const { name, text } = corpus()[0];
      const replay = await replayOn(page, 'the replay of a dropped record', (p) => p.evaluate(([fileName, fileText]) => {
        const files = new DataTransfer();
        files.items.add(new File([fileText], fileName, { type: 'text/plain' }));
        document.body.dispatchEvent(new DragEvent('drop', { dataTransfer: files, bubbles: true, cancelable: true }));
      }, [name, text]));
      check(replay.state === 'matched' && replay.checks === checksOf(text), JSON.stringify(replay));
    });

    await step('the link of the longest game of the corpus fits in an address and replays to the recorded end', async () => {
      const { text } = corpus().reduce((longest, record) => (record.text.length > longest.text.length ? record : longest));
      const replay = await replayOn(page, 'the replay of the longest game', fromFile('longest.txt', text));
      check(replay.state === 'matched', JSON.stringify(replay));
      await page.click('#record-link');
      await waitForStatus(page, 'the link copied', () => document.getElementById('record-line-en').textContent.includes('copied'));
      const link = await page.evaluate(() => navigator.clipboard.readText());
      console.log(`  the link of a game of ${text.split('\n').length} lines: ${link.length} characters`);
      check(link.startsWith(`${url}?pace=fast#k1.`), link.slice(0, 80));
      check(link.length <= longestGameLink, `a link of ${link.length} characters`);
      const linked = await openPage(browser, errors, link, { viewport, permissions: [] });
      try {
        await waitForStatus(linked.page, 'the replay of the link', (s) => s.replay && s.replay.state !== 'playing');
        const fromLink = (await status(linked.page)).replay;
        check(fromLink.state === 'matched' && fromLink.checks === checksOf(text, true), JSON.stringify(fromLink));
      } finally {
        await linked.close();
      }
    });
    check(errors.length === 0, errors.join('\n'));
  } finally {
    await close();
  }
}

// The verdict of korval-sim --replay on a record: its status and what it said.
function replayOnSim(korvalSim, text) {
  const folder = mkdtempSync(join(tmpdir(), 'korval-record-'));
  try {
    const file = join(folder, 'kept.txt');
    writeFileSync(file, text, 'latin1');
    const run = spawnSync(korvalSim, ['--replay', file], { encoding: 'utf8' });
    return { status: run.status, said: `${run.stdout}${run.stderr}`.trim() };
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function keepAGame(browser, url, directory) {
  const errors = [];
  const { page, close } = await openPage(browser, errors, url, { viewport, acceptDownloads: true });
  let kept = '';
  try {
    await step('a game played in Chromium is kept with "Bewaar dit spel" as the record of the whole run', async () => {
      await startGameWith(page, (p) => p.keyboard.press('1'));
      // Taps, each let go before the key would repeat, then arrows held past the repeat's delay.
      for (const [key, held] of [['ArrowRight', 120], ['ArrowRight', 120], ['ArrowDown', 120], ['ArrowLeft', 120],
        ['ArrowUp', 120], ['ArrowRight', 900], ['ArrowDown', 700]]) {
        await page.keyboard.down(key);
        await page.waitForTimeout(held);
        await page.keyboard.up(key);
        await page.waitForTimeout(150);
      }
      await page.keyboard.press('Space');
      await page.keyboard.press('F1');
      await page.waitForTimeout(1500);
      await page.keyboard.press('Escape');
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      await page.keyboard.press('9');
      await waitForStatus(page, 'the program ended', (s) => s.ended);
      kept = await savedRecord(page);
      check(kept.startsWith('korval-record 1\n') && ['right', 'down', 'space', 'f1', 'esc'].every((key) => new RegExp(` p \\d+ ${key} `).test(kept))
        && / exit 0 /.test(kept.trimEnd().split('\n').pop()), kept.slice(0, 400));
    });
    check(errors.length === 0, errors.join('\n'));
  } finally {
    await close();
  }

  await replaysEverywhere(browser, url, directory, 'the game kept', kept, 'chromium-game.txt');
}

// The record of the page's run so far, as "Bewaar dit spel" downloads it.
export async function savedRecord(page) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#record-save')]);
  check(/^korval-[0-9T-]+\.txt$/.test(download.suggestedFilename()), download.suggestedFilename());
  return readFileSync(await download.path(), 'latin1');
}

// A game played on the page replays there and in korval-sim (beside the page's build folder, when
// it is there) with every check matching.
export async function replaysEverywhere(browser, url, directory, what, kept, keptAs) {
  if (process.env.KORVAL_BROWSER_RECORDS) writeFileSync(join(process.env.KORVAL_BROWSER_RECORDS, keptAs), kept, 'latin1');
  const errors = [];
  const replaying = await openPage(browser, errors, `${url}?pace=fast`);
  try {
    await step(`${what} replays in Chromium with every check matching`, async () => {
      await waitForScreen(replaying.page, 'the main menu', 20, 'MAAK UW KEUZE');
      const replay = await replayOn(replaying.page, `the replay of ${what}`, fromFile('kept.txt', kept));
      check(replay.state === 'matched' && replay.checks === checksOf(kept), `${JSON.stringify(replay)}, ${checksOf(kept)} checks on record`);
    });
    check(errors.length === 0, errors.join('\n'));
  } finally {
    await replaying.close();
  }

  await step(`${what} replays in korval-sim with every check matching`, async () => {
    const korvalSim = join(directory, '..', 'korval-sim');
    if (!existsSync(korvalSim)) {
      console.log(`  skipped: no korval-sim at ${korvalSim} (make test-plain builds it)`);
      return;
    }
    const { status: simStatus, said } = replayOnSim(korvalSim, kept);
    check(simStatus === 0 && said.endsWith(`: ${checksOf(kept)} checks match`), `status ${simStatus}: ${said}`);
  });
}

async function refuseBadRecords(browser, url) {
  const quick = corpus().find(({ name }) => name === 'quick-game.txt').text;
  const lines = quick.split('\n');
  let noise = '';
  for (let i = 0, seed = 7; i < 3000; i++) {
    seed = (seed * 1103515245 + 12345) % 2147483648;
    noise += String.fromCharCode(seed >> 16 & 255);
  }
  const longest = 4 * 1024 * 1024;
  const files = [
    { what: 'cut short', text: lines.slice(0, -2).join('\n') + '\n', fault: 'cut short' },
    { what: 'another version', text: quick.replace('korval-record 1', 'korval-record 2'), fault: 'format version 2' },
    { what: 'another map', text: quick.replace(/^map [0-9a-f]+$/m, `map ${'a'.repeat(64)}`), fault: 'recorded on other map data' },
    { what: 'noise', text: noise, fault: 'the file' },
    { what: 'too large', text: quick + 'x'.repeat(longest), fault: `larger than ${longest} bytes` },
  ];
  const errors = [];
  const { page, close } = await openPage(browser, errors, `${url}?pace=fast`);
  try {
    await step('a bad record opened from a file plays nothing and is said in Dutch and English', async () => {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      for (const { what, text, fault } of files) {
        const replay = await replayOn(page, `the refusal of a record ${what}`, fromFile(`${what}.txt`, text));
        check(replay.state === 'refused' && replay.fault.includes(fault), `${what}: ${JSON.stringify(replay)}`);
        const line = await recordLine(page);
        check(line.shown && line.nl.includes('niet worden afgespeeld') && line.en.includes('cannot be replayed') && line.en.includes(fault), `${what}: ${JSON.stringify(line)}`);
        // The run plays as one started afresh: its title, then its menu.
        await waitForScreen(page, 'the main menu after a bad record', 20, 'MAAK UW KEUZE');
        check((await status(page)).replay.state === 'refused', `${what}: something was replayed`);
      }
    });
    check(errors.length === 0, errors.join('\n'));
  } finally {
    await close();
  }

  await step('a bad link in the address plays nothing and is said in Dutch and English', async () => {
    for (const { what, link, fault } of [
      { what: 'cut short', link: 'k1.AQU', fault: 'the link is cut short' },
      { what: 'not base64url', link: 'k1.@@@', fault: 'not base64url' },
      { what: 'of no game', link: 'hello', fault: 'no link of a game' },
    ]) {
      const linked = await openPage(browser, errors, `${url}?pace=fast#${link}`);
      try {
        await waitForStatus(linked.page, `the refusal of a link ${what}`, (s) => s.replay && s.replay.state === 'refused');
        const { replay } = await status(linked.page);
        check(replay.fault.includes(fault), `${what}: ${JSON.stringify(replay)}`);
        const line = await recordLine(linked.page);
        check(line.shown && line.nl.includes('niet worden afgespeeld') && line.en.includes(fault), `${what}: ${JSON.stringify(line)}`);
        await waitForScreen(linked.page, 'the main menu after a bad link', 20, 'MAAK UW KEUZE');
      } finally {
        await linked.close();
      }
    }
    check(errors.length === 0, errors.join('\n'));
  });
}

export async function playRecords(browser, url, directory) {
  await replayCorpus(browser, url);
  await keepAGame(browser, url, directory);
  await refuseBadRecords(browser, url);
}
