// The page on every screen of one table, phones and tablets by touch and a desktop window: the
// picture, the keys on the screen and the page's controls, where they stand and how large they
// are, once the layout has settled; the picture's size while a game is played; the page's
// controls by keyboard.

import {
  check, checkShape, crossArea, keepCanvas, openPage, settledLayout, startGameWith, status, step, viewport, waitForCanvas,
  waitForScreen, waitForSettled, waitForStatus,
} from './harness.mjs';

// Each phone and tablet at its own device scale, with touch, so that the keys on the screen show;
// each with the least share of the largest 4:3 picture its window holds that the picture takes.
const screens = [
  { name: 'a small phone held sideways', width: 568, height: 320, scale: 3, touch: true, share: 0.8 },
  { name: 'a small phone upright', width: 320, height: 568, scale: 3, touch: true, share: 1 },
  { name: 'a phone held sideways', width: 640, height: 360, scale: 3, touch: true, share: 0.85 },
  { name: 'a narrow phone upright', width: 280, height: 653, scale: 3, touch: true, share: 1 },
  { name: 'a wide phone held sideways', width: 740, height: 360, scale: 3, touch: true, share: 0.85 },
  { name: 'a long phone held sideways', width: 844, height: 390, scale: 3, touch: true, share: 0.85 },
  { name: 'a long phone upright', width: 390, height: 844, scale: 3, touch: true, share: 1 },
  { name: 'a tablet held sideways', width: 1180, height: 820, scale: 2, touch: true, share: 0.9 },
  { name: 'a tablet upright', width: 820, height: 1180, scale: 2, touch: true, share: 1 },
  { name: 'a desktop window', width: viewport.width, height: viewport.height, scale: 1, touch: false, share: 0.9 },
];

const padKeys = ['omhoog', 'omlaag', 'links', 'rechts'];
const otherKeys = ['1', '2', '9', 'F1', 'Esc', 'Pauze (pause)'];
// The switches, each on every screen.
const switches = ['Gamepad spelen (play by gamepad)', 'Toetsen op het scherm (on-screen keys)', 'Geluid uit (sound off)',
  'Volledig scherm (full screen)'];
const thumb = 44;  // CSS pixels
const leastContrast = 3;

function contextOptions(screen) {
  const { width, height, scale, touch } = screen;
  return { viewport: { width, height }, deviceScaleFactor: scale, hasTouch: touch, isMobile: touch, serviceWorkers: 'block' };
}

// The contrast of two CSS colours ("rgb(r, g, b)"), as the accessibility guidelines reckon it.
function contrast(first, second) {
  const luminance = (css) => {
    const [red, green, blue] = css.match(/[\d.]+/g).slice(0, 3).map((part) => {
      const share = Number(part) / 255;
      return share <= 0.03928 ? share / 12.92 : ((share + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

function overlaps(a, b) {
  return a.left < b.right && a.right > b.left && a.top < b.bottom && a.bottom > b.top;
}

// Every control large enough for a thumb, wholly in the window, off the picture and outlined
// clearly; upright the picture takes the whole width with the keys below it, held sideways at
// least half the width with the direction pad left of it and the other keys right of it.
function checkLayout(layout, { width, height, touch, share }) {
  const { canvas, controls } = layout;
  const largest = Math.min(width, (height * 4) / 3);
  check(canvas.width >= share * largest - 1, `the picture is ${canvas.width.toFixed(0)} of ${largest.toFixed(0)} wide`);
  const names = controls.map((control) => control.name);
  for (const name of switches) check(names.includes(name), `"${name}" is not on the screen: ${names}`);
  const where = (control) => `"${control.name}" at ${JSON.stringify(control.box)}`;
  for (const control of controls) {
    const { box } = control;
    check(box.width >= thumb && box.height >= thumb, `${where(control)} is ${box.width}x${box.height}`);
    check(box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height, `${where(control)} leaves the window`);
    check(!overlaps(box, canvas), `${where(control)} covers the picture at ${JSON.stringify(canvas)}`);
    for (const behind of [layout.page, control.background]) {
      check(contrast(control.outline, behind) >= leastContrast, `${where(control)}: outline ${control.outline} on ${behind}`);
    }
  }
  const keys = controls.filter((control) => padKeys.includes(control.name) || otherKeys.includes(control.name));
  if (!touch) {
    check(keys.length === 0, `keys on a screen without touch: ${keys.map((key) => key.name)}`);
    return;
  }
  check(keys.length === padKeys.length + otherKeys.length, `the keys on the screen: ${keys.map((key) => key.name)}`);
  // Boxes fall on whole device pixels: the picture is a device pixel or so short of a width.
  const devicePixels = 4 / layout.ratio;
  if (height > width) {
    check(canvas.width >= width - devicePixels && canvas.top < 1, `upright the picture is ${JSON.stringify(canvas)}`);
    for (const key of keys) check(key.box.top >= canvas.bottom, `${where(key)} is not below the picture`);
  } else {
    check(canvas.width >= width / 2, `held sideways the picture is ${canvas.width} of ${width}`);
    for (const key of keys) {
      const beside = padKeys.includes(key.name) ? key.box.right <= canvas.left : key.box.left >= canvas.right;
      check(beside, `${where(key)} is not on its side of the picture`);
    }
  }
}

function describe(layout, { width, height }) {
  const { canvas } = layout;
  const share = canvas.width / Math.min(width, (height * 4) / 3);
  return `picture ${canvas.width.toFixed(0)}x${canvas.height.toFixed(0)}, ${(100 * share).toFixed(0)}% of the largest`;
}

async function onEveryScreen(browser, url) {
  for (const screen of screens) {
    await step(`on ${screen.name} (${screen.width}x${screen.height}) the picture, the keys and the controls all fit`, async () => {
      const errors = [];
      const { page, close } = await openPage(browser, errors, url, contextOptions(screen));
      try {
        await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
        const layout = await checkShape(page);
        checkLayout(layout, screen);
        console.log(`  ${screen.width}x${screen.height}: ${describe(layout, screen)}`);
        // A swipe on the picture, or anywhere, neither scrolls the page nor pulls it down to reload.
        const overscroll = await page.evaluate(() => [document.documentElement, document.body].map((element) => getComputedStyle(element).overscrollBehaviorY));
        check(overscroll.every((behaviour) => behaviour === 'none'), `overscroll: ${overscroll}`);
        check(errors.length === 0, errors.join('\n'));
      } finally {
        await close();
      }
    });
  }

  await step('on every screen the message of a page that cannot play fits, with its button', async () => {
    for (const screen of screens) {
      const { context, page, close } = await openPage(browser, [], 'about:blank', contextOptions(screen));
      try {
        await context.route('**/korval.wasm', (route) => route.fulfill({ status: 404 }));
        await page.goto(url);
        await page.locator('#again').waitFor({ state: 'visible' });
        const again = (await settledLayout(page)).controls.find((control) => control.box.width > 0 && control.name.startsWith('Opnieuw'));
        const { box } = again;
        check(box.width >= thumb && box.height >= thumb, `${screen.width}x${screen.height}: the button is ${box.width}x${box.height}`);
        check(box.left >= 0 && box.top >= 0 && box.right <= screen.width && box.bottom <= screen.height,
          `${screen.width}x${screen.height}: the button at ${JSON.stringify(box)} leaves the window`);
      } finally {
        await close();
      }
    }
  });
}

function startGameByTaps(page) {
  return startGameWith(page, (p) => p.getByRole('button', { name: '1', exact: true }).tap());
}

async function whilePlaying(browser, url) {
  await step('the line of help goes at the first arrow, and the picture keeps its size', async () => {
    const screen = screens.find((each) => each.width === 844 && each.height === 390);
    const errors = [];
    const { page, close } = await openPage(browser, errors, url, contextOptions(screen));
    try {
      await startGameByTaps(page);
      const help = () => page.evaluate(() => getComputedStyle(document.getElementById('help')).visibility === 'visible'
        && !document.getElementById('help').hidden);
      check(await help(), 'no line of help before the first arrow');
      const before = await checkShape(page);
      await keepCanvas(page, 'start');
      await page.getByRole('button', { name: 'rechts', exact: true }).tap();
      await waitForCanvas(page, 'the cross to step right', 'start', crossArea, (c) => c.lit && c.dark && c.lit.x > c.dark.x);
      check(!(await help()), 'the line of help stays after the first arrow');
      const after = await checkShape(page);
      check(JSON.stringify(after.canvas) === JSON.stringify(before.canvas),
        `the picture moved from ${JSON.stringify(before.canvas)} to ${JSON.stringify(after.canvas)}`);
      await page.reload();
      await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
      check(await page.evaluate(() => document.getElementById('help').hidden), 'the line of help is back on the next visit');
      checkLayout(await checkShape(page), screen);
      check(errors.length === 0, errors.join('\n'));
    } finally {
      await close();
    }
  });

  await step('without touch the keys show on a click of the keyboard button, beside the picture, and stay chosen', async () => {
    const screen = { ...screens.at(-1), touch: true };
    const errors = [];
    const { page, close } = await openPage(browser, errors, url);
    try {
      await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
      const keys = page.getByRole('button', { name: 'rechts', exact: true });
      check(!(await keys.isVisible()), 'the keys show on a page without touch');
      const choice = page.getByRole('button', { name: 'Toetsen op het scherm' });
      await choice.click();
      checkLayout(await checkShape(page), screen);
      await page.reload();
      await waitForStatus(page, 'the title screen', (s) => s.rows[2].includes('KORVAL'));
      checkLayout(await checkShape(page), screen);
      await choice.click();
      await keys.waitFor({ state: 'hidden' });
      checkLayout(await checkShape(page), screens.at(-1));
      check(errors.length === 0, errors.join('\n'));
    } finally {
      await close();
    }
  });

  await step('a long press on the line of help selects nothing', async () => {
    const { page, close } = await openPage(browser, [], url, contextOptions(screens[4]));
    try {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      const help = await page.locator('#help').boundingBox();
      await page.mouse.move(help.x + 2, help.y + help.height / 2);
      await page.mouse.down();
      await page.mouse.move(help.x + help.width - 2, help.y + help.height / 2, { steps: 5 });
      await page.mouse.up();
      await page.mouse.dblclick(help.x + help.width / 2, help.y + help.height / 2);
      const selected = await page.evaluate(() => window.getSelection().toString());
      check(selected === '', `selected "${selected}"`);
    } finally {
      await close();
    }
  });
}

// Tab and Shift+Tab go from control to control, as in any page; the game never hears them.
async function byKeyboard(browser, url) {
  await step('Tab reaches the page\'s controls, Enter works them, Esc gives the keys back to the game', async () => {
    const errors = [];
    const { page, close } = await openPage(browser, errors, url);
    try {
      await waitForScreen(page, 'the main menu', 20, 'MAAK UW KEUZE');
      const focused = () => page.evaluate(() => document.activeElement.id);
      const tones = (await status(page)).tones;
      const order = ['screen-choice', 'phosphor-choice', 'pad-choice', 'keys-choice', 'sound-choice', 'full-screen'];
      for (const id of order) {
        await page.keyboard.press('Tab');
        check((await focused()) === id, `Tab went to "${await focused()}", not "${id}"`);
      }
      for (const id of ['sound-choice', 'keys-choice']) {
        await page.keyboard.press('Shift+Tab');
        check((await focused()) === id, `Shift+Tab went to "${await focused()}", not "${id}"`);
      }
      await page.keyboard.press('Enter');
      await page.getByRole('button', { name: 'rechts', exact: true }).waitFor({ state: 'visible' });
      await page.keyboard.press('Enter');
      await page.getByRole('button', { name: 'rechts', exact: true }).waitFor({ state: 'hidden' });
      await page.keyboard.press('Escape');
      check((await focused()) === '', `after Esc the keys stay with "${await focused()}"`);
      const now = await status(page);
      check(now.tones === tones && now.rows[19].includes('MAAK UW KEUZE'), 'the game heard the keys that worked the controls');
      await page.keyboard.press('x');
      await waitForStatus(page, 'the game to beep at a key again', (s, before) => s.tones === before + 1, tones);
      // A control clicked keeps the focus, but not the keys.
      await page.getByRole('button', { name: 'Toetsen op het scherm' }).click();
      await page.keyboard.press('x');
      await waitForStatus(page, 'the game to beep at a key after a click', (s, before) => s.tones === before + 2, tones);
      check(errors.length === 0, errors.join('\n'));
    } finally {
      await close();
    }
  });
}

// Each control that Tab reaches during a game, and keys a player goes on with there: the arrows
// first, and keys that would choose in a list or go to its end. The arrows of each row take the
// cross somewhere else than where it started, however soon the picture is looked at.
const keysOnControls = [
  { control: 'screen-choice', keys: ['ArrowDown', 'ArrowRight', '6', 'End'] },
  { control: 'phosphor-choice', keys: ['ArrowUp', 'ArrowDown', 'ArrowDown', 'g', 'a'] },
  { control: 'pad-choice', keys: ['ArrowLeft', 'ArrowDown'] },
];

// A player who went to the page's controls with Tab plays on with the game's keys: they steer the
// cross, and neither start the program again nor change a choice kept.
async function gameKeysOnControls(browser, url) {
  for (const { control, keys } of keysOnControls) {
    await step(`during a game, on "${control}" that Tab went to, ${keys.join(' ')} play the game and choose nothing`, async () => {
      const errors = [];
      const { page, close } = await openPage(browser, errors, url);
      try {
        await startGameWith(page, (p) => p.keyboard.press('1'));
        const choices = () => page.evaluate(() => ({
          screen: document.getElementById('screen-choice').value,
          phosphor: document.getElementById('phosphor-choice').value,
          kept: Object.keys(localStorage).filter((name) => name !== 'korval.played').sort(),
        }));
        const before = await choices();
        await page.evaluate(() => { window.sameVisit = true; });
        while ((await page.evaluate(() => document.activeElement.id)) !== control) await page.keyboard.press('Tab');
        await keepCanvas(page, 'on the control');
        for (const key of keys) await page.keyboard.press(key);
        await waitForCanvas(page, 'the cross to move', 'on the control', crossArea, (c) => c.lit && c.dark);
        await waitForSettled(page, 'the keys answered', 'on the control', crossArea);
        const after = await choices();
        check(JSON.stringify(after) === JSON.stringify(before), `the choices went from ${JSON.stringify(before)} to ${JSON.stringify(after)}`);
        const now = await status(page);
        check(now.runs === 1 && !now.ended && now.rows[19].includes('Wijs aan:'), `the game went: ${JSON.stringify(now)}`);
        check(await page.evaluate(() => window.sameVisit === true), 'the page was loaded again');
        check(await page.getByRole('dialog').isHidden(), 'a question was asked');
        check(errors.length === 0, errors.join('\n'));
      } finally {
        await close();
      }
    });
  }
}

export async function layOutPage(browser, url) {
  let failed = null;
  for (const suite of [onEveryScreen, whilePlaying, byKeyboard, gameKeysOnControls]) {
    try {
      await suite(browser, url);
    } catch (error) {
      failed = failed ?? error;
    }
  }
  if (failed) throw failed;
}
