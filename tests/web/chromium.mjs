// Debian's Chromium as the browser tests and the benchmark start it: headless, with no network of
// its own, in a window of one size.

import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';

export const viewport = { width: 1280, height: 720 };

const browserArguments = [
  '--headless',
  '--disable-gpu',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

function findChromium(installHint) {
  for (const directory of (process.env.PATH ?? '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(directory, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {
        // not in this directory
      }
    }
  }
  throw new Error(`no chromium on PATH (${installHint})`);
}

// The options for playwright's chromium.launch().
export function chromiumLaunchOptions(installHint = 'scripts/install-deps test installs it') {
  return {
    executablePath: findChromium(installHint),
    headless: true,
    args: browserArguments,
    // As root Chromium runs only without its sandbox; playwright then passes --no-sandbox itself.
    chromiumSandbox: process.getuid?.() !== 0,
  };
}
