// The page's side of the browser platform (page.h): the canvas, the keys (the keyboard's and the
// buttons on the page), the time of day, Web Audio, the waits in which the browser runs while the
// program polls, and the page's choices of screen, phosphor, on-screen keys and full screen.
// Every run of the program is an instance of the module of its own (korval_start.js); the page,
// set up by the first, stays and serves each run in turn: `program` holds the running one's calls.

var LibraryKorvalWeb = {
  $korvalPage: {
    // The choices of the page, the first of each the default, each shown by its label or its name;
    // the address (?screen=, ?phosphor=) comes before what the player chose last time.
    screens: [{name: '720x348', mode: 3}, {name: '640x200', mode: 2}],
    // A machine without graphics, chosen by the address alone (?screen=none): the program says so
    // and ends.
    noScreen: {name: 'none', mode: 0},
    phosphors: [
      {name: 'white', label: 'wit', colour: [255, 255, 255]},
      {name: 'green', label: 'groen', colour: [51, 255, 102]},
      {name: 'amber', label: 'amber', colour: [255, 176, 0]},
    ],
    textGrey: [170, 170, 170],  // the text mode's light grey on black
    black: [0, 0, 0],
    shapeWidth: 4,
    shapeHeight: 3,
    loudness: 0.2,
    // The sound stops this long after the last tone, so that the tones of a game, a second or
    // less apart, keep it going, while a page left alone costs no sound processing.
    audioRestSeconds: 2,
    // A game has been played once its first town is asked for; the line of help then goes.
    gamePrompt: {row: 20, text: 'Wijs aan:'},
    storagePrefix: 'korval.',

    screen: null,
    phosphor: null,
    stage: null,
    canvas: null,
    screenContext: null,
    boxWidth: 0,  // the canvas on the page, in device pixels
    boxHeight: 0,
    picture: null,  // the last picture at its own size
    image: null,  // its pixels
    imageWords: null,
    audio: null,
    output: null,
    resting: false,  // the page has suspended the sound, there being no tone to sound
    restTimer: 0,
    queuedEnd: 0,  // on the audio clock, when the last queued tone ends
    sounding: [],
    physicalKeys: null,  // a number for each KeyboardEvent.code seen and each button on the page
    buttonsUp: [],  // lets go of every held button on the page
    wake: null,  // ends the current wait early, while the program waits for the player
    program: null,  // the calls into the running program; none while one run gives way to the next
    opened: false,

    status: {mode: 0, rows: [], waiting: false, ended: false, exitStatus: 0, runs: 0, frames: 0, tones: 0},

    remembered: function(name) {
      try {
        return window.localStorage.getItem(korvalPage.storagePrefix + name);
      } catch (error) {
        return null;  // no storage on this page: nothing is remembered
      }
    },

    remember: function(name, value) {
      try {
        window.localStorage.setItem(korvalPage.storagePrefix + name, value);
      } catch (error) {
        // no storage on this page: the choice lasts as long as the page
      }
    },

    choice: function(params, parameter, choices) {
      var wanted = params.get(parameter) || korvalPage.remembered(parameter);
      return choices.find(function(choice) { return choice.name === wanted; }) || choices[0];
    },

    open: function(program) {
      var page = korvalPage;
      page.program = program;
      if (page.opened) return page.screen.mode;
      page.opened = true;
      var params = new URLSearchParams(window.location.search);
      page.screen = params.get('screen') === page.noScreen.name ? page.noScreen : page.choice(params, 'screen', page.screens);
      page.phosphor = page.choice(params, 'phosphor', page.phosphors);
      page.physicalKeys = new Map();
      page.stage = document.getElementById('stage');
      page.canvas = document.getElementById('screen');
      page.screenContext = page.canvas.getContext('2d');
      page.picture = document.createElement('canvas');
      page.exposeStatus();
      page.showPhosphor();
      page.offerChoice('screen', page.screens, page.screen, function() { window.location.reload(); });
      page.offerChoice('phosphor', page.phosphors, page.phosphor, function(phosphor) {
        page.phosphor = phosphor;
        page.showPhosphor();
      });
      page.offerButtons();
      page.offerFullScreen();
      document.getElementById('tools').hidden = false;
      if (page.remembered('played')) document.getElementById('help').hidden = true;
      new ResizeObserver(page.fitCanvas).observe(page.stage);
      window.addEventListener('resize', page.fitCanvas);
      window.addEventListener('keydown', page.keyDown);
      window.addEventListener('keyup', page.keyUp);
      window.addEventListener('blur', page.keysLost);
      document.addEventListener('visibilitychange', page.keysLost);
      window.addEventListener('pointerdown', page.unlockAudio);
      page.stage.addEventListener('pointerdown', page.clicked);
      page.fitCanvas();
      return page.screen.mode;
    },

    // A read-only view of where the program is, for whoever watches the page: the mode of the
    // picture shown (0 text, 2 or 3 graphics) and its text rows, whether the program waits for the
    // player or the clock (`waiting`) or has ended (and with which `exitStatus`), how many runs
    // began, how many pictures were shown and tones sounded, the sound's state ('none' before the
    // first key or click, then 'running' or 'suspended'), and the screen and phosphor shown.
    exposeStatus: function() {
      var page = korvalPage;
      var status = page.status;
      var view = {};
      ['mode', 'waiting', 'ended', 'exitStatus', 'runs', 'frames', 'tones'].forEach(function(name) {
        Object.defineProperty(view, name, {enumerable: true, get: function() { return status[name]; }});
      });
      Object.defineProperty(view, 'rows', {enumerable: true, get: function() { return status.rows.slice(); }});
      Object.defineProperty(view, 'audio', {enumerable: true, get: function() { return page.audio ? page.audio.state : 'none'; }});
      Object.defineProperty(view, 'screen', {enumerable: true, value: page.screen.name});
      Object.defineProperty(view, 'phosphor', {enumerable: true, get: function() { return page.phosphor.name; }});
      Object.defineProperty(window, 'korvalStatus', {value: Object.freeze(view)});
    },

    // A choice in the page's bar: remembered, and written into the address when it names one.
    offerChoice: function(parameter, choices, chosen, chose) {
      var select = document.getElementById(parameter + '-choice');
      choices.forEach(function(choice) {
        select.add(new Option(choice.label || choice.name, choice.name, false, choice === chosen));
      });
      select.addEventListener('change', function() {
        var choice = choices.find(function(each) { return each.name === select.value; });
        korvalPage.remember(parameter, choice.name);
        var address = new URL(window.location.href);
        if (address.searchParams.has(parameter)) {
          address.searchParams.set(parameter, choice.name);
          window.history.replaceState(null, '', address.href);
        }
        select.blur();
        chose(choice);
      });
    },

    showPhosphor: function() {
      var page = korvalPage;
      var colour = page.phosphor.colour;
      var css = 'rgb(' + colour.join(',') + ')';
      document.documentElement.style.setProperty('--phosphor', css);
      document.querySelector('meta[name="theme-color"]').content = css;
      if (page.status.mode === 0 || !page.imageWords) return;
      var lit = page.pixelColour(colour);
      var dark = page.pixelColour(page.black);
      var words = page.imageWords;
      for (var i = 0; i < words.length; i++) if (words[i] !== dark) words[i] = lit;
      page.picture.getContext('2d').putImageData(page.image, 0, 0);
      page.draw();
    },

    pixelColour: function(colour) {
      return (255 << 24 | colour[2] << 16 | colour[1] << 8 | colour[0]) >>> 0;
    },

    // The largest 4:3 box of the stage, in whole device pixels.
    fitCanvas: function() {
      var page = korvalPage;
      var ratio = window.devicePixelRatio || 1;
      var cssWidth = Math.min(page.stage.clientWidth, page.stage.clientHeight * page.shapeWidth / page.shapeHeight);
      page.boxWidth = Math.max(page.shapeWidth, Math.floor(cssWidth * ratio / page.shapeWidth) * page.shapeWidth);
      page.boxHeight = page.boxWidth / page.shapeWidth * page.shapeHeight;
      page.canvas.style.width = page.boxWidth / ratio + 'px';
      page.canvas.style.height = page.boxHeight / ratio + 'px';
      page.draw();
    },

    show: function(pixels, width, height, mode, textCells, rows, columns) {
      var page = korvalPage;
      var lit = page.pixelColour(mode === 0 ? page.textGrey : page.phosphor.colour);
      var dark = page.pixelColour(page.black);
      var context = page.picture.getContext('2d');
      if (!page.image || page.image.width !== width || page.image.height !== height) {
        page.picture.width = width;
        page.picture.height = height;
        page.image = context.createImageData(width, height);
        page.imageWords = new Uint32Array(page.image.data.buffer);
      }
      var words = page.imageWords;
      for (var i = 0; i < words.length; i++) words[i] = pixels[i] ? lit : dark;
      context.putImageData(page.image, 0, 0);
      page.keepStatus(mode, textCells, rows, columns);
      page.draw();
    },

    keepStatus: function(mode, textCells, rows, columns) {
      var page = korvalPage;
      var status = page.status;
      var texts = [];
      for (var row = 0; row < rows; row++) {
        texts.push(String.fromCharCode.apply(null, textCells.subarray(row * columns, (row + 1) * columns)));
      }
      status.mode = mode;
      status.rows = texts;
      status.frames++;
      var prompt = page.gamePrompt;
      if (mode !== 0 && texts[prompt.row - 1].indexOf(prompt.text) >= 0 && !page.remembered('played')) {
        page.remember('played', '1');
        document.getElementById('help').hidden = true;
      }
    },

    // Crisp and cheap: the canvas holds the picture scaled on each axis by the largest whole factor
    // that fits, with nearest neighbour; the browser then stretches it smoothly to its box.
    draw: function() {
      var page = korvalPage;
      var picture = page.picture;
      if (!picture || !picture.width) return;
      var width = picture.width * Math.max(1, Math.floor(page.boxWidth / picture.width));
      var height = picture.height * Math.max(1, Math.floor(page.boxHeight / picture.height));
      if (page.canvas.width !== width || page.canvas.height !== height) {
        page.canvas.width = width;
        page.canvas.height = height;
      }
      var context = page.screenContext;
      context.imageSmoothingEnabled = false;
      context.drawImage(picture, 0, 0, width, height);
    },

    physicalKey: function(code) {
      var keys = korvalPage.physicalKeys;
      if (!keys.has(code)) keys.set(code, keys.size + 1);
      return keys.get(code);
    },

    // Gives the program a key as the browser names it (KeyboardEvent.key); returns how the page
    // handles it (KeyHandling: 0 the browser's own, 1 typed for the program).
    press: function(key, physicalKey, browserRepeat) {
      var program = korvalPage.program;
      var handling = program ? program.keyDown(key, physicalKey, browserRepeat) : 0;
      if (handling !== 0) korvalPage.wakeUp();
      return handling;
    },

    release: function(physicalKey) {
      if (korvalPage.program) korvalPage.program.keyUp(physicalKey);
      korvalPage.wakeUp();
    },

    keyDown: function(event) {
      var page = korvalPage;
      page.unlockAudio();
      // Ctrl, Alt and Meta leave the browser its shortcuts.
      if (event.ctrlKey || event.metaKey || (event.altKey && !event.getModifierState('AltGraph'))) return;
      if (page.press(event.key, page.physicalKey(event.code), event.repeat) === 1) event.preventDefault();
    },

    keyUp: function(event) {
      korvalPage.release(korvalPage.physicalKey(event.code));
    },

    keysLost: function() {
      korvalPage.buttonsUp.forEach(function(up) { up(); });
      if (korvalPage.program) korvalPage.program.keysLost();
    },

    clicked: function() {
      if (korvalPage.program) korvalPage.program.clicked();
      korvalPage.wakeUp();
    },

    wakeUp: function() {
      if (korvalPage.wake) korvalPage.wake();
    },

    // The on-screen keys: each button a key of its own, pressed while a finger (or the mouse)
    // holds it, so that it repeats as a held key does; each finger holds its own button.
    offerButtons: function() {
      var page = korvalPage;
      document.querySelectorAll('#controls [data-key]').forEach(function(button) {
        var key = button.dataset.key;
        var physicalKey = page.physicalKey('Button' + key);
        var pointer = null;
        function up() {
          if (pointer === null) return;
          pointer = null;
          button.classList.remove('held');
          page.release(physicalKey);
        }
        function pointerUp(event) {
          if (event.pointerId === pointer) up();
        }
        button.addEventListener('pointerdown', function(event) {
          event.preventDefault();
          if (pointer !== null) return;
          pointer = event.pointerId;
          button.setPointerCapture(pointer);
          button.classList.add('held');
          page.unlockAudio();
          page.press(key, physicalKey, false);
        });
        button.addEventListener('pointerup', pointerUp);
        button.addEventListener('pointercancel', pointerUp);
        button.addEventListener('lostpointercapture', pointerUp);
        // A screen reader or a keyboard presses the button without a pointer.
        button.addEventListener('click', function(event) {
          if (event.detail !== 0 || pointer !== null) return;
          page.press(key, physicalKey, false);
          page.release(physicalKey);
        });
        button.addEventListener('contextmenu', function(event) { event.preventDefault(); });
        page.buttonsUp.push(up);
      });
      var choice = document.getElementById('keys-choice');
      var coarse = window.matchMedia('(pointer: coarse)');
      function showButtons() {
        var chosen = page.remembered('buttons');
        var shown = chosen ? chosen === 'shown' : coarse.matches || navigator.maxTouchPoints > 0;
        document.documentElement.classList.toggle('touch', shown);
        choice.setAttribute('aria-pressed', String(shown));
      }
      choice.addEventListener('click', function() {
        page.remember('buttons', choice.getAttribute('aria-pressed') === 'true' ? 'hidden' : 'shown');
        showButtons();
      });
      coarse.addEventListener('change', showButtons);
      showButtons();
    },

    // In full screen Esc would leave it; where the browser can lock keys, Esc reaches the game
    // instead, and a held Esc leaves.
    offerFullScreen: function() {
      var button = document.getElementById('full-screen');
      if (!document.fullscreenEnabled) {
        button.hidden = true;
        return;
      }
      var keyboard = navigator.keyboard;
      button.addEventListener('click', function() {
        if (document.fullscreenElement) {
          document.exitFullscreen();
          return;
        }
        document.documentElement.requestFullscreen().then(function() {
          if (keyboard && keyboard.lock) return keyboard.lock(['Escape']);
        }).catch(function(error) {
          console.warn('Korval: no full screen: ' + error);
        });
      });
      document.addEventListener('fullscreenchange', function() {
        var full = !!document.fullscreenElement;
        button.setAttribute('aria-pressed', String(full));
        if (!full && keyboard && keyboard.unlock) keyboard.unlock();
      });
    },

    // Browsers let a page sound only after the player's first key or click.
    unlockAudio: function() {
      var page = korvalPage;
      if (page.audio) {
        // A sound that the browser stopped (as some do when the page was in the background).
        if (!page.resting && page.audio.state !== 'running') page.audio.resume();
        return;
      }
      var AudioContext = window.AudioContext || window.webkitAudioContext;
      if (!AudioContext) return;
      page.audio = new AudioContext();
      page.output = page.audio.createGain();
      page.output.gain.value = page.loudness;
      page.output.connect(page.audio.destination);
      page.restLater();
    },

    // The oscillator's square wave is band-limited: Web Audio builds it from its partials below
    // half the sample rate.
    tone: function(hz, seconds) {
      var page = korvalPage;
      if (!page.audio) return;
      if (page.resting || page.audio.state === 'suspended') {
        // At rest or not yet started: the audio clock stands still until the sound runs, so the
        // tone sounds whole, a moment late.
        page.resting = false;
        page.audio.resume();
      } else if (page.audio.state !== 'running') {
        return;  // the browser holds the sound ('interrupted'): tones queued now would sound late
      }
      var now = page.audio.currentTime;
      // After the tones still sounding, which may run a little behind the program's clock.
      var start = Math.max(now, page.queuedEnd);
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
      page.restLater();
    },

    silence: function() {
      var page = korvalPage;
      page.sounding.forEach(function(oscillator) { oscillator.stop(); });
      page.queuedEnd = 0;
    },

    restLater: function() {
      var page = korvalPage;
      clearTimeout(page.restTimer);
      var seconds = Math.max(0, page.queuedEnd - page.audio.currentTime) + page.audioRestSeconds;
      page.restTimer = setTimeout(page.rest, seconds * 1000);
    },

    rest: function() {
      var page = korvalPage;
      if (page.resting) return;
      if (page.audio.currentTime < page.queuedEnd) {
        page.restLater();
        return;
      }
      page.resting = true;
      page.audio.suspend();
    },

    // Tells the page around the program (page.js) of a run's start or end.
    announce: function(name, detail) {
      window.dispatchEvent(new CustomEvent(name, {detail: detail}));
    },
  },

  // The page the first run set up, for each run after it.
  korval_web_open_page__deps: ['$korvalPage'],
  korval_web_open_page: function() {
    if (Module['keptPage']) korvalPage = Module['keptPage'];
    return korvalPage.open({
      keyDown: function(key, physicalKey, browserRepeat) {
        var stackTop = stackSave();
        var handling = _korval_web_key_down(allocateUTF8OnStack(key), physicalKey, browserRepeat ? 1 : 0);
        stackRestore(stackTop);
        return handling;
      },
      keyUp: function(physicalKey) { _korval_web_key_up(physicalKey); },
      keysLost: function() { _korval_web_keys_lost(); },
      clicked: function() { _korval_web_clicked(); },
    });
  },

  korval_web_seconds_since_midnight: function() {
    var now = new Date();
    return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) + now.getMilliseconds() / 1000;
  },

  korval_web_present__deps: ['$korvalPage'],
  korval_web_present: function(pixels, width, height, mode, textCells, rows, columns) {
    korvalPage.show(HEAPU8.subarray(pixels, pixels + width * height), width, height, mode,
                    HEAPU8.subarray(textCells, textCells + rows * columns), rows, columns);
  },

  korval_web_tone__deps: ['$korvalPage'],
  korval_web_tone: function(hz, seconds) {
    korvalPage.tone(hz, seconds);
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
    korvalPage.announce('korvalstarted', {});
  },

  korval_web_program_ended__deps: ['$korvalPage'],
  korval_web_program_ended: function(status) {
    korvalPage.status.ended = true;
    korvalPage.status.exitStatus = status;
    korvalPage.announce('korvalended', {status: status});
  },

  // This run sleeps for ever, its stack left behind, and nothing of the page calls into it again.
  korval_web_start_again__deps: ['$korvalPage', '$Asyncify'],
  korval_web_start_again: function() {
    return Asyncify.handleSleep(function() {
      korvalPage.program = null;
      Module['startAgain'](korvalPage);
    });
  },
};

mergeInto(LibraryManager.library, LibraryKorvalWeb);
