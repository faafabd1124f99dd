// Serves the built page (build/web) to this machine only: `node web/serve.mjs DIR [PORT]`.
// The browser test starts it on a free port (0) through `servePage`. Files go out compressed
// (brotli or gzip, as the browser accepts) with an ETag; none of the page's files has a versioned
// name, so the browser keeps each but asks again before using it ("not modified" when unchanged).

import { createHash } from 'node:crypto';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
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
const revalidated = 'no-cache';

// Each file's encodings, made once for each version of the file (its size and time).
const encoded = new Map();

async function encodings(file) {
  const { size, mtimeMs } = await stat(file);
  const version = `${size}:${mtimeMs}`;
  const kept = encoded.get(file);
  if (kept?.version === version) return kept.bodies;
  const body = await readFile(file);
  const tag = createHash('sha256').update(body).digest('hex').slice(0, 16);
  const bodies = { identity: { body, tag: `"${tag}"` } };
  if (!uncompressed.has(extname(file))) {
    for (const { name, encode, options } of encoders) {
      bodies[name] = { body: await encode(body, options), tag: `"${tag}-${name}"` };
    }
  }
  encoded.set(file, { version, bodies });
  return bodies;
}

function acceptedEncoding(request, bodies) {
  const accepted = (request.headers['accept-encoding'] ?? '').split(',').map((part) => part.trim().split(';')[0]);
  return encoders.map(({ name }) => name).find((name) => bodies[name] && accepted.includes(name)) ?? 'identity';
}

// The file under `root` that a request's path names, or null for paths that leave it.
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

export function servePage(directory, port = 0) {
  const root = resolve(directory);
  const server = createServer(async (request, response) => {
    const file = fileFor(root, request.url);
    const type = file && contentTypes[extname(file)];
    if (!type || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(404).end();
      return;
    }
    let bodies;
    try {
      bodies = await encodings(file);
    } catch {
      response.writeHead(404).end();
      return;
    }
    const encoding = acceptedEncoding(request, bodies);
    const { body, tag } = bodies[encoding];
    const headers = { 'Cache-Control': revalidated, ETag: tag, Vary: 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff' };
    if ((request.headers['if-none-match'] ?? '').split(',').map((each) => each.trim()).includes(tag)) {
      response.writeHead(304, headers).end();
      return;
    }
    if (encoding !== 'identity') headers['Content-Encoding'] = encoding;
    response.writeHead(200, { ...headers, 'Content-Type': type, 'Content-Length': body.length });
    response.end(request.method === 'HEAD' ? undefined : body);
  });
  return new Promise((resolveStarted, rejectStarted) => {
    server.once('error', rejectStarted);
    server.listen(port, loopback, () => {
      resolveStarted({ server, url: `http://${loopback}:${server.address().port}/` });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [directory = 'build/web', port = String(defaultPort)] = process.argv.slice(2);
  const { url } = await servePage(directory, Number(port));
  console.log(`Korval is served at ${url} (Ctrl+C stops)`);
}
