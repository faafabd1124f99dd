// The budget of a visit: what the server sends over the wire, the page served as a static host
// serves it (serve.mjs, with gzip, and again with brotli), to a browser that has not been here
// before until the main menu shows and the offline copy is kept, and for a later visit, against the
// budget (in visits.mjs, which the benchmark shares); the lines this prints are the figures the
// README quotes.

import { readFileSync } from 'node:fs';
import { join } from 'node:path';

import { check, step, viewport } from './harness.mjs';
import { budget, bytesPerKB, kilobytes, measureVisits, visitLine } from './visits.mjs';

export async function measureFirstVisit(browser, url, pageDirectory) {
  for (const encoding of ['gzip', 'br']) {
    await step(`a first visit with ${encoding} sends at most ${budget.firstVisitKB} KB, a later one at most ${budget.laterVisitKB} KB`, async () => {
      const visits = await measureVisits(browser, pageDirectory, encoding, { viewport });
      console.log(`  ${visitLine(`first visit with ${encoding}`, visits.first)}`);
      console.log(`  ${visitLine(`later visit with ${encoding}`, visits.later)}`);
      check(visits.first.bytes <= budget.firstVisitKB * bytesPerKB, `the first visit sent ${kilobytes(visits.first.bytes)} KB`);
      check(visits.later.bytes <= budget.laterVisitKB * bytesPerKB, `the later visit sent ${kilobytes(visits.later.bytes)} KB`);
      // A file the page asks for ahead (a preload) is the very answer its script takes: it is asked
      // for once, and no file's body comes twice. The browser may look again, unchanged (304),
      // at what it keeps on its own: the worker, the list the worker reads, the tab's icon.
      const preloaded = [...readFileSync(join(pageDirectory, 'index.html'), 'utf8')
        .matchAll(/<link rel="preload" href="([^"]+)"/g)].map((match) => `/${match[1]}`);
      check(preloaded.length > 0, 'the page asks for no file ahead');
      const asked = (answers) => answers.map((answer) => answer.path);
      const twiceIn = (paths) => paths.filter((path, index) => paths.indexOf(path) !== index && !path.endsWith('version.json'));
      const twice = [
        ...twiceIn(asked(visits.first.answers)).filter((path) => preloaded.includes(path)),
        ...twiceIn(asked(visits.first.answers.filter((answer) => answer.status === 200))),
      ];
      check(twice.length === 0, `asked for twice on the first visit: ${twice}`);
    });
  }
}
