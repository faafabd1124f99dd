// What every part of the benchmark shares: the PC clock, figures from samples, the processor time of
// processes, and the reading of a game's counted seconds.

import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync, readlinkSync } from 'node:fs';

// The BIOS-style clock ticks this often a second; a counted second is due every 19 ticks.
export const ticksPerSecond = 18.20648193359375;
export const tickMs = 1000 / ticksPerSecond;
export const countedSecondTicks = 19;
export const countedSecondMs = countedSecondTicks * tickMs;
// A game counts 150 seconds, then one more, at which the time is up.
export const gameSeconds = 150;

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Milliseconds on the monotonic clock, the one the X probe stamps its reports with.
export const monotonicMs = () => Number(process.hrtime.bigint()) / 1e6;

// A uniformly drawn wait within one tick, so that presses fall at every phase of the clock.
export const tickPhase = () => Math.random() * tickMs;

export function summary(values) {
  const sorted = values.filter((v) => Number.isFinite(v)).sort((a, b) => a - b);
  if (sorted.length === 0) return null;
  // The nearest rank: the value that p of the samples do not exceed.
  const rank = (p) => sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil(p * sorted.length) - 1))];
  const middle = sorted.length / 2;
  const median = sorted.length % 2 ? sorted[Math.floor(middle)] : (sorted[middle - 1] + sorted[middle]) / 2;
  return { n: sorted.length, missed: values.length - sorted.length, median, p90: rank(0.9), min: sorted[0], max: sorted[sorted.length - 1] };
}

// --- Processor time -------------------------------------------------------------------------------

const clockTicksPerSecond = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim()) || 100;

function readStat(pid) {
  try {
    const text = readFileSync(`/proc/${pid}/stat`, 'utf8');
    // The name, in parentheses, may hold spaces: the fields after it are counted from its end.
    const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
    return { pid, ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
  } catch {
    return null;  // ended meanwhile
  }
}

function allProcesses() {
  return readdirSync('/proc').filter((name) => /^\d+$/.test(name)).map(Number).map(readStat).filter(Boolean);
}

// The processes below `root` whose program's path contains `programPart`.
export function descendants(root, programPart) {
  const processes = allProcesses();
  const below = new Set([root]);
  let grew = true;
  while (grew) {
    grew = false;
    for (const p of processes) {
      if (!below.has(p.pid) && below.has(p.ppid)) {
        below.add(p.pid);
        grew = true;
      }
    }
  }
  below.delete(root);
  return [...below].filter((pid) => {
    try {
      return readlinkSync(`/proc/${pid}/exe`).includes(programPart);
    } catch {
      return false;
    }
  });
}

// The share of one processor core (%) that the processes `pids()` names used over `ms`; processes
// that start meanwhile count from zero.
export async function cpuPercent(pids, ms) {
  const before = new Map(pids().map((pid) => [pid, readStat(pid)?.ticks ?? 0]));
  const start = monotonicMs();
  await sleep(ms);
  const elapsed = monotonicMs() - start;
  let used = 0;
  for (const pid of pids()) used += (readStat(pid)?.ticks ?? 0) - (before.get(pid) ?? 0);
  return (100 * used) / clockTicksPerSecond / (elapsed / 1000);
}

// The peak resident memory of a process, in MiB.
export function peakMiB(pid) {
  try {
    const kib = /VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'));
    return kib ? Number(kib[1]) / 1024 : null;
  } catch {
    return null;
  }
}

// --- Counted seconds -----------------------------------------------------------------------------

// From the counts of a game left alone ({count, t}: the count's number, 1 for the first, and its
// time in ms), the mean period and the spread of the gaps between them, in ms and ticks.
export function countedSeconds(counts) {
  if (counts.length < 2) return null;
  const gaps = counts.slice(1).map((c, i) => (c.t - counts[i].t) / (c.count - counts[i].count));
  const first = counts[0];
  const last = counts[counts.length - 1];
  const mean = (last.t - first.t) / (last.count - first.count);
  return {
    counts: counts.length,
    meanMs: mean,
    meanTicks: mean / tickMs,
    minMs: Math.min(...gaps),
    maxMs: Math.max(...gaps),
    // A count a tick late: the gap is nearer 20 ticks than 19.
    lateGaps: gaps.filter((gap) => gap / tickMs >= countedSecondTicks + 0.5).length,
    gaps: gaps.length,
  };
}
