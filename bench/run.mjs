// Korval's benchmark: how soon each machine answers a key, what it costs while it idles and how
// often it counts a second, each figure beside a floor measured in the same run. Prints one table.
// `make bench` builds what it needs and runs it; `node bench/run.mjs --help` tells the options.

import { mkdirSync, writeFileSync } from 'node:fs';
import { cpus, hostname, loadavg } from 'node:os';
import { join, resolve } from 'node:path';
import { servePage } from '../src/machines/browser/serve.mjs';
import * as browser from './lib/browser.mjs';
import * as delivery from './lib/delivery.mjs';
import * as desktop from './lib/desktop.mjs';
import { countedSecondMs, countedSecondTicks, countedSeconds, monotonicMs, sleep, summary, tickMs } from './lib/measure.mjs';
import { simulatedGame, simulatorSpeed } from './lib/simulator.mjs';
import { budget, bytesPerKB } from '../tests/web/visits.mjs';

const usage = `usage: node bench/run.mjs [options] [-- korval's options]
  --presses N   arrow presses per program and machine (40); the menu keys get half as many each
  --seconds S   how long each idle program is measured (10)
  --short       follow the games left alone for 30 s, not to their end (no game length)
  --only WHAT   desktop, browser, idle (the desktop's idle cost alone), sim (the simulator's speed alone)
                or delivery (what a visit of the page sends, its start from the offline copy and a first
                visit on a slow network, alone)
  --late-ms MS  how late the slow network answers the start from the offline copy (20000)
  --starts N    starts from the offline copy on each network (5)
  --build DIR   where the programs were built (build)
  --sim-peer P  a korval-sim to measure beside this one, such as one built from an earlier commit
  --sim-runs N  games the simulator plays for its speed, each (20)`;

function parseOptions(argv) {
  const options = { presses: 40, seconds: 10, short: false, only: null, build: 'build', simPeer: null, simRuns: 20, lateMs: 20_000, starts: 5, korvalArgs: [] };
  for (let i = 0; i < argv.length; i++) {
    const option = argv[i];
    const value = () => {
      if (i + 1 >= argv.length) throw new Error(`${option} needs a value\n${usage}`);
      return argv[++i];
    };
    if (option === '--') {
      options.korvalArgs = argv.slice(i + 1);
      break;
    } else if (option === '--presses') options.presses = Math.max(2, Number(value()) || 0);
    else if (option === '--seconds') options.seconds = Math.max(1, Number(value()) || 0);
    else if (option === '--short') options.short = true;
    else if (option === '--only') options.only = value();
    else if (option === '--build') options.build = value();
    else if (option === '--sim-peer') options.simPeer = resolve(value());
    else if (option === '--sim-runs') options.simRuns = Math.max(1, Number(value()) || 0);
    else if (option === '--late-ms') options.lateMs = Math.max(0, Number(value()) || 0);
    else if (option === '--starts') options.starts = Math.max(1, Number(value()) || 0);
    else if (option === '--help') {
      console.log(usage);
      process.exit(0);
    } else throw new Error(`unknown option ${option}\n${usage}`);
  }
  if (options.only && !['desktop', 'browser', 'idle', 'sim', 'delivery'].includes(options.only)) throw new Error(`--only ${options.only}?\n${usage}`);
  return options;
}

const options = parseOptions(process.argv.slice(2));
const build = resolve(options.build);
const tools = {
  korval: join(build, 'korval'),
  sim: join(build, 'korval-sim'),
  probe: join(build, 'bench', 'x_probe'),
  floor: join(build, 'bench', 'floor_window'),
  web: join(build, 'web'),
};
const idleMs = options.seconds * 1000;
// A round presses each of two keys once: Right and Left, or `2` and Esc.
const rounds = Math.ceil(options.presses / 2);
// The simulator plays a game at least as fast as its peer (the same simulator before a change).
// The goals: korval's median and 90th percentile this close to its floor's, the desktop's idle
// share of a core at most this, the browser's idle cost at most this many times the blank page's.
const medianGoalMs = 2;
const p90GoalMs = 5;
const desktopIdleGoal = 1;
const browserIdleGoal = 2;
// A first visit sends at most the browser test's budget; the page kept by the offline cache shows
// its first picture this soon whatever the network does.
const keptStartGoalMs = 3000;
// A first visit on a slow network (a round trip this long, this many KB a second) starts the
// program this soon.
const slowNetwork = { latencyMs: 2000, kBps: 50 };
const slowStartGoalMs = 7500;
// A mean period this close to 19 ticks, with no gap a tick late, is on the tick.
const periodToleranceTicks = 0.05;
const shortGameMs = 30_000;
const wholeGameMostMs = 200_000;
// A game's idle cost is measured once its first picture is well shown.
const intoGameMs = 3000;
const follow = options.short ? { forMs: shortGameMs } : { mostMs: wholeGameMostMs };
const startedAt = monotonicMs();
const progress = (text) => process.stderr.write(`[${((monotonicMs() - startedAt) / 1000).toFixed(0).padStart(4)} s] ${text}\n`);

const results = { options };
// The samples of every key of a program together.
const perProgram = (programs) => programs.map((perKey) => perKey.flat());

// Korval and the floor window, each on an X display of its own, idle in the menu beside each other;
// then `body(korval, floor)`.
async function inTheDesktopMenu(body) {
  progress('desktop: korval and the floor window, each on a display of its own');
  const korval = await desktop.startKorval(tools, options.korvalArgs);
  const floor = await desktop.startFloor(tools, korval.window);
  results.window = korval.window;
  try {
    await desktop.waitForMenu(korval);
    progress(`desktop: idle in the menu, ${options.seconds} s`);
    [results.desktopIdleFloor, results.desktopIdleMenu] = await desktop.idle([floor, korval], idleMs);
    await body(korval, floor);
  } finally {
    await desktop.stop(korval);
    await desktop.stop(floor);
  }
}

function desktopLatency() {
  return inTheDesktopMenu(async (korval, floor) => {
    progress(`desktop: menu keys, ${rounds} rounds`);
    const [floorMenu, korvalMenu] = await desktop.measureKeys([floor, korval], ['2', 'Escape'], 'screen', rounds);
    results.desktopMenu = { floor: floorMenu, korval: korvalMenu };
    await desktop.startGame(korval);
    progress(`desktop: arrows in a game, ${rounds * 2} presses`);
    const arrows = await desktop.measureKeys([floor, korval], ['Right', 'Left'], 'step', rounds);
    const [floorArrows, korvalArrows] = perProgram(arrows);
    results.desktopArrows = { floor: floorArrows, korval: korvalArrows };
  });
}

// What bench/desktop.sh prints: the idle cost in the menu and in a game left alone.
function desktopIdleOnly() {
  return inTheDesktopMenu(async (korval) => {
    const levelKey = await desktop.startGame(korval);
    await sleep(Math.max(0, levelKey + intoGameMs - monotonicMs()));
    progress(`desktop: idle in a game, ${options.seconds} s`);
    [results.desktopIdleGame] = await desktop.idle([korval], idleMs);
  });
}

async function desktopGame() {
  const korval = await desktop.startKorval(tools, options.korvalArgs);
  try {
    await desktop.waitForMenu(korval);
    const levelKey = await desktop.startGame(korval);
    await sleep(Math.max(0, levelKey + intoGameMs - monotonicMs()));
    [results.desktopIdleGame] = await desktop.idle([korval], idleMs);
    results.desktopGame = await desktop.followGame(korval, levelKey, follow);
  } finally {
    await desktop.stop(korval);
  }
}

async function browserLatency(launched, urls) {
  progress('browser: korval and the floor page');
  const korval = await browser.open(launched.browser, urls.korval);
  const floor = await browser.open(launched.browser, urls.floor);
  await browser.waitForMenu(korval);
  progress(`browser: menu keys, ${rounds} rounds`);
  const [floorMenu, korvalMenu] = await browser.measureKeys([floor, korval], ['2', 'Escape'], 'screen', rounds);
  results.browserMenu = { floor: floorMenu, korval: korvalMenu };
  await browser.startGame(korval);
  await sleep(1000);
  progress(`browser: arrows in a game, ${rounds * 2} presses`);
  const [floorArrows, korvalArrows] = perProgram(await browser.measureKeys([floor, korval], ['ArrowRight', 'ArrowLeft'], 'step', rounds));
  results.browserArrows = { floor: floorArrows, korval: korvalArrows };
  await korval.close();
  await floor.close();
}

// The blank page, then korval in its menu after one key and in the instructions; returns korval's
// page, back in the menu, for the game left alone.
async function browserIdle(launched, urls) {
  progress(`browser: idle, ${options.seconds} s each`);
  const blank = await browser.open(launched.browser, urls.blank);
  await sleep(1000);
  results.browserIdleBlank = await browser.cpu(launched, idleMs);
  await blank.close();
  const page = await browser.open(launched.browser, urls.korval);
  await browser.waitForMenu(page);
  await browser.toScreen(page, 'x', 'menu');  // a refused key: it beeps, so the page's sound starts
  results.browserIdleMenu = await browser.cpu(launched, idleMs);
  await browser.toScreen(page, '2', 'instructions');
  results.browserIdleInstructions = await browser.cpu(launched, idleMs);
  await browser.toScreen(page, 'Escape', 'menu');
  return page;
}

async function browserGame(launched, page) {
  const levelKey = await browser.startGame(page);
  await sleep(intoGameMs);
  results.browserIdleGame = await browser.cpu(launched, idleMs);
  results.browserGame = await browser.followGame(page, levelKey, follow);
  await page.close();
}

async function deliveryFigures(launched) {
  progress('delivery: a first and a later visit with each encoding');
  results.delivery = await delivery.visits(launched.browser, tools.web);
  progress(`delivery: ${options.starts} starts from the offline copy on each network`);
  results.keptStarts = await delivery.keptCopyStarts(launched.browser, tools.web, { lateMs: options.lateMs, runs: options.starts });
  progress(`delivery: a first visit on a slow network (${slowNetwork.latencyMs} ms a round trip, ${slowNetwork.kBps} KB/s)`);
  results.slowVisit = await delivery.slowFirstVisit(launched.browser, tools.web, slowNetwork);
}

async function withBrowser(body) {
  const launched = await browser.launch();
  results.chromium = launched.version;
  const served = await Promise.all([servePage(tools.web), servePage(new URL('pages', import.meta.url).pathname)]);
  const urls = { korval: served[0].url, floor: `${served[1].url}floor.html`, blank: `${served[1].url}blank.html` };
  try {
    await body(launched, urls);
  } finally {
    await launched.browser.close();
    served.forEach(({ server }) => server.close());
  }
}

// --- The table -------------------------------------------------------------------------------------

const ms = (value) => (value === null || value === undefined ? '–' : value.toFixed(1));
const percent = (value) => (value === undefined ? '–' : `${value.toFixed(1)}%`);
const met = (yes) => (yes ? 'met' : 'not met');

// Median / 90th percentile / worst (or median / 90th (range)) of `field` of each answer.
function latency(samples, field, style) {
  const s = summary(samples.map((sample) => sample[field]));
  if (!s) return { text: 'no answer', s };
  const missed = s.missed ? `, ${s.missed} of ${samples.length} unanswered` : '';
  const text = style === 'worst'
    ? `${ms(s.median)} / ${ms(s.p90)} / ${ms(s.max)} ms`
    : `${ms(s.median)} / ${ms(s.p90)} (${ms(s.min)}–${ms(s.max)}) ms`;
  return { text: text + missed, s };
}

function latencyRow(label, pair, index, field, style) {
  if (!pair) return null;
  const pick = (samples) => (index === null ? samples : samples[index]);
  const floor = latency(pick(pair.floor), field, style);
  const korval = latency(pick(pair.korval), field, style);
  let goal = '–';
  if (floor.s && korval.s) {
    const medianMost = floor.s.median + medianGoalMs;
    const p90Most = floor.s.p90 + p90GoalMs;
    goal = `≤ ${ms(medianMost)} / ≤ ${ms(p90Most)} ms: ${met(korval.s.median <= medianMost && korval.s.p90 <= p90Most && !korval.s.missed)}`;
  }
  return [label, floor.text, korval.text, goal];
}

function idleText(idle) {
  return idle ? `${percent(idle.cpu)}${idle.peakMiB ? ` (${idle.peakMiB.toFixed(1)} MiB)` : ''}` : '–';
}

function secondsText(name, game) {
  const c = game && countedSeconds(game.counts);
  if (!c) return `${name} –`;
  return `${name} ${(c.meanMs / 1000).toFixed(4)} s = ${c.meanTicks.toFixed(2)} ticks (gaps ${(c.minMs / 1000).toFixed(4)}–${(c.maxMs / 1000).toFixed(4)} s, ${c.lateGaps} of ${c.gaps} of 20 ticks or more)`;
}

function durationText(name, game, simulated) {
  if (!game || !game.ended) return `${name} –`;
  const ticks = game.durationMs / tickMs;
  const off = simulated?.ended ? `, ${(ticks - simulated.durationMs / tickMs >= 0 ? '+' : '')}${(ticks - simulated.durationMs / tickMs).toFixed(1)} ticks` : '';
  return `${name} ${(game.durationMs / 1000).toFixed(3)} s = ${ticks.toFixed(1)} ticks${off}`;
}

function table() {
  const rows = [];
  const add = (row) => row && rows.push(row);
  add(latencyRow('desktop under Xvfb, arrow in a game → settled picture (XTest press, X damage), median / 90th pct / worst', results.desktopArrows, null, 'settled', 'worst'));
  add(latencyRow('desktop, menu `2` → instructions, settled picture', results.desktopMenu, 0, 'settled', 'worst'));
  add(latencyRow('desktop, instructions Esc → menu, first whole picture (the stars follow)', results.desktopMenu, 1, 'first', 'worst'));
  add(latencyRow('browser (headless Chromium), game arrow, keydown → first frame with changed canvas pixels, median / 90th pct (range)', results.browserArrows, null, 'first', 'range'));
  add(latencyRow('browser, menu `2` → instructions, first changed frame', results.browserMenu, 0, 'first', 'range'));
  add(latencyRow('browser, instructions Esc → menu, first changed frame', results.browserMenu, 1, 'first', 'range'));
  if (results.desktopIdleMenu) {
    const worst = Math.max(results.desktopIdleMenu.cpu, results.desktopIdleGame?.cpu ?? 0);
    add([`desktop, CPU of one core over ${options.seconds} s (peak memory)`, `empty SDL window ${idleText(results.desktopIdleFloor)}`,
      `menu ${idleText(results.desktopIdleMenu)}, game left alone ${idleText(results.desktopIdleGame)}`, `≤ ${desktopIdleGoal}%: ${met(worst <= desktopIdleGoal)}`]);
  }
  if (results.browserIdleBlank !== undefined) {
    const worst = Math.max(results.browserIdleMenu, results.browserIdleInstructions, results.browserIdleGame ?? 0);
    add([`browser, CPU of all Chromium processes over ${options.seconds} s`, `blank page ${percent(results.browserIdleBlank)}`,
      `menu after one key ${percent(results.browserIdleMenu)}, instructions ${percent(results.browserIdleInstructions)}, game left alone ${percent(results.browserIdleGame)}`,
      `≤ ${percent(browserIdleGoal * results.browserIdleBlank)} (${browserIdleGoal}× floor): ${met(worst <= browserIdleGoal * results.browserIdleBlank)}`]);
  }
  const followed = [['desktop', results.desktopGame], ['browser', results.browserGame]].filter(([, game]) => game);
  if (followed.length) {
    const periods = followed.map(([, game]) => countedSeconds(game.counts));
    const on19 = periods.every((c) => c && Math.abs(c.meanTicks - countedSecondTicks) < periodToleranceTicks && c.lateGaps === 0);
    add(['counted seconds in a game left alone, mean period', `${countedSecondTicks} ticks = ${(countedSecondMs / 1000).toFixed(4)} s; ${secondsText('simulator', results.simGame)}`,
      followed.map(([name, game]) => secondsText(name, game)).join('; '),
      `19 ticks: ${met(on19)}`]);
    if (!options.short) {
      const sim = results.simGame;
      const same = followed.every(([, g]) => g.ended && sim && Math.abs(g.durationMs - sim.durationMs) < tickMs);
      add(['game with no finds, level key → " Tijd is om !!!! "', durationText('simulator', sim, null),
        followed.map(([name, game]) => durationText(name, game, sim)).join('; '),
        `within a tick of the simulator: ${met(same)}`]);
    }
  }
  if (results.delivery) {
    const kB = (bytes) => (bytes / bytesPerKB).toFixed(1);
    for (const encoding of delivery.encodings) {
      const { visits, bodies } = results.delivery[encoding];
      const met2 = visits.first.bytes <= budget.firstVisitKB * bytesPerKB && visits.later.bytes <= budget.laterVisitKB * bytesPerKB;
      add([`first visit with ${encoding === 'br' ? 'brotli' : encoding}, all the server sends until the main menu and the offline copy kept (a later visit)`,
        `the files' bodies alone ${kB(bodies)} KB`, `${kB(visits.first.bytes)} KB (later ${kB(visits.later.bytes)} KB)`,
        `≤ ${budget.firstVisitKB} KB (later ≤ ${budget.laterVisitKB} KB): ${met(met2)}`]);
    }
    const module = results.delivery.module;
    add(['korval.wasm as built / sent with gzip / with brotli', '–', `${kB(module.built)} / ${kB(module.gzip)} / ${kB(module.br)} KB`, '–']);
  }
  if (results.keptStarts) {
    const [floor, ...others] = results.keptStarts;
    const text = ({ name, ms: samples }) => {
      const s = summary(samples);
      return { s, text: `${name} ${ms(s.median)} ms (${ms(s.min)}–${ms(s.max)})` };
    };
    const slow = others.map(text);
    add([`start from the offline copy → first picture, median (range) of ${floor.ms.length}, network answering`, text(floor).text,
      slow.map(({ text: t }) => t).join('; '), `≤ ${keptStartGoalMs} ms: ${met(slow.every(({ s }) => s.max <= keptStartGoalMs))}`]);
  }
  if (results.slowVisit) {
    const { startMs, menuMs, limitMs, bytes } = results.slowVisit;
    add([`first visit on a slow network (${slowNetwork.latencyMs} ms a round trip, ${slowNetwork.kBps} KB/s) → program started (main menu)`,
      `two round trips and ${(bytes / bytesPerKB).toFixed(1)} KB: ${ms(limitMs)} ms`, `${ms(startMs)} ms (${ms(menuMs)} ms)`,
      `≤ ${slowStartGoalMs} ms: ${met(startMs <= slowStartGoalMs)}`]);
  }
  if (results.simSpeed) {
    const speedText = (samples) => {
      const wall = summary(samples.map((sample) => sample.wallMs));
      const times = samples[0].virtualMs / wall.median;
      return { wall, text: `${wall.median.toFixed(1)} ms (${wall.min.toFixed(1)}–${wall.max.toFixed(1)}) = ${Math.round(times)}× real time` };
    };
    const mine = speedText(results.simSpeed);
    const peer = results.simPeerSpeed && speedText(results.simPeerSpeed);
    add([`simulator, a game left alone (${(results.simSpeed[0].virtualMs / 1000).toFixed(1)} virtual s), wall time, median (range) of ${results.simSpeed.length}`,
      peer ? `peer ${peer.text}` : '–', mine.text, peer ? `≤ the peer's: ${met(mine.wall.median <= peer.wall.median)}` : '–']);
  }
  const lines = ['| | floor | korval | goal |', '|---|---|---|---|'];
  for (const row of rows) lines.push(`| ${row.join(' | ')} |`);
  return lines.join('\n');
}

function machine() {
  const processors = cpus();
  const date = new Date().toISOString().slice(0, 10);
  const window = results.window ? `, desktop window ${results.window.width}x${results.window.height} on Xvfb ${desktop.screenSize.width}x${desktop.screenSize.height}` : '';
  const chromium = results.chromium ? `, Chromium ${results.chromium} headless (--disable-gpu, ${browser.viewport.width}x${browser.viewport.height})` : '';
  return `${date}, ${hostname()}, ${processors[0]?.model ?? 'unknown processor'} x ${processors.length}, load ${loadavg().map((l) => l.toFixed(1)).join(' ')}${window}${chromium}, node ${process.version}`;
}

// --- The run ---------------------------------------------------------------------------------------

// The simulator's speed, and its peer's, one after the other so that they do not share the processor.
async function simulatorSpeeds() {
  progress(`simulator: ${options.simRuns} games left alone${options.simPeer ? ', and as many on its peer' : ''}`);
  results.simSpeed = await simulatorSpeed(tools.sim, options.simRuns);
  if (options.simPeer) results.simPeerSpeed = await simulatorSpeed(options.simPeer, options.simRuns);
}

try {
  if (options.only === 'idle') {
    await desktopIdleOnly();
  } else if (options.only === 'sim') {
    await simulatorSpeeds();
  } else if (options.only === 'delivery') {
    await withBrowser(deliveryFigures);
  } else {
    await simulatorSpeeds();
    if (options.only !== 'browser') await desktopLatency();
    const games = [simulatedGame(tools.sim).then((game) => (results.simGame = game))];
    const howLong = options.short ? ` for ${shortGameMs / 1000} s` : ', to their end';
    if (options.only === 'desktop') {
      progress(`a game left alone${howLong}, on the desktop and the simulator`);
      await Promise.all([...games, desktopGame()]);
    } else {
      await withBrowser(async (launched, urls) => {
        if (options.only !== 'browser') await deliveryFigures(launched);
        await browserLatency(launched, urls);
        const page = await browserIdle(launched, urls);
        progress(`games left alone${howLong}, on ${options.only ?? 'both machines'} and the simulator`);
        if (options.only !== 'browser') games.push(desktopGame());
        await Promise.all([...games, browserGame(launched, page)]);
      });
    }
  }
} catch (error) {
  console.error(`bench: ${error.stack ?? error}`);
  process.exitCode = 1;
}
const output = join(build, 'bench');
mkdirSync(output, { recursive: true });
writeFileSync(join(output, 'results.json'), `${JSON.stringify(results, null, 1)}\n`);
console.log(`\n${machine()}\n`);
console.log(table());
progress(`done; every sample in ${join(output, 'results.json')}`);
