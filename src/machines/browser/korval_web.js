// The page's side of the browser platform (page.h): the canvas, the keys, the time of day, Web
// Audio and the waits in which the browser runs while the program polls.

var LibraryKorvalWeb = {
  $korvalPage: {
    // The choices of the page's address, the first of each the default.
    screens: [{name: '720x348', mode: 3}, {name: '640x200', mode: 2}],
    phosphors: [
      {name: 'white', colour: [255, 255, 255]},
      {name: 'green', colour: [51, 255, 102]},
      {name: 'amber', colour: [255, 176, 0]},
    ],
    textGrey: [170, 170, 170],  // the text mode's light grey on black
    shapeWidth: 4,
    shapeHeight: 3,
    loudness: 0.2,

    screen: null,
    phosphor: null,
    canvas: null,
    picture: null,  // the last picture at its own size
    image: null,  // its pixels
    imageWords: null,
    wholeScaled: null,  // the same, each axis scaled by a whole factor
    audio: null,
    output: null,
    queuedEnd: 0,  // on the audio clock, when the last queued tone ends
    sounding: [],
    physicalKeys: null,  // a number for each KeyboardEvent.code seen
    wake: null,  // ends the current wait early, while the program waits for the player

    status: {mode: 0, rows: [], waiting: false, ended: false, exitStatus: 0, runs: 0, frames: 0, tones: 0},

    choice: function(params, parameter, choices) {
      var value = params.get(parameter);
      return choices.find(function(choice) { return choice.name === value; }) || choices[0];
    },

    open: function() {
      var page = korvalPage;
      var params = new URLSearchParams(window.location.search);
      page.screen = page.choice(params, 'screen', page.screens);
      page.phosphor = page.choice(params, 'phosphor', page.phosphors);
      page.physicalKeys = new Map();
      page.canvas = document.getElementById('screen');
      page.picture = document.createElement('canvas');
      page.wholeScaled = document.createElement('canvas');
      page.exposeStatus();
      window.addEventListener('resize', page.fitCanvas);
      window.addEventListener('keydown', page.keyDown);
      window.addEventListener('keyup', page.keyUp);
      window.addEventListener('blur', page.keysLost);
      document.addEventListener('visibilitychange', page.keysLost);
      window.addEventListener('pointerdown', page.pointerDown);
      page.fitCanvas();
      return page.screen.mode;
    },

    // A read-only view of where the program is, for whoever watches the page: the mode of the
    // picture shown (0 text, 2 or 3 graphics) and its text rows, whether the program waits for the
    // player or the clock (`waiting`) or has ended (and with which `exitStatus`), how many runs began, how many pictures were
    // shown and tones sounded, and the address's screen and phosphor.
    exposeStatus: function() {
      var status = korvalPage.status;
      var view = {};
      ['mode', 'waiting', 'ended', 'exitStatus', 'runs', 'frames', 'tones'].forEach(function(name) {
        Object.defineProperty(view, name, {enumerable: true, get: function() { return status[name]; }});
      });
      Object.defineProperty(view, 'rows', {enumerable: true, get: function() { return status.rows.slice(); }});
      Object.defineProperty(view, 'screen', {enumerable: true, value: korvalPage.screen.name});
      Object.defineProperty(view, 'phosphor', {enumerable: true, value: korvalPage.phosphor.name});
      Object.defineProperty(window, 'korvalStatus', {value: Object.freeze(view)});
    },

    // The largest 4:3 area of the window, in device pixels.
    fitCanvas: function() {
      var page = korvalPage;
      var ratio = window.devicePixelRatio || 1;
      var cssWidth = Math.min(window.innerWidth, window.innerHeight * page.shapeWidth / page.shapeHeight);
      var width = Math.max(page.shapeWidth, Math.floor(cssWidth * ratio / page.shapeWidth) * page.shapeWidth);
      page.canvas.width = width;
      page.canvas.height = width / page.shapeWidth * page.shapeHeight;
      page.canvas.style.width = page.canvas.width / ratio + 'px';
      page.canvas.style.height = page.canvas.height / ratio + 'px';
      page.draw();
    },

    show: function(pixels, width, height, mode, textCells, rows, columns) {
      var page = korvalPage;
      var colour = mode === 0 ? page.textGrey : page.phosphor.colour;
      var lit = (255 << 24 | colour[2] << 16 | colour[1] << 8 | colour[0]) >>> 0;
      var dark = (255 << 24) >>> 0;
      var context = page.picture.getContext('2d');
      if (!page.image || page.image.width !== width || page.image.height !== height) {
        page.picture.width = width;
        page.picture.height = height;
        page.image = context.createImageData(width, height);
        page.imageWords = new Uint32Array(page.image.data.buffer);
      }
      var words = page.imageWords;
      var bytes = HEAPU8.subarray(pixels, pixels + words.length);
      for (var i = 0; i < words.length; i++) words[i] = bytes[i] ? lit : dark;
      context.putImageData(page.image, 0, 0);
      page.keepStatus(mode, textCells, rows, columns);
      page.draw();
    },

    keepStatus: function(mode, textCells, rows, columns) {
      var status = korvalPage.status;
      var texts = [];
      for (var row = 0; row < rows; row++) {
        var start = textCells + row * columns;
        texts.push(String.fromCharCode.apply(null, HEAPU8.subarray(start, start + columns)));
      }
      status.mode = mode;
      status.rows = texts;
      status.frames++;
    },

    // Crisp: each axis by the largest whole factor with nearest neighbour, then smoothly to the
    // canvas.
    draw: function() {
      var page = korvalPage;
      var target = page.canvas.getContext('2d');
      var picture = page.picture;
      if (!picture.width) {
        target.fillStyle = 'black';
        target.fillRect(0, 0, page.canvas.width, page.canvas.height);
        return;
      }
      var whole = page.wholeScaled;
      var wholeWidth = picture.width * Math.max(1, Math.floor(page.canvas.width / picture.width));
      var wholeHeight = picture.height * Math.max(1, Math.floor(page.canvas.height / picture.height));
      if (whole.width !== wholeWidth || whole.height !== wholeHeight) {
        whole.width = wholeWidth;
        whole.height = wholeHeight;
      }
      var nearest = whole.getContext('2d');
      nearest.imageSmoothingEnabled = false;
      nearest.drawImage(picture, 0, 0, whole.width, whole.height);
      target.imageSmoothingEnabled = true;
      target.imageSmoothingQuality = 'high';
      target.drawImage(whole, 0, 0, page.canvas.width, page.canvas.height);
    },

    physicalKey: function(code) {
      var keys = korvalPage.physicalKeys;
      if (!keys.has(code)) keys.set(code, keys.size + 1);
      return keys.get(code);
    },

    keyDown: function(event) {
      var page = korvalPage;
      page.unlockAudio();
      // Ctrl, Alt and Meta leave the browser its shortcuts.
      if (event.ctrlKey || event.metaKey || (event.altKey && !event.getModifierState('AltGraph'))) return;
      var stackTop = stackSave();
      var handling = _korval_web_key_down(allocateUTF8OnStack(event.key), page.physicalKey(event.code), event.repeat ? 1 : 0);
      stackRestore(stackTop);
      if (handling === 1) event.preventDefault();
      if (handling !== 0) page.wakeUp();
    },

    keyUp: function(event) {
      _korval_web_key_up(korvalPage.physicalKey(event.code));
      korvalPage.wakeUp();
    },

    keysLost: function() {
      _korval_web_keys_lost();
    },

    pointerDown: function() {
      korvalPage.unlockAudio();
      _korval_web_clicked();
      korvalPage.wakeUp();
    },

    wakeUp: function() {
      if (korvalPage.wake) korvalPage.wake();
    },

    // Browsers let a page sound only after the player's first key or click.
    unlockAudio: function() {
      var page = korvalPage;
      if (page.audio) {
        if (page.audio.state === 'suspended') page.audio.resume();
        return;
      }
      var AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      page.audio = new AudioContext();
      page.output = page.audio.createGain();
      page.output.gain.value = page.loudness;
      page.output.connect(page.audio.destination);
    },

    // The oscillator's square wave is band-limited: Web Audio builds it from its partials below
    // half the sample rate.
    tone: function(hz, seconds, afterQueued) {
      var page = korvalPage;
      // A suspended context would sound its tones all at once when it runs again.
      if (!page.audio || page.audio.state !== 'running') return;
      var now = page.audio.currentTime;
      var start = afterQueued && page.queuedEnd > now ? page.queuedEnd : now;
      var oscillator = page.audio.createOscillator();
      oscillator.type = 'square';
      oscillator.frequency.value = hz;
      oscillator.connect(page.output);
      oscillator.onended = function() {
        oscillator.disconnect();
        var index = page.sounding.indexOf(oscillator);
        if (index >= 0) page.sounding.splice(index, 1);
      };
      oscillator.start(start);
      oscillator.stop(start + seconds);
      page.sounding.push(oscillator);
      page.queuedEnd = start + seconds;
      page.status.tones++;
    },

    silence: function() {
      var page = korvalPage;
      page.sounding.forEach(function(oscillator) { oscillator.stop(); });
      page.queuedEnd = 0;
    },
  },

  korval_web_open_page__deps: ['$korvalPage'],
  korval_web_open_page: function() {
    return korvalPage.open();
  },

  korval_web_seconds_since_midnight: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) + now.getMilliseconds() / 1000;
  },

  korval_web_present__deps: ['$korvalPage'],
  korval_web_present: function(pixels, width, height, mode, textCells, rows, columns) {
    korvalPage.show(pixels, width, height, mode, textCells, rows, columns);
  },

  korval_web_tone__deps: ['$korvalPage'],
  korval_web_tone: function(hz, seconds, afterQueued) {
    korvalPage.tone(hz, seconds, afterQueued);
  },

  korval_web_silence__deps: ['$korvalPage'],
  korval_web_silence: function() {
    korvalPage.silence();
  },

  korval_web_sleep__deps: ['$korvalPage', '$Asyncify'],
  korval_web_sleep: function(milliseconds, waiting) {
    return Asyncify.handleSleep(function(wakeUp) {
      var page = korvalPage;
      var timer = 0;
      var done = false;
      function wake() {
        if (done) return;
        done = true;
        clearTimeout(timer);
        page.wake = null;
        page.status.waiting = false;
        wakeUp();
      }
      if (milliseconds >= 0) timer = setTimeout(wake, milliseconds);
      page.wake = wake;
      page.status.waiting = !!waiting;
    });
  },

  korval_web_program_started__deps: ['$korvalPage'],
  korval_web_program_started: function() {
    korvalPage.status.ended = false;
    korvalPage.status.runs++;
  },

  korval_web_program_ended__deps: ['$korvalPage'],
  korval_web_program_ended: function(status) {
    korvalPage.status.ended = true;
    korvalPage.status.exitStatus = status;
  },
};

mergeInto(LibraryManager.library, LibraryKorvalWeb);
