// A server in front of serve.mjs that answers as a faulty host or network would. `fault(path)`,
// given the path of each request within the page's folder (a folder's is that of its index.html),
// tells how to answer it, or gives nothing to pass the request on as it is:
//   { status, type, body }        an answer of its own (status 200 unless named)
//   { hold: true }                no answer until release()
//   { delayMs }                   the true answer, that much later
//   { type, body, cut, then }     the headers of the whole body and its first `cut` bytes; then
//                                 ('drop') the connection ends, or ('stall') nothing more comes
//                                 until release() sends the rest

import { createServer, request as forward } from 'node:http';
import { servePage } from '../../src/machines/browser/serve.mjs';

export async function serveWithFaults(directory, options) {
  const back = await servePage(directory, 0, options);
  const backAddress = new URL(back.url);
  let fault = () => null;
  let held = [];  // the answers held back, each a function that gives it
  const delays = new Set();
  const requests = [];  // each request's path, and whether it has been answered

  function pass(request, response, answered) {
    const onward = forward({ hostname: backAddress.hostname, port: backAddress.port, path: request.url, method: request.method, headers: request.headers },
      (backResponse) => {
        response.writeHead(backResponse.statusCode, backResponse.headers);
        backResponse.pipe(response);
        backResponse.on('end', answered);
      });
    onward.on('error', () => response.destroy());
    onward.end();
  }

  function answer(request, response, action, answered) {
    if (!action.body && !action.status) {
      pass(request, response, answered);
      return;
    }
    const body = Buffer.from(action.body ?? '');
    response.writeHead(action.status ?? 200, { 'Content-Type': action.type ?? 'text/plain', 'Content-Length': body.length, 'Cache-Control': 'no-cache' });
    if (action.cut === undefined) {
      response.end(body);
      answered();
      return;
    }
    response.write(body.subarray(0, action.cut), () => {
      if (action.then === 'drop') response.destroy();
    });
    answered();
    if (action.then !== 'drop') held.push(() => response.end(body.subarray(action.cut)));
  }

  const front = createServer((request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, backAddress).pathname).slice(1);
    } catch {
      path = request.url;
    }
    if (path === '' || path.endsWith('/')) path += 'index.html';
    const entry = { path, answered: false };
    requests.push(entry);
    const action = fault(path) || {};
    const give = () => answer(request, response, action, () => { entry.answered = true; });
    if (action.hold) held.push(give);
    else if (action.delayMs) {
      const delay = setTimeout(() => {
        delays.delete(delay);
        give();
      }, action.delayMs);
      delays.add(delay);
    }
    else give();
  });
  await new Promise((resolve) => front.listen(0, '127.0.0.1', resolve));

  return {
    url: `http://127.0.0.1:${front.address().port}/`,
    requests,
    // From now on requests are answered as `next` says (nothing: as they are).
    setFault(next) {
      fault = next ?? (() => null);
    },
    release() {
      const giving = held;
      held = [];
      giving.forEach((give) => give());
    },
    async close() {
      held = [];
      delays.forEach((delay) => clearTimeout(delay));
      for (const server of [front, back.server]) {
        server.closeAllConnections();
        await new Promise((resolve) => server.close(resolve));
      }
    },
  };
}
