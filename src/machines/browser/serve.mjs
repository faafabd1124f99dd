// Serves the built page (build/web) to this machine only: `node serve.mjs DIR [PORT]`.
// The browser test starts it on a free port (0) through `servePage`. Files go out compressed
// (brotli or gzip, as the browser accepts) with an ETag; none of the page's files has a versioned
// name, so the browser keeps each but asks again before using it ("not modified" when unchanged).

import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, realpath, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { brotliCompress, constants as zlibConstants, gzip } from 'node:zlib';

const loopback = '127.0.0.1';
const defaultPort = 8080;
const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
};
// Pictures are compressed already.
const uncompressed = new Set(['.png', '.ico']);
const encoders = [
  {
    name: 'br',
    encode: promisify(brotliCompress),
    options: { params: { [zlibConstants.BROTLI_PARAM_QUALITY]: zlibConstants.BROTLI_MAX_QUALITY } },
  },
  { name: 'gzip', encode: promisify(gzip), options: { level: 9 } },
];
const allowedMethods = ['GET', 'HEAD'];
const revalidated = 'no-cache';
const usageStatus = 2;

// The encodings the browser's Accept-Encoding names, but those it refuses with a weight of 0
// ("br;q=0").
function acceptedEncodings(field = '') {
  return field.split(',').flatMap((part) => {
    const [name, ...parameters] = part.split(';').map((each) => each.trim().toLowerCase());
    const weight = parameters.find((parameter) => parameter.startsWith('q='));
    return weight === undefined || Number(weight.slice(2)) > 0 ? [name] : [];
  });
}

function acceptedEncoder(request, file, offered) {
  if (uncompressed.has(extname(file))) return null;
  const accepted = acceptedEncodings(request.headers['accept-encoding']);
  return offered.find(({ name }) => accepted.includes(name)) ?? null;
}

// Whether the browser's If-None-Match names the tag: "*" names any, and a weak tag (W/"...")
// names the tag it is weak for.
function stillFresh(request, tag) {
  const field = request.headers['if-none-match'];
  if (field === undefined) return false;
  return field.split(',').map((each) => each.trim()).some((each) => each === '*' || each.replace(/^W\//, '') === tag);
}

// The file under `root` that a request's path names, or null for paths that leave it. (A symbolic
// link may still lead out of it: see servedFile.)
function fileFor(root, url) {
  let path;
  try {
    path = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return null;
  }
  if (path.includes('\0')) return null;
  const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
  return file.startsWith(root + sep) ? file : null;
}

// Starts serving `directory`; resolves to the server, its address and how many compressions it
// has made, or rejects when the folder is missing or the port cannot be had. `encodings` names
// the compressions it offers (as a host that has only gzip: ['gzip']).
export async function servePage(directory, port = 0, { encodings = encoders.map(({ name }) => name) } = {}) {
  const offered = encoders.filter(({ name }) => encodings.includes(name));
  const root = resolve(directory);
  const folder = await stat(root).catch(() => null);
  if (!folder?.isDirectory()) throw new Error(`no folder ${directory} to serve (make web builds build/web)`);
  const realRoot = await realpath(root);

  // The file itself, where a symbolic link leads, when that lies in the folder too.
  async function servedFile(file) {
    const real = await realpath(file);
    if (!real.startsWith(realRoot + sep)) throw new Error(`${file} leads out of the folder`);
    return real;
  }

  // Each file as it is now (by its size and time): its body, its tag and its encodings, each made
  // once, when first asked for. Each is kept as a promise, which the requests that come meanwhile
  // share.
  const versions = new Map();
  let compressions = 0;

  async function versionOf(file) {
    const { size, mtimeMs } = await stat(file);
    const key = `${size}:${mtimeMs}`;
    const kept = versions.get(file);
    if (kept?.key === key) return kept.version;
    const version = readFile(file).then((body) => ({
      body,
      tag: createHash('sha256').update(body).digest('hex').slice(0, 16),
      encodings: new Map(),
    }));
    versions.set(file, { key, version });
    version.catch(() => {
      if (versions.get(file)?.version === version) versions.delete(file);
    });
    return version;
  }

  function encoded(version, { name, encode, options }) {
    if (!version.encodings.has(name)) {
      compressions++;
      version.encodings.set(name, encode(version.body, options));
    }
    return version.encodings.get(name);
  }

  const server = createServer(async (request, response) => {
    if (!allowedMethods.includes(request.method)) {
      response.writeHead(405, { Allow: allowedMethods.join(', ') }).end();
      return;
    }
    const file = fileFor(root, request.url);
    const type = file && contentTypes[extname(file)];
    if (!type) {
      response.writeHead(404).end();
      return;
    }
    let version;
    let encoder;
    let body;
    try {
      version = await versionOf(await servedFile(file));
      encoder = acceptedEncoder(request, file, offered);
      body = encoder ? await encoded(version, encoder) : version.body;
    } catch {
      response.writeHead(404).end();
      return;
    }
    const tag = `"${version.tag}${encoder ? `-${encoder.name}` : ''}"`;
    const headers = { 'Cache-Control': revalidated, ETag: tag, Vary: 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff' };
    if (stillFresh(request, tag)) {
      response.writeHead(304, headers).end();
      return;
    }
    if (encoder) headers['Content-Encoding'] = encoder.name;
    response.writeHead(200, { ...headers, 'Content-Type': type, 'Content-Length': body.length });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  await new Promise((resolveStarted, rejectStarted) => {
    server.once('error', rejectStarted);
    server.listen(port, loopback, () => {
      server.off('error', rejectStarted);
      resolveStarted();
    });
  });
  return { server, url: `http://${loopback}:${server.address().port}/`, compressions: () => compressions };
}

// Why the server could not start, in one line.
function startFailure(error, port) {
  if (error.code === 'EADDRINUSE') return `port ${port} is in use (WEB_PORT=... picks another)`;
  if (error.code === 'EACCES') return `port ${port} is not open to this user`;
  return error.message;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [directory = 'build/web', portText = String(defaultPort)] = process.argv.slice(2);
  const port = Number(portText);
  if (!/^\d+$/.test(portText) || port > 65535) {
    console.error(`serve.mjs: ${portText} is no port number`);
    process.exit(usageStatus);
  }
  try {
    const { url } = await servePage(directory, port);
    console.log(`Korval is served at ${url} (Ctrl+C stops)`);
  } catch (error) {
    console.error(`serve.mjs: ${startFailure(error, port)}`);
    process.exit(usageStatus);
  }
}
