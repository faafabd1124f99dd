// Games on record: how large each record of tests/records is, as a file and as it might go into a
// page's address (inputs delta-coded, checks dropped), and how fast korval-sim --replay checks it,
// beside the simulator playing the same game from its commands (the floor).
//   node bench/records.mjs [BUILD] [RUNS]
import { spawnSync } from 'node:child_process';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '..');
const build = resolve(process.argv[2] ?? join(root, 'build'));
const runs = Number(process.argv[3] ?? 10);
const records = join(root, 'tests', 'records');
const sim = join(build, 'korval-sim');

// The unsigned LEB128 bytes of a whole number.
function varint(number) {
  const bytes = [];
  do {
    bytes.push((number & 0x7f) | (number >= 0x80 ? 0x80 : 0));
    number = Math.floor(number / 0x80);
  } while (number > 0);
  return bytes;
}

// The bytes of the inputs, each group of the same input at the same moment (a burst of typed keys)
// once with its count: the ticks since the input before, the moment in the tick (unless left out),
// the kind and the key as one number, the physical key by its place in order of appearance.
function inputBytes(lines, withMoments) {
  const keys = new Map();
  const physicals = new Map();
  const bytes = [];
  let lastTick = 0;
  for (let i = 0; i < lines.length; ) {
    let count = 1;
    while (i + count < lines.length && lines[i + count] === lines[i]) count++;
    const [tick, moment, kind, ...rest] = lines[i].split(' ');
    const physical = kind === 'p' || kind === 'r' ? rest[0] : null;
    const key = kind === 'p' ? rest[1] : kind === 't' ? rest[0] : '';
    if (!keys.has(key)) keys.set(key, keys.size);
    bytes.push(...varint(Number(tick) - lastTick));
    if (withMoments) bytes.push(...varint(Number(moment)));
    bytes.push(...varint(('prtlqh'.indexOf(kind) * 64 + keys.get(key)) * 2 + (count > 1 ? 1 : 0)));
    if (count > 1) bytes.push(...varint(count));
    if (physical !== null) {
      if (!physicals.has(physical)) physicals.set(physical, physicals.size);
      bytes.push(...varint(physicals.get(physical)));
    }
    lastTick = Number(tick);
    i += count;
  }
  return bytes.length;
}

const base64Length = (bytes) => Math.ceil((bytes * 4) / 3);
// The screen, the clock to the millisecond, the poll time and 64 bits of the map's hash.
const headerCharacters = 1 + base64Length(4) + base64Length(3) + 11;
const endCheckCharacters = 3 * 11 + 4;

function wallMs(args, input) {
  const start = process.hrtime.bigint();
  const result = spawnSync(sim, args, { input, stdio: ['pipe', 'ignore', 'pipe'] });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (result.status !== 0) throw new Error(`korval-sim ${args.join(' ')}: ${result.stderr}`);
  return ms;
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

if (!existsSync(sim)) throw new Error(`${sim} is not built`);
console.log(`| record | file | inputs (lines) | checks | address: inputs delta-coded, moments kept / ticks only, + header and the end's check | korval-sim --replay, median of ${runs} | floor: korval-sim playing its commands |`);
console.log('|---|---|---|---|---|---|---|');
for (const name of readdirSync(records).filter((file) => file.endsWith('.txt')).sort()) {
  const text = readFileSync(join(records, name), 'utf8');
  const lines = text.trimEnd().split('\n');
  const inputs = lines.slice(6).filter((line) => /^[0-9]/.test(line));
  const checks = lines.filter((line) => line.startsWith('check '));
  const link = (moments) => headerCharacters + base64Length(inputBytes(inputs, moments)) + endCheckCharacters;
  const replay = median(Array.from({ length: runs }, () => wallMs(['--replay', join(records, name)])));
  const commandsFile = join(records, name.replace(/\.txt$/, '.commands'));
  let floor = 'none (played on a real machine)';
  if (existsSync(commandsFile)) {
    const header = Object.fromEntries(lines.slice(3, 6).map((line) => line.split(' ')));
    const args = ['--screen', header.screen, '--clock', header.clock, '--poll-us', lines[5].split(' ')[2]];
    const commands = readFileSync(commandsFile, 'utf8');
    floor = `${median(Array.from({ length: runs }, () => wallMs(args, commands))).toFixed(1)} ms`;
  }
  console.log(`| ${name} | ${text.length} B | ${inputs.length} | ${checks.length} | ${link(true)} / ${link(false)} characters | ${replay.toFixed(1)} ms | ${floor} |`);
}
