// Put into every page the browser benchmark opens, before the page's own scripts: notes the time of
// each keydown and of each picture the page draws on its canvas (with what korvalStatus, where the
// page has one, says the picture shows), and watches the canvas frame by frame for the answer to a
// key. Costs nothing while no key is watched: it only wraps the canvas's drawing calls.
(() => {
  const bench = { keydowns: [], draws: [], watching: null };
  Object.defineProperty(window, '__korvalBench', { value: bench });

  window.addEventListener('keydown', (event) => {
    const now = performance.now();
    // The time the browser took the key in, where the event carries a plausible one.
    const stamp = event.timeStamp > 0 && event.timeStamp <= now && now - event.timeStamp < 1000 ? event.timeStamp : now;
    bench.keydowns.push({ key: event.key, t: stamp });
  }, { capture: true });

  // The drawing calls of one task make one picture; it is noted once the task's script has run, when
  // the status tells what it shows.
  let noting = false;
  function noteDraw(canvas) {
    if (noting || !canvas || !canvas.isConnected) return;
    const t = performance.now();
    noting = true;
    queueMicrotask(() => {
      noting = false;
      const status = window.korvalStatus;
      if (!status) return;
      const last = bench.draws[bench.draws.length - 1];
      if (last && last.frames === status.frames) return;
      const rows = status.rows;
      bench.draws.push({ t, frames: status.frames, time: rows[1] || '', message: (rows[12] || '').includes('Tijd is om') });
    });
  }
  const drawingCalls = [
    [window.CanvasRenderingContext2D, 'drawImage'],
    [window.CanvasRenderingContext2D, 'putImageData'],
    [window.ImageBitmapRenderingContext, 'transferFromImageBitmap'],
  ];
  for (const [type, name] of drawingCalls) {
    if (!type || !type.prototype[name]) continue;
    const original = type.prototype[name];
    type.prototype[name] = function (...args) {
      noteDraw(this.canvas);
      return original.apply(this, args);
    };
  }

  // The canvas's pixels within `region` (shares of its width and height), at the canvas's own size,
  // however it is drawn or scaled on the page.
  const scratch = document.createElement('canvas');
  let scratchContext = null;
  function snapshot(region) {
    const canvas = document.querySelector('canvas');
    if (!canvas || !canvas.width || !canvas.height) return new Uint32Array(0);
    const left = Math.floor(region.left * canvas.width);
    const top = Math.floor(region.top * canvas.height);
    const width = Math.max(1, Math.ceil(region.right * canvas.width) - left);
    const height = Math.max(1, Math.ceil(region.bottom * canvas.height) - top);
    if (scratch.width !== width || scratch.height !== height || !scratchContext) {
      scratch.width = width;
      scratch.height = height;
      scratchContext = scratch.getContext('2d', { willReadFrequently: true });
    }
    scratchContext.clearRect(0, 0, width, height);
    scratchContext.drawImage(canvas, left, top, width, height, 0, 0, width, height);
    return new Uint32Array(scratchContext.getImageData(0, 0, width, height).data.buffer);
  }
  function differ(a, b) {
    if (a.length !== b.length) return true;
    for (let i = 0; i < a.length; i++) if (a[i] !== b[i]) return true;
    return false;
  }
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(resolve));

  // Resolves once the canvas within `region` has not changed for `quietMs` (or after `mostMs`).
  bench.settle = async (region, quietMs, mostMs) => {
    const start = performance.now();
    let previous = snapshot(region);
    let last = start;
    for (;;) {
      await nextFrame();
      const now = performance.now();
      const current = snapshot(region);
      if (differ(current, previous)) last = now;
      previous = current;
      if (now - last >= quietMs || now - start >= mostMs) return;
    }
  };

  // Watches for the next key: `watching` resolves with the time of its keydown, of the first frame
  // whose canvas (within `region`) differs from the frame before it while the page's status shows
  // `expect` ({row, text}, where the page has a status), and of the last such frame before the
  // canvas stayed unchanged for `quietMs`. `first` is null when nothing changed within `mostMs`.
  bench.arm = ({ region, expect, quietMs, mostMs }) => {
    const keysBefore = bench.keydowns.length;
    const expected = () => {
      const status = window.korvalStatus;
      return !expect || !status || (status.rows[expect.row - 1] || '').includes(expect.text);
    };
    bench.watching = (async () => {
      let previous = snapshot(region);
      let first = null;
      let last = null;
      for (;;) {
        await nextFrame();
        const now = performance.now();
        const current = snapshot(region);
        const changed = differ(current, previous);
        previous = current;
        if (bench.keydowns.length === keysBefore) continue;
        const pressed = bench.keydowns[keysBefore].t;
        if (changed && expected()) {
          if (first === null) first = now;
          last = now;
        }
        if (first !== null && now - last >= quietMs) return { pressed, first, last };
        if (now - pressed >= mostMs) return { pressed, first, last };
      }
    })();
  };
})();
