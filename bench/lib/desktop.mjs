// The desktop program under a virtual X display (Xvfb): keys pressed through XTest and the window's
// changes seen through XDamage, both by bench/x_probe.c, beside the floor window of
// bench/floor_window.c on a display of its own.

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { cpuPercent, monotonicMs, peakMiB, sleep, tickPhase } from './measure.mjs';

export const screenSize = { width: 1920, height: 1080 };
// The title screen reads the map in for about 2.4 s before the menu.
const titleMs = 3000;
const windowWaitSeconds = 30;
// How long the picture must stay unchanged to count as settled: longer than a tick, so that a
// step drawn in two frames a tick apart is one answer.
const settledMs = 250;
// The menu sprinkles stars for a while after it is drawn; a key pressed then is refused.
const starsQuietMs = 400;
const starsMostMs = 30_000;
const answerMostMs = 3000;
const holdMs = 80;
// The time and score fields at the top; the map with the cross below them.
const fieldsBottom = 0.1;
const mapTop = 0.17;
// A new screen changes nearly every row of the window.
const wholeShare = 0.75;
// Damage reports of one answer or one counted second come within this of each other.
const groupMs = 300;
// A game's first picture, with its first count, comes within this of the level key.
const firstPictureMs = 500;

function started(child, what) {
  return new Promise((resolve, reject) => {
    child.once('error', (error) => reject(new Error(`${what}: ${error.message}`)));
    child.once('spawn', () => resolve(child));
  });
}

function stopProcess(child) {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once('exit', resolve);
    child.kill('SIGTERM');
  });
}

// A virtual X display on the first free number, which Xvfb itself picks and tells.
async function startDisplay() {
  const server = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${screenSize.width}x${screenSize.height}x24`, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  await started(server, 'Xvfb');
  const number = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(text.trim());
    });
    server.once('exit', () => reject(new Error('Xvfb ended before it opened a display')));
  });
  return { server, name: `:${number}` };
}

class Probe {
  constructor(tools, display) {
    this.damage = [];
    this.replies = [];
    this.waiting = [];
    this.child = spawn(tools.probe, [], { env: { ...process.env, DISPLAY: display }, stdio: ['pipe', 'pipe', 'inherit'] });
    createInterface({ input: this.child.stdout }).on('line', (line) => this.take(line));
  }

  take(line) {
    const [word, ...fields] = line.split(' ');
    if (word === 'damage') {
      const [t, , y, , h] = fields.map(Number);
      this.damage.push({ t, y, h });
      return;
    }
    if (word === 'gone') return;
    const waiter = this.waiting.shift();
    if (waiter) waiter(line);
    else this.replies.push(line);
  }

  command(line) {
    this.child.stdin.write(`${line}\n`);
    return new Promise((resolve) => {
      if (this.replies.length) resolve(this.replies.shift());
      else this.waiting.push(resolve);
    });
  }

  async find(name) {
    const reply = await this.command(`find ${name} ${windowWaitSeconds}`);
    const [word, , width, height] = reply.split(' ');
    if (word !== 'window') throw new Error(`x_probe: ${reply}`);
    return { width: Number(width), height: Number(height), foundAt: monotonicMs() };
  }

  async press(key) {
    const reply = await this.command(`press ${key} ${holdMs}`);
    const [word, t] = reply.split(' ');
    if (word !== 'pressed') throw new Error(`x_probe: ${reply}`);
    return Number(t);
  }

  // Waits until no report that `match` accepts came for `quietMs`, after `after` (ms); returns the
  // first and last such reports' times. With `needOne`, waits for one first (null after `mostMs`).
  async quiet({ after, match, quietMs, mostMs, needOne = false }) {
    for (;;) {
      const seen = this.since(after).filter(match);
      const now = monotonicMs();
      const last = seen.length ? seen[seen.length - 1].t : after;
      const done = (seen.length > 0 || !needOne) && now - last >= quietMs;
      if (done || now - after > mostMs) return { first: seen.length ? seen[0].t : null, last: seen.length ? last : null };
      await sleep(5);
    }
  }

  // The reports after `after` (ms), found from the newest back.
  since(after) {
    let from = this.damage.length;
    while (from > 0 && this.damage[from - 1].t > after) from--;
    return this.damage.slice(from);
  }

  stop() {
    this.child.stdin.end('quit\n');
    return new Promise((resolve) => (this.child.exitCode !== null ? resolve() : this.child.once('exit', resolve)));
  }
}

async function startOnDisplay(tools, program, args, windowName) {
  const display = await startDisplay();
  const child = spawn(program, args, {
    // No sound server here: SDL's dummy audio still runs the tone generator's callback.
    env: { ...process.env, DISPLAY: display.name, SDL_VIDEODRIVER: 'x11', SDL_AUDIODRIVER: 'dummy' },
    stdio: ['ignore', 'ignore', 'inherit'],
  });
  await started(child, program);
  const probe = new Probe(tools, display.name);
  const window = await probe.find(windowName);
  return { display, child, probe, window, name: windowName };
}

export function startKorval(tools, korvalArgs) {
  return startOnDisplay(tools, tools.korval, korvalArgs, 'Korval');
}

// The floor window, of the size of Korval's window.
export function startFloor(tools, window) {
  return startOnDisplay(tools, tools.floor, [String(window.width), String(window.height)], 'Floor');
}

export async function stop(session) {
  await stopProcess(session.child);
  await session.probe.stop();
  await stopProcess(session.display.server);
}

const anywhere = () => true;
const onMap = (session) => (d) => d.y + d.h > mapTop * session.window.height;
const wholeWindow = (session) => (d) => d.h >= wholeShare * session.window.height;
const inFieldsOnly = (session) => (d) => d.y + d.h <= fieldsBottom * session.window.height;

// After the title screen, once the menu's stars have stopped.
export async function waitForMenu(session) {
  const since = session.window.foundAt;
  await sleep(Math.max(0, since + titleMs - monotonicMs()));
  await waitForStars(session);
}

async function waitForStars(session) {
  await session.probe.quiet({ after: monotonicMs(), match: anywhere, quietMs: starsQuietMs, mostMs: starsMostMs });
}

// The share of a core that each session's program uses, over the same `ms`, and its peak memory.
export async function idle(sessions, ms) {
  const shares = await Promise.all(sessions.map((s) => cpuPercent(() => [s.child.pid], ms)));
  return sessions.map((s, i) => ({ cpu: shares[i], peakMiB: peakMiB(s.child.pid) }));
}

// The kinds of answer to a key: a step of the cross (or the floor's square), settled once the map
// stays unchanged; a new screen, whose first whole picture counts (the menu's stars follow it).
const answerKinds = {
  step: (session) => ({ match: onMap(session), settle: onMap(session), quietBefore: onMap(session) }),
  screen: (session) => ({ match: wholeWindow(session), settle: anywhere, quietBefore: anywhere }),
};

// Presses `key` at a random phase of the clock once the window is quiet; returns the ms from the
// press to the first change that answers it and to the last before the picture settled.
async function answer(session, key, kind) {
  const { match, settle, quietBefore } = answerKinds[kind](session);
  const probe = session.probe;
  await probe.quiet({ after: monotonicMs() - settledMs, match: quietBefore, quietMs: settledMs, mostMs: starsMostMs });
  await sleep(tickPhase());
  const pressed = await probe.press(key);
  const first = await probe.quiet({ after: pressed, match, quietMs: 0, mostMs: answerMostMs, needOne: true });
  const settled = await probe.quiet({ after: pressed, match: settle, quietMs: settledMs, mostMs: starsMostMs, needOne: true });
  return {
    first: first.first === null ? null : first.first - pressed,
    settled: settled.last === null ? null : settled.last - pressed,
  };
}

// `rounds` rounds of `keys`; each key goes to one session, then the other, the order changing
// every round so that neither always goes first.
export async function measureKeys(sessions, keys, kind, rounds) {
  const results = sessions.map(() => keys.map(() => []));
  for (let round = 0; round < rounds; round++) {
    for (let k = 0; k < keys.length; k++) {
      const key = keys[k];
      const order = round % 2 ? [...sessions.keys()].reverse() : [...sessions.keys()];
      for (const s of order) results[s][k].push(await answer(sessions[s], key, kind));
    }
  }
  return results;
}

// "1" and "1": a game at level 1. Returns the time of the level key.
export async function startGame(session) {
  const probe = session.probe;
  await probe.press('1');
  await waitForStars(session);
  await sleep(tickPhase());
  const levelKey = await probe.press('1');
  await probe.quiet({ after: levelKey, match: anywhere, quietMs: settledMs, mostMs: answerMostMs, needOne: true });
  return levelKey;
}

// The first report of each group of reports that `match` accepts.
function groupStarts(reports, match) {
  const starts = [];
  let last = -Infinity;
  for (const d of reports) {
    if (!match(d)) continue;
    if (d.t - last > groupMs) starts.push(d.t);
    last = d.t;
  }
  return starts;
}

// Follows a game left alone from its level key until its time is up and " Tijd is om !!!! " shows
// (at most `mostMs`), or for `forMs`. Each counted second rewrites the time field; the last count,
// which leaves the field at 0, marks the sought town; the message follows half a second later.
export async function followGame(session, levelKey, { forMs, mostMs }) {
  const probe = session.probe;
  const afterStart = levelKey + firstPictureMs;
  const end = levelKey + (forMs ?? mostMs);
  const elsewhere = (d) => !inFieldsOnly(session)(d);
  while (monotonicMs() < end) {
    if (!forMs && groupStarts(probe.since(afterStart), elsewhere).length >= 2) break;
    await sleep(200);
  }
  const reports = probe.since(afterStart);
  // The game's first count comes with its first picture: the field's own changes begin at the second.
  const counts = groupStarts(reports, inFieldsOnly(session)).map((t, i) => ({ count: i + 2, t }));
  const [marked, message] = groupStarts(reports, elsewhere);
  if (marked !== undefined) counts.push({ count: counts.length + 2, t: marked });
  return { counts, ended: message !== undefined, durationMs: message !== undefined ? message - levelKey : null };
}
