// The same game left alone on the simulated machine (korval-sim), whose virtual clock gives the exact
// times that the real machines are measured against; and how fast the simulator plays it.

import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';
import { gameSeconds, monotonicMs } from './measure.mjs';

const countHz = 100;  // the tone of a counted second

function session(program) {
  const child = spawn(program, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const replies = [];
  const waiting = [];
  createInterface({ input: child.stdout }).on('line', (line) => {
    const reply = JSON.parse(line);
    const waiter = waiting.shift();
    if (waiter) waiter(reply);
    else replies.push(reply);
  });
  const say = (command) => {
    child.stdin.write(`${command}\n`);
    return new Promise((resolve) => (replies.length ? resolve(replies.shift()) : waiting.push(resolve))).then((reply) => {
      if (!reply.ok) throw new Error(`korval-sim: ${command}: ${JSON.stringify(reply)}`);
      return reply;
    });
  };
  return { say, end: () => child.stdin.end('quit\n') };
}

// From the start to the level key of a game at level 1; returns the virtual time of the key.
async function toTheLevelKey(sim) {
  await sim.say('until 9. Einde programma');
  await sim.say('run 0.1');
  await sim.say('key 1');
  await sim.say('until Niveau 2');
  const { t: levelKey } = await sim.say('run 0.1');
  await sim.say('key 1');
  return levelKey;
}

// The counts of a game left alone at level 1 and its length from the level key to " Tijd is om !!!! ".
export async function simulatedGame(program) {
  const sim = session(program);
  try {
    const levelKey = await toTheLevelKey(sim);
    await sim.say('tones');
    const { t: message } = await sim.say('until Tijd is om');
    const { tones } = await sim.say('tones');
    const counts = tones.filter(([, hz]) => hz === countHz).map(([t], i) => ({ count: i + 1, t: t * 1000 }));
    // As on the real machines, from the second count (the first comes with the game's first picture).
    return { counts: counts.filter((c) => c.count >= 2 && c.count <= gameSeconds + 1), ended: true, durationMs: (message - levelKey) * 1000 };
  } finally {
    sim.end();
  }
}

// The wall time the simulator takes for a game left alone at level 1, from its level key to
// " Tijd is om !!!! " (one `until`), in each of `runs` sessions, with the game's virtual length.
export async function simulatorSpeed(program, runs) {
  const samples = [];
  for (let run = 0; run < runs; run++) {
    const sim = session(program);
    try {
      const levelKey = await toTheLevelKey(sim);
      const start = monotonicMs();
      const { t: message } = await sim.say('until Tijd is om');
      samples.push({ wallMs: monotonicMs() - start, virtualMs: (message - levelKey) * 1000 });
    } finally {
      sim.end();
    }
  }
  return samples;
}
