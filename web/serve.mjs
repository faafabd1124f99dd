// Serves the built page (build/web) to this machine only: `node web/serve.mjs DIR [PORT]`.
// The browser test starts it on a free port (0) through `servePage`.

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const loopback = '127.0.0.1';
const defaultPort = 8080;
const contentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
};

export function servePage(directory, port = 0) {
  const root = resolve(directory);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    const type = contentTypes[extname(file)];
    if (!file.startsWith(root + sep) || request.method !== 'GET' || !type) {
      response.writeHead(404).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-cache' }).end(body);
    } catch {
      response.writeHead(404).end();
    }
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
